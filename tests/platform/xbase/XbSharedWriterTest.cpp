// Two programs writing one table under access mode 0 lose nothing: every
// append lands after the last record either wrote, memos included, and
// changes to records land where they belong.
#include "platform/xbase/CdxApi.h"
#include "platform/xbase/CodeBase.h"
#include "platform/xbase/XbApi.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>

namespace
{

// Parent and child run the same binary, so both sides use this one count.
constexpr int kRecordsPerWriter = 150;

// Builds the note from its two numbers alone, so the parent can work out what a child must have
// written. The dots vary the length: record 39 gets 39 of them, record 40 none.
QByteArray noteFor(int writer, int seq)
{
    return QByteArray("writer ") + QByteArray::number(writer) + " record " + QByteArray::number(seq) +
           QByteArray(seq % 40, '.');
}

// Helper mode, run in a child process: appends records and marks each
// earlier one of its own as done, through the shared table.
TEST(XbSharedWriter, HelperWrites)
{
    // In an ordinary run the variable is unset and the test skips itself; the parent test sets it
    // for its children.
    const QByteArray target = qgetenv("XB_SHARED_TABLE");
    if (target.isEmpty())
        GTEST_SKIP() << "helper mode only";
    const int writer = qEnvironmentVariableIntValue("XB_SHARED_WRITER");
    CODE4* code = code4initVB();
    code4accessMode(code, 0);
    DATA4* d = d4open(code, target.constData());
    ASSERT_NE(d, nullptr) << code4errorCode(code, -5) << " " << target.constData();
    long previous = 0;
    for (int seq = 1; seq <= kRecordsPerWriter; ++seq) {
        ASSERT_EQ(d4appendStart(d, 0), 0);
        d4blank(d);
        f4assignLong(d4field(d, "WHO"), writer);
        f4assignLong(d4field(d, "SEQ"), seq);
        f4memoAssign(d4field(d, "NOTE"), noteFor(writer, seq).constData());
        ASSERT_EQ(d4append(d), 0) << code4errorCode(code, -5);
        // The other program appends in between, so this writer's record numbers have gaps. The
        // number is read back after the append, not counted up.
        const long appended = d4recNo(d);
        // Round seq marks the record of round seq - 1. The first round has nothing to mark, and
        // the last record stays unmarked, which leaves 149 of 150 done.
        if (previous > 0) {
            ASSERT_EQ(d4go(d, previous), 0);
            f4assignCharVB(d4field(d, "DONE"), 'T');
            ASSERT_EQ(d4flush(d), 0);
        }
        previous = appended;
    }
    ASSERT_EQ(d4close(d), 0);
    code4initUndo(code);
}

TEST(XbSharedWriter, TwoProgramsAppendingAndChangingLoseNothing)
{
    QTemporaryDir dir;
    const QByteArray table = dir.filePath(QStringLiteral("shared")).toLocal8Bit();
    CODE4* code = code4initVB();
    const FIELD4INFO fields[] = {{"WHO", 'N', 2, 0, 0},
                                 {"SEQ", 'N', 6, 0, 0},
                                 {"DONE", 'L', 1, 0, 0},
                                 {"NOTE", 'M', 10, 0, 0},
                                 {nullptr, 0, 0, 0, 0}};
    // Created without tags: an index would make the appends fail while both children have the
    // table open. It is closed here so that the children find a finished, empty table.
    ASSERT_EQ(d4close(d4create(code, table.constData(), fields, nullptr)), 0);

    // QProcess can be neither copied nor moved, so the vector holds pointers.
    std::vector<std::unique_ptr<QProcess>> writers;
    for (int writer = 1; writer <= 2; ++writer) {
        auto helper = std::make_unique<QProcess>();
        // The child starts from a copy of this process's environment, so it keeps search paths and
        // the like, and gets the two variables on top.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XB_SHARED_TABLE"), QString::fromLocal8Bit(table));
        env.insert(QStringLiteral("XB_SHARED_WRITER"), QString::number(writer));
        helper->setProcessEnvironment(env);
        // Merged output lets a failing child's messages be shown with the exit code below.
        helper->setProcessChannelMode(QProcess::MergedChannels);
        helper->start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--gtest_filter=XbSharedWriter.HelperWrites")});
        // Both children are started before either is waited for; otherwise they would run one
        // after the other and not compete for the table.
        ASSERT_TRUE(helper->waitForStarted());
        writers.push_back(std::move(helper));
    }
    for (auto& helper : writers) {
        ASSERT_TRUE(helper->waitForFinished(60000));
        EXPECT_EQ(helper->exitCode(), 0) << helper->readAll().constData();
    }

    DATA4* d = d4open(code, table.constData());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d4recCount(d), 2 * kRecordsPerWriter);
    // Sequence numbers found, by writer. An append written over another one would leave a gap
    // here, and one written twice would fail the insert.
    std::map<int, std::set<int>> seen;
    std::map<int, int> done;
    for (int rc = d4top(d); rc == 0; rc = d4skip(d, 1)) {
        const int writer = int(f4long(d4field(d, "WHO")));
        const int seq = int(f4long(d4field(d, "SEQ")));
        EXPECT_TRUE(seen[writer].insert(seq).second) << writer << "/" << seq << " twice";
        // A memo that landed on the other writer's block would show the wrong writer or record
        // number.
        EXPECT_EQ(CodeBase::MemoString(d4field(d, "NOTE")), QString::fromLatin1(noteFor(writer, seq)));
        done[writer] += f4true(d4field(d, "DONE")) ? 1 : 0;
    }
    for (int writer = 1; writer <= 2; ++writer) {
        EXPECT_EQ(seen[writer].size(), size_t(kRecordsPerWriter)) << writer;
        // Each writer's last record has no later round to mark it, so 149 are done.
        EXPECT_EQ(done[writer], kRecordsPerWriter - 1) << writer;
    }
    code4initUndo(code);
}

