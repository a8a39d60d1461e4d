#include "core/RegExp.h"
#include "core/ArbouError.h"

#include <gtest/gtest.h>

namespace
{

// "position:value" of every match, joined by "|".
QString describe(const RegExpMatches& matches)
{
    QStringList parts;
    for (const RegExpMatch& m : matches) {
        EXPECT_EQ(m.Length, m.Value.size());
        parts << QString::number(m.FirstIndex) + QLatin1Char(':') + m.Value;
    }
    return parts.join(QLatin1Char('|'));
}

struct ExecuteCase {
    const char16_t* pattern;
    bool global;
    bool ignoreCase;
    bool multiLine;
    const char16_t* text;
    const char16_t* expected;
};

const ExecuteCase kExecuteCases[] = {
    {u"a.b", true, false, false, u"a\nb axb", u"4:axb"}, // "." skips only a line feed
    {u"a.b", true, false, false, u"a\rb", u"0:a\rb"},
    {u"x$", true, false, false, u"x\n", u""}, // "$" only at the very end
    {u"x$", true, false, false, u"yx", u"1:x"},
    {u"x$", true, false, true, u"x\ny", u"0:x"}, // multi-line: before a line feed too
    {u"^b", true, false, false, u"a\nb", u""},
    {u"^b", true, false, true, u"a\nb", u"2:b"},
    {u"\\w+", true, false, false, u"caf\u00e9 au", u"0:caf|5:au"}, // ASCII \w
    {u"\\d", true, false, false, u"\u0661 2", u"2:2"},             // ASCII \d
    {u"\\bcat\\b", true, false, false, u"concatenate cat", u"12:cat"},
    {u"\\x41\\u00e9", true, false, false, u"xA\u00e9", u"1:A\u00e9"},
    {u"[\\xc0-\\xff]+", true, false, false, u"a\u00c9\u00e9b", u"1:\u00c9\u00e9"},
    {u"Cat", true, false, false, u"cat", u""},
    {u"CAT", true, true, false, u"Cat cat", u"0:Cat|4:cat"},
    {u"\u00c9", true, true, false, u"caf\u00e9", u"3:\u00e9"}, // case folds beyond ASCII
    {u"a", false, false, false, u"aaa", u"0:a"},
    // A "]" first in a class is a literal, as the script engine reads it:
    // the sentence-language marker pattern.
    {u"\\[L=[^]]+\\]", true, false, false, u"[L=ENGLISH][R=Principal] <[L]>", u"0:[L=ENGLISH]"},
    {u"[]a]+", true, false, false, u"x]a]", u"1:]a]"},
    {u"x*", true, false, false, u"abc", u"0:|1:|2:|3:"}, // empty matches step on
    {u"a*", true, false, false, u"baab", u"0:|1:aa|3:|4:"},
    {u"(a)?\\1b", true, false, false, u"b", u"0:b"}, // unset group matches empty
    {u"b", true, false, false,
     u"a\xd800"
     u"b",
     u"2:b"},                                           // lone surrogate is no error
    {u"b", true, false, false, u"\U0001F600b", u"2:b"}, // positions in code units
    {u"", true, false, false, u"\U0001F600", u"0:|2:"}, // a pair is never split
};

} // namespace

TEST(RegExp, ExecuteTable)
{
    for (const ExecuteCase& c : kExecuteCases) {
        RegExp re;
        re.setPattern(QString::fromUtf16(c.pattern));
        re.setGlobal(c.global);
        re.setIgnoreCase(c.ignoreCase);
        re.setMultiLine(c.multiLine);
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(describe(re.Execute(text)), QString::fromUtf16(c.expected))
            << "pattern " << QString::fromUtf16(c.pattern).toStdString();
        EXPECT_EQ(re.Test(text), !re.Execute(text).isEmpty());
    }
}

TEST(RegExp, SubMatchesKeepUnsetGroupsApart)
{
    RegExp re;
    re.setPattern(QStringLiteral("(a)|(b)()"));
    const RegExpMatches matches = re.Execute(QStringLiteral("b"));
    ASSERT_EQ(matches.size(), 1);
    ASSERT_EQ(matches[0].SubMatches.size(), 3);
    EXPECT_TRUE(matches[0].SubMatches[0].isNull());
    EXPECT_EQ(matches[0].SubMatches[1], QStringLiteral("b"));
    EXPECT_TRUE(matches[0].SubMatches[2].isEmpty());
    EXPECT_FALSE(matches[0].SubMatches[2].isNull());
}

