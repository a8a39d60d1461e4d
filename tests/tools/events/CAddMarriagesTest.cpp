#include "tools/events/CAddMarriages.h"

#include "platform/xbase/CdxApi.h"
#include "platform/xbase/CdxIndexTag.h"
#include "platform/xbase/CdxTag.h"
#include "platform/xbase/CodeBase.h"
#include "platform/xbase/XbFile.h"
#include "tests/support/FakeWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QMap>
#include <QProcess>
#include <QtEndian>

#include <gtest/gtest.h>

namespace
{

using Files = QMap<QString, QByteArray>;

// Every project file, by name, but the run's log.
Files snapshot(const QString& folder)
{
    Files files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.endsWith(QStringLiteral(".log")))
            continue;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            files[QDir(folder).relativeFilePath(path)] = file.readAll();
    }
    return files;
}

QStringList changedFiles(const Files& before, const Files& after)
{
    QStringList changed;
    for (auto it = after.begin(); it != after.end(); ++it)
        if (before.value(it.key()) != it.value())
            changed << it.key();
    for (auto it = before.begin(); it != before.end(); ++it)
        if (!after.contains(it.key()))
            changed << it.key();
    return changed;
}

// The events of the data set whose record number is above `after`:
// "Per1,Per2,EType,SrtDate" each, and their participant rows
// "EPer,GNum,Primary,Role".
struct Written {
    QStringList events, participants;
};
Written writtenAfter(CArboDB& db, qint32 after)
{
    Written w;
    db.OpenTable(QStringLiteral("G"), QStringLiteral("g"));
    DATA4* g = db.GetTable(QStringLiteral("g"));
    d4tagSelect(g, nullptr);
    for (int rc = d4top(g); rc == 0 && !d4eof(g); rc = d4skip(g, 1))
        if (f4long(db.GetField(QStringLiteral("g.RecNo"))) > after)
            w.events << QStringLiteral("%1,%2,%3,%4")
                            .arg(f4long(db.GetField(QStringLiteral("g.Per1"))))
                            .arg(f4long(db.GetField(QStringLiteral("g.Per2"))))
                            .arg(f4long(db.GetField(QStringLiteral("g.EType"))))
                            .arg(CodeBase::FieldString(db.GetField(QStringLiteral("g.SrtDate"))).trimmed());
    db.OpenTable(QStringLiteral("E"), QStringLiteral("e"));
    DATA4* e = db.GetTable(QStringLiteral("e"));
    d4tagSelect(e, nullptr);
    for (int rc = d4top(e); rc == 0 && !d4eof(e); rc = d4skip(e, 1))
        if (f4long(db.GetField(QStringLiteral("e.GNum"))) > after)
            w.participants << QStringLiteral("%1,%2,%3,%4")
                                  .arg(f4long(db.GetField(QStringLiteral("e.EPer"))))
                                  .arg(f4long(db.GetField(QStringLiteral("e.GNum"))))
                                  .arg(CodeBase::FieldString(db.GetField(QStringLiteral("e.Primary"))))
                                  .arg(
                                      CodeBase::FieldString(db.GetField(QStringLiteral("e.Role"))).trimmed());
    db.CloseAllTables();
    return w;
}

class CAddMarriagesTest : public ::testing::Test
{
  protected:
    FakeWindow w;
    CAddMarriages::Options options;

    void SetUp() override
    {
        QFile sample(QStringLiteral(ARBOU_SOURCE_DIR "/examples/sample.txt"));
        ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
        ASSERT_TRUE(w.open(QString::fromUtf8(sample.readAll())));
        options.TagText = QStringLiteral("Marriage");
        for (qint32 i = 0; i < w.project.tagTypes.ItemCount() && !options.TagType; ++i) {
            const qint32 n = w.project.tagTypes.TagNumberAt(i);
            if (n > 0 && w.project.tagTypes.TagName(n).trimmed() == options.TagText)
                options.TagType = n;
        }
        ASSERT_GT(options.TagType, 0);
    }

    // The lines between the column header and the end.
    QStringList walkLines() const
    {
        QStringList lines = w.logLines();
        const qsizetype header = lines.indexOf(QStringLiteral("Child, Father, Mother"));
        lines = lines.mid(header + 1);
        lines = lines.mid(0, lines.indexOf(QStringLiteral("Finished")));
        lines.removeAll(QString());
        return lines;
    }
    QStringList countLines() const
    {
        QStringList lines = w.logLines();
        return lines.mid(lines.indexOf(QStringLiteral("Finished")) + 1).filter(QStringLiteral("="));
    }
};

