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
    {u"a.b", true, false, false, u"a\rb", u""},          // nor a carriage return
    {u"x$", true, false, false, u"x\n", u""},            // "$" only at the very end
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
    {u"x*", true, false, false, u"abc", u"0:|1:|2:|3:"}, // empty matches step on
    {u"a*", true, false, false, u"baab", u"0:|1:aa|3:|4:"},
    {u"(a)?\\1b", true, false, false, u"b", u"0:b"}, // unset group matches empty
    {u"b", true, false, false,
     u"a\xd800"
     u"b",
     u"2:b"},                                           // lone surrogate is no error
    {u"b", true, false, false, u"\U0001F600b", u"2:b"}, // positions in code units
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

namespace
{

// Matches with their groups, "~" for a group that took no part:
// "0:ab(b,~)|3:c(c,~)".
QString describeWithGroups(const RegExpMatches& matches)
{
    QStringList parts;
    for (const RegExpMatch& m : matches) {
        QString part = QString::number(m.FirstIndex) + QLatin1Char(':') + m.Value;
        if (!m.SubMatches.isEmpty()) {
            QStringList groups;
            for (const QString& g : m.SubMatches)
                groups << (g.isNull() ? QStringLiteral("~") : g);
            part += QLatin1Char('(') + groups.join(QLatin1Char(',')) + QLatin1Char(')');
        }
        parts << part;
    }
    return parts.join(QLatin1Char('|'));
}

struct JavaScriptCase {
    const char16_t* pattern;
    const char* flags; // "g", "i", "m" as JavaScript writes them
    const char16_t* text;
    const char16_t* expected;
};

// What JavaScript's RegExp.prototype.exec gives (every match for "g").
const JavaScriptCase kJavaScriptCases[] = {
    // a class escape beside a hyphen
    {u"[\\w-.]+", "g", u"a-b.c d", u"0:a-b.c|6:d"},
    {u"^[\\w-\\.]+@([\\w-]+\\.)+[\\w-]{2,4}$", "", u"john.doe@mail-x.example.org",
     u"0:john.doe@mail-x.example.org(example.)"},
    // The script engine's one departure: "]" first in a class is a literal
    // when another "]" closes it (the sentence-language marker pattern);
    // otherwise "[]" and "[^]" are JavaScript's empty and full classes.
    {u"\\[L=[^]]+\\]", "g", u"[L=ENGLISH][R=Principal] <[L]>", u"0:[L=ENGLISH]"},
    {u"[]a]+", "g", u"x]a]", u"1:]a]"},
    {u"a[^]b", "g", u"a]b a\nb", u"0:a]b|4:a\nb"},
    {u"a[]|b", "g", u"ab", u"1:b"},
    {u"([]x])(y)\\2", "", u"]yy", u"0:]yy(],y)"},
    // identity escapes
    {u"\\i\\y\\-\\k\\h\\e\\a\\z\\A\\K\\N\\Q\\E", "", u"iy-kheazAKNQE", u"0:iy-kheazAKNQE"},
    // \v is vertical tab only
    {u"\\v", "g",
     u"\xa"
     u"\xb",
     u"1:\xb"},
    {u"\\8\\9", "", u"89", u"0:89"},
    {u"\\1(a)?", "", u"\x1", u"0:(~)"},
    // no group: octal
    {u"\\1", "", u"\x1", u"0:\x1"},
    {u"(a)\\2\\18", "",
     u"a\x2"
     u"\x1"
     u"8",
     u"0:a\x2"
     u"\x1"
     u"8(a)"},
    {u"\\101\\400", "", u"A 0", u"0:A 0"},
    // \c alone is a backslash
    {u"\\c", "", u"\\c", u"0:\\c"},
    {u"\\c1\\cj", "", u"\\c1\xa", u"0:\\c1\xa"},
    {u"[\\c1\\c_\\c]+", "g",
     u"\x11"
     u"\x1f"
     u"\\c",
     u"0:\x11"
     u"\x1f"
     u"\\c"},
    // incomplete escapes stand for the letter
    {u"\\u{2}\\x4", "", u"uux4", u"0:uux4"},
    {u"a{0,70000}", "", u"aaa", u"0:aaa"},
    {u"a{2,70000}?", "", u"aaa", u"0:aa"},
    // braces that are no quantifier
    {u"a{,2}}]", "", u"a{,2}}]", u"0:a{,2}}]"},
    {u"[[:alpha:]]", "g", u"a:]", u"1::]"},
    {u"[\\p{L}]", "g", u"Lp", u"0:L|1:p"},
    {u"[\\d-z]+", "", u"5-z", u"0:5-z"},
    {u"[\\b\\B]", "g",
     u"\x8"
     u"B",
     u"0:\x8"
     u"|1:B"},
    // JavaScript's white space
    {u"\\s+", "g",
     u"a\xa0"
     u"\x1680"
     u"\x2000"
     u"\x200a"
     u"\x2028"
     u"\x2029"
     u"\x202f"
     u"\x205f"
     u"\x3000"
     u"\xfeff"
     u"\x9"
     u"\xb"
     u"b",
     u"1:\xa0"
     u"\x1680"
     u"\x2000"
     u"\x200a"
     u"\x2028"
     u"\x2029"
     u"\x202f"
     u"\x205f"
     u"\x3000"
     u"\xfeff"
     u"\x9"
     u"\xb"},
    {u"\\s", "g",
     u"\x85"
     u"\x180e"
     u"\x200b",
     u""},
    {u"\\S+", "g",
     u"a\xa0"
     u"b\x3000"
     u"c",
     u"0:a|2:b|4:c"},
    {u"\\w+|\\d", "g",
     u"caf\xe9"
     u" \x661",
     u"0:caf"},
    // line terminators
    {u".", "g",
     u"\xa"
     u"\xd"
     u"\x2028"
     u"\x2029"
     u"x",
     u"4:x"},
    {u"^x|x$", "g",
     u"x\xa"
     u"x\xa",
     u"0:x"},
    {u"^x", "gm",
     u"x\xd"
     u"x\x2028"
     u"x\x2029"
     u"x\xa"
     u"x",
     u"0:x|2:x|4:x|6:x|8:x"},
    {u"x$", "gm",
     u"x\xd"
     u"x\x2028"
     u"x\x2029"
     u"x\xa"
     u"x",
     u"0:x|2:x|4:x|6:x|8:x"},
    // after a final line feed
    {u"^", "gm", u"a\xa", u"0:|2:"},
    {u"$", "gm",
     u"a\xd"
     u"\xa",
     u"1:|2:|3:"},
    // case
    {u"k+", "gi", u"kK\x212a", u"0:kK"},
    {u"s+", "gi", u"sS\x17f", u"0:sS"},
    {u"\xdf", "gi",
     u"\xdf"
     u"\x1e9e"
     u"SS",
     u"0:\xdf"},
    {u"\xe5", "gi",
     u"\xe5"
     u"\xc5"
     u"\x212b",
     u"0:\xe5"
     u"|1:\xc5"},
    {u"\xb5", "gi",
     u"\xb5"
     u"\x3bc"
     u"\x39c",
     u"0:\xb5"
     u"|1:\x3bc"
     u"|2:\x39c"},
    {u"\x3c2", "gi",
     u"\x3c2"
     u"\x3c3"
     u"\x3a3",
     u"0:\x3c2"
     u"|1:\x3c3"
     u"|2:\x3a3"},
    {u"[\xe0"
     u"-\xff"
     u"]+",
     "gi",
     u"\xc0"
     u"\xff"
     u"\x178",
     u"0:\xc0"
     u"\xff"
     u"\x178"},
    {u"[^k\xe9"
     u"]",
     "gi",
     u"K\xc9"
     u"\x212a",
     u"2:\x212a"},
    {u"\\w+", "gi",
     u"\x17f"
     u"\x212a"
     u"K",
     u"2:K"},
    {u"[a-z]+", "gi",
     u"\x130"
     u"\x131"
     u"Az",
     u"2:Az"},
    // surrogates
    {u".", "g",
     u"\xd83d"
     u"\xde00",
     u"0:\xd83d"
     u"|1:\xde00"},
    {u"\\ud83d", "g",
     u"\xd83d"
     u"\xde00"
     u"\xd83d",
     u"0:\xd83d"
     u"|2:\xd83d"},
    {u"^.$", "",
     u"\xd83d"
     u"\xde00",
     u""},
    {u"", "g",
     u"\xd83d"
     u"\xde00",
     u"0:|1:|2:"},
    // captures start empty on each pass
    {u"(?:(a)|b)+", "", u"ab", u"0:ab(~)"},
    {u"((a)|(b))+", "", u"ab", u"0:ab(b,~,b)"},
    {u"(z)((a+)?(b+)?(c))*", "", u"zaacbbbcac", u"0:zaacbbbcac(z,ac,a,~,c)"},
    {u"(?:(a)|(b)(a)?)+", "", u"aba", u"0:aba(~,b,a)"},
    // a pass that matches the empty text is refused
    {u"(a|)?K", "", u"K", u"0:K(~)"},
    {u"(?:|a)*", "", u"aa", u"0:aa"},
    {u"(a?){0,2}", "", u"a", u"0:a(a)"},
    {u"(a*)+b", "i", u"AAb", u"0:AAb(AA)"},
    {u"(|a)+b", "", u"aab", u"0:aab(a)"},
    {u"(|a)+", "", u"b", u"0:()"},
    {u"(a|)\\S\\x02*b", "", u"ab", u"0:ab()"},
    // back-references
    {u"(a)\\1", "gi", u"aAAa", u"0:aA(a)|2:Aa(A)"},
    {u"\\1(a)", "", u"a", u"0:a(a)"},
    {u"(a)|\\1b", "", u"b", u"0:b(~)"},
    {u"(a\\1)+", "", u"aa", u"0:aa(a)"},
    // repeated lookahead
    {u"(?=(a))?a", "", u"a", u"0:a(~)"},
    {u"(?=(a)){1,2}a", "", u"a", u"0:a(a)"},
    {u"(?!a)*b", "", u"ab", u"1:b"},
};

} // namespace

