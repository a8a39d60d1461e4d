/*
 * Builds small projects from text, runs CSetSortDates on them and compares the log, the counts,
 * the errors and the stored sort dates with results worked out by hand. Opening a project fills
 * the window's tag list, whose order and check marks steer the estimates, so a test changes the
 * list after opening and before Run. For a person with undated records the tool logs the records
 * it found and then its estimates in list order. The helpers cut the log at "Finished" into the
 * walk and the counts.
 */
#include "tools/events/CSetSortDates.h"

#include "platform/xbase/CdxApi.h"
#include "platform/xbase/CodeBase.h"
#include "platform/xbase/XbFile.h"
#include "tests/support/FakeWindow.h"

#include <QDirIterator>
#include <QListWidget>
#include <QLocale>
#include <QMap>
#include <QProcess>

#include <gtest/gtest.h>

// Readable failures.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace
{

using Files = QMap<QString, QByteArray>;

// Maps each relative path to the file's full content, so comparing two maps finds changed, added
// and missing files alike. Log files are left out, so writing a log does not count as touching the
// project.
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

// "RecNo=SrtDate" of every row of a table, in record order.
QStringList sortDates(CArboDB& db, const QString& suffix)
{
    QStringList rows;
    db.OpenTable(suffix, QStringLiteral("x"));
    DATA4* x = db.GetTable(QStringLiteral("x"));
    // Without a selected tag, top and skip go by record number; an index would put the rows in key
    // order and break the comparison by position.
    d4tagSelect(x, nullptr);
    // d4skip returns a nonzero code on reaching the end, which ends the loop together with the
    // d4eof test. An empty table is at its end right after d4top and gives no rows.
    for (int rc = d4top(x); rc == 0 && !d4eof(x); rc = d4skip(x, 1))
        rows << QString::number(f4long(db.GetField(QStringLiteral("x.RecNo")))) + QLatin1Char('=') +
                    CodeBase::FieldString(db.GetField(QStringLiteral("x.SrtDate"))).trimmed();
    // Closes what was opened here, so that a later Run on the same project starts without this
    // alias.
    db.CloseAllTables();
    return rows;
}

// Persons 3 and 4 are the children of 1 and 2. The father has a birth date and the mother has
// none, so the children's estimates must start from his. The parents have just their primary
// names, which are not listed as undated records, so no block for them appears in the log.
const char* const kWorkedExample = R"(prefix: Sort
[$]
Per_No=1 | Sex=M | PBirth=1820-05-10
Per_No=2 | Sex=F
Per_No=3 | Sex=M | Father=1 | Mother=2
Per_No=4 | Sex=F | Father=1 | Mother=2
[n]
NPer=1 | AlType=Name-Std | Primary=T | Given=John | Surname=Hale
NPer=2 | AlType=Name-Std | Primary=T | Given=Ann | Surname=Ross
NPer=3 | AlType=Name-Std | Primary=T | Given=Tom | Surname=Hale
NPer=3 | AlType=Name-Marr | Given=Tom | Surname=Hale
NPer=4 | AlType=Name-Std | Primary=T | Given=Eve | Surname=Hale
[g]
EType=Birth | Per1=3
EType=Death | Per1=3
EType=Birth | Per1=4
EType=Burial | Per1=4
)";

class CSetSortDatesTest : public ::testing::Test
{
  protected:
    FakeWindow w;

    // Fixes the default locale, so that text formatted through it does not depend on the machine.
    // The setting holds for the whole process and is not put back after the test.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }

