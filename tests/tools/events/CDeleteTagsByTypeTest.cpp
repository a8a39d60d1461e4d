/*
 * Exercises deleting the events or names of one tag type, with rules that retain some of them. The
 * tests build a project, queue an OK answer for the confirmation, run CDeleteTagsByType and check
 * the log's walk lines and counts; some also read the deletion marks back from the tables.
 * Deleting an event also marks its participant rows and citations, so the counts of the three are
 * checked together. The same call serves events and names, and the chosen tag type decides which
 * path runs. The expected values come from record positions in the project texts, so a row
 * inserted there shifts them.
 */
#include "tools/events/CDeleteTagsByType.h"

#include "tests/tools/events/ToolTestSupport.h"

#include <gtest/gtest.h>

using namespace EventToolTest;

namespace
{

// Gathering events 1 to 7 each meet one retention rule, in flag order: a
// primary participant, a date, a place (event 4's place does not exist, so
// its memo keeps it), a citation, an exhibit, a research log task. Event 8
// has no participant row. Event 9 has a live row, a deleted row and a row of
// another data set, and a citation. Event 10 is deleted. Tithe names: name 3
// primary, 4 dated, 5 with a memo, 6 cited, 7 nothing.
const char* const kProject = R"(
dataset: 2 = Other
[t]
Admin=99 | ETypeName=Gathering | TSentence=[L=ENGLISH][R=Principal][P] gathered
Admin=1 | ETypeName=Tithe | TSentence=[L=ENGLISH][P]
[$]
Sex=M
Sex=F
Sex=M
[p]
RecNo=1
RecNo=2 | City=Zanesville
[n]
NPer=1 | AlType=Name-Std | Primary=T | Given=Ann
NPer=2 | AlType=Name-Std | Primary=T | Given=Bo
NPer=3 | AlType=Tithe | Primary=T | Given=Cy
NPer=1 | AlType=Tithe | Given=Di | NDate=1900
NPer=2 | AlType=Tithe | Given=Ed | NNote=a note
NPer=3 | AlType=Tithe | Given=Flo
NPer=1 | AlType=Tithe | Given=Gus
[g]
EType=Gathering | Per1=1 | PlaceNum=1
EType=Gathering | Per1=2 | EDate=1900 | PlaceNum=1
EType=Gathering | Per1=3 | PlaceNum=2
EType=Gathering | Per1=1 | PlaceNum=9 | EFoot=memo
EType=Gathering | Per1=2 | PlaceNum=1
EType=Gathering | Per1=3 | PlaceNum=1
EType=Gathering | Per1=1 | PlaceNum=1
EType=Gathering | Per1=2 | PlaceNum=1
EType=Gathering | Per1=3 | Per2=1 | PlaceNum=1
EType=Gathering | Per1=3 | PlaceNum=1 | deleted
EType=Birth | Per1=1 | PlaceNum=1
[e]
EPer=1 | GNum=1 | Role=00001 | Primary=T
EPer=2 | GNum=2 | Role=00001
EPer=3 | GNum=3 | Role=00001
EPer=1 | GNum=4 | Role=00001
EPer=2 | GNum=5 | Role=00001
EPer=3 | GNum=6 | Role=00001
EPer=1 | GNum=7 | Role=00001
EPer=3 | GNum=9 | Role=00001
EPer=1 | GNum=9 | Role=00002 | deleted
EPer=2 | GNum=9 | Role=00002 | DSID=2
EPer=3 | GNum=10 | Role=00001
EPer=1 | GNum=11 | Role=00001
[s]
SType=E | RefRec=5 | MajSource=1
SType=E | RefRec=9 | MajSource=1
SType=N | RefRec=6 | MajSource=1
[i]
XName=x | IFilename=x.jpg | RlType=G | RlNum=6
[l]
RlType=G | RlNum=7 | Task=look
)";

class CDeleteTagsByTypeTest : public ::testing::Test
{
  protected:
    FakeWindow w;

    // kProject begins with a line break, which ends the version line put in front of it.
    void open(const char* version)
    {
        ASSERT_TRUE(w.open(QStringLiteral("prefix: Dtt\nversion: ") + QLatin1String(version) +
                           QLatin1String(kProject)));
    }

