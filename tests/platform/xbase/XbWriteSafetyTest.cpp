// A record write touches the table, its memo file and every tag of its
// index; a failure at any single file write, or damage found in any tag,
// must leave the three files as they were before the write (or, when the
// failure comes after the last write, as they are after it), never a mix.
#include "platform/xbase/CdxApi.h"
#include "platform/xbase/CdxFile.h"
#include "platform/xbase/CodeBase.h"
#include "platform/xbase/XbError.h"
#include "platform/xbase/XbFile.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

namespace
{

const FIELD4INFO kFields[] = {
    {"NAME", 'C', 12, 0, 0}, {"NUM", 'N', 10, 2, 0}, {"NOTE", 'M', 10, 0, 0}, {nullptr, 0, 0, 0, 0}};
const TAG4INFO kTags[] = {{"BYNAME", "UPPER(NAME)", "", 0, 0},
                          {"BYNUM", "NUM", ".NOT. DELETED()", 0, 0},
                          {"BYNOTE", "LEFT(NOTE,10)", nullptr, 0, 1},
                          {nullptr, nullptr, nullptr, 0, 0}};
const char* const kFiles[] = {"people.dbf", "people.fpt", "people.cdx"};

struct Row {
    QString name;
    double num = 0;
    QString note;
    bool deleted = false;
    bool operator==(const Row& o) const
    {
        return name == o.name && num == o.num && note == o.note && deleted == o.deleted;
    }
};

void PrintTo(const Row& row, std::ostream* os)
{
    *os << row.name.toStdString() << "/" << row.num << "/" << row.note.left(12).toStdString()
        << (row.deleted ? "/deleted" : "");
}

// Every write of every engine file counts; the Nth fails.
class FailNthWrite
{
  public:
    explicit FailNthWrite(int n)
    {
        XbFile::setWriteHook([this, n](const QString&, qint64, qint64) { return ++m_count != n; });
    }
    ~FailNthWrite() { XbFile::setWriteHook({}); }
    int count() const { return m_count; }

  private:
    int m_count = 0;
};

std::vector<Row> readRows(DATA4* data)
{
    std::vector<Row> rows;
    d4tagSelect(data, nullptr);
    for (int rc = d4top(data); rc == 0; rc = d4skip(data, 1)) {
        Row row;
        row.name = CodeBase::FieldString(d4field(data, "NAME")).trimmed();
        row.num = f4double(d4field(data, "NUM"));
        row.note = CodeBase::MemoString(d4field(data, "NOTE"));
        row.deleted = d4deleted(data) != 0;
        rows.push_back(row);
    }
    return rows;
}

std::vector<long> walk(DATA4* data, const char* tag)
{
    d4tagSelect(data, d4tag(data, tag));
    std::vector<long> recnos;
    for (int rc = d4top(data); rc == 0; rc = d4skip(data, 1))
        recnos.push_back(d4recNo(data));
    return recnos;
}

// The order each tag must have for these rows.
std::vector<long> modelOrder(const std::vector<Row>& rows, int tag)
{
    std::vector<std::pair<QByteArray, long>> entries;
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        QByteArray key;
        if (tag == 0)
            key = row.name.toUpper().toLatin1().leftJustified(12, ' ', true);
        else if (tag == 1 && !row.deleted)
            key = CdxKey::fromDouble(row.num);
        else if (tag == 2)
            key = row.note.toLatin1().leftJustified(10, ' ', true);
        else
            continue;
        entries.emplace_back(key, long(i + 1));
    }
    std::sort(entries.begin(), entries.end());
    if (tag == 2)
        std::reverse(entries.begin(), entries.end());
    std::vector<long> out;
    for (const auto& e : entries)
        out.push_back(e.second);
    return out;
}

class XbWriteSafetyTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        CODE4* code = code4initVB();
        DATA4* data = d4create(code, seed.filePath("people").toLocal8Bit().constData(), kFields, kTags);
        ASSERT_NE(data, nullptr);
        for (int i = 0; i < 20; ++i) {
            Row row{QStringLiteral("N%1").arg((i * 7) % 20, 2, 10, QLatin1Char('0')),
                    double((i * 13) % 9) - 4,
                    QStringLiteral("note %1 ").arg(char('a' + (i * 3) % 20)).repeated(i % 3 + 1), false};
            d4appendStart(data, 0);
            d4blank(data);
            assign(data, row);
            ASSERT_EQ(d4append(data), 0);
            seedRows.push_back(row);
        }
        ASSERT_EQ(code4initUndo(code), 0);
    }

    static void assign(DATA4* data, const Row& row)
    {
        CodeBase::AssignField(d4field(data, "NAME"), row.name);
        f4assignDouble(d4field(data, "NUM"), row.num);
        f4memoAssign(d4field(data, "NOTE"), row.note.toLatin1().constData());
    }

    static void copyFiles(const QString& from, const QString& to)
    {
        for (const char* name : kFiles) {
            QFile::remove(to + "/" + name);
            ASSERT_TRUE(QFile::copy(from + "/" + name, to + "/" + name)) << name;
        }
    }

    // Opens the table with other writers denied, as the next run would, and
    // closes it: the open repairs what a write marker names.
    static void reopenRepairs(const QString& folder)
    {
        CODE4* again = code4initVB();
        code4accessMode(again, OPEN4DENY_WRITE);
        DATA4* reopened = d4open(again, (folder + "/people").toLocal8Bit().constData());
        ASSERT_NE(reopened, nullptr) << code4errorCode(again, -5);
        EXPECT_EQ(d4close(reopened), 0);
        code4initUndo(again);
        EXPECT_FALSE(QFile::exists(folder + "/people.dbf-writing"));
    }

    // Opens the files as they are on disk and checks that the table, memo
    // and index agree; returns the rows.
    std::vector<Row> checkedRows(const QString& folder)
    {
        for (int t = 0; t < 3; ++t) {
            std::unique_ptr<CdxFile> cdx = CdxFile::open(folder + "/people.cdx", true);
            if (t == 1)
                cdx->tag(t).setKeyType(CdxKey::Type::Numeric);
            EXPECT_NO_THROW(cdx->tag(t).check()) << kTags[t].name;
        }
        CODE4* code = code4initVB();
        DATA4* data = d4open(code, (folder + "/people").toLocal8Bit().constData());
        EXPECT_NE(data, nullptr);
        if (!data) {
            code4initUndo(code);
            return {};
        }
        const std::vector<Row> rows = readRows(data);
        for (int t = 0; t < 3; ++t)
            EXPECT_EQ(walk(data, kTags[t].name), modelOrder(rows, t)) << kTags[t].name;
        code4initUndo(code);
        return rows;
    }

    // Runs `change` on a fresh copy of the seed once for every file write it
    // makes, failing that write; each time the files on disk must be whole
    // and as before, and without a failure as `after`.
    void failEachWrite(const std::function<int(DATA4*)>& change, const std::vector<Row>& after)
    {
        for (int n = 1; n < 200; ++n) {
            SCOPED_TRACE(n);
            QTemporaryDir work, snapshot;
            copyFiles(seed.path(), work.path());
            CODE4* code = code4initVB();
            DATA4* data = d4open(code, work.filePath("people").toLocal8Bit().constData());
            ASSERT_NE(data, nullptr);
            int rc = 0;
            bool failed = false;
            {
                FailNthWrite fault(n);
                rc = change(data);
                failed = fault.count() >= n;
            }
            // The files as the failure left them, before closing writes again.
            copyFiles(work.path(), snapshot.path());
            code4initUndo(code);
            const std::vector<Row> rows = checkedRows(snapshot.path());
            if (!failed) {
                EXPECT_EQ(rc, 0);
                EXPECT_EQ(rows, after);
                return;
            }
            EXPECT_LT(rc, 0);
            EXPECT_EQ(rows, seedRows);
            if (HasFailure())
                return;
        }
        FAIL() << "the change never completed";
    }

    // The same with the table held with other writers denied, where index
    // pages wait in memory for the close: `change` and the close run with
    // the Nth file write failing. A failure may leave the index behind its
    // table, but then the write marker stays, and the next open puts the
    // index back in step: the rows are the old or the new ones, and every
    // tag agrees with them.
    void failEachWriteExclusive(const std::function<int(DATA4*)>& change, const std::vector<Row>& after)
    {
        int repaired = 0;
        for (int n = 1; n < 200; ++n) {
            SCOPED_TRACE(n);
            QTemporaryDir work;
            copyFiles(seed.path(), work.path());
            CODE4* code = code4initVB();
            code4accessMode(code, OPEN4DENY_WRITE);
            DATA4* data = d4open(code, work.filePath("people").toLocal8Bit().constData());
            ASSERT_NE(data, nullptr);
            int rc = 0;
            bool failed = false;
            {
                FailNthWrite fault(n);
                rc = change(data);
                const int closed = d4close(data);
                rc = rc != 0 ? rc : closed;
                failed = fault.count() >= n;
            }
            code4initUndo(code);
            const bool marked = QFile::exists(work.filePath("people.dbf-writing"));
            if (!failed || rc == 0) {
                EXPECT_FALSE(marked);
            }
            repaired += marked ? 1 : 0;
            // The next open repairs what the marker names.
            ASSERT_NO_FATAL_FAILURE(reopenRepairs(work.path()));
            const std::vector<Row> rows = checkedRows(work.path());
            if (!failed) {
                EXPECT_EQ(rc, 0);
                EXPECT_EQ(rows, after);
                // Some failures came while index pages waited for the close.
                EXPECT_GT(repaired, 0);
                return;
            }
            EXPECT_LT(rc, 0);
            EXPECT_TRUE(rows == seedRows || rows == after);
            if (HasFailure())
                return;
        }
        FAIL() << "the change never completed";
    }

    QTemporaryDir seed;
    std::vector<Row> seedRows;
};

