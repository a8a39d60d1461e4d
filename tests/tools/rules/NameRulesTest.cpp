/*
 * Runs rule texts over the names of a small project and compares what comes through. run compiles
 * the lines in a fresh engine, walks the name table, skips the names the filters refuse, applies
 * the actions to the others and returns them as text together with the pass counts. Style and tag
 * type are not part of that text, so run adds them to the fixture's styles and tags, which grow
 * with every run until a test clears them. An answer for a user variable has to be in questions
 * before run is called.
 */
#include "AnsweringQuestions.h"
#include "RuleLines.h"

#include "loaders/CArboNameLoader.h"
#include "tests/loaders/LoaderFixture.h"
#include "tests/support/ProjectBuilder.h"
#include "tools/rules/CRulesEngine.h"

namespace
{

// Person 1: a primary name and a variant in capitals; person 2 a primary
// name with an inferred given name; person 3 a primary name with an
// inferred surname, besides a name of another data set.
const char* kNames = R"(
[$]
Sex=M
Sex=F
Sex=M
[n]
RecNo=1 | NPer=1 | AlType=Name-Std | Primary=T | Title=Dr | Given=Donal | Surname=Davidson | Suffix=Jr
RecNo=2 | NPer=1 | AlType=Name-Var | Given=John | Surname=SMITH
RecNo=3 | NPer=2 | AlType=Name-Std | Primary=T | Given=Mary Ann | Surname=MacDonald | InfG=T
RecNo=4 | NPer=3 | AlType=Name-Std | Primary=T | Title=Smith-Smith | Given=van Dyke | Surname=Smith | InfS=T
{other} | RecNo=5 | NPer=3 | AlType=Name-Var | Given=Other | Surname=Smith
)";

// A rule names a style by its text, and the name receives the number beside it: "set to" with
// "Last First" leaves 7 in StyleID. The row with 0 is the prompt of the list.
const std::vector<RuleListItem> kStyles{{"<Choose Name Style>", 0}, {"Standard", 2}, {"Last First", 7}};
const std::vector<RuleListItem> kTags{{"<All name tag types>", 0},
                                      {"Name-Std", ProjectBuilder::NameStd},
                                      {"Name-Var", ProjectBuilder::NameVar},
                                      {"Name-Marr", ProjectBuilder::NameMarr}};

struct Outcome {
    // Per name that passed: "RecNo:Title|Given|Surname|Suffix|OtherName" after
    // the actions.
    QStringList passed;
    // One count per filter, in the order of the filter lines, read after the last name.
    std::vector<qint64> counts;
    QString countsText;
};

} // namespace

class NameRulesTest : public LoaderFixture
{
  protected:
    void SetUp() override { db = openProject(QString::fromLatin1(kNames)); }

    Outcome run(const QList<QStringList>& lines, qint32 compareMethod = 1)
    {
        // A new engine for each run, so pass counts start at 0 and no rule of an earlier run is
        // left.
        CRulesEngine engine(&questions);
        engine.Init(CRulesEngine::Names, kStyles, kTags);
        engine.LoadRulesText(ruleText(lines));
        // EXPECT and not ASSERT, because ASSERT returns without a value and run has to return an
        // Outcome.
        EXPECT_TRUE(engine.Compile()) << qPrintable(engine.ErrorMessage());
        engine.SetCompareMethod(compareMethod);
        CArboNameLoader names;
        names.OpenTable(*db);
        Outcome out;
        // This only puts the loader before the first name; the first GetNextName then reads it.
        names.GoToTopAll();
        while (names.GetNextName()) {
            if (!engine.MatchNameFilters(names))
                continue;
            // Actions change the loader's current name, so the parts, StyleID and ALType below are
            // read after this call and hold the new values.
            engine.ApplyNameActions(names);
            QStringList parts;
            // Part numbers: 0 title, 2 given name, 4 surname, 5 suffix, 6 other name. Prefix (1)
            // and PreSurname (3) are left out of the text.
            for (int i : {0, 2, 4, 5, 6})
                parts << names.PartValue(i);
            out.passed << QString::number(names.RecNo) + QLatin1Char(':') + parts.join(QLatin1Char('|'));
            styles.push_back(names.StyleID);
            tags.push_back(names.ALType);
        }
        for (const auto& f : engine.Filters())
            out.counts.push_back(f.PassCount);
        out.countsText = engine.FilterCountsText();
        return out;
    }