    bool open(const QString& version, const QString& records)
    {
        // The version line goes first, so the records may start with further header lines, such as
        // a prefix, or directly with a section.
        return w.open(QStringLiteral("version: ") + version + QLatin1Char('\n') + records);
    }
    // The list is already filled once open has returned, and its order is the tag order that the
    // tool follows.
    QListWidget& list() { return w.sortDateBox; }
    void uncheck(const QStringList& names)
    {
        for (int i = 0; i < list().count(); ++i)
            if (names.contains(list().item(i)->text()))
                list().item(i)->setCheckState(Qt::Unchecked);
    }
    // The log between the tag order lines and the end of the walk.
    QStringList walkLines() const
    {
        QStringList lines = w.logLines();
        qsizetype from = lines.indexOf(QStringLiteral("  Seq Type R/W Name"));
        // Tag order lines start with two spaces. The lines of the walk start with "#", "*" or a
        // single space, or are empty, so the first of them stops the loop.
        while (from + 1 < lines.size() && lines.at(from + 1).startsWith(QStringLiteral("  ")))
            ++from;
        lines = lines.mid(from + 1);
        // If "Finished" is not found, the length is -1 and mid returns everything up to the end.
        return lines.mid(0, lines.indexOf(QStringLiteral("Finished")));
    }
    QStringList changeLines() const
    {
        return walkLines().filter(QRegularExpression(QStringLiteral("^\\*C:")));
    }
    QStringList countLines() const
    {
        QStringList lines = w.logLines();
        return lines.mid(lines.indexOf(QStringLiteral("Finished")) + 1).filter(QStringLiteral("="));
    }
};

// The worked order: three undated records of checked tags at positions 1, 5
// and 9, the father born 10 May 1820, the mother without a birth date.
class WorkedExample : public CSetSortDatesTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(WorkedExample, EstimatesFollowTheListAfterTheFathersBirthAndAreWritten)
{
    ASSERT_TRUE(open(QLatin1String(GetParam()), QLatin1String(kWorkedExample)));
    // The expected estimates rest on these positions: Birth before Name-Marr before Death.
    // Checking them first makes a changed standard list show up here and not as wrong dates.
    ASSERT_EQ(list().item(1)->text(), "Birth");
    ASSERT_EQ(list().item(5)->text(), "Name-Marr");
    ASSERT_EQ(list().item(9)->text(), "Death");
    CSetSortDates tool(w);
    ASSERT_TRUE(tool.Run());
    EXPECT_TRUE(w.errors.empty());
    EXPECT_TRUE(w.questions.asked.isEmpty()) << "no confirmation, no message";

    const QStringList lines = w.logLines();
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines.mid(1, 4),
              (QStringList{"Options:", "  Tag Order", "  Seq Type R/W Name", "    0    2  Y  Name-Var"}));
    EXPECT_TRUE(lines.contains("    1    7  Y  Birth"));
    // The " I:" lines give the name first and then the events by record, while the "*C:" lines
    // follow the tag list. The father's birth counts with twelve years added: 10 May 1820 gives 10
    // May 1832, marked (F), and the next two estimates are one day later each. Person 4 starts
    // again from the same birth, so no date carries over from one person to the next.
    EXPECT_EQ(walkLines(),
              (QStringList{"", "#3, 1 n, 2 v", " I:      4 Name-Marr  |", " I:      1 Birth      |",
                           " I:      2 Death      |", "*C:      1 Birth      |10 May 1832 (F)",
                           "*C:      4 Name-Marr  |11 May 1832 (E)", "*C:      2 Death      |12 May 1832 (E)",
                           "", "", "#4, 0 n, 2 v", " I:      3 Birth      |", " I:      4 Burial     |",
                           "*C:      3 Birth      |10 May 1832 (F)", "*C:      4 Burial     |11 May 1832 (E)",
                           ""}));
    EXPECT_EQ(countLines(), QStringList{"Tags changed=5"});
    EXPECT_EQ(tool.TagsChanged, 5);
    EXPECT_TRUE(w.changesReported);

    // A stored sort date here is a 1, the date as year, month and day, and a fixed tail: 10 May
    // 1832 begins with 118320510. Record 2, the death, comes third in the list and so has day 12.
    EXPECT_EQ(sortDates(w.Project(), QStringLiteral("g")),
              (QStringList{"1=118320510030000000000", "2=118320512030000000000", "3=118320510030000000000",
                           "4=118320511030000000000"}));
    EXPECT_EQ(sortDates(w.Project(), QStringLiteral("n")).value(3), "4=118320511030000000000");

    // An independent reader sees the same sort dates.
    QProcess reader;
    // Prints one line per table, events before names. The names other than record 4 must still
    // have an empty sort date, primary names included.
    reader.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import dbf,sys,glob\n"
                                 "for s in ('g','n'):\n"
                                 "  t=dbf.Table(glob.glob(sys.argv[1]+'/Sort'+s+'.dbf')[0]); t.open()\n"
                                 "  print(';'.join('%d=%s' % (r.recno, r.srtdate.strip()) for r in t))"),
                  w.folder()});
    ASSERT_TRUE(reader.waitForFinished(20000));
    ASSERT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(reader.readAllStandardOutput()),
              "1=118320510030000000000;2=118320512030000000000;3=118320510030000000000;"
              "4=118320511030000000000\n"
              "1=;2=;3=;4=118320511030000000000;5=\n");

    // Nothing is left to estimate.
    ASSERT_TRUE(tool.Run());
    // The same object runs again, so this also shows that Run resets the count. With nothing
    // changed, no change is reported to the window.
    EXPECT_EQ(tool.TagsChanged, 0);
    EXPECT_FALSE(w.changesReported);
}