TEST_F(XbWriteSafetyTest, FailingAnyWriteOfAChangeLeavesTheOldFiles)
{
    struct Case {
        const char* what;
        long recNo;
        Row row;
    };
    const QString longNote = QStringLiteral("a much longer note ").repeated(60);
    const Case cases[] = {
        {"new key, memo grows past its blocks", 5, {"AARON", 99, longNote, false}},
        {"memo shrinks in place", 6, {"N15", -4, "aa", false}},
        {"deletion leaves the FOR tag", 7, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Row> after = seedRows;
        Row& target = after[size_t(c.recNo - 1)];
        const bool deletion = c.row.name.isEmpty();
        if (deletion) {
            target.deleted = true;
        } else {
            target = c.row;
        }
        failEachWrite(
            [&](DATA4* data) {
                d4go(data, c.recNo);
                if (deletion)
                    d4delete(data);
                else
                    assign(data, c.row);
                return d4go(data, 1); // the move writes the record
            },
            after);
    }
}

TEST_F(XbWriteSafetyTest, FailingAnyWriteUnderExclusiveAccessIsPutRightAtTheNextOpen)
{
    const Row changed{"AARON", 99, QStringLiteral("a much longer note ").repeated(60), false};
    const Row appended{"BAKER", 12.5, QStringLiteral("appended note ").repeated(50), false};
    {
        SCOPED_TRACE("change");
        std::vector<Row> after = seedRows;
        after[4] = changed;
        failEachWriteExclusive(
            [&](DATA4* data) {
                d4go(data, 5);
                assign(data, changed);
                return d4go(data, 1);
            },
            after);
    }
    {
        SCOPED_TRACE("append");
        std::vector<Row> after = seedRows;
        after.push_back(appended);
        failEachWriteExclusive(
            [&](DATA4* data) {
                d4appendStart(data, 0);
                d4blank(data);
                assign(data, appended);
                return d4append(data);
            },
            after);
    }
}

TEST_F(XbWriteSafetyTest, FailingAnyWriteOfAnAppendLeavesTheOldFiles)
{
    const Row row{"BAKER", 12.5, QStringLiteral("appended note ").repeated(50), false};
    std::vector<Row> after = seedRows;
    after.push_back(row);
    failEachWrite(
        [&](DATA4* data) {
            d4appendStart(data, 0);
            d4blank(data);
            assign(data, row);
            return d4append(data);
        },
        after);
}

// Damage met in the last tag, after the first tags were changed in memory,
// leaves every tag and every file as it was.
TEST_F(XbWriteSafetyTest, DamageFoundInOneTagLeavesEveryTagAndFileAsItWas)
{
    QString cdxPath = seed.filePath("people.cdx");
    {
        std::unique_ptr<CdxFile> cdx = CdxFile::open(cdxPath, true);
        CdxTag* tag = cdx->findTag("BYNOTE");
        ASSERT_NE(tag, nullptr);
        const uint32_t leaf = tag->leafPages().front();
        QFile file(cdxPath);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.seek(leaf);
        file.write("\x77\x77", 2); // attributes no node has
    }
    QMap<QString, QByteArray> before;
    for (const char* name : kFiles) {
        QFile file(seed.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        before[name] = file.readAll();
    }
    CODE4* code = code4initVB();
    DATA4* data = d4open(code, seed.filePath("people").toLocal8Bit().constData());
    ASSERT_NE(data, nullptr);
    const std::vector<long> byName = walk(data, "BYNAME");
    const std::vector<long> byNum = walk(data, "BYNUM");
    d4tagSelect(data, nullptr);
    d4go(data, 3);
    assign(data, {"AAA", 1000, "changed", false});
    EXPECT_EQ(d4go(data, 1), XbError::e4index);
    EXPECT_EQ(code4errorCode(code, 0), XbError::e4index);
    // A clone walks without writing the change the cursor still holds.
    DATA4* clone = d4openClone(data);
    EXPECT_EQ(walk(clone, "BYNAME"), byName);
    EXPECT_EQ(walk(clone, "BYNUM"), byNum);
    for (const char* name : kFiles) {
        QFile file(seed.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), before[name]) << name;
    }
    code4initUndo(code);
}

} // namespace