    std::unique_ptr<CArboDB> db;
    AnsweringQuestions questions;
    // Style and tag type of each name that passed, after the actions, over all runs of one test.
    std::vector<qint32> styles;
    std::vector<qint32> tags;
};

// Every TEST_P of this fixture runs once for each of the two strings and must give the same
// results.
INSTANTIATE_TEST_SUITE_P(Structures, NameRulesTest, ::testing::Values("4.0d", "8.0"));

TEST_P(NameRulesTest, FiltersAndActionsFromRuleText)
{
    struct Case {
        const char* what;
        QList<QStringList> lines;
        qint32 compareMethod;
        QStringList passed;
    };
    // Some results need a trace. Deleting the suffix "[SURNAME]" cuts the 5 characters of "Smith",
    // not the 9 of the token, so "Smith-Smith" becomes "Smith-". In the chain of four actions
    // SMITH becomes "SMITH X", loses the x regardless of case and the blank by trimming, is copied
    // to OtherName and gets "!" there. "van Dyke" gives V500 because only "van" is coded; the
    // whole text would give V532.
    const Case cases[] = {
        {"equal ignoring case; set to trims before expanding",
         {{"If Surname", "equal to", quoted("smith")}, {"Change Title", "set to", quoted("  [GIVENNAME]  ")}},
         1,
         {"2:John|John|SMITH||", "4:van Dyke|van Dyke|Smith||"}},
        {"equal with case", {{"If Surname", "equal to", quoted("smith")}}, 0, {}},
        {"like ignoring case",
         {{"If Surname", "like", quoted("^smith$")}},
         1,
         {"2:|John|SMITH||", "4:Smith-Smith|van Dyke|Smith||"}},
        {"like with case",
         {{"If Surname", "like", quoted("^Smith$")}},
         0,
         {"4:Smith-Smith|van Dyke|Smith||"}},
        {"two filters; replace",
         {{"If Surname", "starts with", quoted("Mac")},
          {"And If GivenName", "is not empty", ""},
          {"Change Surname", "replace", quoted("Mac"), "with", quoted("Mc")}},
         1,
         {"3:|Mary Ann|McDonald||"}},
        {"ends with; delete suffix",
         {{"If Surname", "ends with", quoted("SON")}, {"Change Surname", "delete suffix", quoted("son")}},
         1,
         {"1:Dr|Donal|David|Jr|"}},
        {"delete suffix takes the expanded length",
         {{"If Surname Inferred", "is inferred", ""}, {"Change Title", "delete suffix", quoted("[SURNAME]")}},
         1,
         {"4:Smith-|van Dyke|Smith||"}},
        {"not primary; append trims",
         {{"If Tag", "is not primary", ""}, {"Change Suffix", "append", quoted(" Sr ")}},
         1,
         {"2:|John|SMITH|Sr|"}},
        {"inferred given name; prepend",
         {{"If Given Inferred", "is inferred", ""}, {"Change GivenName", "prepend", quoted("Mc")}},
         1,
         {"3:|McMary Ann|MacDonald||"}},
        {"any part does not contain: an empty part passes",
         {{"If Any Name Part", "does not contain", quoted("a")}, {"And If Any Name Part", "is empty", ""}},
         1,
         {"1:Dr|Donal|Davidson|Jr|", "2:|John|SMITH||", "3:|Mary Ann|MacDonald||",
          "4:Smith-Smith|van Dyke|Smith||"}},
        {"each action sees the one before",
         {{"If Surname", "contains", quoted("smith")},
          {"Change Surname", "append", quoted(" X")},
          {"And Change Surname", "delete suffix", quoted("x")},
          {"And Change OtherName", "copy", "Surname"},
          {"And Change OtherName", "append", quoted("!")}},
         1,
         {"2:|John|SMITH||SMITH!", "4:Smith-Smith|van Dyke|Smith||Smith!"}},
        {"set to Sdx of the first word",
         {{"If GivenName", "starts with", quoted("van")}, {"Change OtherName", "set to Sdx", "GivenName"}},
         1,
         {"4:Smith-Smith|van Dyke|Smith||V500"}},
        {"delete prefix; replace pattern",
         {{"If Title", "is not empty", ""},
          {"Change Title", "delete prefix", quoted("smith")},
          {"And Change GivenName", "replace pattern", quoted("[aeiou]"), "with", quoted("")}},
         1,
         {"1:Dr|Dnl|Davidson|Jr|", "4:-Smith|vn Dyk|Smith||"}},
    };
    for (const Case& c : cases) {
        // Adds the case's description to a failure message, since all cases share one EXPECT line.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(run(c.lines, c.compareMethod).passed, c.passed);
    }
}