constexpr int kIncrements = 400;

// Helper mode: adds one to its own counter field of record 1, again and
// again, through the shared table.
TEST(XbSharedWriter, HelperIncrements)
{
    const QByteArray target = qgetenv("XB_SHARED_COUNTERS");
    if (target.isEmpty())
        GTEST_SKIP() << "helper mode only";
    const QByteArray field = qgetenv("XB_SHARED_FIELD");
    CODE4* code = code4initVB();
    code4accessMode(code, 0);
    DATA4* d = d4open(code, target.constData());
    ASSERT_NE(d, nullptr) << code4errorCode(code, -5);
    for (int i = 0; i < kIncrements; ++i) {
        // The record is gone to again in each round, and the sum starts from the value found
        // there. If the other program's write put back an older value of this field, that step
        // would be missing from the final count.
        ASSERT_EQ(d4go(d, 1), 0);
        FIELD4* counter = d4field(d, field.constData());
        ASSERT_EQ(f4assignLong(counter, f4long(counter) + 1), 0);
        ASSERT_EQ(d4flush(d), 0) << code4errorCode(code, -5);
    }
    ASSERT_EQ(d4close(d), 0);
    code4initUndo(code);
}

// Each program's change of its own field survives the other's writes of
// the same record.
TEST(XbSharedWriter, ChangesToOneRecordByTwoProgramsAreNotLost)
{
    QTemporaryDir dir;
    const QByteArray table = dir.filePath(QStringLiteral("counters")).toLocal8Bit();
    CODE4* code = code4initVB();
    const FIELD4INFO fields[] = {{"FIRST", 'N', 8, 0, 0}, {"SECOND", 'N', 8, 0, 0}, {nullptr, 0, 0, 0, 0}};
    DATA4* d = d4create(code, table.constData(), fields, nullptr);
    ASSERT_NE(d, nullptr);
    // Both programs work on this one record, which must exist with both counters at zero before
    // they start.
    d4appendStart(d, 0);
    d4blank(d);
    f4assignLong(d4field(d, "FIRST"), 0);
    f4assignLong(d4field(d, "SECOND"), 0);
    ASSERT_EQ(d4append(d), 0);
    ASSERT_EQ(d4close(d), 0);

    std::vector<std::unique_ptr<QProcess>> writers;
    // One child for each field: the two write the same record but do not change the same bytes.
    for (const char* field : {"FIRST", "SECOND"}) {
        auto helper = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XB_SHARED_COUNTERS"), QString::fromLocal8Bit(table));
        env.insert(QStringLiteral("XB_SHARED_FIELD"), QString::fromLatin1(field));
        helper->setProcessEnvironment(env);
        helper->setProcessChannelMode(QProcess::MergedChannels);
        helper->start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--gtest_filter=XbSharedWriter.HelperIncrements")});
        ASSERT_TRUE(helper->waitForStarted());
        writers.push_back(std::move(helper));
    }
    for (auto& helper : writers) {
        ASSERT_TRUE(helper->waitForFinished(60000));
        EXPECT_EQ(helper->exitCode(), 0) << helper->readAll().constData();
    }
    d = d4open(code, table.constData());
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d4go(d, 1), 0);
    // Had one write of the other program put an old count back, for example 41 over 42, the end
    // value would be 399 and not 400.
    EXPECT_EQ(f4long(d4field(d, "FIRST")), kIncrements);
    EXPECT_EQ(f4long(d4field(d, "SECOND")), kIncrements);
    code4initUndo(code);
}