TEST_F(CAddMarriagesTest, RealRunAddsOneMarriagePerUnmarriedCoupleAndChangesOnlyWhatItLogs)
{
    w.questions.answers = {IUserQuestions::OK};
    const Files before = snapshot(w.folder());
    CAddMarriages tool(w);
    ASSERT_TRUE(tool.Run(options));

    EXPECT_EQ(w.questions.asked.value(0), "Click [OK] to add Marriage to unmarried parent pairs.");
    EXPECT_EQ(w.questions.titles.value(0), "Confirm");
    EXPECT_TRUE(w.errors.empty());
    // Birth order: 5 (1828) and 7 (1830) of John and Mary, 9 and 11 of
    // Samuel and Ellen; each couple once, from its earliest-born child.
    EXPECT_EQ(walkLines(), (QStringList{"#5, #1, #2", "#9, #5, #6"}));
    EXPECT_EQ(countLines(), (QStringList{"People=14", "People w/two parents=9",
                                         "People w/unmarried parents=2", "Marriage events added=2"}));
    EXPECT_TRUE(w.logLines().contains("  Marriage Tag: Marriage"));
    EXPECT_TRUE(w.logLines().contains("  Prompt before adding marriage: False"));
    EXPECT_TRUE(w.changesReported);

    const Written written = writtenAfter(w.Project(), 15);
    const QString type = QString::number(options.TagType);
    EXPECT_EQ(written.events, (QStringList{"1,2," + type + ",118280211000000000000",
                                           "5,6," + type + ",118520520000000000000"}));
    EXPECT_EQ(written.participants,
              (QStringList{"1,16,T,00001", "2,16,T,00001", "5,17,T,00001", "6,17,T,00001"}));
    // Only the event and participant tables, their memos and indexes.
    for (const QString& file : changedFiles(before, snapshot(w.folder())))
        EXPECT_TRUE(file.startsWith("Sampleg.", Qt::CaseInsensitive) ||
                    file.startsWith("Samplee.", Qt::CaseInsensitive))
            << file.toStdString();

    // An independent reader sees the same new rows.
    QProcess reader;
    reader.start(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"),
         QStringLiteral(
             "import dbf,sys\n"
             "g=dbf.Table(sys.argv[1]+'/Sampleg.dbf'); g.open()\n"
             "e=dbf.Table(sys.argv[1]+'/Samplee.dbf'); e.open()\n"
             "print(';'.join('%d,%d,%s' % (r.per1, r.per2, r.srtdate.strip()) for r in g if r.recno > 15))\n"
             "print(';'.join('%d,%d,%s' % (r.eper, r.gnum, r.role.strip()) for r in e if r.gnum > 15))"),
         w.folder()});
    ASSERT_TRUE(reader.waitForFinished(20000));
    ASSERT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(reader.readAllStandardOutput()),
              "1,2,118280211000000000000;5,6,118520520000000000000\n"
              "1,16,00001;2,16,00001;5,17,00001;6,17,00001\n");

    // A second run finds every couple married.
    w.questions.answers = {IUserQuestions::OK};
    ASSERT_TRUE(tool.Run(options));
    EXPECT_EQ(tool.PeopleWithUnmarriedParents, 0);
    EXPECT_EQ(tool.EventsAdded, 0);
    EXPECT_FALSE(w.changesReported);
}

TEST_F(CAddMarriagesTest, LogOnlyWritesNoByteAndCountsEveryChildOfAnUnmarriedCouple)
{
    w.logOnly = true;
    w.questions.answers = {IUserQuestions::OK};
    const Files before = snapshot(w.folder());
    CAddMarriages tool(w);
    ASSERT_TRUE(tool.Run(options));
    EXPECT_EQ(snapshot(w.folder()), before);
    EXPECT_EQ(walkLines(), (QStringList{"#5, #1, #2", "#7, #1, #2", "#9, #5, #6", "#11, #5, #6"}));
    EXPECT_EQ(tool.PeopleWithUnmarriedParents, 4);
    EXPECT_EQ(tool.EventsAdded, 4);
    EXPECT_TRUE(w.changesReported);
}

TEST_F(CAddMarriagesTest, PromptBeforeAsksPerCoupleAndRemembersNoToAll)
{
    options.PromptBefore = true;
    w.questions.answers = {IUserQuestions::OK, IUserQuestions::ButtonNo, IUserQuestions::ButtonYes,
                           IUserQuestions::ButtonNoToAll};
    CAddMarriages tool(w);
    ASSERT_TRUE(tool.Run(options));
    // No for child 5, Yes for child 7 (same couple, asked again), No to All
    // from child 9 on: child 11 is not asked.
    ASSERT_EQ(w.questions.asked.size(), 4);
    EXPECT_EQ(w.questions.asked[1], "Add Marriage?\r\nChild:  #5\r\nFather: #1\r\nMother: #2");
    EXPECT_EQ(walkLines(), (QStringList{"#7, #1, #2"}));
    EXPECT_EQ(tool.PeopleWithUnmarriedParents, 4);
    EXPECT_EQ(tool.EventsAdded, 1);
    EXPECT_EQ(writtenAfter(w.Project(), 15).events,
              (QStringList{"1,2," + QString::number(options.TagType) + ",118300000000000000000"}));
}

