#include "projectdb/CParseIDValue.h"

#include "core/ArbouError.h"

#include <gtest/gtest.h>

namespace
{

struct Outcome {
    int error = 0;
    QString description;
    qint32 id = -99;
    QString value = "unset";
};

Outcome parse(const CParseIDValue& parser, const QString& line)
{
    Outcome out;
    try {
        parser.ParseIDValue(line, out.id, out.value);
    } catch (const ArbouError& e) {
        out.error = e.number();
        out.description = e.description();
        EXPECT_TRUE(e.source().isEmpty()) << "no source of its own: " << e.source().toStdString();
    }
    return out;
}

CParseIDValue tabParser(bool stripQuotes, qint16 maxLength = 30)
{
    CParseIDValue parser;
    parser.Delimiter = "\t";
    parser.StripQuotes = stripQuotes;
    parser.MaxLength = maxLength;
    return parser;
}

struct LineCase {
    const char* line;
    qint32 id;
    const char* value;
};

} // namespace

TEST(CParseIDValueTest, GoodLines)
{
    const LineCase plain[] = {
        {"123\tSmith", 123, "Smith"},
        {"123", 123, ""},
        {"123\ta\tb", 123, "a"},
        {"  42  \t  Anna Maria  ", 42, "Anna Maria"},
        {"7\t", 7, ""},
        {"", 0, ""},
        {"-5\tx", -5, "x"},
        {"2147483647\tx", 2147483647, "x"},
        {"1\t\"Smith, Anna\"", 1, "\"Smith, Anna\""},
    };
    const CParseIDValue parser = tabParser(false);
    for (const LineCase& c : plain) {
        const Outcome out = parse(parser, QString::fromUtf8(c.line));
        EXPECT_EQ(out.error, 0) << c.line;
        EXPECT_EQ(out.id, c.id) << c.line;
        EXPECT_EQ(out.value, QString::fromUtf8(c.value)) << c.line;
    }

    const LineCase quoted[] = {
        {"1\t\"Smith, Anna\"", 1, "Smith, Anna"},
        {"1\t 'Smith' ", 1, "Smith"},
        {"\"12\"\tx", 12, "x"},
        {"1\tO'Brien", 1, "O'Brien"},
        {"1\t\"say \"hi\"\"", 1, "say \"hi\""},
        {"1\t\"\"", 1, ""},
    };
    const CParseIDValue quoteParser = tabParser(true);
    for (const LineCase& c : quoted) {
        const Outcome out = parse(quoteParser, QString::fromUtf8(c.line));
        EXPECT_EQ(out.error, 0) << c.line;
        EXPECT_EQ(out.id, c.id) << c.line;
        EXPECT_EQ(out.value, QString::fromUtf8(c.value)) << c.line;
    }
}

TEST(CParseIDValueTest, BadLinesRaiseTheirErrors)
{
    struct {
        bool stripQuotes;
        const char* line;
        int error;
        const char* description; // "" when the run time's own text
    } const cases[] = {
        {false, "abc\tSmith", 13, ""},
        {false, "\tSmith", 13, ""},
        {false, "   ", 13, ""},
        {false, "2147483648\tx", 6, ""},
        {true, "1\t\"Smith", 321, "No trailing quote"},
        {true, "1\t'Smith\"", 321, "No trailing quote"},
        {true, "1\t\"", 5, ""},
        {true, "'\tx", 5, ""},
    };
    for (const auto& c : cases) {
        const Outcome out = parse(tabParser(c.stripQuotes), QString::fromUtf8(c.line));
        EXPECT_EQ(out.error, c.error) << c.line;
        if (*c.description) {
            EXPECT_EQ(out.description, QString::fromUtf8(c.description)) << c.line;
        }
    }
}

TEST(CParseIDValueTest, ValueLongerThanMaxLengthRaisesSixAfterSettingBoth)
{
    const CParseIDValue parser = tabParser(true, 5);
    Outcome out = parse(parser, "9\t 12345 ");
    EXPECT_EQ(out.error, 0);
    EXPECT_EQ(out.value, "12345");

    // The quotes and blanks go before the length is measured.
    out = parse(parser, "9\t\"12345\"");
    EXPECT_EQ(out.error, 0);

    out = parse(parser, "9\t123456");
    EXPECT_EQ(out.error, 6);
    EXPECT_EQ(out.description, "Field value exceeds maximum field length");
    EXPECT_EQ(out.id, 9);
    EXPECT_EQ(out.value, "123456");

    // A new parser takes only empty values.
    CParseIDValue fresh;
    fresh.Delimiter = "\t";
    EXPECT_EQ(parse(fresh, "1").error, 0);
    EXPECT_EQ(parse(fresh, "1\tx").error, 6);
}

TEST(CParseIDValueTest, FailedLineLeavesNothingBehind)
{
    const CParseIDValue parser = tabParser(false);
    const Outcome bad = parse(parser, "x\tvalue");
    EXPECT_EQ(bad.error, 13);
    EXPECT_EQ(bad.id, 0);
    EXPECT_EQ(bad.value, "");
    const Outcome good = parse(parser, "5\tok");
    EXPECT_EQ(good.id, 5);
    EXPECT_EQ(good.value, "ok");
}

TEST(CParseIDValueTest, OtherDelimiters)
{
    CParseIDValue parser = tabParser(false);
    parser.Delimiter = "::";
    Outcome out = parse(parser, "3::a:b::c");
    EXPECT_EQ(out.id, 3);
    EXPECT_EQ(out.value, "a:b");

    parser.Delimiter = "X";
    out = parse(parser, "3xyXz");
    EXPECT_EQ(out.error, 13) << "the delimiter is matched case-sensitively";

    parser.Delimiter.clear();
    out = parse(parser, "77");
    EXPECT_EQ(out.error, 0);
    EXPECT_EQ(out.id, 77);
    EXPECT_EQ(out.value, "");
}
