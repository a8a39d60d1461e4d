#include "core/CStrings.h"
#include "core/ArbouError.h"

#include <gtest/gtest.h>

#include <climits>

namespace
{

const CStrings& strings()
{
    static const CStrings instance;
    return instance;
}

QString q(const char16_t* text)
{
    return QString::fromUtf16(text);
}

QStringList emptySlots(int capacity)
{
    return QStringList(capacity);
}

// The first n slots of parts.
QStringList items(const QStringList& parts, int n)
{
    return parts.mid(0, n);
}

// A plain left-to-right replace of every match, as the reference.
QString naiveReplace(const QString& text, const QString& find, const QString& replacement)
{
    QString result;
    qsizetype pos = 0;
    for (;;) {
        const qsizetype found = text.indexOf(find, pos);
        if (found < 0)
            break;
        result += text.mid(pos, found - pos) + replacement;
        pos = found + find.size();
    }
    return result + text.mid(pos);
}

} // namespace

struct ReplaceCase {
    const char16_t* text;
    const char16_t* find;
    const char16_t* replacement;
    int start;
    int count;
    int compare;
    const char16_t* expected;
};

TEST(CStringsReplace, Cases)
{
    const ReplaceCase cases[] = {
        {u"aXbXc", u"X", u"-", 1, INT_MAX, 0, u"a-b-c"},
        {u"aXbXc", u"X", u"-", 1, 1, 0, u"a-bXc"},
        {u"aXbXc", u"X", u"-", 3, INT_MAX, 0, u"aXb-c"},
        {u"aXbXc", u"X", u"-", 0, INT_MAX, 0, u"a-b-c"},
        {u"Hello HELLO", u"hello", u"bye", 1, INT_MAX, 1, u"bye bye"},
        {u"Hello HELLO", u"hello", u"bye", 1, INT_MAX, 0, u"Hello HELLO"},
        {u"xAby", u"ab", u"--", 1, INT_MAX, 1, u"x--y"},
        {u"aaa", u"aa", u"b", 1, INT_MAX, 0, u"ba"},
        {u"aXbXc", u"", u"-", 1, INT_MAX, 0, u"aXbXc"},
        {u"", u"X", u"-", 1, INT_MAX, 0, u""},
        {u"aXbXc", u"X", u"-", 1, 0, 0, u"aXbXc"},
        {u"aXbXc", u"X", u"-", 1, -5, 0, u"aXbXc"},
        {u"aXbXc", u"X", u"-", 6, INT_MAX, 0, u"aXbXc"},
        {u"aXbXc", u"X", u"", 1, INT_MAX, 0, u"abc"},
        {u"aXbXc", u"X", u"<long>", 1, INT_MAX, 0, u"a<long>b<long>c"},
        {u"ŠxšX", u"š", u"s", 1, INT_MAX, 1, u"sxsX"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(strings().Replace(q(c.text), q(c.find), q(c.replacement), c.start, c.count, c.compare),
                  q(c.expected))
            << QString::fromUtf16(c.text).toStdString() << " find "
            << QString::fromUtf16(c.find).toStdString();
    }
}

// The reused buffer must give the same results whatever an earlier call left
// in it: short after long, long after short, growth mid-way.
TEST(CStringsReplace, BufferReuseMatchesPlainReplace)
{
    CStrings s;
    const QString big = QStringLiteral("ab,").repeated(500);
    const QString small = QStringLiteral("a,b");
    struct Step {
        QString text, find, repl;
    };
    const Step steps[] = {
        {small, ",", "<<<>>>"},
        {big, ",", "<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<"}, // grows beyond the first guess
        {small, ",", ""},
        {big, "ab", "X"},
        {big, "b,", "--"},
        {small, ",", "-----"},
        {big.repeated(3), ",", ";;"},
    };
    for (const auto& step : steps)
        EXPECT_EQ(s.Replace(step.text, step.find, step.repl), naiveReplace(step.text, step.find, step.repl));
}

TEST(CStringsReplace, EqualLengthDoesNotTouchInput)
{
    const QString text = QStringLiteral("a-b-c");
    const QString copy = text;
    EXPECT_EQ(strings().Replace(text, "-", "+"), QStringLiteral("a+b+c"));
    EXPECT_EQ(text, copy);
}

TEST(CStringsSplit, Split)
{
    QStringList parts = emptySlots(8);
    EXPECT_EQ(strings().Split("a,,b,", parts, ",", -1, true), 3);
    EXPECT_EQ(items(parts, 4), QStringList({"a", "", "b", ""}));
    EXPECT_EQ(strings().Split("", parts, ",", -1, true), 0);
    EXPECT_EQ(strings().Split(",a", parts, ",", -1, true), 2);
    EXPECT_EQ(items(parts, 2), QStringList({"", "a"}));
    EXPECT_EQ(strings().Split("a,b,c", parts, ",", 2, true), 2);
    EXPECT_EQ(items(parts, 3), QStringList({"a", "b", ""}));
    EXPECT_EQ(strings().Split("abc", parts, "", -1, true), 0);
    EXPECT_EQ(strings().Split("a||b|c", parts, "||", -1, true), 2);
    EXPECT_EQ(items(parts, 2), QStringList({"a", "b|c"}));
}

TEST(CStringsSplit, EraseFirstFalseKeepsOldSlots)
{
    QStringList parts = {"old0", "old1", "old2"};
    EXPECT_EQ(strings().Split("x", parts, ",", -1, false), 1);
    EXPECT_EQ(parts, QStringList({"x", "old1", "old2"}));
    EXPECT_EQ(strings().Split("x", parts, ",", -1, true), 1);
    EXPECT_EQ(parts, QStringList({"x", "", ""}));
}

TEST(CStringsSplit, MaxCountBeyondCapacityRaisesSubscriptError)
{
    QStringList parts = emptySlots(2);
    EXPECT_EQ(strings().Split("a,b", parts, ",", 5, true), 2); // fits: no error
    try {
        strings().Split("a,b,c", parts, ",", 5, true);
        FAIL() << "no error";
    } catch (const ArbouError& e) {
        EXPECT_EQ(e.number(), 9);
    }
}

TEST(CStringsSplit, Variants)
{
    QStringList parts = emptySlots(4);
    EXPECT_EQ(strings().SplitRemainder("a,b,c", parts, ",", 2), 2);
    EXPECT_EQ(items(parts, 2), QStringList({"a", "b,c"}));
    EXPECT_EQ(strings().SplitRemainder("a,,b,c", parts, ",", 2), 2);
    EXPECT_EQ(items(parts, 2), QStringList({"a", ",b,c"}));
    EXPECT_EQ(strings().SplitRemainder("a", parts, ",", 3), 1);
    EXPECT_EQ(parts, QStringList({"a", "", "", ""}));

    EXPECT_EQ(strings().SplitEscaped("a\\,b,c", parts, ",", -1), 2);
    EXPECT_EQ(items(parts, 2), QStringList({"a\\,b", "c"}));
    EXPECT_EQ(strings().SplitEscaped("x\\||y||z", parts, "||", -1), 2);
    EXPECT_EQ(items(parts, 2), QStringList({"x\\||y", "z"}));
    EXPECT_EQ(strings().SplitEscaped("a,b\\,c,d", parts, ",", 2), 2);
    EXPECT_EQ(items(parts, 2), QStringList({"a", "b\\,c,d"}));

    EXPECT_EQ(strings().SplitTrimmed(" a , b ", parts, ",", -1), 2);
    EXPECT_EQ(parts, QStringList({"a", "b", "", ""}));
}

TEST(CStringsSplit, SplitOnAny)
{
    QStringList parts = {"stale"};
    EXPECT_EQ(strings().SplitOnAny("a, b;;c", parts, ", ;", false), 3);
    EXPECT_EQ(parts, QStringList({"a", "b", "c"}));
    EXPECT_EQ(strings().SplitOnAny("a, b;;c", parts, ", ;", true), 5);
    EXPECT_EQ(parts, QStringList({"a", "", "b", "", "c"}));
    EXPECT_EQ(strings().SplitOnAny("a,b;;c", parts, ",;", true), 4);
    EXPECT_EQ(parts, QStringList({"a", "b", "", "c"}));
    EXPECT_EQ(strings().SplitOnAny("", parts, ",", false), 0);
    EXPECT_TRUE(parts.isEmpty());
    EXPECT_EQ(strings().SplitOnAny("", parts, ",", true), 1);
    EXPECT_EQ(parts, QStringList({""}));
    EXPECT_EQ(strings().SplitOnAny(",a,", parts, ",", true), 3);
}

TEST(CStringsCase, FixedPairsAndOneToOne)
{
    EXPECT_EQ(strings().LowerCase(q(u"ŠŒŽŸ")), q(u"šœžÿ"));
    EXPECT_EQ(strings().UpperCase(q(u"ÿšœž")), q(u"ŸŠŒŽ"));
    EXPECT_EQ(strings().UpperCase(q(u"straße")), q(u"STRAßE")); // no expansion to "SS"
    // The code page has no capital of these: they stay as they are.
    EXPECT_EQ(strings().UpperCase(q(u"µƒ")), q(u"µƒ"));
    EXPECT_EQ(strings().LowerCase(q(u"ÀÉÎ Abc")), q(u"àéî abc"));
    // Every code unit maps to exactly one code unit, surrogates untouched.
    const QString pair = q(u"\U0001F600");
    EXPECT_EQ(strings().LowerCase(pair), pair);
}

TEST(CStringsSmall, TextMembers)
{
    QString withControls;
    for (char16_t c : {u'a', u'\t', u'\r', u'\n', u' ', u'\u00e9', u'\uffff', u'\u001f'})
        withControls += QChar(c);
    EXPECT_EQ(strings().RemoveControlChars(withControls, 31), q(u"a \u00e9\uffff"));
    EXPECT_EQ(strings().RemoveControlChars("abc", 31), QStringLiteral("abc"));

    EXPECT_EQ(strings().CollapseSpaces("  a   b  "), QStringLiteral("a b"));
    EXPECT_EQ(strings().CollapseSpaces("a\t\tb"), QStringLiteral("a\t\tb"));
    EXPECT_EQ(strings().CollapseSpaces("   "), QString());

    QString list;
    strings().AppendDelimited(list, "a", ", ");
    EXPECT_EQ(list, QStringLiteral("a"));
    strings().AppendDelimited(list, "", ", ");
    EXPECT_EQ(list, QStringLiteral("a"));
    strings().AppendDelimited(list, "b", ", ");
    EXPECT_EQ(list, QStringLiteral("a, b"));

    EXPECT_EQ(strings().WrapIfNotEmpty("(", "x", ")"), QStringLiteral("(x)"));
    EXPECT_EQ(strings().WrapIfNotEmpty("(", "", ")"), QString());

    EXPECT_TRUE(strings().BinaryEqual("aB", "aB"));
    EXPECT_FALSE(strings().BinaryEqual("aB", "ab"));
    EXPECT_FALSE(strings().BinaryEqual("a", "a "));

    EXPECT_EQ(strings().PadEnd("ab", 4), QStringLiteral("ab  "));
    EXPECT_EQ(strings().PadStart("ab", 4), QStringLiteral("  ab"));
    EXPECT_EQ(strings().PadEnd("abcde", 4), QStringLiteral("abcde"));
}

TEST(CStringsSmall, PopField)
{
    struct Case {
        QString text, delimiter, field, rest;
    };
    const Case cases[] = {
        {" a , b", ",", "a", " b"}, {",b", ",", "", "b"},           {" whole ", ",", " whole ", ""},
        {"a,b", "", "", "a,b"},     {"a||b||c", "||", "a", "b||c"},
    };
    for (const auto& c : cases) {
        QString text = c.text;
        EXPECT_EQ(strings().PopField(text, c.delimiter), c.field) << c.text.toStdString();
        EXPECT_EQ(text, c.rest) << c.text.toStdString();
    }
}

TEST(CStringsList, DoubleBarLists)
{
    EXPECT_EQ(strings().GetListItem("||b", 0), QString());
    EXPECT_EQ(strings().GetListItem("||b", 1), QStringLiteral("b"));
    EXPECT_EQ(strings().GetListItem("a||||b", 1), QString());
    EXPECT_EQ(strings().GetListItem("a||||b", 2), QStringLiteral("b"));
    EXPECT_EQ(strings().GetListItem("a||b", 5), QString());
    EXPECT_EQ(strings().GetListItem("a||b", -1), QString());

    EXPECT_EQ(strings().FindListItem("One||Two||three", "THREE", -1), 2);
    EXPECT_EQ(strings().FindListItem("One||Two", "four", -1), -1);
    EXPECT_EQ(strings().FindListItem("||x", "", 7), 0);
    EXPECT_EQ(strings().FindListItem("", "", 7), 7);

    EXPECT_EQ(strings().ListItemIndex("a||B||c", "b"), 1);
    EXPECT_EQ(strings().ListItemIndex("a||B||c", "zz"), 0);
    EXPECT_EQ(strings().ListItemPosition("a||B||c", "C"), 2);
    EXPECT_EQ(strings().ListItemPosition("a||B||c", "zz"), 0);

    // Only the first 129 items count for ListItemIndex.
    QStringList many;
    for (int i = 0; i < 140; ++i)
        many << QString::number(i);
    const QString longList = many.join("||");
    EXPECT_EQ(strings().ListItemIndex(longList, "128"), 128);
    EXPECT_EQ(strings().ListItemIndex(longList, "129"), 0);
    EXPECT_EQ(strings().ListItemPosition(longList, "139"), 139);
}

TEST(CStringsList, IndexOfString)
{
    const QStringList items = {"a", "B", "b"};
    EXPECT_EQ(strings().IndexOfString(items, 3, "b"), 2);
    EXPECT_EQ(strings().IndexOfString(items, 2, "b"), -1);
    EXPECT_EQ(strings().IndexOfString(items, 3, "a"), 0);
    EXPECT_THROW(strings().IndexOfString(items, 4, "x"), ArbouError);
}
