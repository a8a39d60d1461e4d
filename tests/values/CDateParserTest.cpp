// Free-text dates: the parser's fields, its messages, and the stored text the
// date input builds from them.
#include "values/CDateParser.h"
#include "core/ArbouError.h"
#include "values/CArboDate.h"

#include <gtest/gtest.h>

namespace
{

// The date input of the tools: a regular result becomes a stored date, any
// other text (or a parser error) an irregular one.
QString storedDate(CDateParser& parser, const CArboDate& dates, const QString& text)
{
    // The try covers the parse alone, so an ArbouError thrown by ArboValuePartial further down
    // leaves this function; YearTooWideForTheStoredFormIsRefused depends on that.
    try {
        parser.Parse(text);
    } catch (const ArbouError&) {
        // A leading "0" marks an irregular value and is followed by the text exactly as typed, so
        // "12-Jan-1850" becomes "012-Jan-1850".
        return "0" + text;
    }
    // Text such as "Bet 1850 and 1860" does not throw but comes back as not regular, and takes the
    // same form as a parser error.
    if (!parser.IsRegular)
        return "0" + text;
    // The parser keeps the earlier year of a dual date while the stored form takes the later one.
    // "Feb 1750/51" gives Year1 1750 and dual 1, so 1751 is passed on together with flag 1.
    const int dual = parser.IsDualYear ? 1 : 0;
    return dates.ArboValuePartial(QString::number(parser.DateType), parser.Year1 + dual, parser.Month1,
                                  parser.Day1, 0, 0, 0, static_cast<qint16>(dual), 0);
}

} // namespace

TEST(CDateParser, ReadsDates)
{
    // The type column follows the qualifier: 0 for "Bef.", 1 for "Est" and "say", 2 for "abt" and
    // "circa", 3 without one, 4 for "AFTER". A missing month or day reads 0, and irregular texts
    // are expected with type 3 and zeros, not with leftovers.
    const struct {
        const char* text;
        bool regular;
        qint32 type, year, month, day;
        bool dual;
    } cases[] = {
        {"12 Jan 1850", true, 3, 1850, 1, 12, false},
        {"12 January 1850", true, 3, 1850, 1, 12, false},
        {"Jan 12, 1850", true, 3, 1850, 1, 12, false},
        {"12.Jan.1850", true, 3, 1850, 1, 12, false},
        {"12/Jan/1850", true, 3, 1850, 1, 12, false},
        {"jan 12 1850", true, 3, 1850, 1, 12, false},
        {"12JAN1850", true, 3, 1850, 1, 12, false},
        {"1850", true, 3, 1850, 0, 0, false},
        {"Sept 1850", true, 3, 1850, 9, 0, false},
        {"Janu 1850", true, 3, 1850, 1, 0, false},
        {"may 1850", true, 3, 1850, 5, 0, false},
        {"abt 1850", true, 2, 1850, 0, 0, false},
        {"Bef. 12 Jan 1850", true, 0, 1850, 1, 12, false},
        {"Est 1850", true, 1, 1850, 0, 0, false},
        {"say Mar 1850", true, 1, 1850, 3, 0, false},
        {"circa   1850", true, 2, 1850, 0, 0, false},
        {"AFTER December 1850", true, 4, 1850, 12, 0, false},
        {"1750/51", true, 3, 1750, 0, 0, true},
        {"Jan 1750/51", true, 3, 1750, 1, 0, true},
        {"1699/1700", true, 3, 1699, 0, 0, true},
        {"1850 AD", true, 3, 1850, 0, 0, false},
        {"12 Jan 99999", true, 3, 99999, 1, 12, false}, // the year is limited by the stored form
        {"29 Feb 1852", true, 3, 1852, 2, 29, false},
        {"29 Feb 2000", true, 3, 2000, 2, 29, false},
        {"29 Feb 1751/52", true, 3, 1751, 2, 29, true}, // the day lies in the later year
        {"31 Dec 1850", true, 3, 1850, 12, 31, false},
        {"", true, 3, 0, 0, 0, false},
        {"44 BC", false, 3, 0, 0, 0, false},
        {"c 1850", false, 3, 0, 0, 0, false},
        {"Bet 1850 and 1860", false, 3, 0, 0, 0, false},
        {"?", false, 3, 0, 0, 0, false},
        {" 1850", false, 3, 0, 0, 0, false},
    };
    // One parser serves every row, so the rows also show that Parse clears the previous result:
    // "1850" follows "12JAN1850" and must not keep month 1 and day 12.
    CDateParser parser;
    for (const auto& c : cases) {
        EXPECT_EQ(parser.Parse(c.text), c.regular) << c.text;
        EXPECT_EQ(parser.IsRegular, c.regular) << c.text;
        EXPECT_EQ(parser.DateType, c.type) << c.text;
        EXPECT_EQ(parser.Year1, c.year) << c.text;
        EXPECT_EQ(parser.Month1, c.month) << c.text;
        EXPECT_EQ(parser.Day1, c.day) << c.text;
        EXPECT_EQ(parser.IsDualYear, c.dual) << c.text;
        // No text here fills the second date, not even "Bet 1850 and 1860", so its three parts are
        // checked as one sum.
        EXPECT_EQ(parser.Year2 + parser.Month2 + parser.Day2, 0) << c.text;
    }
}