TEST_F(CAddMarriagesTest, CancelDoesNothingAndWritesNoLog)
{
    w.questions.answers = {IUserQuestions::Cancel};
    const Files before = snapshot(w.folder());
    CAddMarriages tool(w);
    EXPECT_FALSE(tool.Run(options));
    EXPECT_TRUE(w.logText.isEmpty());
    EXPECT_FALSE(QFile::exists(w.dir.filePath("run.log")));
    EXPECT_EQ(snapshot(w.folder()), before);
}

// Choosing "Marriage" and then going back to "<Choose marriage tag>" leaves
// no tag type: whatever its run button says, the run refuses before it asks
// or writes anything.
TEST_F(CAddMarriagesTest, ARunWithoutAMarriageTagRefusesAndWritesNothing)
{
    QComboBox tags;
    tags.addItem(QStringLiteral("<Choose marriage tag>"), 0);
    tags.addItem(QStringLiteral("Marriage"), options.TagType);
    QCheckBox prompt;
    w.controls = {{QStringLiteral("cmbAddMarriageTag"), &tags},
                  {QStringLiteral("chkPromptOnAddMarriage"), &prompt}};
    tags.setCurrentIndex(1);
    tags.setCurrentIndex(0);
    w.questions.answers = {IUserQuestions::OK};
    const Files before = snapshot(w.folder());

    CAddMarriages::RunFromPanel(w);
    EXPECT_EQ(w.questions.asked, QStringList{"Choose a marriage event type."});
    EXPECT_EQ(w.questions.answers.size(), 1u) << "the confirmation was asked";
    EXPECT_FALSE(QFile::exists(w.dir.filePath("run.log")));
    EXPECT_TRUE(w.errors.empty());
    EXPECT_EQ(snapshot(w.folder()), before);

    // A negative or stale number is no tag type either.
    CAddMarriages::Options stale = options;
    stale.TagType = -3;
    EXPECT_FALSE(CAddMarriages(w).Run(stale));
    EXPECT_EQ(snapshot(w.folder()), before);
}

// An engine write that fails ends the walk; the error is shown and logged,
// and the counts say how far the run got.
TEST_F(CAddMarriagesTest, AFailedWriteEndsTheRunWithTheErrorAndTheCountsSoFar)
{
    w.questions.answers = {IUserQuestions::OK};
    XbFile::setWriteHook([](const QString& path, qint64, qint64) {
        return !path.endsWith(QStringLiteral("g.dbf"), Qt::CaseInsensitive);
    });
    CAddMarriages tool(w);
    tool.Run(options);
    XbFile::setWriteHook({});
    ASSERT_EQ(w.errors.size(), 1u);
    EXPECT_TRUE(w.logText.contains("*ERROR* ")) << w.logText.toStdString();
    EXPECT_EQ(tool.EventsAdded, 0);
    EXPECT_TRUE(countLines().contains("Marriage events added=0"));
    EXPECT_FALSE(w.changesReported);
    EXPECT_EQ(w.Project().OpenTableCount(), 0);
}

// What a table still holds at its close (the appended events' count in the
// header) that cannot be written fails the run; it is not passed over.
TEST_F(CAddMarriagesTest, AHeaderThatCannotBeWrittenAtTheCloseFailsTheRun)
{
    w.questions.answers = {IUserQuestions::OK};
    XbFile::setWriteHook([](const QString& path, qint64 offset, qint64) {
        return !(path.endsWith(QStringLiteral("g.dbf"), Qt::CaseInsensitive) && offset < 32);
    });
    CAddMarriages tool(w);
    tool.Run(options);
    XbFile::setWriteHook({});
    EXPECT_GT(tool.EventsAdded, 0);
    ASSERT_EQ(w.errors.size(), 1u);
    EXPECT_TRUE(w.logText.contains("*ERROR* ")) << w.logText.toStdString();
    EXPECT_TRUE(w.logText.contains("closing")) << w.logText.toStdString();
    EXPECT_EQ(w.Project().OpenTableCount(), 0);
}