INSTANTIATE_TEST_SUITE_P(Structures, WorkedExample, ::testing::Values("8.0", "4.0d"));

TEST_F(CSetSortDatesTest, LogOnlyLogsAndCountsTheSameAndWritesNoByte)
{
    ASSERT_TRUE(open(QStringLiteral("8.0"), QLatin1String(kWorkedExample)));
    w.logOnly = true;
    const Files before = snapshot(w.folder());
    CSetSortDates tool(w);
    ASSERT_TRUE(tool.Run());
    EXPECT_EQ(snapshot(w.folder()), before);
    // Three estimates for person 3 and two for person 4, as in the real run.
    EXPECT_EQ(changeLines().size(), 5);
    EXPECT_EQ(countLines(), QStringList{"Tags changed=5"});
    EXPECT_TRUE(w.changesReported);
}

// Each case: one person's records (person 1, parents 8 and 9 where given)
// and the tags unchecked; the estimates made, in order.
struct RuleCase {
    const char* name;
    const char* records;
    // Names as the tag list shows them, matched in full and with regard to case.
    QStringList unchecked;
    QStringList changes;
};

// Estimates go through the list in order, one day after the latest date so far. With nothing to go
// by, the start is 01 Jan 0100, marked (D). A parent's birth counts with twelve years added: the
// mother's 3 Feb 1805 gives 03 Feb 1817, which beats the 1 Jan 1812 that comes from the father's
// 1800. The other principal's birth adds a single day: 1 Jun 1830 gives 02 Jun 1830, marked (O).
TEST_F(CSetSortDatesTest, EstimationRules)
{
    // A person is worked on if there is more than one record and at least one has neither date nor
    // sort date. In the third case Burial is such a record, so Death, which has a date but no sort
    // date, is estimated along with it. In the fourth no record lacks both, so the Birth without a
    // sort date stays as it is.
    const RuleCase cases[] = {
        {"a dated tag later in the list does not raise the floor",
         "[g]\nEType=Birth | Per1=1\nEType=Death | Per1=1 | EDate=1900-01-01 | SrtDate=1900-01-01\n",
         {},
         {"*C:      1 Birth      |01 Jan 0100 (D)"}},
        {"a dated record of an unchecked tag is a reference; its undated ones stay",
         "[g]\nEType=Baptism | Per1=1 | EDate=1850-03-01 | SrtDate=1850-03-01\nEType=Baptism | Per1=1\n"
         "EType=Census | Per1=1\n",
         {"Baptism"},
         {"*C:      3 Census     |02 Mar 1850 (E)"}},
        {"a date without sort date is estimated, its own date not used",
         "[g]\nEType=Birth | Per1=1 | EDate=1850-01-01 | SrtDate=1850-01-01\nEType=Death | Per1=1 | "
         "EDate=1900\n"
         "EType=Burial | Per1=1\n",
         {},
         {"*C:      2 Death      1900|02 Jan 1850 (E)", "*C:      3 Burial     |03 Jan 1850 (E)"}},
        {"only dates and sort dates: nothing to do",
         "[g]\nEType=Birth | Per1=1 | EDate=1850-01-01\nEType=Death | Per1=1 | SrtDate=1900\n",
         {},
         {}},
        {"one record only: nothing to do", "[g]\nEType=Birth | Per1=1\n", {}, {}},
        {"the mother's birth raises the floor over the father's",
         "[$]\nPer_No=8 | Sex=M | PBirth=1800\nPer_No=9 | Sex=F | PBirth=1805-02-03\n"
         "[g]\nEType=Birth | Per1=1\nEType=Death | Per1=1\n",
         {},
         {"*C:      1 Birth      |03 Feb 1817 (M)", "*C:      2 Death      |04 Feb 1817 (E)"}},
        {"the other principal's birth",
         "[$]\nPer_No=5 | Sex=F | PBirth=1830-06-01\n"
         "[g]\nEType=Birth | Per1=1\nEType=Marriage | Per1=1 | Per2=5\n",
         {},
         {"*C:      1 Birth      |01 Jan 0100 (D)", "*C:      2 Marriage   |02 Jun 1830 (O)"}},
        {"both principals: listed twice, the copy passes over the first",
         "[g]\nEType=Birth | Per1=1 | EDate=1850-01-01 | SrtDate=1850-01-01\nEType=Marriage | Per1=1 | "
         "Per2=1\n",
         {},
         {"*C:      2 Marriage   |02 Jan 1850 (E)", "*C:      2 Marriage   |02 Jan 1850 (E)"}},
        {"Arbo's undated-name mark on type 36 is no sort date",
         "[n]\nNPer=1 | AlType=36 | Given=Al | SrtDate=101000101030000000000\n"
         "[g]\nRecNo=2 | EType=Birth | Per1=1 | EDate=1850-01-01 | SrtDate=1850-01-01\n",
         {},
         {"*C:      1 Name-Alias |02 Jan 1850 (E)"}},
        {"the same mark on another type is a dated reference",
         "[n]\nNPer=1 | AlType=Name-Marr | Given=Al | SrtDate=101000101030000000000\n"
         "[g]\nEType=Birth | Per1=1 | EDate=1850-01-01 | SrtDate=1850-01-01\n",
         {},
         {}},
        {"a primary name with an irregular sort date takes part",
         "[n]\nNPer=1 | AlType=Name-Std | Primary=T | Given=Al | SrtDate=0later\n"
         "[g]\nRecNo=2 | EType=Birth | Per1=1 | EDate=1850-01-01 | SrtDate=1850-01-01\n",
         {},
         {"*C:      1 Name-Std   |02 Jan 1850 (E)"}},
        {"every tag unchecked: nothing estimated",
         "[g]\nEType=Birth | Per1=1\nEType=Death | Per1=1\n",
         {"Birth", "Death"},
         {}},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new window for each case, so that check marks, log and errors cannot carry over.
        FakeWindow window;
        // Defines type 36, which the cases about the undated-name mark rely on.
        QString text = QStringLiteral("version: 8.0\n[t]\nETypeNum=36 | ETypeName=Name-Alias | Admin=1\n"
                                      "[$]\nPer_No=1 | Sex=M\n") +
                       QLatin1String(c.records);
        // Persons 8 and 9 become the parents of person 1 just where the records define them; in
        // the other cases no parent can raise the start date.
        if (text.contains(QStringLiteral("Per_No=8")))
            text.replace(QStringLiteral("Per_No=1 | Sex=M\n"),
                         QStringLiteral("Per_No=1 | Sex=M | Father=8 | Mother=9\n"));
        ASSERT_TRUE(window.open(text));
        for (int i = 0; i < window.sortDateBox.count(); ++i)
            if (c.unchecked.contains(window.sortDateBox.item(i)->text()))
                window.sortDateBox.item(i)->setCheckState(Qt::Unchecked);
        CSetSortDates tool(window);
        ASSERT_TRUE(tool.Run());
        const QStringList changes =
            window.logText.split(QStringLiteral("\r\n")).filter(QRegularExpression("^\\*C:"));
        EXPECT_EQ(changes, c.changes);
        // Counts lines, not records: the marriage with person 1 as both principals is estimated
        // twice and adds 2.
        EXPECT_EQ(tool.TagsChanged, c.changes.size());
        EXPECT_TRUE(window.errors.empty());
    }
}