TEST(RegExp, ChangedSettingsTakeEffectAfterUse)
{
    RegExp re;
    re.setPattern(QStringLiteral("^cat$"));
    EXPECT_FALSE(re.Test(QStringLiteral("CAT")));
    re.setIgnoreCase(true);
    EXPECT_TRUE(re.Test(QStringLiteral("CAT")));
    EXPECT_FALSE(re.Test(QStringLiteral("x\nCAT")));
    re.setMultiLine(true);
    EXPECT_TRUE(re.Test(QStringLiteral("x\nCAT")));
    re.setPattern(QStringLiteral("dog"));
    EXPECT_FALSE(re.Test(QStringLiteral("CAT")));
    EXPECT_TRUE(re.Test(QStringLiteral("DOG")));
}

namespace
{

struct ReplaceCase {
    const char16_t* pattern;
    bool global;
    const char16_t* text;
    const char16_t* replacement;
    const char16_t* expected;
};

const ReplaceCase kReplaceCases[] = {
    {u"(\\w+) (\\w+)", false, u"John Smith", u"$2, $1", u"Smith, John"},
    {u"o", true, u"foo", u"[$&]", u"f[o][o]"},
    {u"o", false, u"foo", u"0", u"f0o"},
    {u"b", false, u"abc", u"$`|$'", u"aa|cc"},
    {u"b", false, u"abc", u"$$", u"a$c"},
    {u"b", false, u"abc", u"$x$", u"a$x$c"}, // unknown codes stay literal
    {u"(a)", false, u"a", u"$12", u"a2"},    // no group 12: group 1, then "2"
    {u"(a)", false, u"a", u"$01", u"a"},
    {u"(a)", false, u"a", u"$0$2", u"$0$2"}, // no group 0 or 2
    {u"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)(l)", false, u"abcdefghijkl", u"$12-$1", u"l-a"},
    {u"(x)?b", false, u"b", u"[$1]", u"[]"}, // unset group gives ""
    {u"x*", true, u"abc", u"-", u"-a-b-c-"},
    {u"a*", true, u"baab", u"-", u"-b--b-"},
    {u"$", true, u"ab\n", u"!", u"ab\n!"},
    {u"z", true, u"abc", u"-", u"abc"},
};

} // namespace

TEST(RegExp, ReplaceTable)
{
    for (const ReplaceCase& c : kReplaceCases) {
        RegExp re;
        re.setPattern(QString::fromUtf16(c.pattern));
        re.setGlobal(c.global);
        EXPECT_EQ(re.Replace(QString::fromUtf16(c.text), QString::fromUtf16(c.replacement)),
                  QString::fromUtf16(c.expected))
            << "pattern " << QString::fromUtf16(c.pattern).toStdString() << " replacement "
            << QString::fromUtf16(c.replacement).toStdString();
    }
}

TEST(RegExp, BadPatternsRaiseAtFirstUse)
{
    const struct {
        const char* pattern;
        int number;
        const char* description;
    } cases[] = {
        {"(a", 5017, "Syntax error in regular expression"},
        {"a\\", 5017, "Syntax error in regular expression"},
        {"(?<", 5017, "Syntax error in regular expression"},
        {"*a", 5018, "Unexpected quantifier"},
        {"a**", 5018, "Unexpected quantifier"},
        {"a{3,2}", 5018, "Unexpected quantifier"},
        {"[a", 5019, "Expected ']' in regular expression"},
    };
    for (const auto& c : cases) {
        RegExp re;
        re.setPattern(QString::fromLatin1(c.pattern)); // raises nothing yet
        for (int call = 0; call < 3; ++call) {
            try {
                if (call == 0)
                    re.Test(QStringLiteral("a"));
                else if (call == 1)
                    re.Execute(QStringLiteral("a"));
                else
                    re.Replace(QStringLiteral("a"), QStringLiteral("b"));
                ADD_FAILURE() << c.pattern << " compiled";
            } catch (const ArbouError& e) {
                EXPECT_EQ(e.number(), c.number) << c.pattern;
                EXPECT_EQ(e.source(), QStringLiteral("RegExp"));
                EXPECT_EQ(e.description(), QString::fromLatin1(c.description)) << c.pattern;
            }
        }
    }
}
