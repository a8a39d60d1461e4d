#include "core/FindAndReplace.h"
#include "core/ArbouError.h"

#include <gtest/gtest.h>

TEST(FindAndReplace, EscapesTheFourteenMetaCharactersOnly)
{
    EXPECT_EQ(FindAndReplace::EscapePattern(QStringLiteral("\\^$*+?.()|{}[]")),
              QStringLiteral("\\\\\\^\\$\\*\\+\\?\\.\\(\\)\\|\\{\\}\\[\\]"));
    EXPECT_EQ(FindAndReplace::EscapePattern(QStringLiteral("a-b/c d")), QStringLiteral("a-b/c d"));
}

TEST(FindAndReplace, IsMatchTable)
{
    const struct {
        const char* pattern;
        bool useRegExp;
        bool wholeWord;
        bool matchCase;
        const char* text;
        bool expected;
    } cases[] = {
        {"a.b", false, false, true, "a.b", true},
        {"a.b", false, false, true, "axb", false},
        {"a.b", true, false, true, "axb", true},
        {"1+1", false, false, true, "1+1=2", true},
        {"c:\\x", false, false, true, "path c:\\x", true},
        {"[a]", false, false, true, "x[a]", true},
        {"$", false, false, true, "cost $5", true},
        {"cat", false, true, true, "the cat sat", true},
        {"cat", false, true, true, "concatenate", false},
        {"cat", true, true, true, "concatenate", true}, // whole word means nothing for a regular expression
        {"Cat", false, false, true, "cat", false},
        {"Cat", false, false, false, "cat", true},
        {"CAT", false, true, false, "the cat sat", true},
    };
    for (const auto& c : cases) {
        FindAndReplace f;
        f.setPattern(QString::fromLatin1(c.pattern));
        f.setUseRegExp(c.useRegExp);
        f.setWholeWord(c.wholeWord);
        f.setMatchCase(c.matchCase);
        EXPECT_EQ(f.IsMatch(QString::fromLatin1(c.text)), c.expected) << c.pattern << " in " << c.text;
    }
}

TEST(FindAndReplace, SettingsInAnyOrderGiveTheSameEffectivePattern)
{
    FindAndReplace before;
    before.setWholeWord(true);
    before.setPattern(QStringLiteral("a.b"));
    FindAndReplace after;
    after.setPattern(QStringLiteral("a.b"));
    after.setWholeWord(true);
    EXPECT_EQ(before.EffectivePattern(), QStringLiteral("\\ba\\.b\\b"));
    EXPECT_EQ(after.EffectivePattern(), before.EffectivePattern());
    EXPECT_EQ(after.Pattern(), QStringLiteral("a.b"));

    after.setUseRegExp(true);
    EXPECT_EQ(after.EffectivePattern(), QStringLiteral("a.b"));
    after.setUseRegExp(false);
    EXPECT_EQ(after.EffectivePattern(), before.EffectivePattern());
}

TEST(FindAndReplace, NewObjectMatchesCase)
{
    FindAndReplace f;
    EXPECT_TRUE(f.MatchCase());
    EXPECT_FALSE(f.UseRegExp());
    EXPECT_FALSE(f.WholeWord());
    EXPECT_EQ(f.Pattern(), QString());
    EXPECT_EQ(f.FindAll(QStringLiteral("ab")).size(), 3); // the empty pattern matches everywhere
}

TEST(FindAndReplace, FindFirstAndFindAll)
{
    FindAndReplace f;
    f.setPattern(QStringLiteral("ab"));
    const QString text = QStringLiteral("ab xab ab");
    const RegExpMatches first = f.FindFirst(text);
    ASSERT_EQ(first.size(), 1);
    EXPECT_EQ(first[0].FirstIndex, 0);
    const RegExpMatches all = f.FindAll(text);
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all[1].FirstIndex, 4);
    EXPECT_EQ(all[2].FirstIndex, 7);
    EXPECT_EQ(all[2].Value, QStringLiteral("ab"));
    // FindFirst after FindAll is back to one match.
    EXPECT_EQ(f.FindFirst(text).size(), 1);
}

TEST(FindAndReplace, ReplacementCodesApply)
{
    FindAndReplace f;
    f.setUseRegExp(true);
    f.setPattern(QStringLiteral("(\\w+)@(\\w+)"));
    EXPECT_EQ(f.ReplaceAll(QStringLiteral("a@b c@d"), QStringLiteral("$2 at $1")),
              QStringLiteral("b at a d at c"));
    EXPECT_EQ(f.ReplaceFirst(QStringLiteral("a@b c@d"), QStringLiteral("<$&>")), QStringLiteral("<a@b> c@d"));

    // Plain text too: the replacement goes to the engine unchanged.
    FindAndReplace plain;
    plain.setPattern(QStringLiteral("x.y"));
    plain.setMatchCase(false);
    EXPECT_EQ(plain.ReplaceAll(QStringLiteral("X.Y xzy x.y"), QStringLiteral("[$&]$$")),
              QStringLiteral("[X.Y]$ xzy [x.y]$"));
}

TEST(FindAndReplace, BadPatternNamesThePatternAsSet)
{
    const struct {
        const char* pattern;
        int number;
    } cases[] = {{"(a", 5017}, {"*a", 5018}, {"[a", 5019}, {"a++", 5018}, {"(?i)a", 5017}};
    for (const auto& c : cases) {
        FindAndReplace f;
        f.setUseRegExp(true);
        f.setPattern(QString::fromLatin1(c.pattern));
        try {
            f.IsMatch(QStringLiteral("a"));
            ADD_FAILURE() << c.pattern << " compiled";
        } catch (const ArbouError& e) {
            EXPECT_EQ(e.number(), c.number);
            EXPECT_EQ(e.source(), QStringLiteral("RegExp"));
            EXPECT_EQ(e.description(), QStringLiteral("Invalid Pattern: ") + QString::fromLatin1(c.pattern));
        }
    }
}

TEST(FindAndReplace, OtherFailuresKeepTheEngineDescription)
{
    // Catastrophic backtracking runs into the engine's match limit.
    FindAndReplace f;
    f.setUseRegExp(true);
    f.setPattern(QStringLiteral("(a+)+$"));
    try {
        f.IsMatch(QString(40, QLatin1Char('a')) + QLatin1Char('b'));
        ADD_FAILURE() << "matched";
    } catch (const ArbouError& e) {
        EXPECT_EQ(e.number(), 5020);
        EXPECT_FALSE(e.description().startsWith(QStringLiteral("Invalid Pattern")));
        EXPECT_FALSE(e.description().isEmpty());
    }
}
