/*
 * Builds a small project from text, runs the event tool on it and checks the log, the counts and
 * the files on disk. The fixture opens the project before each test, and the test then starts the
 * tool through Run or, with real Qt controls, through RunFromPanel. Snapshots taken before and
 * after a run show which files it touched. The first test also reads the stored rows back through
 * Python, apart from the tool's own table code.
 */
#include "tools/events/CMakeP1Male.h"

#include "tests/tools/events/ToolTestSupport.h"

#include <QCheckBox>
#include <QComboBox>

#include <gtest/gtest.h>

using namespace EventToolTest;

namespace
{

// Event 1: F and M, differing show flags, two event citations with
// differing sureties, one with equal ones, a name citation under the same
// number. 2: M and F. 3: F and M, a participant sentence naming [p1]. 4: F
// and M of Wed, whose sentence names [P2]. 5: F and nobody. 6: F and M,
// deleted. 7: F and M, citations equal and event sureties left as they are.
const char* const kProject = R"(
[t]
Admin=6 | ETypeName=Wed | TSentence=[L=ENGLISH][R=Principal][P] wed [p2]
[$]
Sex=F
Sex=M
Sex=F
Sex=M
[g]
EType=Marriage | Per1=1 | Per2=2 | Per1Show=T | Per2Show=F | ENSure=0 | ESSure=1
EType=Marriage | Per1=2 | Per2=3
EType=Marriage | Per1=3 | Per2=4
EType=Wed | Per1=1 | Per2=4
EType=Burial | Per1=1
EType=Marriage | Per1=3 | Per2=2 | deleted
EType=Divorce | Per1=3 | Per2=2 | Per1Show=T | Per2Show=T | ENSure=2 | ESSure=-
[e]
EPer=3 | GNum=3 | Role=00001 | WSentence=[P] and [p1] married
[s]
SType=E | RefRec=1 | SNSure=1 | SSSure=3
SType=E | RefRec=1 | SNSure=2 | SSSure=-
SType=E | RefRec=1 | SNSure=0 | SSSure=0
SType=N | RefRec=1 | SNSure=1 | SSSure=3
SType=E | RefRec=7 | SNSure=1 | SSSure=1
)";

class CMakeP1MaleTest : public ::testing::TestWithParam<const char*>
{
  protected:
    FakeWindow w;

    void SetUp() override
    {
        // kProject begins with a line break, which ends the version line; without it the first
        // section header would run on into the version. The prefix Mpm leads to the names Mpmg.dbf
        // and Mpms.dbf that readBack opens.
        ASSERT_TRUE(w.open(QStringLiteral("prefix: Mpm\nversion: ") + QLatin1String(GetParam()) +
                           QLatin1String(kProject)));
    }

    // Per event: principals, show flags and sureties; then each citation's.
    QString readBack()
    {
        // Deleted rows are printed too: event 6 comes out as 32FF, which proves it kept its order.
        // Blank sureties print as spaces, so the three spaces after 23FF are two blank sureties
        // and the separator.
        return readWithPythonDbf(
            w.folder(), "import dbf,sys\n"
                        "g=dbf.Table(sys.argv[1]+'/Mpmg.dbf'); g.open()\n"
                        "print(' '.join('%d%d%s%s%s%s' % (r.per1, r.per2, 'T' if r.per1show else 'F', "
                        "'T' if r.per2show else 'F', r.ensure, r.essure) for r in g))\n"
                        "s=dbf.Table(sys.argv[1]+'/Mpms.dbf'); s.open()\n"
                        "print(' '.join(r.snsure + r.sssure for r in s))\n");
    }
};