// The event table as a kill before its header is written, or a copy taken
// mid-run, leaves it: one record more in the file than the header counts.
void lowerHeaderCount(const QString& folder)
{
    QFile table(folder + QStringLiteral("/Sampleg.dbf"));
    ASSERT_TRUE(table.open(QIODevice::ReadWrite));
    table.seek(4);
    const QByteArray count = table.read(4);
    ASSERT_EQ(count.size(), 4);
    QByteArray lowered(4, '\0');
    qToLittleEndian<quint32>(qFromLittleEndian<quint32>(count.constData()) - 1, lowered.data());
    table.seek(4);
    ASSERT_EQ(table.write(lowered), 4);
}

// The last leaf of the event table's record-number tag with a key count
// no page of its size can hold.
void damageLastLeafOfByRecNo(const QString& folder)
{
    CODE4* code = code4initVB();
    DATA4* data = d4open(code, QString(folder + QStringLiteral("/Sampleg")).toLocal8Bit().constData());
    ASSERT_NE(data, nullptr);
    TAG4* tag = d4tag(data, "BYRECNO");
    ASSERT_NE(tag, nullptr);
    const std::vector<uint32_t> leaves = tag->tag().tag().leafPages();
    d4close(data);
    code4initUndo(code);
    ASSERT_FALSE(leaves.empty());
    QFile index(folder + QStringLiteral("/Sampleg.cdx"));
    ASSERT_TRUE(index.open(QIODevice::ReadWrite));
    QByteArray keys(2, '\0');
    qToLittleEndian<quint16>(0x7fff, keys.data());
    index.seek(qint64(leaves.back()) + 2);
    ASSERT_EQ(index.write(keys), 2);
}

// The record numbers of the event table, in record order.
std::vector<long> eventRecNos(const QString& folder)
{
    std::vector<long> numbers;
    CODE4* code = code4initVB();
    DATA4* data = d4open(code, QFile::encodeName(folder + QStringLiteral("/Sampleg")).constData());
    EXPECT_NE(data, nullptr);
    if (!data) {
        code4initUndo(code);
        return numbers;
    }
    FIELD4* recNo = d4field(data, "RecNo");
    for (int rc = d4top(data); rc == 0 && !d4eof(data); rc = d4skip(data, 1))
        numbers.push_back(f4long(recNo));
    d4close(data);
    code4initUndo(code);
    return numbers;
}

// An event table whose header counts one record short (a kill before the
// count was written, or a copy taken mid-run) is taken in whole at the open:
// the new events are numbered after the last one in the file, never from 1.
TEST_F(CAddMarriagesTest, AHeaderCountingOneShortIsTakenInAtTheOpen)
{
    FakeWindow fresh;
    QFile sample(QStringLiteral(ARBOU_SOURCE_DIR "/examples/sample.txt"));
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    ASSERT_TRUE(fresh.open(QString::fromUtf8(sample.readAll())));
    const std::vector<long> before = eventRecNos(fresh.folder());
    ASSERT_FALSE(before.empty());
    lowerHeaderCount(fresh.folder());
    fresh.questions.answers = {IUserQuestions::OK};
    CAddMarriages tool(fresh);
    tool.Run(options);
    EXPECT_TRUE(fresh.errors.empty()) << fresh.logText.toStdString();
    EXPECT_GT(tool.EventsAdded, 0);
    const std::vector<long> after = eventRecNos(fresh.folder());
    ASSERT_EQ(after.size(), before.size() + size_t(tool.EventsAdded));
    const long highest = *std::max_element(before.begin(), before.end());
    for (size_t i = before.size(); i < after.size(); ++i)
        EXPECT_EQ(after[i], highest + long(i - before.size()) + 1);
}

// A last event that cannot be read is no empty table: the next event number
// is not 1. The run fails with the file named and writes nothing.
TEST_F(CAddMarriagesTest, ALastEventThatCannotBeReadFailsTheRunBeforeAnyWrite)
{
    const struct {
        const char* what;
        void (*damage)(const QString&);
    } cases[] = {{"last leaf of BYRECNO damaged", damageLastLeafOfByRecNo}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeWindow fresh;
        QFile sample(QStringLiteral(ARBOU_SOURCE_DIR "/examples/sample.txt"));
        ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
        ASSERT_TRUE(fresh.open(QString::fromUtf8(sample.readAll())));
        c.damage(fresh.folder());
        const Files before = snapshot(fresh.folder());
        fresh.questions.answers = {IUserQuestions::OK};
        CAddMarriages tool(fresh);
        tool.Run(options);
        ASSERT_EQ(fresh.errors.size(), 1u) << fresh.logText.toStdString();
        EXPECT_TRUE(fresh.errors[0].description().contains(QStringLiteral("Sampleg.")))
            << fresh.errors[0].description().toStdString();
        EXPECT_EQ(tool.EventsAdded, 0);
        EXPECT_EQ(changedFiles(before, snapshot(fresh.folder())), QStringList());
        EXPECT_EQ(fresh.Project().OpenTableCount(), 0);
    }
}

} // namespace