TEST_P(NameRulesTest, StyleAndTagType)
{
    const Outcome out = run({{"If Name Style", "equal to", "Standard"},
                             {"And If Tag Type", "equal to", "Name-Var"},
                             {"Change Tag Type", "set to", "Name-Marr"},
                             {"And Change Name Style", "set to", "Last First"}});
    EXPECT_EQ(out.passed, QStringList({"2:|John|SMITH||"}));
    EXPECT_EQ(tags, std::vector<qint32>({ProjectBuilder::NameMarr}));
    EXPECT_EQ(styles, std::vector<qint32>({7}));
    // All four names of the data set have style 2, so the first filter counts 4. Of these only
    // record 2 is a Name-Var. Record 5 is one as well, but belongs to the other data set and is
    // not counted.
    EXPECT_EQ(out.counts, std::vector<qint64>({4, 1}));

    tags.clear();
    EXPECT_EQ(run({{"If Tag Type", "not equal to", "Name-Std"}}).passed, QStringList({"2:|John|SMITH||"}));
}

TEST_P(NameRulesTest, PassCountsAndTheirText)
{
    questions.inputs = {QStringLiteral("d")};
    const Outcome out = run({{"If Any Name Part", "is not empty", ""},
                             {"And If Tag", "is primary", ""},
                             {"And If Surname", "contains", quoted("[V1:Letter]")},
                             {"Change Suffix", "set to", quoted("x")}});
    EXPECT_EQ(out.passed.size(), 2);
    // A filter sees only the names that passed the filters before it: 4 names have some text, 3 of
    // them are primary, and of Davidson, MacDonald and Smith two contain "d". The count text shows
    // the answer "d" where the rule has [V1:Letter].
    EXPECT_EQ(out.counts, std::vector<qint64>({4, 3, 2}));
    EXPECT_EQ(out.countsText, ruleLine({"If Any Name Part", "is not empty", ""}) + " = 4\r\n" +
                                  ruleLine({"And If Tag", "is primary", ""}) + " = 3\r\n" +
                                  ruleLine({"And If Surname", "contains", quoted("d")}) + " = 2\r\n");

    // A first filter that fails leaves every count at 0.
    const Outcome failing =
        run({{"If Surname", "equal to", quoted("Nobody")}, {"And If Tag", "is primary", ""}});
    EXPECT_EQ(failing.counts, std::vector<qint64>({0, 0}));
    // Without filters nothing passes and there is no count text.
    const Outcome empty = run({{"Change Suffix", "set to", quoted("x")}});
    EXPECT_TRUE(empty.passed.isEmpty());
    EXPECT_EQ(empty.countsText, QString());
}
