/*
 * Runs the year-only date tool over a ten-event project built afresh for each test, once per
 * project version. One test passes options straight to Run and reads the stored dates back from
 * the table; the other sets check boxes and goes through RunFromPanel with Log Only on, then
 * cancels. Both expect the same four changed dates, so the fixture's options and kChanged have to
 * agree. An answer must be queued before each run, because the tool asks for confirmation.
 */
#include "tools/events/CSetYearOnlyDates.h"

#include "tests/tools/events/ToolTestSupport.h"

#include <QCheckBox>

#include <gtest/gtest.h>

using namespace EventToolTest;

namespace
{

// Person 1 may be living, 2 and 3 are not; no person 99. Events by record
// number: 1 a full birth date of 1, 2 a death (group not chosen), 3 a birth
// of 2 only, 4 a birth of 99 (cannot be loaded), 5 a circa date, 6 a year
// alone, 7 a note (group 99) naming 1 second, 8 a marriage of 2 and 3, 9 an
// irregular date, 10 a year and month of 1.
const char* const kEvents = R"(
[$]
Sex=M | Living=?
Sex=F | Living=N
Sex=M | Living=N
[g]
EType=Birth | Per1=1 | EDate=1950-03-12 | SrtDate=1950-03-12
EType=Death | Per1=1 | EDate=1990-05-01 | SrtDate=1990-05-01
EType=Birth | Per1=2 | EDate=1900-01-02 | SrtDate=1900-01-02
EType=Birth | Per1=99 | EDate=1930-07-04 | SrtDate=1930-07-04
EType=Birth | Per1=1 | EDate=119500312020000000000 | SrtDate=1950
EType=Birth | Per1=1 | EDate=1950 | SrtDate=1950
EType=Note | Per1=3 | Per2=1 | EDate=1960-02-02 | SrtDate=1960-02-02
EType=Marriage | Per1=2 | Per2=3 | EDate=1920-06-15 | SrtDate=1920-06-15
EType=Birth | Per1=1 | EDate=0sometime | SrtDate=1950
EType=Birth | Per1=1 | EDate=1951-04 | SrtDate=1951-04
)";

class CSetYearOnlyDatesTest : public ::testing::TestWithParam<const char*>
{
  protected:
    FakeWindow w;
    CSetYearOnlyDates::Options options;

    void SetUp() override
    {
        // The events text begins with a newline, which ends the version line. A failed assertion
        // here makes GoogleTest skip the test body.
        ASSERT_TRUE(w.open(QStringLiteral("prefix: Yo\nversion: ") + QLatin1String(GetParam()) +
                           QLatin1String(kEvents)));
        // With these three groups chosen, nine of the ten events are selected; only the death
        // stays out.
        options.Groups[4] = options.Groups[6] = options.Groups[13] = true;
    }

    // Gives one line per event in record order, the event date and then the sort date, read by a
    // Python DBF library. The strip calls drop the padding of fixed-width fields.
    QString readBack()
    {
        return readWithPythonDbf(w.folder(), "import dbf,sys\n"
                                             "g=dbf.Table(sys.argv[1]+'/Yog.dbf'); g.open()\n"
                                             "for r in g: print(r.edate.strip(), r.srtdate.strip())\n");
    }
};

// In the order the tool logs them, which is not record order: events 1, 10, 7 and 4. Event 4 names
// a person who cannot be loaded, so it shows #0, yet its date is still cut.
const QStringList kChanged = {"Birth, #1, #0, 12 Mar 1950, 1950", "Birth, #1, #0, Apr 1951, 1951",
                              "Note, #3, #1, 02 Feb 1960, 1960", "Birth, #0, #0, 04 Jul 1930, 1930"};

