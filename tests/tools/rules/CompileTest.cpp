/*
 * Checks how CRulesEngine turns rule text into filters and actions that are ready to run.
 * Compile() asks for user variables, puts the answers into the values, encodes field tokens as
 * short codes and looks up the numbers of names; the tests read the results from Filters() and
 * Actions(). A name or word that is not found makes Compile() return false with a message, while a
 * cancelled question throws. The last steps of the path, expanding the codes from a record's parts
 * and keeping answers between runs, are tested here too.
 */
#include "AnsweringQuestions.h"
#include "RuleLines.h"

#include "core/ArbouError.h"
#include "settings/windows/QtUserQuestions.h"
#include "settings/windows/frmInputBox.h"
#include "tests/settings/windows/ModalDriver.h"
#include "tools/common/UserVariableStore.h"
#include "tools/rules/CRulesEngine.h"
#include "tools/rules/RuleVariables.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>
#include <map>

namespace
{

// Parts by index, as a loader's PartValue gives them.
struct Parts {
    // An index without an entry gives an empty string, so a test lists only the parts it needs.
    std::map<qint32, QString> values;
    QString PartValue(qint32 index) const
    {
        const auto it = values.find(index);
        return it == values.end() ? QString() : it->second;
    }
};

// The character is part + 1 so that part 0 does not give a null character: part 4 becomes %
// followed by character 5. Parts 0 to 30 fill the codes 1 to 31; part 31 would give a blank, which
// is not read as a code.
QString code(int part)
{
    return QStringLiteral("%") + QChar(char16_t(part + 1));
}

// The entries numbered 0 are the lists' texts for no choice; a rule that names one as a style must
// not compile.
const std::vector<RuleListItem> kStyles{{"<Choose Name Style>", 0}, {"Standard", 2}, {"Last First", 7}};
const std::vector<RuleListItem> kTags{{"<All name tag types>", 0}, {"Name-Std", 3}, {"Name-Var", 4}};

} // namespace

class CompileTest : public ::testing::Test
{
  protected:
    // Every call sets up the same member again, so a reference from an earlier call sees the new
    // mode. A test that needs two independent engines creates its own.
    CRulesEngine& engine(qint32 mode)
    {
        m_engine.SetQuestions(&questions, nullptr);
        m_engine.Init(mode, kStyles, kTags);
        return m_engine;
    }
    AnsweringQuestions questions;

  private:
    CRulesEngine m_engine;
};