TEST(CDateParser, MalformedDatesNameTheirFault)
{
    // Each description quotes the offending text in brackets. Dual years must be consecutive:
    // "1750/52" skips one and fails, and "1699/00" fails although "1699/1700" is read.
    const struct {
        const char* text;
        const char* description;
    } cases[] = {
        {"Mar", "Invalid year in date (Mar)"},
        {"1699/00", "Invalid dual years in date (1699/00)"},
        {"1750/52", "Invalid dual years in date (1750/52)"},
        {"Jan/1850", "Invalid / in date (Jan/1850)"},
        {"1850/", "Invalid / in date (1850/)"},
        {"12-Jan-1850", "Invalid date or date format (12-Jan-1850)"},
        {"1 2 3 4", "Invalid date or date format (1 2 3 4)"},
        {"12/25/1850", "Invalid month in date (12/25/1850)"},
        {"12 Foo 1850", "Invalid month in date (12 Foo 1850)"},
        // Fragments of a month name are no month.
        {"12 N 1850", "Invalid month in date (12 N 1850)"},
        {"12 E 1850", "Invalid month in date (12 E 1850)"},
        {"5 A 1850", "Invalid month in date (5 A 1850)"},
        {"12 JA 1850", "Invalid month in date (12 JA 1850)"},
        // Days the calendar does not have.
        {"31 Feb 1850", "Invalid day in date (31 Feb 1850)"},
        {"29 Feb 1850", "Invalid day in date (29 Feb 1850)"},
        {"29 Feb 1900", "Invalid day in date (29 Feb 1900)"},
        {"29 Feb 1750/51", "Invalid day in date (29 Feb 1750/51)"},
        {"45 Jan 1850", "Invalid day in date (45 Jan 1850)"},
        {"31 Apr 1850", "Invalid day in date (31 Apr 1850)"},
        {"0 Jan 1850", "Invalid day in date (0 Jan 1850)"},
        {"Feb 30 1850", "Invalid day in date (Feb 30 1850)"},
        {"February 30 1850", "Invalid day in date (FEB 30 1850)"},
        {"Jan x 1850", "Invalid day in date (Jan x 1850)"},
        {"September 1850x", "Invalid year in date (SEP 1850x)"}, // a full month name is passed on short
    };
    CDateParser parser;
    for (const auto& c : cases) {
        try {
            parser.Parse(c.text);
            // ADD_FAILURE records the failure without leaving the test, so a row that wrongly
            // parses does not hide the rows after it.
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const ArbouError& e) {
            EXPECT_EQ(e.number(), -1) << c.text;
            EXPECT_EQ(e.source(), "CDateParser.ParseGregorian") << c.text;
            EXPECT_EQ(e.description(), c.description) << c.text;
        }
    }
    // A qualifier or month word with nothing after it is an error of another kind.
    for (const char* text : {"ABT", "abt.1850", "ABT ", "January"}) {
        try {
            parser.Parse(text);
            ADD_FAILURE() << "no error for " << text;
        } catch (const ArbouError& e) {
            // Number 5 tells this case from the malformed dates above, which carry -1. storedDate
            // does not look at the number, so "ABT" still becomes "0ABT".
            EXPECT_EQ(e.number(), 5) << text;
        }
    }
}