TEST_F(CSetSortDatesTest, UnknownTagTypesAreSkippedCountedAndReportedAlsoUnderLogOnly)
{
    // The numbers 500 and 700 are within the permitted range but have no tag type, so these
    // records are skipped and the run goes on.
    ASSERT_TRUE(open(QStringLiteral("8.0"), QStringLiteral("[$]\nSex=M\n[n]\nNPer=1 | AlType=500 | Given=X\n"
                                                           "[g]\nEType=Birth | Per1=1\nEType=Death | Per1=1\n"
                                                           "EType=700 | Per1=1\n")));
    w.logOnly = true;
    CSetSortDates tool(w);
    ASSERT_TRUE(tool.Run());
    const QStringList lines = walkLines();
    EXPECT_TRUE(lines.contains("Skipping name (RECNO=1) - Unknown tag type"));
    EXPECT_TRUE(lines.contains("Skipping event (RECNO=3) - Unknown tag type"));
    // The skipped name and the skipped event are missing from the person's totals, so 0 names and
    // 2 events remain.
    EXPECT_TRUE(lines.contains("#1, 0 n, 2 v"));
    EXPECT_EQ(countLines(), (QStringList{"Tags changed=2", "Tags w/unrecognized types=2"}));
    EXPECT_EQ(
        w.questions.asked,
        QStringList{"2 tags with unrecognized tag types were found.  Review the error messages in the log "
                    "and then use Arbo's Repair function to fix the database."});
}

