/*
 * Checks how often each role of each tag type is used, over small projects built by each test for
 * both versions. The report tests run the tool and compare the log's middle part, cut out by
 * report(), with exact lines; another test provokes an error, and the last calls RoleKeyList
 * directly. The tool only reads, so the tests also look for unchanged files, no questions and no
 * table left open.
 */
#include "tools/events/CShowRoleUsage.h"

#include "tests/tools/events/ToolTestSupport.h"

#include <gtest/gtest.h>

using namespace EventToolTest;

namespace
{

// Feast (1): Cook and cook, whose names differ only in case, and a role
// code "Guest" its sentences name but no label defines. Bare (2): no
// labels, a sentence for the unknown code 00005. Event 3 is of a tag type
// that does not exist; a row of event 99 has no event.
const char* const kProject = R"(
standard: no
[t]
Admin=99 | ETypeNum=1 | ETypeName=Feast | TSentence=[LABELS:][RL=00001][L=ENGLISH]Principal[RL=00002][L=ENGLISH]Witness[RL=00003][L=ENGLISH]Cook[RL=00004][L=ENGLISH]cook[:LABELS]\n[L=ENGLISH][R=00001][P] feasted[R=00002][W] watched[R=00003][W] cooked[R=00004][W] cooked too[R=Guest][W] ate
Admin=99 | ETypeNum=2 | ETypeName=Bare | TSentence=[L=ENGLISH][R=00001][P] was there[R=00005][W] helped
[$]
Sex=M
[g]
EType=1 | Per1=1
EType=2 | Per1=1
EType=77 | Per1=1
[e]
EPer=1 | GNum=1 | Role=00001
EPer=1 | GNum=1 | Role=00002
EPer=1 | GNum=1 | Role=00003
EPer=1 | GNum=1 | Role=00003
EPer=1 | GNum=1 | Role=Guest
EPer=1 | GNum=1 | Role=
EPer=1 | GNum=2 | Role=00001
EPer=1 | GNum=3 | Role=00003
EPer=1 | GNum=99 | Role=00004
EPer=1 | GNum=1 | Role=00003 | deleted
)";

class CShowRoleUsageTest : public ::testing::TestWithParam<const char*>
{
  protected:
    FakeWindow w;

    bool open(const char* records)
    {
        // Without the standard contents a project has only the data sets
        // it names.
        const bool structure8 = QLatin1String(GetParam()) == QLatin1String("8.0");
        // The records are appended directly to the last header line, so each text passed in must
        // begin with a newline.
        return w.open(QStringLiteral("prefix: Sru\nversion: ") + QLatin1String(GetParam()) +
                      (structure8 ? QStringLiteral("\ndataset: 1 = Main") : QString()) +
                      QLatin1String(records));
    }

    // The log between the option lines' empty line and the end.
    QStringList report() const
    {
        QStringList lines = w.logLines();
        lines = lines.mid(lines.indexOf(QString()) + 1);
        return lines.mid(0, lines.indexOf(QStringLiteral("Finished")));
    }
};

// Row numbers are positions in the full key list, so hidden unused rows leave gaps: without unused
// roles the list goes from 00001 to 00004. Names are filled with dots to the longest key, 12
// characters for Feast.?Guest and 15 for Feast.Principal.
TEST_P(CShowRoleUsageTest, ReportsEveryKeyWithAndWithoutEachOption)
{
    ASSERT_TRUE(open(kProject));
    // Ten participant rows less the deleted one make 9. Two are principals, one of Feast and one
    // of Bare, and one is a witness, which leaves 6 for the listed roles: 2 Cook and one each for
    // ?Guest, the empty role, .00003 and .00004.
    const QStringList totals{"      Total            6", "      *.Principal      2",
                             "      *.Witness        1", "      Grand Total      9"};
    // The row with role Guest counts under ?Guest, while the key Guest taken from the sentence
    // stays at 0. Rows whose tag type or event does not exist have nothing before the dot. When
    // principals and witnesses are listed as rows of their own, the separate subtotals disappear
    // and Total is already 9.
    const struct {
        bool unused, principalWitness;
        QStringList report;
    } cases[] = {
        {false, false,
         QStringList{"      Event.Role   Count", "00001 Feast.Cook..     2", "00004 Feast.?Guest     1",
                     "00005 Feast.?.....     1", "00006 .00003......     1", "00007 .00004......     1"} +
             totals},
        {true, false,
         QStringList{"      Event.Role   Count", "00000 Bare.00005..     0", "00001 Feast.Cook..     2",
                     "00002 Feast.cook..     0", "00003 Feast.Guest.     0", "00004 Feast.?Guest     1",
                     "00005 Feast.?.....     1", "00006 .00003......     1", "00007 .00004......     1"} +
             totals},
        {false,
         true,
         {"      Event.Role      Count", "00000 Bare.00001.....     1", "00002 Feast.Principal     1",
          "00003 Feast.Witness..     1", "00004 Feast.Cook.....     2", "00007 Feast.?Guest...     1",
          "00008 Feast.?........     1", "00009 .00003.........     1", "00010 .00004.........     1",
          "      Total               9"}},
    };
    const Files before = snapshot(w.folder());
    // Each case gets a new tool over the same open project, and the window's log text is replaced
    // by each run.
    for (const auto& c : cases) {
        CShowRoleUsage tool(w);
        EXPECT_TRUE(tool.Run({c.unused, c.principalWitness, {}, {}}));
        EXPECT_TRUE(w.errors.empty()) << w.shown.join('\n').toStdString();
        const QString options =
            QStringLiteral("Function=Show Role Usage\r\nOptions:\r\n  Include Unused Roles: ") +
            (c.unused ? "Checked" : "Unchecked") + QStringLiteral("\r\n  Include R=Principal, R=Witness: ") +
            (c.principalWitness ? "Checked" : "Unchecked") + QStringLiteral("\r\n\r\n");
        EXPECT_TRUE(w.logText.startsWith(options)) << w.logText.toStdString();
        EXPECT_EQ(report(), c.report) << w.logText.toStdString();
        EXPECT_FALSE(w.changesReported);
        EXPECT_TRUE(w.logText.endsWith("Finished\r\n")) << w.logText.toStdString();
    }
    EXPECT_TRUE(w.questions.asked.isEmpty());
    EXPECT_EQ(changedFiles(before, snapshot(w.folder())), QStringList());
    // Tables left open by any of the three runs would show here.
    EXPECT_EQ(w.Project().OpenTableCount(), 0);
}