// Six events must stay as they are: 2 by its group, 3 and 8 because no principal may be living, 5,
// 6 and 9 because of the kind of date. Event 7 changes through its second person alone.
TEST_P(CSetYearOnlyDatesTest, ExactDatesOfChosenGroupsWithALivingPrincipalLoseMonthAndDay)
{
    w.questions.answers = {IUserQuestions::OK};
    CSetYearOnlyDates tool(w);
    ASSERT_TRUE(tool.Run(options));
    EXPECT_TRUE(w.errors.empty()) << w.shown.join('\n').toStdString();
    EXPECT_EQ(w.questions.asked,
              QStringList{"[OK default] Remove day and month from tag dates for living people?"});
    EXPECT_TRUE(w.logText.contains("Options:\r\n  Birth Group\r\n  Marriage Group\r\n  Other Group\r\n\r\n"
                                   "Event, P1, P2, Old Date, New Date\r\n"))
        << w.logText.toStdString();
    EXPECT_EQ(walkLines(w, "Event, P1, P2, Old Date, New Date"), kChanged);
    EXPECT_EQ(countLines(w), (QStringList{"Events read=10", "Events in selected groups=9",
                                          "Event Dates modified=4"}));
    EXPECT_TRUE(w.changesReported);
    // Only date 1's month and day; every sort date keeps its full date.
    EXPECT_EQ(readBack(), "119500000030000000000 119500312030000000000\n"
                          "119900501030000000000 119900501030000000000\n"
                          "119000102030000000000 119000102030000000000\n"
                          "119300000030000000000 119300704030000000000\n"
                          "119500312020000000000 119500000030000000000\n"
                          "119500000030000000000 119500000030000000000\n"
                          "119600000030000000000 119600202030000000000\n"
                          "119200615030000000000 119200615030000000000\n"
                          "0sometime 119500000030000000000\n"
                          "119510000030000000000 119510400030000000000\n");

    // Nothing is left to change.
    w.questions.answers = {IUserQuestions::OK};
    // The sort dates still hold month and day, so a count of zero shows that the event date
    // decides. Event 1 now reads 119500000030000000000, the same form as the year-only event 6,
    // which the first run left alone.
    ASSERT_TRUE(tool.Run(options));
    EXPECT_EQ(tool.DatesModified, 0);
}

TEST_P(CSetYearOnlyDatesTest, PanelBoxesAndLogOnly)
{
    // The window is given only the addresses of these local boxes, so both panel runs must happen
    // while they exist. Each is entered under its group number, for example chkYearOnlyGroup(4),
    // and ticked from the fixture's options.
    QCheckBox boxes[CSetYearOnlyDates::kGroupBoxes.size()];
    for (size_t i = 0; i < CSetYearOnlyDates::kGroupBoxes.size(); ++i) {
        const int group = CSetYearOnlyDates::kGroupBoxes[i];
        boxes[i].setChecked(options.Groups[size_t(group)]);
        w.controls.insert(QStringLiteral("chkYearOnlyGroup(%1)").arg(group), &boxes[i]);
    }
    // Log Only must still list and count the four changes, while the project files stay identical
    // to the snapshot.
    w.logOnly = true;
    const Files before = snapshot(w.folder());
    w.questions.answers = {IUserQuestions::OK};
    CSetYearOnlyDates::RunFromPanel(w);
    EXPECT_EQ(snapshot(w.folder()), before);
    EXPECT_EQ(walkLines(w, "Event, P1, P2, Old Date, New Date"), kChanged);
    EXPECT_TRUE(countLines(w).contains("Event Dates modified=4"));

    // Cancel: nothing, not even a log.
    QFile::remove(w.dir.filePath("run.log"));
    // The earlier run's log had to be removed first, or the check for a missing log would fail on
    // the leftover.
    w.questions.answers = {IUserQuestions::Cancel};
    CSetYearOnlyDates::RunFromPanel(w);
    EXPECT_FALSE(QFile::exists(w.dir.filePath("run.log")));
    EXPECT_EQ(snapshot(w.folder()), before);
}

// GoogleTest names allow no dots, so 4.0d becomes V4 and everything else V8. Another version would
// need its own name, since duplicates are rejected.
INSTANTIATE_TEST_SUITE_P(Versions, CSetYearOnlyDatesTest, ::testing::Values("4.0d", "8.0"),
                         [](const auto& info) { return info.param[0] == '4' ? "V4" : "V8"; });

} // namespace