// The unknown types alone leave nobody undated: a skipped record takes no
// part, not even in deciding whether the person is looked at.
TEST_F(CSetSortDatesTest, ASkippedUndatedRecordDoesNotMakeThePersonUndated)
{
    // Birth and Death have dates but no sort dates. If the record of type 700 counted as undated,
    // the person would be worked on and both would be estimated, giving 2 instead of 0.
    ASSERT_TRUE(open(QStringLiteral("8.0"),
                     QStringLiteral("[$]\nSex=M\n[g]\nEType=Birth | Per1=1 | EDate=1850\n"
                                    "EType=Death | Per1=1 | EDate=1900\nEType=700 | Per1=1\n")));
    CSetSortDates tool(w);
    ASSERT_TRUE(tool.Run());
    EXPECT_EQ(tool.TagsChanged, 0);
    EXPECT_EQ(tool.UnrecognizedTypes, 1);
}

TEST_F(CSetSortDatesTest, ATypeNumberOutsideTheArraysEndsTheRunWithTheErrorAndTheMessage)
{
    // Person 1 is finished before person 2's event of type 9000 is read.
    ASSERT_TRUE(open(QStringLiteral("8.0"),
                     QStringLiteral("[$]\nSex=M\nSex=F\n[g]\nEType=Birth | Per1=1\nEType=Death | Per1=1\n"
                                    "EType=700 | Per1=1\nEType=9000 | Per1=2\n")));
    CSetSortDates tool(w);
    // A type beyond 8191 ends the run, unlike an unknown type within the range, which is skipped.
    EXPECT_FALSE(tool.Run());
    ASSERT_EQ(w.errors.size(), 1u);
    EXPECT_EQ(w.errors[0].number(), 9);
    EXPECT_TRUE(w.errors[0].description().contains("Event (RECNO=4) has the tag type 9000"));
    EXPECT_TRUE(w.logText.contains("*ERROR* "));
    // The counts are still logged after the error, and the message about the type 700 record is
    // still shown.
    EXPECT_EQ(countLines(), (QStringList{"Tags changed=2", "Tags w/unrecognized types=1"}));
    EXPECT_EQ(w.questions.asked.size(), 1);
    // Person 1's estimates were written before the error and are not taken back: 1 and 2 January
    // of the year 100.
    EXPECT_EQ(sortDates(w.Project(), QStringLiteral("g")).mid(0, 2),
              (QStringList{"1=101000101030000000000", "2=101000102030000000000"}));
}