namespace
{

// With other writers denied and few index pages kept, pages that earlier
// appends left waiting are written as a later append begins. A failure of
// any write, those included, stops the run with an error; the marker stays,
// and the next open brings the index in step with the rows appended so far.
TEST_F(XbWriteSafetyTest, WaitingPagesFailingAtALaterAppendArePutRightAtTheNextOpen)
{
    CdxFile::setPagesKept(16);
    std::vector<Row> added;
    // Keys all over each tag, so that many pages change; no notes, so that
    // an append makes few writes of its own.
    for (int i = 0; i < 200; ++i)
        added.push_back({QStringLiteral("A%1").arg((i * 37) % 200, 3, 10, QLatin1Char('0')).repeated(3),
                         double((i * 29) % 201) - 100, QString(), false});
    // Runs the appends with the Nth file write failing (none for 0); returns
    // the error and whether the failure came, and lists the index writes
    // made inside an append (pages earlier appends left waiting).
    std::vector<int> indexWritesInAppends;
    auto run = [&](const QString& folder, int n, bool& failed) {
        CODE4* code = code4initVB();
        code4accessMode(code, OPEN4DENY_WRITE);
        DATA4* data = d4open(code, (folder + "/people").toLocal8Bit().constData());
        EXPECT_NE(data, nullptr);
        int count = 0;
        bool inAppend = false;
        XbFile::setWriteHook([&](const QString& path, qint64, qint64) {
            ++count;
            if (n == 0 && inAppend && path.endsWith(QStringLiteral(".cdx")))
                indexWritesInAppends.push_back(count);
            return count != n;
        });
        int rc = 0;
        for (const Row& row : added) {
            d4appendStart(data, 0);
            d4blank(data);
            assign(data, row);
            inAppend = true;
            rc = d4append(data);
            inAppend = false;
            if (rc != 0)
                break;
        }
        const int closed = d4close(data);
        XbFile::setWriteHook({});
        code4initUndo(code);
        failed = n > 0 && count >= n;
        return rc != 0 ? rc : closed;
    };
    {
        QTemporaryDir work;
        copyFiles(seed.path(), work.path());
        bool failed = false;
        ASSERT_EQ(run(work.path(), 0, failed), 0);
    }
    ASSERT_FALSE(indexWritesInAppends.empty());
    // Every write early on, every seventh, and every index write inside an
    // append.
    std::set<int> writes(indexWritesInAppends.begin(), indexWritesInAppends.end());
    for (int n = 1; n < 40; ++n)
        writes.insert(n);
    for (int n = 40; n < indexWritesInAppends.back(); n += 7)
        writes.insert(n);
    for (const int n : writes) {
        SCOPED_TRACE(n);
        QTemporaryDir work;
        copyFiles(seed.path(), work.path());
        bool failed = false;
        const int rc = run(work.path(), n, failed);
        ASSERT_TRUE(failed);
        EXPECT_LT(rc, 0);
        // The next open repairs what the marker names.
        ASSERT_NO_FATAL_FAILURE(reopenRepairs(work.path()));
        // The seed and the first appended rows, in order, every tag in step.
        const std::vector<Row> rows = checkedRows(work.path());
        ASSERT_GE(rows.size(), seedRows.size());
        ASSERT_LE(rows.size(), seedRows.size() + added.size());
        std::vector<Row> expected = seedRows;
        expected.insert(expected.end(), added.begin(), added.begin() + ptrdiff_t(rows.size() - seedRows.size()));
        EXPECT_EQ(rows, expected);
        if (HasFailure())
            break;
    }
    CdxFile::setPagesKept(8192);
}

// d4close gives the handle up even when the record cannot be written; the
// error then says that the change is lost, and the files keep the old record.
TEST_F(XbWriteSafetyTest, CloseThatCannotWriteSaysTheChangeIsLost)
{
    CODE4* code = code4initVB();
    DATA4* data = d4open(code, seed.filePath("people").toLocal8Bit().constData());
    ASSERT_NE(data, nullptr);
    d4go(data, 4);
    assign(data, {"CHANGED", 1, "changed", false});
    int rc = 0;
    {
        FailNthWrite fault(1);
        rc = d4close(data);
    }
    EXPECT_LT(rc, 0);
    EXPECT_TRUE(code->errorDetail().contains("record 4 was not written and is lost"))
        << code->errorDetail().toStdString();
    code4initUndo(code);
    EXPECT_EQ(checkedRows(seed.path()), seedRows);
}

} // namespace