TEST(RegExp, MatchesAsJavaScriptDoes)
{
    for (const JavaScriptCase& c : kJavaScriptCases) {
        const QString flags = QString::fromLatin1(c.flags);
        RegExp re;
        re.setPattern(QString::fromUtf16(c.pattern));
        re.setGlobal(flags.contains(QLatin1Char('g')));
        re.setIgnoreCase(flags.contains(QLatin1Char('i')));
        re.setMultiLine(flags.contains(QLatin1Char('m')));
        EXPECT_EQ(describeWithGroups(re.Execute(QString::fromUtf16(c.text))), QString::fromUtf16(c.expected))
            << "pattern /" << QString::fromUtf16(c.pattern).toStdString() << "/" << c.flags;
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
        // PCRE2's own syntax, which JavaScript refuses
        {"a++", 5018, "Unexpected quantifier"},
        {"a*+", 5018, "Unexpected quantifier"},
        {"(*FAIL)", 5018, "Unexpected quantifier"},
        {"(?i)abc", 5017, "Syntax error in regular expression"},
        {"(?s)", 5017, "Syntax error in regular expression"},
        {"(?>a)", 5017, "Syntax error in regular expression"},
        {"(?#x)", 5017, "Syntax error in regular expression"},
        {"(?1)", 5017, "Syntax error in regular expression"},
        {"(?<=a)b", 5017, "Syntax error in regular expression"},
        // JavaScript's other refusals
        {"{1}", 5018, "Unexpected quantifier"},
        {"a{2}{3}", 5018, "Unexpected quantifier"},
        {"^*", 5018, "Unexpected quantifier"},
        {"\\b+", 5018, "Unexpected quantifier"},
        {"a|?", 5018, "Unexpected quantifier"},
        {"[z-a]", 5017, "Syntax error in regular expression"},
        {"a)", 5017, "Syntax error in regular expression"},
        {"[\\", 5019, "Expected ']' in regular expression"},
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

TEST(RegExp, LongTextsMatch)
{
    QString alternating;
    for (int i = 0; i < 500000; ++i)
        alternating += QStringLiteral("ab");
    QString memo;
    while (memo.size() < 1000000)
        memo += QStringLiteral("Born 12 May 1850 in Springfield,\u00a0Ohio; died\r\n");

    const struct {
        const char* pattern;
        const QString& text;
        qsizetype length;
    } cases[] = {
        {"(a|b)+", alternating, alternating.size()},
        {"(?:\\w|\\s|[,;])+", memo, memo.size()},
        {"^(?:(\\w+)\\W*)*$", memo, memo.size()},
        {"a{0,70000}", QString(70005, QLatin1Char('a')), 70000},
        {"a{70001,}", QString(70005, QLatin1Char('a')), 70005},
    };
    for (const auto& c : cases) {
        RegExp re;
        re.setPattern(QString::fromLatin1(c.pattern));
        const RegExpMatches matches = re.Execute(c.text);
        ASSERT_EQ(matches.size(), 1) << c.pattern;
        EXPECT_EQ(matches[0].FirstIndex, 0) << c.pattern;
        EXPECT_EQ(matches[0].Length, c.length) << c.pattern;
    }

    RegExp spaces;
    spaces.setPattern(QStringLiteral("\\s+"));
    spaces.setGlobal(true);
    const QString collapsed = spaces.Replace(memo, QStringLiteral(" "));
    EXPECT_FALSE(collapsed.contains(QChar(0xa0)));
    EXPECT_FALSE(collapsed.contains(QLatin1Char('\n')));
}
