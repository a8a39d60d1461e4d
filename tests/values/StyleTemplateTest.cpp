/*
 * Checks how style templates become tokens: a text with [fields] and <groups> is compiled into a
 * flat store, each template closed by a token of kind 2. Most tests compare the store as the
 * strings that describe() makes, so a wrong kind, text, link or order fails the same comparison.
 * Further tests work on compiled tokens, resolving field names to part numbers, joining common
 * patterns, and inserting or deleting tokens. Links are positions in the store, so they have to
 * follow when tokens move.
 */
#include "values/StyleTemplate.h"

#include "core/ArbouError.h"

#include <gtest/gtest.h>

namespace
{

// Tokens as "kind'text'" with "@link" when the link is not 0.
QStringList describe(const StyleTemplate& store, qint32 from = 0)
{
    QStringList out;
    for (qint32 i = from; i < store.Count(); ++i) {
        const StyleToken& t = store.Token(i);
        QString s = QString::number(t.kind) + u'\'' + t.text + u'\'';
        if (t.link != 0)
            s += u'@' + QString::number(t.link);
        out << s;
    }
    return out;
}

QStringList compiled(const QString& text, bool nameTemplate)
{
    StyleTemplate store;
    store.SetNameTemplate(nameTemplate);
    store.CompileTemplate(text);
    return describe(store);
}

struct CompileCase {
    const char* text;
    bool nameTemplate;
    QStringList tokens;
};

} // namespace

TEST(StyleTemplateTest, TokenizerGroupAndLiteralRules)
{
    // Kinds here: 1 literal, 3 and 4 the group's start and end, 5 a field outside a group, 6 a
    // field and 7 some of the literals inside one. A link names the position after the group's end
    // token: in "<[City]>" the field at 1 is closed at 2 and links to 3. A group left open gives
    // -1.
    const CompileCase cases[] = {
        {"", false, {"2''"}},
        {"a>b", false, {"1'ab'", "2''"}},
        {"x <[City]>", false, {"1'x'", "3''", "6'City'@4", "4''", "2''"}},
        {"x  <[City]>", false, {"1'x '", "3''", "6'City'@4", "4''", "2''"}},
        {"<in [City]>", false, {"3''", "7' in '", "6'City'@4", "4''", "2''"}},
        {"<, [County]>", false, {"3''", "7', '", "6'County'@4", "4''", "2''"}},
        {"<[City]>", false, {"3''", "6'City'@3", "4''", "2''"}},
        {"[A|B]", false, {"5'AB'", "2''"}},
        {"abc]", false, {"5'abc'", "2''"}},
        {"[ Given ]", false, {"5' Given '", "2''"}},
        {"[]", false, {"2''"}},
        {"]x[", false, {"1'x'", "2''"}},
        {"[City] (UK)", false, {"5'City'", "1' (UK)'", "2''"}},
        {"([Title])", true, {"1'('", "5'Title'", "1')'", "2''"}},
        {"<([Title])>", true, {"3''", "1'('", "6'Title'@5", "1')'", "4''", "2''"}},
        {"<[City], ", false, {"3''", "6'City'@-1", "1', '", "2''"}},
        {"<a<[City]>", false, {"3''", "1'a'", "3''", "6'City'@5", "4''", "2''"}},
        {"[Title] [GivenName] [Surname] [Suffix]",
         true,
         {"5'Title'", "1' '", "5'GivenName'", "1' '", "5'Surname'", "1' '", "5'Suffix'", "2''"}},
        {"<[City], ><[County], ><[State]>",
         false,
         {"3''", "6'City'@4", "7', '", "4''", "3''", "6'County'@8", "7', '", "4''", "3''", "6'State'@11",
          "4''", "2''"}},
    };
    for (const CompileCase& c : cases)
        EXPECT_EQ(compiled(QString::fromLatin1(c.text), c.nameTemplate), c.tokens) << c.text;
}

TEST(StyleTemplateTest, TemplatesFollowEachOtherAndLinksAreStorePositions)
{
    StyleTemplate store;
    store.CompileTemplate(QStringLiteral("[A]"));
    store.CompileTemplate(QStringLiteral("<[City]>"));
    // The second template starts at 2, so its City sits at 3 and links to 5, where the same text
    // alone in a store links to 3.
    EXPECT_EQ(describe(store), (QStringList{"5'A'", "2''", "3''", "6'City'@5", "4''", "2''"}));
    EXPECT_EQ(store.FindTemplateEnd(0), 2);
    EXPECT_EQ(store.FindTemplateEnd(2), 6);
}

TEST(StyleTemplateTest, FullStoreStoresWhatFitsThenFails)
{
    StyleTemplate store;
    // One place is left free. "[A]" needs two tokens, its field and the end token, so the first
    // fits and the second fails.
    for (int i = 0; i < StyleTemplate::kTokenLimit - 1; ++i)
        store.AddToken(StyleTemplate::Literal, QString());
    try {
        store.CompileTemplate(QStringLiteral("[A]"));
        FAIL() << "no error";
    } catch (const ArbouError& e) {
        EXPECT_EQ(e.number(), -1);
        EXPECT_EQ(e.source(), QStringLiteral("Tokens_Add"));
        EXPECT_EQ(e.description(), QStringLiteral("Token limit exceeded 4095"));
    }
    // Nothing is taken back after the error: the field stays as the last token, without an end
    // token behind it.
    EXPECT_EQ(store.Count(), StyleTemplate::kTokenLimit);
    EXPECT_EQ(store.Token(StyleTemplate::kTokenLimit - 1).text, QStringLiteral("A"));
}