TEST(CDateParser, ParseGregorianFillsTheDateAsked)
{
    CDateParser parser;
    // ParseGregorian is called directly here, without Parse, so the fields are cleared first; the
    // zero expected in Year1 then shows that filling the second date leaves the first alone.
    parser.Reset();
    // The 2 selects the second date, so 3 Feb 1860 lands in Year2, Month2 and Day2; an empty
    // result goes with a date that was read.
    EXPECT_EQ(parser.ParseGregorian("3 Feb 1860", 2), "");
    EXPECT_EQ(parser.Year2, 1860);
    EXPECT_EQ(parser.Month2, 2);
    EXPECT_EQ(parser.Day2, 3);
    EXPECT_EQ(parser.Year1, 0);
    parser.DateType = 5;
    EXPECT_EQ(parser.DateTypeName(), "between");
    parser.DateType = 8;
    EXPECT_EQ(parser.DateTypeName(), "");
}

TEST(CDateParser, TypedTextBecomesStoredText)
{
    // "12 Mar 1850" is built as 1 for regular, 1850, 03, 12, 0 for the dual flag, 3 for the date
    // type and ten zeros, 21 characters in all. Empty text is regular too and gives zeros with
    // type 3.
    const struct {
        const char* text;
        const char* stored;
    } cases[] = {
        {"12 Mar 1850", "118500312030000000000"},
        {"Bef. 12 Jan 1850", "118500112000000000000"},
        {"abt 1850", "118500000020000000000"},
        {"after Sept 1850", "118500900040000000000"},
        {"Feb 1750/51", "117510200130000000000"}, // the later year is stored, flag set
        {"", "100000000030000000000"},
        {"Bet 1850 and 1860", "0Bet 1850 and 1860"},
        {"12-Jan-1850", "012-Jan-1850"},
        {"ABT", "0ABT"},
    };
    const CArboDate dates(QLocale(QLocale::English, QLocale::UnitedStates));
    CDateParser parser;
    for (const auto& c : cases)
        EXPECT_EQ(storedDate(parser, dates, c.text), c.stored) << c.text;
}

// The parser lets a five-digit year through; the stored form has room for four,
// so building the value is refused rather than writing 22 characters.
TEST(CDateParser, YearTooWideForTheStoredFormIsRefused)
{
    const CArboDate dates(QLocale(QLocale::English, QLocale::UnitedStates));
    CDateParser parser;
    // This parse alone succeeds, which places the refusal below in the building of the value;
    // ASSERT_TRUE ends the test if it does not.
    ASSERT_TRUE(parser.Parse("12 Jan 99999"));
    EXPECT_EQ(parser.Year1, 99999);
    try {
        storedDate(parser, dates, "12 Jan 99999");
        ADD_FAILURE() << "a 22-character date was built";
    } catch (const ArbouError& e) {
        EXPECT_EQ(e.number(), -1);
        EXPECT_EQ(e.source(), "[CArboDate.ArboValuePartial]");
    }
    // A day the calendar does not have is kept as typed.
    EXPECT_EQ(storedDate(parser, dates, "45 Jan 1850"), "045 Jan 1850");
    EXPECT_EQ(storedDate(parser, dates, "12 N 1850"), "012 N 1850");
}