TEST_P(CMakeP1MaleTest, SwapsFemaleFirstPrincipalsWithSureties)
{
    const Files before = snapshot(w.folder());
    CMakeP1Male tool(w);
    tool.Run({0, "<All two-principal events>", true, {}});
    EXPECT_TRUE(w.errors.empty()) << w.shown.join('\n').toStdString();
    EXPECT_TRUE(w.questions.asked.isEmpty());
    EXPECT_TRUE(w.logText.contains("Options:\r\n  For Event type: <All two-principal events>\r\n"
                                   "  Filter by sentence: Checked\r\n\r\nEvent, P1, P2\r\n"))
        << w.logText.toStdString();
    // Pairs held back by a sentence are logged as well, and the note refers to the line just above
    // it. (S) marks event 1, whose citations were changed; the citation of event 7 holds 1 and 1,
    // so there is nothing to trade.
    EXPECT_EQ(walkLines(w, "Event, P1, P2"),
              (QStringList{"Marriage, #1 (F), #2 (M) (S)", "Marriage, #3 (F), #4 (M)",
                           " (The previous swap was skipped because of the sentence definition)",
                           "Wed, #1 (F), #4 (M)",
                           " (The previous swap was skipped because of the sentence definition)",
                           "Divorce, #3 (F), #2 (M)"}));
    // The deleted event is not read, which leaves six. Events 1, 3, 4 and 7 have a woman before a
    // man, and the sentences hold back 3 and 4. Surety swaps count citations, not events: 1/3 and
    // 2/- of event 1.
    EXPECT_EQ(countLines(w),
              (QStringList{"Events read=6", "Events with P1 Female, P2 Male=4", "Principal swaps=2",
                           "Principal swaps skipped=2", "Surety swaps=2"}));
    EXPECT_TRUE(w.changesReported);
    for (const QString& file : changedFiles(before, snapshot(w.folder())))
        EXPECT_TRUE(file.startsWith("Mpmg.", Qt::CaseInsensitive) ||
                    file.startsWith("Mpms.", Qt::CaseInsensitive))
            << file.toStdString();
    // Event 1: principals and show flags traded, sureties the highest of
    // the swapped citations ("3" and "2"); event 7 keeps its own.
    EXPECT_EQ(readBack(), "21FT32 23FF   34FF   14FF   10FF   32FF   23TT2-\n31 -2 00 13 11\n");
}

// With the filter off, event 4 is swapped although its sentence names [P2]. A single chosen type
// also drops the Event column from the heading and the lines.
TEST_P(CMakeP1MaleTest, OneTypeWithoutTheSentenceFilter)
{
    QComboBox tags;
    tags.addItem("<All two-principal events>", 0);
    // The item data carries the tag number; 0 stands for all types, as in the first argument of
    // Run.
    tags.addItem("Wed", tagNumber(w.ProjectTagTypes(), "Wed"));
    tags.setCurrentIndex(1);
    QCheckBox filter("&Filter by sentence");
    filter.setChecked(false);
    w.controls = {{"cmbMPMTags", &tags}, {"chkVariableUsage", &filter}};
    CMakeP1Male::RunFromPanel(w);
    EXPECT_TRUE(
        w.logText.contains("  For Event type: Wed\r\n  Filter by sentence: Unchecked\r\n\r\nP1, P2\r\n"
                           "#1 (F), #4 (M)\r\n"))
        << w.logText.toStdString();
    EXPECT_TRUE(countLines(w).contains("Principal swaps=1"));
    EXPECT_TRUE(countLines(w).contains("Surety swaps=0"));
}

TEST_P(CMakeP1MaleTest, LogOnlyLogsTheSameAndWritesNoByte)
{
    w.logOnly = true;
    const Files before = snapshot(w.folder());
    CMakeP1Male(w).Run({0, "<All two-principal events>", true, {}});
    EXPECT_EQ(snapshot(w.folder()), before);
    EXPECT_EQ(walkLines(w, "Event, P1, P2").value(0), "Marriage, #1 (F), #2 (M)");
    // Under Log Only the (S) mark and the surety count are both absent, while the principal counts
    // match the real run.
    EXPECT_EQ(countLines(w), (QStringList{"Events read=6", "Events with P1 Female, P2 Male=4",
                                          "Principal swaps=2", "Principal swaps skipped=2"}));
    EXPECT_TRUE(w.changesReported);
}

// The names V4 and V8 are needed because a test name may not contain the dot of the version text.
INSTANTIATE_TEST_SUITE_P(Versions, CMakeP1MaleTest, ::testing::Values("4.0d", "8.0"),
                         [](const auto& info) { return info.param[0] == '4' ? "V4" : "V8"; });

} // namespace