    // The retain flags stand for primary, date, place, memo and citation, in that order. Exhibits
    // and research log tasks have no flag.
    bool run(const QString& type, std::array<bool, 5> retain)
    {
        // Replaces what an earlier run left over, so each run meets exactly one queued OK.
        w.questions.answers = {IUserQuestions::OK};
        return CDeleteTagsByType(w).Run({tagNumber(w.ProjectTagTypes(), type), type, retain});
    }

    // The deletion marks of events, participant rows and citations.
    QString readBack()
    {
        // Prints one line per table in the order g, e, s and one character per record, x for a
        // deleted one, so the position in the line is the record number.
        return readWithPythonDbf(w.folder(),
                                 "import dbf,sys\n"
                                 "for t in 'ges':\n"
                                 "  d=dbf.Table(sys.argv[1]+'/Dtt'+t+'.dbf'); d.open()\n"
                                 "  print(''.join('x' if dbf.is_deleted(r) else '.' for r in d))\n");
    }
};

TEST_F(CDeleteTagsByTypeTest, EachRuleRetainsInFlagOrder)
{
    open("8.0");
    const Files before = snapshot(w.folder());
    // The citation flag is off, so events 5 and 9, which have nothing else to keep them, are the
    // ones deleted.
    ASSERT_TRUE(run("Gathering", {true, true, true, true, false}));
    EXPECT_EQ(w.questions.asked.value(0),
              "Click [OK] to delete all Gathering tags that do not meet retention criteria.");
    EXPECT_TRUE(w.logText.contains("Function=Delete Events by Type\r\n")) << w.logText.toStdString();
    EXPECT_TRUE(w.logText.contains(
        "Options:\r\n  Tag Type: Gathering\r\n  Retain if primary: True\r\n  Retain if date not empty: "
        "True\r\n"
        "  Retain if place not empty: True\r\n  Retain if memo not empty: True\r\n  Retain if has citation: "
        "False\r\n"
        "  Flag Filter: <No Filter>\r\n\r\nLegend: \r\n  R:P = Retained because tag is primary\r\n"
        "  R:D = Retained because date is not empty\r\n  R:L = Retained because location is not empty\r\n"
        "  R:M = Retained because memo is not empty\r\n"
        "  R:E = Retained because tag linked to exhibit\r\n"
        "  R:R = Retained because tag linked to research log task\r\n\r\nRecNo, P1, P2\r\n"))
        << w.logText.toStdString();
    // The lines follow the principal and then the record number: 1, 4, 7 for person 1, then 2, 5
    // and 3, 6, 9. Event 1 points at place 1, which is blank, and events 5 and 9 share that place
    // without being retained for it.
    EXPECT_EQ(walkLines(w, "RecNo, P1, P2"),
              (QStringList{"1, #1, #0 (R:P)", "4, #1, #0 (R:M)", "7, #1, #0 (R:R)", "2, #2, #0 (R:D)",
                           "5, #2, #0", "3, #3, #0 (R:L)", "6, #3, #0 (R:E)", "9, #3, #1"}));
    // Event 9 takes its live row of the data set; the deleted row and the
    // other data set's row are not counted.
    EXPECT_EQ(countLines(w), (QStringList{"Events=10", "Gathering Events=8", "Events retained=6",
                                          "... Retained because tag is primary=1",
                                          "... Retained because date is not empty=1",
                                          "... Retained because location is not empty=1",
                                          "... Retained because memo is not empty=1",
                                          "... Retained because tag linked to exhibit=1",
                                          "... Retained because tag linked to research log task=1",
                                          "Events deleted=2", "Witnesses deleted=2", "Citations deleted=2"}));
    EXPECT_TRUE(w.changesReported);
    // Event 10 and participant row 9 were deleted beforehand, so their marks are not the run's
    // work. The run adds events 5 and 9, participant rows 5 and 8 and the first two citations.
    // Event 8 stays unmarked: it is among the 10 events, but without a participant row it is not
    // among the 8 walked.
    EXPECT_EQ(readBack(), "....x...xx.\n....x..xx...\nxx.\n");
    for (const QString& file : changedFiles(before, snapshot(w.folder())))
        EXPECT_TRUE(file.startsWith("Dttg.", Qt::CaseInsensitive) ||
                    file.startsWith("Dtte.", Qt::CaseInsensitive) ||
                    file.startsWith("Dtts.", Qt::CaseInsensitive))
            << file.toStdString();
}