TEST_F(CSetSortDatesTest, AListEntryAbove8191StopsTheRunBeforeAnyTableIsOpened)
{
    ASSERT_TRUE(open(QStringLiteral("8.0"), QLatin1String(kWorkedExample)));
    // The item data holds the tag type number. 8192 is the first number over the limit, and the
    // error has to name the entry's text, Baptism.
    list().item(2)->setData(Qt::UserRole, 8192);
    const Files before = snapshot(w.folder());
    CSetSortDates tool(w);
    EXPECT_FALSE(tool.Run());
    ASSERT_EQ(w.errors.size(), 1u);
    EXPECT_EQ(w.errors[0].source(), "CEventList:CopyTagData");
    EXPECT_EQ(w.errors[0].description(), "Tag type 8192 for 'Baptism' exceeds max (8191)");
    // The list is checked before the log's tag order is written, so the log has no "Tag Order"
    // heading, yet the count line still appears.
    EXPECT_FALSE(w.logText.contains("Tag Order"));
    EXPECT_EQ(countLines(), QStringList{"Tags changed=0"});
    EXPECT_EQ(snapshot(w.folder()), before);
}

TEST_F(CSetSortDatesTest, ADataSetWithoutPeopleGivesTheTagOrderAndZero)
{
    ASSERT_TRUE(open(QStringLiteral("8.0"), QString()));
    CSetSortDates tool(w);
    ASSERT_TRUE(tool.Run());
    EXPECT_TRUE(w.logText.contains("  Seq Type R/W Name"));
    EXPECT_EQ(countLines(), QStringList{"Tags changed=0"});
}

// A person number carried by two records: the walk goes back to the record
// it was on, not to the first of the number, and so ends. (Under Log Only
// the second record finds the same undated records again.)
TEST_F(CSetSortDatesTest, TheWalkGoesBackToItsOwnRecordAfterBirthLookups)
{
    // Looking up the father's birth moves away from the record the walk was on. Going back by
    // number would always find the first record of person 2, and the second one would lead there
    // again without end.
    ASSERT_TRUE(open(QStringLiteral("8.0"),
                     QStringLiteral("[$]\nPer_No=1 | Sex=M | PBirth=1800\nPer_No=2 | Sex=M | Father=1\n"
                                    "Per_No=2 | Sex=M | Father=1\nPer_No=3 | Sex=F | Father=1\n"
                                    "[g]\nEType=Birth | Per1=2\nEType=Death | Per1=2\n"
                                    "EType=Birth | Per1=3\nEType=Death | Per1=3\n")));
    w.logOnly = true;
    CSetSortDates tool(w);
    ASSERT_TRUE(tool.Run());
    // Person 2 twice (both records), then person 3 once.
    const QStringList headers = walkLines().filter(QRegularExpression(QStringLiteral("^#")));
    // Two estimates under each of the three headers give the 6 below. The father's birth is just
    // the year 1800, which counts as 1 January and so gives 01 Jan 1812.
    EXPECT_EQ(headers.size(), 3);
    EXPECT_EQ(tool.TagsChanged, 6);
    EXPECT_TRUE(w.logText.contains("*C:      3 Birth      |01 Jan 1812 (F)"));
}

} // namespace

namespace
{

// 256 names fill the items: the person's events take no part.
TEST_F(CSetSortDatesTest, APersonKeepsTheFirst256RecordsNamesFirst)
{
    QString text = QStringLiteral("[$]\nSex=M\n[n]\n");
    // One name more than a person can hold. The names are read before the events, so the 257th
    // name and the birth are both left out, without an error.
    for (int i = 0; i < 257; ++i)
        text += QStringLiteral("NPer=1 | AlType=Name-Var | Given=N%1\n").arg(i);
    text += QStringLiteral("[g]\nEType=Birth | Per1=1\n");
    ASSERT_TRUE(open(QStringLiteral("8.0"), text));
    w.logOnly = true;
    CSetSortDates tool(w);
    ASSERT_TRUE(tool.Run());
    EXPECT_TRUE(walkLines().contains("#1, 256 n, 0 v"));
    EXPECT_EQ(tool.TagsChanged, 256);
    EXPECT_TRUE(w.errors.empty());
}

} // namespace

