/*
 * Checks a tool that brings the birth and death dates stored with each person into step with that
 * person's primary birth and death events. The fixture builds a small project from text for each
 * test, so a run that rewrites the person table can't affect the next test. A test then runs the
 * tool and compares the log, the counters and the table files.
 */
#include "tools/events/CAdjustBirthDeath.h"

#include "tests/tools/events/ToolTestSupport.h"

#include <QCheckBox>

#include <gtest/gtest.h>

using namespace EventToolTest;

namespace
{

// Person 1: a primary birth with another date than the lifespan's. 2: a
// lifespan birth and no birth event (a baptism does not count). 3: two
// births, neither primary. 4: a death that agrees. 5: birth and death both
// differ.
const char* const kPeople = R"(
[$]
Sex=M | PBirth=1900-01-01 | Living=N
Sex=F | PBirth=1850 | Living=N
Sex=M | PBirth=1870 | Living=N
Sex=F | PDeath=1950 | Living=N
Sex=M | PBirth=1799 | Living=N
[g]
EType=Birth | Per1=1 | EDate=1901-02-03 | SrtDate=1901-02-03
EType=Birth | Per1=3 | EDate=1862 | SrtDate=1862
EType=Birth | Per1=3 | EDate=1860-05 | SrtDate=1860-05
EType=Death | Per1=4 | EDate=1950 | SrtDate=1950
EType=Birth | Per1=5 | EDate=1800 | SrtDate=1800
EType=Death | Per1=6 | Per2=5 | EDate=1880 | SrtDate=1880
EType=Baptism | Per1=2 | EDate=1850-06-01 | SrtDate=1850-06-01
[e]
EPer=1 | GNum=1 | Primary=T | Role=00001
EPer=3 | GNum=2 | Primary=F | Role=00001
EPer=3 | GNum=3 | Primary=F | Role=00001
EPer=4 | GNum=4 | Primary=T | Role=00001
EPer=5 | GNum=5 | Primary=T | Role=00001
EPer=5 | GNum=6 | Primary=T | Role=00001
EPer=2 | GNum=7 | Primary=T | Role=00001
)";

class CAdjustBirthDeathTest : public ::testing::TestWithParam<const char*>
{
  protected:
    FakeWindow w;

    void SetUp() override
    {
        // The people text begins with a line break, which ends the version line; without it the
        // first section mark would become part of the version.
        ASSERT_TRUE(w.open(QStringLiteral("prefix: Adj\nversion: ") + QLatin1String(GetParam()) +
                           QLatin1String(kPeople)));
    }

    // Prints one birth/death pair per person, so a person with neither date shows as a bare slash,
    // then one T or F for the primary flag of each participant row in file order.
    QString readBack()
    {
        return readWithPythonDbf(w.folder(), "import dbf,sys\n"
                                             "p=dbf.Table(sys.argv[1]+'/Adj$.dbf'); p.open()\n"
                                             "print(' '.join('%s/%s' % (r.pbirth.strip(), r.pdeath.strip()) "
                                             "for r in p))\n"
                                             "e=dbf.Table(sys.argv[1]+'/Adje.dbf'); e.open()\n"
                                             "print(''.join('T' if r.primary else 'F' for r in e))\n");
    }
};

TEST_P(CAdjustBirthDeathTest, LifespanDatesFollowThePrimaryEvents)
{
    const Files before = snapshot(w.folder());
    CAdjustBirthDeath tool(w);
    tool.Run({});
    EXPECT_TRUE(w.errors.empty()) << w.shown.join('\n').toStdString();
    EXPECT_TRUE(w.questions.asked.isEmpty());
    EXPECT_TRUE(w.logText.contains("Function=Adjust Bith and Death\r\nOptions:\r\n"
                                   "  Choose primary if no existing primary: False\r\n\r\nID, Change\r\n"))
        << w.logText.toStdString();
    EXPECT_EQ(walkLines(w, "ID, Change"),
              (QStringList{"#1, B=3 February 1901", "#2, B=", "#3, B=", "#5, B=1800", "#5, D=1880"}));
    // Four births (#1, #2, #3, #5) and one death (#5) make the five changes. Person 5's death
    // counts as primary although 5 is the event's second principal, and person 4's is counted on
    // input but changes nothing.
    EXPECT_EQ(countLines(w), (QStringList{"People=5", "Primary births on input=2", "Primary births set=0",
                                          "Lifespan births changed=4", "Primary deaths on input=2",
                                          "Primary deaths set=0", "Lifespan deaths changed=1",
                                          "Total changes=5"}));
    EXPECT_TRUE(w.changesReported);
    for (const QString& file : changedFiles(before, snapshot(w.folder())))
        EXPECT_TRUE(file.startsWith("Adj$.", Qt::CaseInsensitive)) << file.toStdString();
    // After the leading 1 come year, month and day, with zeros for unknown parts: 3 February 1901
    // gives 1 19010203, plain 1800 gives 1 18000000. The flags in the second line are those of the
    // input.
    EXPECT_EQ(readBack(), "119010203030000000000/ / / /119500000030000000000 118000000030000000000/"
                          "118800000030000000000\nTFFTTTT\n");

    // A second run finds everything in step.
    tool.Run({});
    // The same tool object runs twice, so this also needs the counters to start again from zero.
    EXPECT_EQ(tool.TotalChanges, 0);
    EXPECT_FALSE(w.changesReported);
}

TEST_P(CAdjustBirthDeathTest, ChoosePrimaryMarksTheEarliestSortDate)
{
    CAdjustBirthDeath tool(w);
    tool.Run({true});
    EXPECT_TRUE(w.logText.contains("  Choose primary if no existing primary: True\r\n"));
    // The asterisk marks a date whose event was made primary in this run. Person 3 gets May 1860
    // although the 1862 event comes first in the table, so sort date decides and not record order.
    EXPECT_EQ(walkLines(w, "ID, Change"),
              (QStringList{"#1, B=3 February 1901", "#2, B=", "#3, *B=May 1860", "#5, B=1800", "#5, D=1880"}));
    EXPECT_EQ(tool.PrimaryBirthsSet, 1);
    EXPECT_EQ(tool.BirthsChanged, 4);
    // Only the third flag differs from the input, F to T, for person 3's 1860 event.
    EXPECT_EQ(readBack(), "119010203030000000000/ / 118600500030000000000/ /119500000030000000000 "
                          "118000000030000000000/118800000030000000000\nTFTTTTT\n");
}

TEST_P(CAdjustBirthDeathTest, LogOnlyLogsTheSameAndWritesNoByte)
{
    w.logOnly = true;
    const Files before = snapshot(w.folder());
    QCheckBox choose;
    choose.setChecked(true);
    w.controls = {{"chkAuditChoosePrimary", &choose}};
    CAdjustBirthDeath::RunFromPanel(w);
    EXPECT_EQ(snapshot(w.folder()), before);
    EXPECT_EQ(walkLines(w, "ID, Change"),
              (QStringList{"#1, B=3 February 1901", "#2, B=", "#3, *B=May 1860", "#5, B=1800", "#5, D=1880"}));
    EXPECT_TRUE(countLines(w).contains("Total changes=5"));
    // Changes are reported in a log-only run too, though no file was touched.
    EXPECT_TRUE(w.changesReported);
}

// Test names may hold only letters, digits and underscores, so "4.0d" and "8.0" are turned into V4
// and V8.
INSTANTIATE_TEST_SUITE_P(Versions, CAdjustBirthDeathTest, ::testing::Values("4.0d", "8.0"),
                         [](const auto& info) { return info.param[0] == '4' ? "V4" : "V8"; });

} // namespace