TEST_F(CDeleteTagsByTypeTest, ClearedBoxesLeaveExhibitsAndResearchLog)
{
    open("8.0");
    w.logOnly = true;
    const Files before = snapshot(w.folder());
    // With every flag off, events 6 and 7 are still retained, so 6 of the 8 walked would go: 1, 2,
    // 3, 4, 5 and 9.
    run("Gathering", {false, false, false, false, false});
    EXPECT_EQ(snapshot(w.folder()), before);
    EXPECT_EQ(walkLines(w, "RecNo, P1, P2"),
              (QStringList{"1, #1, #0", "4, #1, #0", "7, #1, #0 (R:R)", "2, #2, #0", "5, #2, #0", "3, #3, #0",
                           "6, #3, #0 (R:E)", "9, #3, #1"}));
    // Only the live row of the data set would go with event 9.
    EXPECT_EQ(countLines(w).mid(5),
              (QStringList{"Events deleted=6", "Witnesses deleted=6", "Citations deleted=2"}));
    EXPECT_TRUE(w.changesReported);
    // Citations keep both cited events.
    run("Gathering", {true, true, true, true, true});
    // Events 5 and 9. The third citation also carries a record number that fits an event, 6, but
    // its type is N, so it does not count for event 6.
    EXPECT_TRUE(countLines(w).contains("... Retained because tag has citation=2"));
    EXPECT_EQ(snapshot(w.folder()), before);
}

TEST_F(CDeleteTagsByTypeTest, OlderStructureRefusesEventsBeforeDeletingAnything)
{
    ASSERT_TRUE(w.open("prefix: Dtt\nversion: 4.0d\n[t]\nAdmin=99 | ETypeName=Gathering\n[g]\n"
                       "EType=Gathering | Per1=1\n[e]\nEPer=1 | GNum=1 | Role=00001\n[s]\n"
                       "SType=E | RefRec=1 | MajSource=1\n"));
    const Files before = snapshot(w.folder());
    run("Gathering", {false, false, false, false, false});
    // The participant row and the citation must survive too: the refusal has to come before the
    // first mark, or the event would be left without them.
    EXPECT_EQ(snapshot(w.folder()), before);
    ASSERT_FALSE(w.errors.empty());
    EXPECT_TRUE(w.logText.contains("*ERROR* ")) << w.logText.toStdString();
    EXPECT_TRUE(w.logText.contains("Wrong dataset version: "));
    EXPECT_TRUE(countLines(w).contains("Events deleted=0"));
}

// A name of the older structure cannot be deleted: its citation stays too.
TEST_F(CDeleteTagsByTypeTest, OlderStructureRefusesNamesBeforeDeletingAnything)
{
    ASSERT_TRUE(w.open("prefix: Dtt\nversion: 4.0d\n[t]\nAdmin=1 | ETypeName=Tithe\n[$]\nSex=M\n[n]\n"
                       "NPer=1 | AlType=Name-Std | Primary=T | Given=Ann\n"
                       "NPer=1 | AlType=Tithe | Given=Di\n[s]\nSType=N | RefRec=2 | MajSource=1\n"));
    const Files before = snapshot(w.folder());
    run("Tithe", {false, false, false, false, false});
    // Checks the whole folder, so a citation deleted ahead of the refused name would show up here.
    EXPECT_EQ(snapshot(w.folder()), before);
    ASSERT_EQ(w.errors.size(), 1u);
    EXPECT_TRUE(w.logText.contains("Names of this project's structure cannot be written."))
        << w.logText.toStdString();
    EXPECT_TRUE(countLines(w).contains("Names deleted=0"));
    EXPECT_TRUE(countLines(w).contains("Citations deleted=0"));
    // The name index has to stay in step with the table: no name deleted, no index deletion.
    EXPECT_EQ(w.nameIndexDeletions, 0);
}

