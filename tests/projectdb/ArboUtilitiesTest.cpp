#include "projectdb/Arbo_Utilities.h"

#include "core/ArbouError.h"

#include "tests/support/ErrorNumber.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

// The mode is program-wide: every test puts the start-up value back.
class ExclusionTest : public ::testing::Test
{
  protected:
    void TearDown() override { Arbo_Utilities::ExclusionMode = saved; }
    qint16 saved = Arbo_Utilities::ExclusionMode;
};

struct ExclusionCase {
    const char* value;
    // Expected result for the modes 0 to 4.
    const char* byMode[5];
};

const ExclusionCase kExclusionCases[] = {
    {"Smith", {"Smith", "Smith", "Smith", "Smith", "Smith"}},
    {"-Smith", {"", "Smith", "Smith", "Smith", "-Smith"}},
    {"--Smith", {"", "", "Smith", "Smith", "--Smith"}},
    {"---Smith", {"", "", "-Smith", "-Smith", "---Smith"}},
    {"-", {"", "", "-", "-", "-"}},
    {"--", {"", "", "", "", "--"}},
    {"x", {"x", "x", "x", "x", "x"}},
    {"", {"", "", "", "", ""}},
    {"Smith-Jones", {"Smith-Jones", "Smith-Jones", "Smith-Jones", "Smith-Jones", "Smith-Jones"}},
    {"a{b}c", {"ac", "ac", "ac", "abc", "a{b}c"}},
    {"{private} -Smith", {"", "Smith", "Smith", "private -Smith", "{private} -Smith"}},
    {"Boston {old name} MA",
     {"Boston MA", "Boston MA", "Boston MA", "Boston old name MA", "Boston {old name} MA"}},
    {"{a {nested}} -x", {"", "x", "x", "a nested -x", "{a {nested}} -x"}},
    {"{all private}", {"", "", "", "all private", "{all private}"}},
    // A brace behind a backslash is ordinary text.
    {"Smith \\{x\\}", {"Smith \\{x\\}", "Smith \\{x\\}", "Smith \\{x\\}", "Smith \\x\\", "Smith \\{x\\}"}},
};

} // namespace

TEST_F(ExclusionTest, EveryModeAgainstTheTable)
{
    for (const ExclusionCase& c : kExclusionCases) {
        for (qint16 mode = 0; mode <= 4; ++mode) {
            Arbo_Utilities::ExclusionMode = mode;
            QString value = QString::fromUtf8(c.value);
            EXPECT_EQ(Arbo_Utilities::ApplyExclusions(value), QString::fromUtf8(c.byMode[mode]))
                << "value \"" << c.value << "\" in mode " << mode;
        }
    }
}

TEST_F(ExclusionTest, BraceStepChangesTheCallersText)
{
    Arbo_Utilities::ExclusionMode = 0;
    QString value = "{private} -Smith";
    EXPECT_EQ(Arbo_Utilities::ApplyExclusions(value), "");
    EXPECT_EQ(value, "-Smith");

    Arbo_Utilities::ExclusionMode = 3;
    value = "a{b}c";
    EXPECT_EQ(Arbo_Utilities::ApplyExclusions(value), "abc");
    EXPECT_EQ(value, "abc");

    // The marker step returns a new text; the caller's keeps its marker.
    Arbo_Utilities::ExclusionMode = 2;
    value = "--Smith";
    EXPECT_EQ(Arbo_Utilities::ApplyExclusions(value), "Smith");
    EXPECT_EQ(value, "--Smith");

    Arbo_Utilities::ExclusionMode = 4;
    value = "{x} -y";
    Arbo_Utilities::ApplyExclusions(value);
    EXPECT_EQ(value, "{x} -y");
}

TEST_F(ExclusionTest, ListKeepsTheSeparatorsOfExcludedItems)
{
    struct ListCase {
        qint16 mode;
        const char* value;
        const char* expected;
    } const cases[] = {
        {0, "Boston||-Hidden||Salem", "Boston||||Salem"},
        {0, "-A||-B", ""},
        {1, "-A||--B||C", "A||||C"},
        {2, "-A||--B||{x}", "A||B||"},
        {0, "A||||B", "A||||B"},
        {0, "A||", "A"},
        {0, "-A||", ""},
        {4, "-A||{b}", "-A||{b}"},
    };
    for (const ListCase& c : cases) {
        Arbo_Utilities::ExclusionMode = c.mode;
        QString value = QString::fromUtf8(c.value);
        EXPECT_EQ(Arbo_Utilities::ApplyExclusionsToList(value), QString::fromUtf8(c.expected))
            << c.value << " in mode " << c.mode;
        EXPECT_EQ(value, QString::fromUtf8(c.value)) << "a list is not changed in place";
    }
}

TEST_F(ExclusionTest, SingleValueListGoesThroughApplyExclusions)
{
    Arbo_Utilities::ExclusionMode = 0;
    QString value = "{note} -x";
    EXPECT_EQ(Arbo_Utilities::ApplyExclusionsToList(value), "");
    EXPECT_EQ(value, "-x");
}