// Under access mode 0 every open holds the index in memory: while another
// open has the table, a write that would change an index is refused and
// changes nothing; writes that touch no key go through, and once the table
// is open here alone the index is written again.
TEST(XbSharedWriter, IndexWritesAreRefusedWhileAnotherOpenHasTheTable)
{
    QTemporaryDir dir;
    const QByteArray table = dir.filePath(QStringLiteral("indexed")).toLocal8Bit();
    const FIELD4INFO fields[] = {{"KEY", 'C', 8, 0, 0}, {"NOTE", 'C', 8, 0, 0}, {nullptr, 0, 0, 0, 0}};
    const TAG4INFO tags[] = {{"KEY", "KEY", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
    // Two contexts in one process stand for two programs: each opens the table on its own, unlike
    // a clone, which shares its original's open table.
    CODE4* first = code4initVB();
    CODE4* second = code4initVB();
    code4accessMode(first, 0);
    code4accessMode(second, 0);
    // Returns the result of d4append unchecked, since the test expects some appends to be refused.
    auto append = [](DATA4* d, const char* key) {
        d4appendStart(d, 0);
        d4blank(d);
        f4assignN(d4field(d, "KEY"), key, unsigned(strlen(key)));
        return d4append(d);
    };
    DATA4* a = d4create(first, table.constData(), fields, tags);
    ASSERT_NE(a, nullptr);
    // While the table is open here alone, a write that adds a key goes through.
    ASSERT_EQ(append(a, "ONE"), 0);
    DATA4* b = d4open(second, table.constData());
    ASSERT_NE(b, nullptr) << code4errorCode(second, -5);

    // The new record would add a key to the tag, so it is refused, and the record count must not
    // grow either.
    EXPECT_EQ(append(a, "TWO"), XbError::e4index);
    EXPECT_EQ(d4recCount(a), 1);
    // The error stays in the context until it is cleared, so it is reset after each expected
    // refusal.
    code4errorCode(first, 0);
    d4appendStart(a, 0); // drop the refused record
    ASSERT_EQ(d4go(a, 1), 0);
    // Changing ONE to UNO would move a key in the index, so this is refused like the append.
    f4assignN(d4field(a, "KEY"), "UNO", 3);
    EXPECT_EQ(d4flush(a), XbError::e4index);
    code4errorCode(first, 0);
    a->discardChanges(); // the refused change stays with the cursor until dropped
    ASSERT_EQ(d4go(a, 1), 0);
    // NOTE is not part of the tag's expression, so the index stays as it is and the write is
    // allowed.
    f4assignN(d4field(a, "NOTE"), "note", 4);
    EXPECT_EQ(d4flush(a), 0) << code4errorCode(first, -5);
    // The refusal holds from both sides: the second open may not rebuild the index while the first
    // has the table.
    EXPECT_EQ(d4reindex(b), XbError::e4index);
    code4errorCode(second, 0);

    ASSERT_EQ(d4close(b), 0);
    // The same append that was refused above now succeeds, because the other open is gone.
    EXPECT_EQ(append(a, "TWO"), 0) << code4errorCode(first, -5);
    d4tagSelect(a, d4tag(a, "KEY"));
    std::vector<QByteArray> keys;
    for (int rc = d4top(a); rc == 0; rc = d4skip(a, 1))
        keys.push_back(QByteArray(f4ptr(d4field(a, "KEY")), 8).trimmed());
    // ONE shows that the refused change to UNO left no trace, and a single TWO that the refused
    // append added no key.
    EXPECT_EQ(keys, (std::vector<QByteArray>{"ONE", "TWO"}));
    code4initUndo(second);
    code4initUndo(first);
}

} // namespace