// Appends in one open, shared or with other writers denied: a failed append
// between them leaves the file byte for byte as the last good one left it,
// and the next append goes on from there.
TEST(XbAppendSafetyTest, FailedAppendAfterOthersInTheSameOpenLeavesTheFileAsItWas)
{
    const FIELD4INFO fields[] = {{"NAME", 'C', 12, 0, 0}, {nullptr, 0, 0, 0, 0}};
    for (const int mode : {OPEN4DENY_NONE, OPEN4DENY_WRITE}) {
        SCOPED_TRACE(mode);
        QTemporaryDir dir;
        const QString path = dir.filePath("scratch.dbf");
        CODE4* code = code4initVB();
        code4accessMode(code, mode);
        DATA4* data = d4create(code, path.toLocal8Bit().constData(), fields, nullptr);
        ASSERT_NE(data, nullptr);
        const auto append = [&](const char* name) {
            d4appendStart(data, 0);
            d4blank(data);
            f4assignN(d4field(data, "NAME"), name, unsigned(strlen(name)));
            return d4append(data);
        };
        const auto bytes = [&] {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        QStringList expected;
        for (const char* name : {"ANN", "BOB", "CAROL"}) {
            ASSERT_EQ(append(name), 0);
            expected << name;
        }
        bool done = false;
        for (int n = 1; n < 10 && !done; ++n) {
            SCOPED_TRACE(n);
            const QByteArray before = bytes();
            int rc = 0;
            bool failed = false;
            {
                FailNthWrite fault(n);
                rc = append("DAVE");
                failed = fault.count() >= n;
            }
            if (failed) {
                EXPECT_LT(rc, 0);
                EXPECT_EQ(bytes(), before);
                code4errorCode(code, 0);
            } else {
                ASSERT_EQ(rc, 0);
                expected << "DAVE";
                done = true;
            }
        }
        ASSERT_TRUE(done);
        ASSERT_EQ(append("EVE"), 0);
        expected << "EVE";
        const QByteArray onDisk = bytes();
        const int headerLength = uchar(onDisk[8]) | uchar(onDisk[9]) << 8;
        ASSERT_EQ(onDisk.size(), headerLength + 13 * expected.size() + 1);
        EXPECT_EQ(uchar(onDisk.back()), 0x1A);
        EXPECT_EQ(uchar(onDisk[4]), expected.size());
        const QDate today = QDate::currentDate();
        EXPECT_EQ(uchar(onDisk[1]), today.year() - 1900);
        EXPECT_EQ(uchar(onDisk[2]), today.month());
        EXPECT_EQ(uchar(onDisk[3]), today.day());
        EXPECT_EQ(code4initUndo(code), 0);

        CODE4* again = code4initVB();
        DATA4* reopened = d4open(again, path.toLocal8Bit().constData());
        ASSERT_NE(reopened, nullptr);
        QStringList names;
        for (int rc = d4top(reopened); rc == 0; rc = d4skip(reopened, 1))
            names << CodeBase::FieldString(d4field(reopened, "NAME")).trimmed();
        EXPECT_EQ(names, expected);
        code4initUndo(again);
    }
}