// The only key, Ab.Cook, is 7 characters wide, so the heading Event.Role is cut to Event.R. The
// key is unused and therefore not listed, but the totals still appear with zeros.
TEST_P(CShowRoleUsageTest, AProjectWithoutParticipantsReportsZeroUnderACutHeader)
{
    // The doubled backslash puts a literal \n inside the memo, as the raw string above does; the
    // single ones end lines of the description.
    ASSERT_TRUE(
        open("\nstandard: no\n[t]\nAdmin=99 | ETypeNum=1 | ETypeName=Ab | TSentence=[LABELS:][RL=00003]"
             "[L=ENGLISH]Cook[:LABELS]\\n[L=ENGLISH][R=00003][W] cooked\n[$]\nSex=M\n"));
    CShowRoleUsage tool(w);
    EXPECT_TRUE(tool.Run({}));
    EXPECT_EQ(report(), (QStringList{"      Event.R Count", "      Total       0", "      *.Principal     0",
                                     "      *.Witness     0", "      Grand Total     0"}));
    // Nothing walked: the bar was never shown.
    EXPECT_TRUE(w.progress.empty());
}

// Ab is well formed and Zed repeats ENGLISH, so the message must name Zed and the key. The error
// leaves Run as an exception and is not shown in the window, and the tables must be closed on that
// path too.
TEST_P(CShowRoleUsageTest, AnErrorInTheKnownKeysEndsTheToolBeforeItsLog)
{
    // A sentence memo with one language twice.
    ASSERT_TRUE(open(
        "\nstandard: no\n[t]\nAdmin=99 | ETypeNum=1 | ETypeName=Ab | TSentence=[L=ENGLISH][R=00003]x"
        "\nAdmin=99 | ETypeNum=2 | ETypeName=Zed | TSentence=[L=ENGLISH][R=00003]x[L=ENGLISH][R=00003]y\n"));
    CShowRoleUsage tool(w);
    try {
        tool.Run({});
        // Without this a normal return from Run would pass unnoticed.
        ADD_FAILURE() << "no error";
    } catch (const ArbouError& error) {
        EXPECT_EQ(error.number(), 457);
        EXPECT_TRUE(error.description().startsWith(QStringLiteral("Error processing Zed: Key=ENGLISH")))
            << error.description().toStdString();
    }
    EXPECT_TRUE(w.shown.isEmpty()) << w.shown.join('\n').toStdString();
    EXPECT_EQ(w.Project().OpenTableCount(), 0);
}

// The list starts with one blank entry of the given width and no bar, then each key is cut or
// padded to that width and followed by a bar. At 10, Feast.00003 and Feast.00004 both become
// Feast.0000 and both stay. The flag adds codes 00001 and 00002. Codes are given here, not label
// names such as Cook.
TEST_P(CShowRoleUsageTest, RoleKeyListGivesTheMemosCodesAtOneWidth)
{
    ASSERT_TRUE(open(kProject));
    EXPECT_EQ(CShowRoleUsage::RoleKeyList(w, 10, false),
              QStringLiteral("          Bare.00005|Feast.0000|Feast.0000|Feast.Gues|"));
    EXPECT_EQ(CShowRoleUsage::RoleKeyList(w, 12, true),
              QStringLiteral("            Bare.00001  |Bare.00005  |Feast.00001 |Feast.00002 |Feast.00003 |"
                             "Feast.00004 |Feast.Guest |"));
    EXPECT_EQ(w.Project().OpenTableCount(), 0);
}

// No name function is given, so the two versions appear as /0 and /1 in the test names.
INSTANTIATE_TEST_SUITE_P(Versions, CShowRoleUsageTest, ::testing::Values("4.0d", "8.0"));

} // namespace
