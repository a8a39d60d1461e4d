/*
 * Checks single rule operators without a project. CompareValue is called directly with operator
 * codes for the filter tests; for the actions, apply compiles one line and runs it on a name held
 * only in memory. The compare method is state of the engine that later comparisons use, so it is
 * set before each of them. Text that cannot be used, such as a word in a number test or a broken
 * pattern, comes back as an ArbouError and not as a failed match. The last test checks how pass
 * counts are written.
 */
#include "AnsweringQuestions.h"
#include "RuleLines.h"

#include "core/ArbouError.h"
#include "loaders/CArboNameLoader.h"
#include "tools/rules/CRulesEngine.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace
{

// The values SetCompareMethod takes: with 0 "Smith" and "smith" differ, with 1 they are equal.
enum : int { Exact = 0, IgnoreCase = 1 };

} // namespace

TEST(RuleOperatorsTest, TextTests)
{
    struct Case {
        const char* part;
        // Codes as the cases use them: 0 equal, 1 not equal, 2 starts with, 3 contains, 4 does not
        // contain, 5 like, 6 ends with, 16 empty, 17 not empty, 18 to 21 less, less or equal,
        // greater, greater or equal.
        qint32 op;
        const char* value;
        int compare;
        bool passes;
    };
    // A single blank counts as text for 16 and 17, but number tests ignore blanks around the
    // digits: " 1801 " is greater than 1800, though as text it would sort before it. Codes 7 and
    // 99 fail even when both texts are the same.
    const Case cases[] = {
        {"Smith", 0, "smith", IgnoreCase, true},
        {"Smith", 0, "smith", Exact, false},
        {"", 0, "", Exact, true},
        {"a", 0, "", Exact, false},
        {"Smith", 1, "smith", Exact, true},
        {"Smith", 1, "SMITH", IgnoreCase, false},
        // An empty value: starts and ends with pass; contains passes only a
        // part that is not empty.
        {"Smith", 2, "", Exact, true},
        {"", 2, "", Exact, true},
        {"Smith", 6, "", Exact, true},
        {"Smith", 3, "", Exact, true},
        {"", 3, "", Exact, false},
        {"Smith", 4, "", Exact, false},
        {"", 4, "", Exact, true},
        {"Sm", 2, "Smith", Exact, false},
        {"MacDonald", 2, "mac", IgnoreCase, true},
        {"MacDonald", 2, "mac", Exact, false},
        {"Davidson", 6, "SON", IgnoreCase, true},
        {"on", 6, "son", Exact, false},
        {"Davidson", 3, "vid", Exact, true},
        {"Davidson", 4, "VID", IgnoreCase, false},
        {"Smith", 5, "^smith$", IgnoreCase, true},
        {"Smith", 5, "^smith$", Exact, false},
        {"Smith", 5, "m.t", Exact, true},
        {"", 16, "x", Exact, true},
        {" ", 16, "", Exact, false},
        {" ", 17, "", Exact, true},
        {"1799", 18, "1800", Exact, true},
        {"0", 18, "1800", Exact, true},
        {"1800", 19, "1800", Exact, true},
        {"1800", 20, "1800", Exact, false},
        {" 1801 ", 20, "1800", Exact, true},
        {"-5", 21, "-5", Exact, true},
        {"Smith", 7, "Smith", Exact, false},
        {"Smith", 99, "Smith", Exact, false},
    };
    CRulesEngine engine;
    engine.Init(CRulesEngine::Names);
    for (const Case& c : cases) {
        // One engine serves all cases, so the method of the case before would otherwise still be
        // set.
        engine.SetCompareMethod(c.compare);
        EXPECT_EQ(engine.CompareValue(QString::fromUtf8(c.part), c.op, QString::fromUtf8(c.value)), c.passes)
            << "'" << c.part << "' " << c.op << " '" << c.value << "' compare " << c.compare;
    }

    // Number tests on text that is no whole number, the empty text included.
    for (auto [part, value] : {std::pair{"", "1"}, {"1", ""}, {"abc", "1"}, {"1", "x1"}}) {
        try {
            engine.CompareValue(QString::fromLatin1(part), 18, QString::fromLatin1(value));
            // ADD_FAILURE records the failure and goes on, so the remaining pairs are still tried.
            ADD_FAILURE() << part << " < " << value;
        } catch (const ArbouError& e) {
            EXPECT_EQ(e.number(), 13);
        }
    }
}

class RuleActionsTest : public ::testing::Test
{
  protected:
    // Applies one action line to a name whose given name and surname are
    // given; returns the changed part.
    QString apply(const QStringList& action, const QString& part, int compare = IgnoreCase,
                  const QString& surname = QStringLiteral("Smith"))
    {
        // The text under test goes into part 0, the title, and the title is what comes back, so
        // the action has to be a "Change Title" line. ApplyNameActions is called without
        // MatchNameFilters; the filter line is compiled but decides nothing here.
        CRulesEngine engine;
        engine.Init(CRulesEngine::Names);
        engine.LoadRulesText(ruleText({{"If Surname", "is not empty", ""}, action}));
        EXPECT_TRUE(engine.Compile()) << qPrintable(engine.ErrorMessage());
        engine.SetCompareMethod(compare);
        CArboNameLoader name;
        name.setPartValue(4, surname);
        name.setPartValue(0, part);
        engine.ApplyNameActions(name);
        return name.PartValue(0);
    }
};