TEST_F(CDeleteTagsByTypeTest, NamesKeepPrimariesSilently)
{
    open("8.0");
    // The primary flag is passed as false, yet the log reports True: for names this rule cannot be
    // switched off. The place flag has no line in a name run's options.
    ASSERT_TRUE(run("Tithe", {false, true, true, true, true}));
    EXPECT_TRUE(w.logText.contains("Function=Delete Names by Type\r\nOptions:\r\n") ||
                w.logText.contains("Function=Delete Names by Type"));
    EXPECT_TRUE(w.logText.contains(
        "  Tag Type: Tithe\r\n  Retain if primary: True\r\n  Retain if date not empty: True\r\n"
        "  Retain if memo not empty: True\r\n  Retain if has citation: True\r\n  Flag Filter: <No "
        "Filter>\r\n\r\n"
        "Legend: \r\n  R:D = Retained because date is not empty\r\n  R:M = Retained because memo is not "
        "empty\r\n"
        "  R:C = Retained because tag has citation(s)\r\n\r\nRecNo, P1\r\n"))
        << w.logText.toStdString();
    // Name 3 is a primary and gets no line at all, although it is counted below.
    EXPECT_EQ(walkLines(w, "RecNo, P1"), (QStringList{"4, #1 (R:D)", "7, #1", "5, #2 (R:M)", "6, #3 (R:C)"}));
    // Five Tithe names, 3 to 7. Four are retained but the reasons add up to three; the difference
    // is primary name 3, kept without a reason line. Name 7 meets no rule and has no citation,
    // hence 1 and 0.
    EXPECT_EQ(
        countLines(w),
        (QStringList{"Names=7", "Tithe Names=5", "Names retained=4",
                     "... Retained because date is not empty=1", "... Retained because memo is not empty=1",
                     "... Retained because tag has citation=1", "Names deleted=1", "Citations deleted=0"}));
    const QString marks =
        readWithPythonDbf(w.folder(), "import dbf,sys\n"
                                      "d=dbf.Table(sys.argv[1]+'/Dttn.dbf'); d.open()\n"
                                      "print(''.join('x' if dbf.is_deleted(r) else '.' for r in d))\n");
    EXPECT_EQ(marks, "......x\n");
    // One index deletion for the one name deleted.
    EXPECT_EQ(w.nameIndexDeletions, 1);
}

} // namespace

namespace
{

// Person 1 passes the filter, 2 does not; event 3 has no principal.
const char* const kFlagged = R"(prefix: Dtf
version: 8.0
flag: Proved
[t]
Admin=99 | ETypeName=Gathering
[$]
Sex=M | Proved=Y
Sex=F | Proved=N
[n]
NPer=1 | AlType=Name-Std | Primary=T | Given=Ann
NPer=2 | AlType=Name-Std | Primary=T | Given=Bo
NPer=1 | AlType=Name-Var | Given=Di
NPer=2 | AlType=Name-Var | Given=Ed
[g]
EType=Gathering | Per1=1
EType=Gathering | Per1=2
EType=Gathering | Per1=0
[e]
EPer=1 | GNum=1 | Role=00001
EPer=2 | GNum=2 | Role=00001
EPer=1 | GNum=3 | Role=00002
)";

TEST(CDeleteTagsByTypeFlagFilter, PeopleWhoFailTheFilterKeepTheirTags)
{
    FakeWindow w;
    ASSERT_TRUE(w.open(kFlagged));
    w.flagFilter.SetFilter(QStringLiteral("Proved"), true, QStringLiteral("Y"));
    // Nothing is written, so the second pass of the loop finds the same project as the first.
    w.logOnly = true;
    for (const char* type : {"Gathering", "Name-Var"}) {
        w.questions.answers = {IUserQuestions::OK};
        CDeleteTagsByType(w).Run(
            {tagNumber(w.ProjectTagTypes(), type), type, {false, false, false, false, false}});
        EXPECT_TRUE(w.logText.contains("  Flag Filter: Proved = 'Y'\r\n")) << w.logText.toStdString();
        EXPECT_TRUE(w.logText.contains("  R:F = Retained because of flag filter\r\n"));
        // For Gathering the filter keeps event 2, whose principal fails it, and event 3, which has
        // no principal to test; its participant row for person 1 does not help. For Name-Var it
        // keeps name 4 alone.
        EXPECT_TRUE(countLines(w).contains("... Retained because of flag filter=" +
                                           QString(type[0] == 'G' ? "2" : "1")))
            << countLines(w).join(' ').toStdString();
    }
    // Read after the loop, so these are the lines of the Name-Var run, whose heading has no P2.
    EXPECT_EQ(walkLines(w, "RecNo, P1"), (QStringList{"3, #1", "4, #2 (R:F)"}));
}

} // namespace