TEST_F(CompileTest, FieldTokensPerMode)
{
    struct Case {
        qint32 mode;
        const char* text;
        QString encoded;
    };
    // Token names are matched without regard to case and only within the mode's own set: [CITY]
    // stays as typed in mode 0 and [SURNAME] in mode 2. Variable tokens such as [V1] are left
    // alone here as well. The numbered details are consecutive: [CD1] is part 18 and [CD9] is part
    // 26.
    const Case cases[] = {
        {0, "[surname], [GivenName]", code(4) + ", " + code(2)},
        {0, "[PRIMARYSURNAME][PrimaryGiven]", code(10) + code(9)},
        {0, "[CITY] [V1] [other]", "[CITY] [V1] [other]"},
        {1, "[SY]-[EY]", code(11) + "-" + code(12)},
        {1, "[comment][TEMPLE]", code(10) + code(9)},
        {2, "[CD][CD1][CD9][cm][P1Output][p2sort][CREF]",
         code(0) + code(18) + code(26) + code(1) + code(13) + code(16) + code(2)},
        {2, "[SURNAME]", "[SURNAME]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine(c.mode).EncodeFieldTokens(QString::fromLatin1(c.text)), c.encoded) << c.text;
}

TEST_F(CompileTest, ExpandingTokens)
{
    CRulesEngine& e = engine(CRulesEngine::Names);
    const Parts parts{{{4, "Smith"}, {2, "John"}, {0, ""}}};
    struct Case {
        QString compiled;
        const char* expanded;
    };
    // A % is a token only together with a code character after it. In 100% followed by the code of
    // part 4, the first % is followed by another % and stays, and the second is replaced, giving
    // 100%Smith. Part 30 has no value here, so its token vanishes.
    const Case cases[] = {
        {"100%" + code(4), "100%Smith"},
        {"50%", "50%"},
        {"%%" + code(4) + "%", "%%Smith%"},
        {code(2) + " " + code(4), "John Smith"},
        {"[" + code(0) + "]", "[]"},
        {"% " + code(30), "% "},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(e.ExpandFieldTokens(parts, c.compiled), QString::fromLatin1(c.expanded));

    // Starts at a value that is no part, so the check for 30 proves that the call set it.
    // Positions count from 1: in a%b followed by the token, the % at 2 is passed over and the
    // token found at 4.
    qint32 part = -1;
    // Codes 1 to 31 follow the "%" of a token; a blank (32) does not.
    EXPECT_EQ(CRulesEngine::FindFieldToken(1, "a%b" + code(30) + "x", part), 4);
    EXPECT_EQ(part, 30);
    // The search starts behind the token's %, so its code character alone is not found and the
    // result is 0.
    EXPECT_EQ(CRulesEngine::FindFieldToken(5, "a%b" + code(30) + "x", part), 0);
    EXPECT_EQ(CRulesEngine::FindFieldToken(1, "%" + code(31), part), 0);
    EXPECT_EQ(CRulesEngine::FindFieldToken(1, QStringLiteral("abc%"), part), 0);
}

TEST_F(CompileTest, UserVariableTokens)
{
    struct Case {
        const char* text;
        qsizetype position;
        qsizetype length;
        int number;
        const char* prompt;
    };
    // The length includes both brackets: [v9: Your name ] is 16 characters long, and its prompt is
    // trimmed. Text after a second colon is dropped, and an empty prompt falls back to the
    // standard one. Only a single digit from 1 to 9 counts, so [V0], [Vx] and [V12] are passed
    // over and [V4] is found at 17.
    const Case cases[] = {
        {"[V1]", 1, 4, 1, "Value for [U1]"},
        {"x[v9: Your name ]y", 2, 16, 9, "Your name"},
        {"[V2:Town:ignored]", 1, 17, 2, "Town"},
        {"[V3:]", 1, 5, 3, "Value for [U3]"},
        {"[V0] [Vx] [V12] [V4]", 17, 4, 4, "Value for [U4]"},
        {"[V1", 0, 0, 0, ""},
        {"[Value]", 0, 0, 0, ""},
    };
    for (const Case& c : cases) {
        qsizetype length = 0;
        int number = 0;
        QString prompt;
        const qsizetype position =
            CRulesEngine::ParseUserVariable(1, QString::fromLatin1(c.text), length, number, prompt);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(position, c.position);
        // Position 0 means that no variable was found; the other results are then not checked.
        if (c.position) {
            EXPECT_EQ(length, c.length);
            EXPECT_EQ(number, c.number);
            EXPECT_EQ(prompt, QString::fromLatin1(c.prompt));
        }
    }
}

TEST_F(CompileTest, VariablesAskedOnceInOrderOfFirstUse)
{
    CRulesEngine& e = engine(CRulesEngine::Names);
    e.LoadRulesText(
        ruleText({{"If Surname", "equal to", quoted("[V1]")},
                  {"And If GivenName", "contains", quoted("[V2:Given name]")},
                  {"And If Title", "not equal to", quoted("[V1] [v1:Other prompt]")},
                  {"Change Title", "replace", quoted("[V3:Old]"), "with", quoted("[V4:New] [SURNAME]")},
                  {"And Change Suffix", "set to", quoted("[V2]-[V4]")}}));
    // A value set beforehand is only offered as the default; the question is still asked and its
    // answer replaces the value.
    e.SetUserVariableValue(2, QStringLiteral("preloaded"));
    questions.inputs = {QStringLiteral("Smith"), QStringLiteral("[SURNAME]"), QStringLiteral("Mr"),
                        QStringLiteral("Dr")};
    ASSERT_TRUE(e.Compile());
    // [V1] comes up again in the third filter with another prompt, but it is already answered, so
    // the first prompt stands and four questions are enough. Within an action the searched text is
    // handled before the replacement, hence Old before New.
    EXPECT_EQ(questions.prompts, QStringList({"Value for [U1]", "Given name", "Old", "New"}));
    EXPECT_EQ(questions.captions, QStringList({"Set User Variable 1", "Set User Variable 2",
                                               "Set User Variable 3", "Set User Variable 4"}));
    EXPECT_EQ(questions.defaults, QStringList({"", "preloaded", "", ""}));
    EXPECT_EQ(e.Filters()[0].Value, QStringLiteral("Smith"));
    // A token typed into an answer stays literal text.
    EXPECT_EQ(e.Filters()[1].Value, QStringLiteral("[SURNAME]"));
    EXPECT_EQ(e.Filters()[2].Value, QStringLiteral("Smith Smith"));
    EXPECT_EQ(e.Actions()[0].Value, QStringLiteral("Mr"));
    // [SURNAME] written in the rule itself is encoded as part 4, unlike the same text typed as an
    // answer.
    EXPECT_EQ(e.Actions()[0].ReplaceValue, "Dr " + code(4));
    EXPECT_EQ(e.Actions()[1].Value, QStringLiteral("[SURNAME]-Dr"));
    for (int n = 1; n <= 9; ++n)
        EXPECT_EQ(e.UserVariableSet(n), n <= 4) << n;

    // The next compile asks again, offering the answers given.
    questions.prompts.clear();
    // The recorded prompts and defaults add up over compiles, so they are emptied to see the
    // second one alone.
    questions.defaults.clear();
    questions.inputs = {QStringLiteral("Jones"), QStringLiteral("x"), QStringLiteral("y"),
                        QStringLiteral("z")};
    ASSERT_TRUE(e.Compile());
    EXPECT_EQ(questions.defaults, QStringList({"Smith", "[SURNAME]", "Mr", "Dr"}));
}

TEST_F(CompileTest, CancelStopsTheCompile)
{
    CRulesEngine& e = engine(CRulesEngine::Places);
    e.LoadRulesText(ruleText({{"If City", "equal to", quoted("[V1]")},
                              {"And If County", "equal to", quoted("[V2]")},
                              {"Change City", "set to", quoted("[V3]")}}));
    e.SetUserVariableValue(2, QStringLiteral("before"));
    // std::nullopt stands for a cancelled question. It comes second, so [V3] is never asked and
    // only two prompts are recorded.
    questions.inputs = {QStringLiteral("Leeds"), std::nullopt};
    try {
        e.Compile();
        FAIL() << "a cancelled question compiled";
    } catch (const ArbouError& error) {
        EXPECT_EQ(error.number(), -1);
        EXPECT_EQ(error.source(), QStringLiteral("UserVariables_Process"));
        EXPECT_EQ(error.description(), QStringLiteral("Canceled by User"));
    }
    EXPECT_EQ(questions.prompts.size(), 2);
    EXPECT_TRUE(e.UserVariableSet(1));
    // The cancelled variable also loses the value set before the compile, while the first one
    // keeps its answer.
    EXPECT_FALSE(e.UserVariableSet(2));
    EXPECT_EQ(e.UserVariableValue(2), QString());
    // Without anyone to ask, a variable counts as cancelled.
    CRulesEngine silent;
    silent.Init(CRulesEngine::Places);
    silent.LoadRulesText(ruleText({{"If City", "equal to", quoted("[V1]")}}));
    EXPECT_THROW(silent.Compile(), ArbouError);
}

// The program's own input box, driven as the user drives it: OK and Return
// take the answer typed over the offered one, Cancel (or Esc) stops the
// compile.
TEST(UserVariableInputBoxTest, OkAndReturnAnswerCancelStops)
{
    QtUserQuestions questions;
    struct Case {
        const char* how;
        bool answered;
    };
    for (const Case& c :
         {Case{"OK", true}, Case{"Return", true}, Case{"Cancel", false}, Case{"Esc", false}}) {
        SCOPED_TRACE(c.how);
        CRulesEngine e(&questions);
        e.Init(CRulesEngine::Names, kStyles, kTags);
        e.LoadRulesText(ruleText(
            {{"If Surname", "is empty", ""}, {"Change Surname", "set to", quoted("[V1:Married surname]")}}));
        e.SetUserVariableValue(1, QStringLiteral("Brandt"));
        QString caption, prompt, offered;
        const QString how = QString::fromLatin1(c.how);
        // Must be arranged before Compile(), which does not return until the box is closed. The
        // lambda writes to the locals above by reference, and they are checked after the compile
        // for all four ways of closing.
        WhenModal([&](QWidget* modal) {
            auto* box = qobject_cast<frmInputBox*>(modal);
            ASSERT_NE(box, nullptr);
            caption = box->windowTitle();
            prompt = box->Prompt();
            offered = box->Text1->text();
            SendText(box->Text1, QStringLiteral("Hartley"));
            if (how == QStringLiteral("OK"))
                box->cmdOK->click();
            else if (how == QStringLiteral("Return"))
                SendKey(box->Text1, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            else if (how == QStringLiteral("Cancel"))
                box->cmdCancel->click();
            else
                SendKey(box->Text1, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
        });
        if (c.answered) {
            EXPECT_NO_THROW(EXPECT_TRUE(e.Compile()) << e.ErrorMessage().toStdString());
            EXPECT_TRUE(e.UserVariableSet(1));
            EXPECT_EQ(e.UserVariableValue(1), QStringLiteral("Hartley"));
            EXPECT_EQ(e.Actions()[0].Value, QStringLiteral("Hartley"));
        } else {
            try {
                e.Compile();
                // ADD_FAILURE does not leave the test as FAIL would, so the checks below and the
                // remaining cases still run.
                ADD_FAILURE() << "a cancelled box compiled";
            } catch (const ArbouError& error) {
                EXPECT_EQ(error.source(), QStringLiteral("UserVariables_Process"));
                EXPECT_EQ(error.description(), QStringLiteral("Canceled by User"));
            }
            // Cancelling drops the offered Brandt too, not just the typed Hartley.
            EXPECT_FALSE(e.UserVariableSet(1));
            EXPECT_EQ(e.UserVariableValue(1), QString());
        }
        EXPECT_EQ(caption, QStringLiteral("Set User Variable 1"));
        EXPECT_EQ(prompt, QStringLiteral("Married surname"));
        EXPECT_EQ(offered, QStringLiteral("Brandt"));
    }
}

TEST_F(CompileTest, RememberedAnswersByMode)
{
    UserVariableStore store;
    // A names run answers variable 1.
    CRulesEngine& names = engine(CRulesEngine::Names);
    names.LoadRulesText(ruleText({{"If Surname", "equal to", quoted("[V1]")}}));
    // Preload() has to come before Compile() to supply the defaults, and Remember() after it to
    // store the answers given.
    RuleVariables::Preload(store, names);
    questions.inputs = {QStringLiteral("Smith")};
    ASSERT_TRUE(names.Compile());
    RuleVariables::Remember(store, names);
    EXPECT_EQ(store.ValueCount, 9);
    EXPECT_EQ(store.Mode, 0);
    // The index is the variable's number, so [V1] is kept at 1.
    EXPECT_EQ(store.Values[1], QStringLiteral("Smith"));

    struct Case {
        qint32 mode;
        bool forget;
        const char* offered;
    };
    // The order matters: the first two cases need the stored Smith, and Forget() empties the store
    // for good, so its case comes last.
    for (const Case& c : {Case{0, false, "Smith"}, Case{1, false, ""}, Case{0, true, ""}}) {
        if (c.forget)
            RuleVariables::Forget(store);
        // A new engine has no answers of its own, so an offered value can only come from
        // Preload().
        CRulesEngine next(&questions);
        next.Init(c.mode);
        next.LoadRulesText(ruleText({{c.mode == 0 ? "If Surname" : "If City", "equal to", quoted("[V1]")}}));
        RuleVariables::Preload(store, next);
        questions.defaults.clear();
        questions.inputs = {QStringLiteral("answer")};
        ASSERT_TRUE(next.Compile());
        EXPECT_EQ(questions.defaults, QStringList({QString::fromLatin1(c.offered)})) << c.mode << c.forget;
        // Working on a copy leaves the store in mode 0. Otherwise the last case would be offered
        // nothing because of the mode, and would no longer prove that Forget() works.
        if (c.mode == 1) {
            // A places run takes the store over; names are offered nothing.
            UserVariableStore copy = store;
            RuleVariables::Remember(copy, next);
            EXPECT_EQ(copy.Mode, 1);
        }
    }
}

TEST_F(CompileTest, MissingNamesFailTheCompile)
{
    struct Case {
        qint32 mode;
        QList<QStringList> lines;
        const char* message;
    };
    // With several unknown names the message is overwritten, so A gives way to B, and the valid
    // Standard after them does not clear it. Which fields a copy accepts depends on the target:
    // Reference is refused as a source for Memo.
    const Case cases[] = {
        {0,
         {{"If Name Style", "equal to", "Fancy"}, {"Change Title", "set to", quoted("x")}},
         "Style Fancy not found."},
        {0,
         {{"If Surname", "is empty", ""}, {"Change Tag Type", "set to", "Name-Married"}},
         "Tag type Name-Married not found."},
        // The last name not found is reported; a later one found keeps it.
        {0,
         {{"If Name Style", "equal to", "A"},
          {"And If Name Style", "equal to", "B"},
          {"And If Name Style", "equal to", "Standard"},
          {"Change Title", "set to", quoted("x")}},
         "Style B not found."},
        // Words of hand-made rule files that the catalogue lacks.
        {0,
         {{"If Surnme", "equal to", quoted("x")}, {"Change Title", "set to", quoted("x")}},
         "Field 'Surnme' not found."},
        {0,
         {{"If Surname", "equals", quoted("x")}, {"Change Title", "set to", quoted("x")}},
         "Operator 'equals' not found."},
        {2,
         {{"If Detail", "is empty", ""}, {"Change Exclude", "set excluded", ""}},
         "Field 'Exclude' not found."},
        {2,
         {{"If Detail", "is empty", ""}, {"Change Excluded", "set exclude", ""}},
         "Operator 'set exclude' not found."},
        {0,
         {{"If Surname", "is empty", ""}, {"Change SortSurname", "copy", "Surnam"}},
         "Source field 'Surnam' not found."},
        {1, {{"If City", "is empty", ""}, {"Change City", "copy", "Town"}}, "Source field 'Town' not found."},
        {2,
         {{"If Detail", "is empty", ""}, {"Change Memo", "copy", "Reference"}},
         "Source field 'Reference' not found."},
        // An operator of another field's set is no operator of this one.
        {0,
         {{"If Tag", "equal to", ""}, {"Change Title", "set to", quoted("x")}},
         "Operator 'equal to' not found."},
    };
    for (const Case& c : cases) {
        CRulesEngine& e = engine(c.mode);
        e.LoadRulesText(ruleText(c.lines));
        SCOPED_TRACE(c.message);
        // Such lines load and stay as written.
        EXPECT_EQ(e.RulesText(true), ruleText(c.lines));
        // An unknown name is an ordinary result, not an exception, so callers have to check the
        // return value and read ErrorMessage().
        EXPECT_FALSE(e.Compile());
        EXPECT_EQ(e.ErrorMessage(), QString::fromLatin1(c.message));
    }

    // Names found compile to their numbers; a compile that succeeds clears
    // the message.
    CRulesEngine& e = engine(CRulesEngine::Names);
    // Names are looked up without regard to case: last first finds Last First with the number 7,
    // and NAME-VAR finds 4.
    e.LoadRulesText(ruleText({{"If Name Style", "not equal to", "last first"},
                              {"And If Tag Type", "equal to", "NAME-VAR"},
                              {"Change SortSurname", "copy", "surname"},
                              {"And Change Tag Type", "set to", "Name-Std"},
                              {"And Change Name Style", "set to", "Standard"}}));
    ASSERT_TRUE(e.Compile()) << qPrintable(e.ErrorMessage());
    EXPECT_EQ(e.ErrorMessage(), QString());
    EXPECT_EQ(e.Filters()[0].ValueID, 7);
    EXPECT_EQ(e.Filters()[1].ValueID, 4);
    // For a copy, ValueID is the part index of the source field, here 4 for the surname, not a
    // number from the lists.
    EXPECT_EQ(e.Actions()[0].ValueID, 4);
    EXPECT_EQ(e.Actions()[1].ValueID, 3);
    EXPECT_EQ(e.Actions()[2].ValueID, 2);
    // The list's entry for none is not a style.
    e.Reset();
    e.LoadRulesText(ruleText({{"If Name Style", "equal to", "<Choose Name Style>"}}));
    EXPECT_FALSE(e.Compile());
}