TEST(StyleTemplateTest, ProjectFieldNamesResolveInRuleOrder)
{
    // The style's own names come first, then "L<n>", then the place names.
    const QStringList names{"TITLE", "CITY", "L0", "IGNORED"};
    // Only the first nameCount names count: "City" is 1 with three names but falls back to place
    // part 2 with one. "L<n>" gives n - 1, so "L3" is 2, unless a listed name such as "L0" matches
    // first. Case is ignored; a leading blank is not.
    const struct {
        const char* field;
        qint32 nameCount;
        qint16 part;
    } cases[] = {
        {"Title", 3, 0},    {"city", 3, 1},    {"City", 1, 2},   {"L3", 3, 2},     {"l1", 3, 0},
        {"L10", 3, 9},      {"L0", 3, 2},      {"L0", 2, -1},    {"L+3", 3, -1},   {"L3x", 3, -1},
        {"L", 3, -1},       {"L99999", 3, -1}, {"County", 3, 3}, {"TEMPLE", 3, 9}, {"Ignored", 3, -1},
        {"Nothing", 3, -1}, {" City", 3, -1},
    };
    for (const auto& c : cases) {
        StyleTemplate store;
        store.CompileTemplate(u'[' + QString::fromLatin1(c.field) + u']');
        store.ResolveFieldName(0, names, c.nameCount);
        EXPECT_EQ(store.Token(0).part, c.part) << c.field << " with " << c.nameCount << " names";
        EXPECT_EQ(store.Token(0).text, QString::fromLatin1(c.field));
    }
}

TEST(StyleTemplateTest, BuiltInFieldNames)
{
    const struct {
        const char* field;
        qint16 part;
    } cases[] = {
        {"l1", 0},        {"L2", 1},      {"l3", 8},     {"l4", 2},          {"l10", 8},       {"L0", 0},
        {"LatLong", 8},   {"City", 2},    {"STATE", 4},  {"Country", 5},     {"temple", 0},    {"Title", 0},
        {"GivenName", 2}, {"Surname", 4}, {"Suffix", 5}, {"SortSurname", 7}, {"SortGiven", 8}, {"Parish", 0},
    };
    for (const auto& c : cases) {
        StyleTemplate store;
        store.CompileTemplate(u'[' + QString::fromLatin1(c.field) + u']');
        // Part is preset to -1 because 0 is also the answer for an unknown name such as "Parish";
        // a part left unset could otherwise go unnoticed.
        store.Token(0).part = -1;
        store.ResolveDefaultFieldName(0);
        EXPECT_EQ(store.Token(0).part, c.part) << c.field;
    }
}

TEST(StyleTemplateTest, OptimizationJoinsCommonPatterns)
{
    // Joined kinds: 8 is a field and its following blank, 9 a field in parentheses, 10 the same
    // with a blank, 11 a group of one field and ", ". A group with two fields is left as it was.
    const struct {
        const char* text;
        bool nameTemplate;
        QStringList tokens;
    } cases[] = {
        {"[Surname], [Given] ([Title]) [Suffix]",
         true,
         {"1'x'", "5'Surname'", "1', '", "8'Given'", "10'Title'", "5'Suffix'", "2''"}},
        {"([Title])", true, {"1'x'", "9'Title'", "2''"}},
        {"([Title]) ", true, {"1'x'", "10'Title'", "2''"}},
        {"[A] [B] ", true, {"1'x'", "8'A'", "8'B'", "2''"}},
        {"<[City], ><[County], ><[State]>",
         false,
         {"1'x'", "11'City'", "11'County'", "3''", "6'State'@6", "4''", "2''"}},
        {"<[City] [County], >",
         false,
         {"1'x'", "3''", "6'City'@7", "7' '", "6'County'@7", "7', '", "4''", "2''"}},
    };
    for (const auto& c : cases) {
        // A template ahead of the optimized one must keep its tokens.
        StyleTemplate store;
        store.AddToken(StyleTemplate::Literal, QStringLiteral("x"));
        store.SetNameTemplate(c.nameTemplate);
        store.CompileTemplate(QString::fromLatin1(c.text));
        if (c.nameTemplate)
            store.OptimizeNameTokens(1);
        else
            store.OptimizePlaceTokens(1);
        EXPECT_EQ(describe(store), c.tokens) << c.text;
    }
}

TEST(StyleTemplateTest, InsertAndDeleteMoveLinks)
{
    StyleTemplate store;
    store.CompileTemplate(QStringLiteral("<[City]>"));
    // The two blank tokens push City from 1 to 3, and its link goes from 3 to 5 with it.
    store.InsertTokens(0, 2);
    EXPECT_EQ(describe(store), (QStringList{"0''", "0''", "3''", "6'City'@5", "4''", "2''"}));
    store.DeleteTokens(0, 2);
    EXPECT_EQ(describe(store), (QStringList{"3''", "6'City'@3", "4''", "2''"}));
    // Position 3 exists, but two tokens from there would pass the end, so the whole request is
    // dropped and the end token stays.
    store.DeleteTokens(3, 2); // beyond the end: nothing
    EXPECT_EQ(store.Count(), 4);
}