TEST_F(ExclusionTest, ListStopsAfterSixtyFourItems)
{
    Arbo_Utilities::ExclusionMode = 4;
    QStringList items;
    for (int i = 1; i <= 66; ++i)
        items << QString::number(i);
    QString value = items.join("||");
    EXPECT_EQ(Arbo_Utilities::ApplyExclusionsToList(value), items.mid(0, 64).join("||"));
}

TEST(PackedPartsTest, PackAndJoinTrimEachOfNineParts)
{
    const QStringList parts = {" a ", "b", "", "  ", "c d", "e", "f", "g", "h", "ignored"};
    EXPECT_EQ(Arbo_Utilities::PackParts(parts), "a$!&b$!&$!&$!&c d$!&e$!&f$!&g$!&h$!&");
    EXPECT_EQ(Arbo_Utilities::JoinParts(parts), "a|b|||c d|e|f|g|h|");
}

TEST(PackedPartsTest, UnpackGivesBackWhatPackWrote)
{
    const QStringList original = {" Main St ", "Boston", "", "Suffolk", "MA", "USA", "", "x", " y"};
    QStringList parts(9);
    Arbo_Utilities::UnpackParts(Arbo_Utilities::PackParts(original), parts);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(parts[i], original[i].trimmed()) << "part " << i;
}

TEST(PackedPartsTest, UnpackFillsMissingPartsWithEmptyText)
{
    QStringList parts(12, "old");
    Arbo_Utilities::UnpackParts("a$!&b", parts);
    EXPECT_EQ(parts.mid(0, 9), QStringList({"a", "", "", "", "", "", "", "", ""}));
    EXPECT_EQ(parts.mid(9), QStringList({"old", "old", "old"})) << "only 0 to 8 are written";

    Arbo_Utilities::UnpackParts("$!&x$!&$!&y", parts);
    EXPECT_EQ(parts.mid(0, 4), QStringList({"", "x", "", ""}));

    // Ten packed parts: the tenth is ignored.
    Arbo_Utilities::UnpackParts("0$!&1$!&2$!&3$!&4$!&5$!&6$!&7$!&8$!&9$!&", parts);
    EXPECT_EQ(parts.mid(0, 9), QStringList({"0", "1", "2", "3", "4", "5", "6", "7", "8"}));

    Arbo_Utilities::UnpackParts("", parts);
    EXPECT_EQ(parts.mid(0, 9), QStringList(9));
}

TEST(PackedPartsTest, ArrayWithoutNineSlotsRaisesNine)
{
    QStringList eight(8, "keep");
    EXPECT_EQ(ErrorNumberOf([&] { Arbo_Utilities::UnpackParts("a$!&", eight); }), 9);
    EXPECT_EQ(eight, QStringList(8, "keep"));
    EXPECT_EQ(ErrorNumberOf([&] { Arbo_Utilities::PackParts(eight); }), 9);
    EXPECT_EQ(ErrorNumberOf([&] { Arbo_Utilities::JoinParts(QStringList()); }), 9);
}

TEST(StripCodesTest, RemovesBracesHiddenTextAndCodes)
{
    struct {
        const char* text;
        const char* expected;
    } const cases[] = {
        {"Smith[:CR:]Jr", "SmithJr"},
        {"[ITAL:]Title[:ITAL] of it", "Title of it"},
        {"  Smith {note} Jr  ", "Smith  Jr"},
        // From the first "{" to the last "}" of the line.
        {"a {x} b {y} c", "a  c"},
        {"a [HID:]x[:HID] b [HID:]y[:HID] c", "a  b  c"},
        // Hidden text ends on its own line; the markers still go as codes.
        {"a [HID:]x\ny[:HID] b", "a x\ny b"},
        // The hidden-text match is case-sensitive: a lower-case [hid:] passage
        // stays, and only its markers go, as codes of letters and a colon.
        {"[hid:]secret[:hid]", "secret"},
        {"a [hid:]x[:hid] [HID:]y[:HID] b", "a x  b"},
        {"[Note] [a b:] [:] [x:y]", "[Note] [a b:] [:] [x:y]"},
        {"[12:][:ab]", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Arbo_Utilities::StripCodes(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected))
            << c.text;
}

TEST(StripHiddenTextTest, WebSitePassagesSurviveHiddenText)
{
    struct {
        const char* text;
        const char* expected;
    } const cases[] = {
        {"a [HID:]x [WL:]keep[:WL] y[:HID] b", "a keep b"},
        {"a [wl:]link[:Wl] b", "a [:HID]link[HID:] b"},
        {"a [HID:]gone[:HID] {x}b ", "a  b "},
        {"  no codes  ", "  no codes  "},
        {"[HID:]open only", "[HID:]open only"},
        {"[:CR:]", "[:CR:]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Arbo_Utilities::StripHiddenText(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected))
            << c.text;
}