namespace
{

// A person with undated records of which none is estimated (their tags are
// unchecked) writes nothing, yet what the log would have read is read: a
// malformed date there still ends the run, as a malformed parent's birth does.
struct QuietCase {
    const char* name;
    const char* records;
    // True if the malformed value must end the run with an error.
    bool ends;
};

// Birth is unchecked, and for person 1 it is the undated record, so nothing is estimated for that
// person. Person 2 shows whether the walk went on: the block is there after a quiet person 1 and
// missing after an error.
TEST_F(CSetSortDatesTest, APersonWithNothingEstimatedLogsNothingButStillReadsItsDates)
{
    const QuietCase cases[] = {
        {"undated but unchecked",
         "[g]\nEType=Birth | Per1=1\nEType=Death | Per1=1 | EDate=1900 | SrtDate=1900\n", false},
        {"a malformed date", "[g]\nEType=Birth | Per1=1\nEType=Death | Per1=1 | EDate=1x | SrtDate=1900\n",
         true},
        {"a malformed sort date",
         "[g]\nEType=Birth | Per1=1\nEType=Death | Per1=1 | EDate=1900 | SrtDate=119000101x\n", true},
        {"a malformed birth of a parent",
         "[$]\nPer_No=8 | Sex=M | PBirth=1x\n[g]\nEType=Birth | Per1=1\nEType=Death | Per1=1 | EDate=1900 | "
         "SrtDate=1900\n",
         true},
    };
    for (const QuietCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeWindow window;
        // Father=8 is set in every case, but just the last one defines person 8. The first case
        // therefore also shows that a parent who is not found does not end the run.
        QString text =
            QStringLiteral("version: 8.0\n[$]\nPer_No=1 | Sex=M | Father=8\n") + QLatin1String(c.records);
        // The second person's estimate is logged as always.
        text +=
            QStringLiteral("[g]\nEType=Burial | Per1=2\nEType=Death | Per1=2 | EDate=1900 | SrtDate=1900\n"
                           "[$]\nPer_No=2 | Sex=F\n");
        ASSERT_TRUE(window.open(text));
        for (int i = 0; i < window.sortDateBox.count(); ++i)
            if (window.sortDateBox.item(i)->text() == QStringLiteral("Birth"))
                window.sortDateBox.item(i)->setCheckState(Qt::Unchecked);
        CSetSortDates tool(window);
        const bool ok = tool.Run();
        EXPECT_EQ(ok, !c.ends);
        const QStringList lines = window.logText.split(QStringLiteral("\r\n"));
        EXPECT_FALSE(lines.contains(QStringLiteral("#1, 0 n, 2 v")));
        // Events 1 and 2 belong to person 1, so neither of them may be listed, with or without the
        // error.
        EXPECT_TRUE(lines.filter(QRegularExpression(QStringLiteral("^ I:      [12] "))).isEmpty());
        if (c.ends) {
            EXPECT_EQ(window.errors.size(), 1u);
            if (!window.errors.empty()) {
                EXPECT_EQ(window.errors[0].number(), 13);
            }
            EXPECT_FALSE(lines.contains(QStringLiteral("#2, 0 n, 2 v")));
        } else {
            EXPECT_TRUE(window.errors.empty());
            EXPECT_EQ(tool.TagsChanged, 1);
            const qsizetype from = lines.indexOf(QStringLiteral("#2, 0 n, 2 v"));
            // Starts one line before the header to take in the blank lines around the block. The
            // death's sort date of 1900 counts as 1 January, so the burial, later in the list,
            // gets 02 Jan 1900.
            EXPECT_EQ(lines.mid(from - 1, 6), (QStringList{"", "#2, 0 n, 2 v", " I:      3 Burial     |",
                                                           " I:      4 Death      1900|1900",
                                                           "*C:      3 Burial     |02 Jan 1900 (E)", ""}));
        }
    }
}

} // namespace
