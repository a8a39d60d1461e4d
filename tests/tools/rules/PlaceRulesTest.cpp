/*
 * Runs rule texts over a small place table. SetUp opens the project and selects data set 1; run
 * compiles the lines, walks the places, applies the actions to those that pass the filters and
 * returns one text per place. Errors raised while filtering or changing a place leave run as
 * exceptions, and the last test relies on that.
 */
#include "AnsweringQuestions.h"
#include "RuleLines.h"

#include "core/ArbouError.h"
#include "loaders/CArboPlaceLoader.h"
#include "tests/projectdb/db/ProjectFixture.h"
#include "tools/rules/CRulesEngine.h"

namespace
{

// Place 3 has no years; place 4 belongs to another data set.
const char* kPlaces = R"(prefix: Pl
version: 8.0
dataset: 2 = Other
[p]
RecNo=1 | City=Leeds | County=Yorkshire | Country=England | StartYear=1790 | EndYear=1850 | Comment=Mill town
RecNo=2 | City=York | Country=England | StartYear=1820
RecNo=3 | Detail=North ward | City=Boston | State=MA | Country=USA
RecNo=4 | City=Elsewhere | DSID=2
)";

// The numbers beside the texts are what StyleID returns: 1 before a change, 7 after "set to" with
// "Long".
const std::vector<RuleListItem> kStyles{{"<Choose Place Style>", 0}, {"Standard", 1}, {"Long", 7}};

} // namespace

class PlaceRulesTest : public ProjectFixture
{
  protected:
    void SetUp() override
    {
        db = open(QString::fromLatin1(kPlaces));
        // Selects the data set the walk is limited to; place 4 has DSID 2 and so is never read.
        db->DSID = 1;
    }

    // Per place that passed: "RecNo:Detail|City|Country|Comment|start|end|style".
    QStringList run(const QList<QStringList>& lines, qint32 compareMethod = 1)
    {
        CRulesEngine engine(&questions);
        engine.Init(CRulesEngine::Places, kStyles);
        engine.LoadRulesText(ruleText(lines));
        EXPECT_TRUE(engine.Compile()) << qPrintable(engine.ErrorMessage());
        engine.SetCompareMethod(compareMethod);
        CArboPlaceLoader places;
        places.OpenTable(*db);
        QStringList passed;
        // GetNextPlace also reads the first place, so GoToTop comes before it, and when GoToTop
        // fails no place is read at all.
        for (bool more = places.GoToTop() && places.GetNextPlace(); more; more = places.GetNextPlace()) {
            if (!engine.MatchPlaceFilters(places))
                continue;
            engine.ApplyPlaceActions(places);
            QStringList parts;
            // Parts 11 and 12 are the start and end year; a missing year reads as 0, not as empty
            // text.
            for (int i : {1, 2, 5, 10, 11, 12})
                parts << places.PartValue(i);
            passed << QString::number(places.RecNo) + QLatin1Char(':') + parts.join(QLatin1Char('|')) +
                          QLatin1Char('|') + QString::number(places.StyleID());
        }
        return passed;
    }

    std::unique_ptr<CArboDB> db;
    AnsweringQuestions questions;
};

TEST_F(PlaceRulesTest, FiltersAndActionsFromRuleText)
{
    struct Case {
        const char* what;
        QList<QStringList> lines;
        QStringList passed;
    };
    // Actions run in order on the same place: for York the end year first becomes the start year,
    // 1820, so [SY]-[EY] in the next action gives 1820-1820. "prepend" trims its result: "[CITY],
    // " before Yorkshire gives "Leeds, Yorkshire", but with no county only "York," is left. Style
    // names match in any case, as "standard" finds Standard.
    const Case cases[] = {
        {"a place without a start year reads 0",
         {{"If Start Year", "is less than", quoted("1800")}},
         {"1:|Leeds|England|Mill town|1790|1850|1", "3:North ward|Boston|USA||0|0|1"}},
        {"number test and year tokens",
         {{"If Start Year", "is greater than or equal to", quoted(" 1820 ")},
          {"Change End Year", "set to", quoted("[SY]")},
          {"And Change Comment", "set to", quoted("[SY]-[EY] [CITY]")}},
         {"2:|York|England|1820-1820 York|1820|1820|1"}},
        {"equal to compares years as text",
         {{"If End Year", "equal to", quoted("1850")}, {"And If Start Year", "not equal to", quoted("1820")}},
         {"1:|Leeds|England|Mill town|1790|1850|1"}},
        {"any place part leaves out the comment", {{"If Any Place Part", "contains", quoted("mill")}}, {}},
        {"any place part ignoring case; copy and prepend",
         {{"If Any Place Part", "equal to", quoted("england")},
          {"Change Detail", "copy", "County"},
          {"And Change Detail", "prepend", quoted("[CITY], ")}},
         {"1:Leeds, Yorkshire|Leeds|England|Mill town|1790|1850|1", "2:York,|York|England||1820|0|1"}},
        {"style",
         {{"If Place Style", "equal to", "standard"},
          {"And If State", "is not empty", ""},
          {"Change Place Style", "set to", "Long"}},
         {"3:North ward|Boston|USA||0|0|7"}},
        {"style not equal", {{"If Place Style", "not equal to", "Standard"}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(run(c.lines), c.passed);
    }
}

TEST_F(PlaceRulesTest, NumbersThatAreNoNumbersRaise)
{
    // The first two cases raise in a filter. In the third the filter passes and the error comes
    // from the action, as a year can only be set to a number.
    const QList<QStringList> cases[] = {
        {{"If Start Year", "is greater than", quoted("")}},
        {{"If Start Year", "is less than", quoted("about 1800")}},
        {{"If City", "is not empty", ""}, {"Change Start Year", "set to", quoted("ca. 1800")}},
    };
    for (const QList<QStringList>& lines : cases) {
        try {
            run(lines);
            // Reached only when run did not raise; the loop goes on with the next case.
            ADD_FAILURE() << qPrintable(ruleText(lines));
        } catch (const ArbouError& e) {
            EXPECT_EQ(e.number(), 13) << qPrintable(ruleText(lines));
        }
    }
}