TEST_F(RuleActionsTest, TextOperators)
{
    struct Case {
        QStringList action;
        const char* part;
        int compare;
        const char* result;
        // A case with four values uses this surname; a fifth value replaces it.
        const char* surname = "Smith";
    };
    // Where blanks survive differs by operator. "set to" trims the written value before tokens are
    // filled in, so a surname "Smith  " keeps its two blanks, and "copy" keeps them too. "prepend"
    // and "append" trim the result: "Van " before "Dyke" keeps the blank between them, while " Jr
    // " after "Smith" loses the last one. "replace" takes "." literally and turns J.R.R. into JRR;
    // "replace pattern" reads it as any character and leaves nothing.
    const Case cases[] = {
        {{"Change Title", "prepend", quoted("Mc")}, "Donal", IgnoreCase, "McDonal"},
        {{"Change Title", "prepend", quoted("Van ")}, "Dyke", IgnoreCase, "Van Dyke"},
        {{"Change Title", "prepend", quoted("   ")}, " x ", IgnoreCase, "x"},
        {{"Change Title", "append", quoted(" Jr ")}, "Smith", IgnoreCase, "Smith Jr"},
        {{"Change Title", "delete prefix", quoted("")}, " a ", IgnoreCase, "a"},
        {{"Change Title", "delete prefix", quoted("van")}, "Van Dyke", IgnoreCase, "Dyke"},
        {{"Change Title", "delete prefix", quoted("van")}, "Van Dyke", Exact, "Van Dyke"},
        // A prefix that does not match leaves the part untrimmed.
        {{"Change Title", "delete prefix", quoted("x")}, " a ", IgnoreCase, " a "},
        {{"Change Title", "delete suffix", quoted("")}, " a ", IgnoreCase, "a"},
        {{"Change Title", "delete suffix", quoted("son")}, "Davidson", Exact, "David"},
        {{"Change Title", "delete suffix", quoted("son")}, "DAVIDSON", Exact, "DAVIDSON"},
        {{"Change Title", "delete suffix", quoted("son")}, "DAVIDSON", IgnoreCase, "DAVID"},
        {{"Change Title", "delete suffix", quoted("son")}, "son", IgnoreCase, ""},
        {{"Change Title", "delete suffix", quoted("[SURNAME]")}, "Smith-Smith", IgnoreCase, "Smith-"},
        {{"Change Title", "set to", quoted("  [SURNAME]  ")}, "x", IgnoreCase, "Smith  ", "Smith  "},
        {{"Change Title", "set to", quoted("")}, "x", IgnoreCase, ""},
        {{"Change Title", "replace", quoted("."), "with", quoted("")}, "J.R.R.", IgnoreCase, "JRR"},
        {{"Change Title", "replace pattern", quoted("."), "with", quoted("")}, "J.R.R.", IgnoreCase, ""},
        {{"Change Title", "replace", quoted("a"), "with", quoted("x")}, "AbA", IgnoreCase, "xbx"},
        {{"Change Title", "replace", quoted("a"), "with", quoted("x")}, "AbA", Exact, "AbA"},
        {{"Change Title", "replace pattern", quoted("(\\w+) (\\w+)"), "with", quoted("$2 $1")},
         "John Smith",
         IgnoreCase,
         "Smith John"},
        {{"Change Title", "replace", quoted("[SURNAME]"), "with", quoted("<[SURNAME]>")},
         "Smith-Smith",
         Exact,
         "<Smith>-<Smith>"},
        {{"Change Title", "copy", "Surname"}, "x", IgnoreCase, "Smith  ", "Smith  "},
        {{"Change Title", "set to Sdx", "Surname"}, "x", IgnoreCase, "V500", "van Dyke"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(apply(c.action, QString::fromUtf8(c.part), c.compare, QString::fromUtf8(c.surname)),
                  QString::fromUtf8(c.result))
            << qPrintable(ruleLine(c.action)) << " on '" << c.part << "'";
    }

    try {
        apply({"Change Title", "replace pattern", quoted("[a"), "with", quoted("")}, QStringLiteral("x"));
        FAIL() << "an invalid pattern replaced";
    } catch (const ArbouError& e) {
        // The description quotes the pattern as the rule has it, without the quotation marks.
        EXPECT_EQ(e.description(), QStringLiteral("Invalid Pattern: [a"));
    }
}

TEST(RuleCountsTextTest, CountsGroupDigitsInTheUsersLocale)
{
    // Taken before setDefault, as it copies the default locale in force now; the last line puts it
    // back for the tests that follow.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    AnsweringQuestions questions;
    questions.inputs = {QString()};
    CRulesEngine engine(&questions);
    engine.Init(CRulesEngine::Names);
    engine.LoadRulesText(
        ruleText({{"If Surname", "is empty", ""}, {"And If Title", "equal to", quoted("[V1:Title]")}}));
    ASSERT_TRUE(engine.Compile());
    CArboNameLoader name;
    // The name has no surname and no title and passes both filters each time, so both counts reach
    // 1234, enough to need a group separator.
    for (int i = 0; i < 1234; ++i)
        engine.MatchNameFilters(name);
    // Set after the matching: the text of the second line changes to "Dr", its count does not.
    engine.SetUserVariableValue(1, QStringLiteral("Dr"));
    // The lines as written, user variables showing their values now.
    EXPECT_EQ(engine.FilterCountsText(), ruleLine({"If Surname", "is empty", ""}) + " = 1,234\r\n" +
                                             ruleLine({"And If Title", "equal to", quoted("Dr")}) +
                                             " = 1,234\r\n");
    QLocale::setDefault(saved);
}
