#include "projectdb/CArboFlagFilter.h"

#include "core/ArbouError.h"

#include <gtest/gtest.h>

namespace
{

TEST(CArboFlagFilterTest, NewFilterLetsNothingPass)
{
    CArboFlagFilter filter;
    EXPECT_TRUE(filter.FlagField().isEmpty());
    EXPECT_TRUE(filter.IncludeValues());
    for (const char* value : {"", "Y", "N", " "})
        EXPECT_FALSE(filter.TestValue(QString::fromLatin1(value))) << value;
}

TEST(CArboFlagFilterTest, IncludeAndExcludeRules)
{
    struct Case {
        bool include;
        const char* values;
        const char* value;
        bool passes;
    };
    const Case cases[] = {
        {true, "YN", "Y", true},  {true, "YN", "N", true},    {true, "YN", "Yes", true},
        {true, "YN", "X", false}, {true, "YN", "y", false},   {true, "YN", "", false},
        {false, "Y", "N", true},  {false, "Y", "X", true},    {false, "Y", "", true},
        {false, "Y", "Y", false}, {false, "Y", "Yes", false}, {true, "\xe9", "\xe9t\xe9", true},
    };
    CArboFlagFilter filter;
    for (const Case& c : cases) {
        filter.SetFilter(QStringLiteral("Living"), c.include, QString::fromLatin1(c.values));
        EXPECT_EQ(filter.TestValue(QString::fromLatin1(c.value)), c.passes)
            << (c.include ? "include " : "exclude ") << c.values << " / " << c.value;
    }
}

TEST(CArboFlagFilterTest, TwoValuesSkipEmptyOnes)
{
    CArboFlagFilter filter;
    filter.SetFilter(QStringLiteral("Living"), true, QStringLiteral("Y"));
    EXPECT_TRUE(filter.TestTwoValues(QStringLiteral("Y"), QString()));
    EXPECT_TRUE(filter.TestTwoValues(QString(), QStringLiteral("Y")));
    EXPECT_TRUE(filter.TestTwoValues(QStringLiteral("Y"), QStringLiteral("Y")));
    EXPECT_FALSE(filter.TestTwoValues(QStringLiteral("Y"), QStringLiteral("X")));
    EXPECT_FALSE(filter.TestTwoValues(QStringLiteral("X"), QStringLiteral("Y")));
    EXPECT_FALSE(filter.TestTwoValues(QString(), QString()));

    // Two missing principals never pass, although one empty value does.
    filter.setIncludeValues(false);
    EXPECT_TRUE(filter.TestValue(QString()));
    EXPECT_FALSE(filter.TestTwoValues(QString(), QString()));
}

TEST(CArboFlagFilterTest, EmptyValueAllowedUntilTheNextRebuild)
{
    CArboFlagFilter filter;
    filter.SetFilter(QStringLiteral("Living"), true, QStringLiteral("Y"));
    filter.AllowEmptyValue();
    EXPECT_TRUE(filter.TestValue(QString()));
    filter.setFlagValues(QStringLiteral("Y"));
    EXPECT_FALSE(filter.TestValue(QString()));
}

TEST(CArboFlagFilterTest, PropertyUpperCasesValuesButSetFilterDoesNot)
{
    CArboFlagFilter filter;
    filter.setFlagValues(QStringLiteral("yn"));
    EXPECT_EQ(filter.FlagValues(), QStringLiteral("YN"));
    EXPECT_TRUE(filter.TestValue(QStringLiteral("Y")));

    filter.SetFilter(QStringLiteral("Living"), true, QStringLiteral("yn"));
    EXPECT_EQ(filter.FlagValues(), QStringLiteral("yn"));
    EXPECT_TRUE(filter.TestValue(QStringLiteral("y")));
    EXPECT_FALSE(filter.TestValue(QStringLiteral("Y")));

    // Reset keeps the table until something is set again.
    filter.Reset();
    EXPECT_TRUE(filter.FlagField().isEmpty());
    EXPECT_TRUE(filter.TestValue(QStringLiteral("y")));
}

TEST(CArboFlagFilterTest, Description)
{
    const QStringList fields{QStringLiteral("FLAG_LIV"), QStringLiteral("FLAG_PRV"), QString(), QString()};
    const QStringList labels{QStringLiteral("Living"), QStringLiteral("Proved"), QString(), QString()};
    struct Case {
        const char* field;
        bool include;
        const char* values;
        const char* expected;
    };
    const Case cases[] = {
        {"flag_liv", true, "Y", "Living = 'Y'"}, {"FLAG_LIV", false, "YN", "Living <> ('Y' or 'N')"},
        {"FLAG_PRV", true, "", "Proved = ''"},   {"FLAG_PRV", true, "ABC", "Proved = ('A' or 'B' or 'C')"},
        {"", true, "Y", "<No Filter>"},          {"FLAG_XYZ", true, "Y", "<No Filter>"},
    };
    CArboFlagFilter filter;
    for (const Case& c : cases) {
        filter.SetFilter(QString::fromLatin1(c.field), c.include, QString::fromLatin1(c.values));
        EXPECT_EQ(filter.GetDescription(fields, labels), QString::fromLatin1(c.expected)) << c.field;
    }

    filter.SetFilter(QStringLiteral("FLAG_PRV"), true, QStringLiteral("Y"));
    try {
        filter.GetDescription(fields, QStringList{QStringLiteral("Living")});
        FAIL() << "labels shorter than the fields";
    } catch (const ArbouError& e) {
        EXPECT_EQ(e.number(), 9);
    }
}

} // namespace
