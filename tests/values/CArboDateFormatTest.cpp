// Display texts of stored dates: the fixed forms, the display template and
// lifespans, under an English and a German locale.
#include "core/ArbouError.h"
#include "values/CArboDate.h"

#include "projectdb/Arbo_Utilities.h"

#include <gtest/gtest.h>

#include <functional>

namespace {
// Sets the program-wide exclusion mode for one test and puts the old one back.
struct ExclusionModeScope {
    explicit ExclusionModeScope(qint16 mode) : previous(Arbo_Utilities::ExclusionMode)
    {
        Arbo_Utilities::ExclusionMode = mode;
    }
    ~ExclusionModeScope() { Arbo_Utilities::ExclusionMode = previous; }
    qint16 previous;
};
} // namespace

namespace
{

const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);
const QLocale kGerman(QLocale::German, QLocale::Germany);

const char* const kExact = "118500312030000000000";   // 12 March 1850
const char* const kBefore = "118500000000000000000";  // before 1850
const char* const kBetween = "118500101051860123100"; // between 1 Jan 1850 and 31 Dec 1860
const char* const kYearsBetween = "118500000051860000000";
const char* const kOr = "118500000061851000000";     // 1850 or 1851
const char* const kFromTo = "118500000071860000000"; // from 1850 to 1860
const char* const kAfter = "118500000040000000000";  // after 1850

struct Shown {
    const char* value;
    const char* english;
    const char* german;
};

void expectShown(const Shown* begin, const Shown* end, QString (CArboDate::*form)(const QString&) const,
                 const CArboDate& english, const CArboDate& german)
{
    for (const Shown* c = begin; c != end; ++c) {
        EXPECT_EQ((english.*form)(c->value), QString::fromUtf8(c->english)) << c->value;
        EXPECT_EQ((german.*form)(c->value), QString::fromUtf8(c->german)) << c->value;
    }
}

class DateDisplay : public ::testing::Test
{
  protected:
    CArboDate english{kEnglish};
    CArboDate german{kGerman};
};

} // namespace

TEST_F(DateDisplay, StandardForm)
{
    // Qualifier words are the program's own; month names follow the locale.
    const Shown cases[] = {
        {kExact, "12 Mar 1850", "12 März 1850"},
        {"118500305030000000000", "05 Mar 1850", "05 März 1850"},
        {kBefore, "before 1850", "before 1850"},
        {"118500000000000000001", "before 1850?", "before 1850?"},
        {kBetween, "between 01 Jan 1850 and 31 Dec 1860", "between 01 Jan. 1850 and 31 Dez. 1860"},
        {kOr, "1850  or 1851", "1850  or 1851"},
        {kFromTo, "from 1850 to 1860", "from 1850 to 1860"},
        {"118501200010000000000", "say Dec 1850", "say Dez. 1850"},
        {"118500000020000000000", "circa 1850", "circa 1850"},
        {kAfter, "after 1850", "after 1850"},
        {"117510200130000000000", "Feb 1750/51", "Feb. 1750/51"}, // dual year before 25 March
        {"117510400130000000000", "Apr 1751", "Apr. 1751"},
        {"117510324130000000000", "24 Mar 1750/51", "24 März 1750/51"},
        {"117510325130000000000", "25 Mar 1751", "25 März 1751"},
        {"117000100130000000000", "Jan 1699/0", "Jan. 1699/0"},
        {"117050000130000000000", "1704/5", "1704/5"},
        {"118500012030000000000", "12 1850", "12 1850"}, // a day without a month
        {"108500000030000000000", "0850", "0850"},
        {"100000000030000000000", "", ""},
        {"0Abt. 1850", "Abt. 1850", "Abt. 1850"},
        {"0  spaced  ", "spaced", "spaced"},
        {"", "", ""},
    };
    expectShown(std::begin(cases), std::end(cases), &CArboDate::FormatDate, english, german);
}

TEST_F(DateDisplay, LongForm)
{
    const Shown cases[] = {
        {kExact, "12 March 1850", "12 März 1850"},
        {"118500305030000000000", "5 March 1850", "5 März 1850"},
        {kBetween, "between 1 January 1850 and 31 December 1860",
         "between 1 Januar 1850 and 31 Dezember 1860"},
        {kOr, "1850 or 1851", "1850 or 1851"},
        {"100000000030000000000", "", ""},
    };
    expectShown(std::begin(cases), std::end(cases), &CArboDate::FormatDateLong, english, german);
    EXPECT_EQ(english.FormatDateLongWithWeekday(kExact), "Tuesday, 12 March 1850");
    EXPECT_EQ(german.FormatDateLongWithWeekday(kExact), QString::fromUtf8("Dienstag, 12 März 1850"));
}

TEST_F(DateDisplay, ShortFormAndSpans)
{
    const Shown cases[] = {
        {kAfter, "a 1850", "a 1850"},
        {kBetween, "bt 01 Jan 1850 - 31 Dec 1860", "bt 01 Jan. 1850 - 31 Dez. 1860"},
        {kOr, "1850 or 1851", "1850 or 1851"},
        {kFromTo, "fr 1850 - 1860", "fr 1850 - 1860"},
    };
    expectShown(std::begin(cases), std::end(cases), &CArboDate::FormatDateShort, english, german);
    EXPECT_EQ(english.FormatSpanShort("", CArboDate::EmptyDate), "");
    EXPECT_EQ(english.FormatSpanShort(kExact, ""), "(12 Mar 1850)");
    EXPECT_EQ(english.FormatSpanShort(kExact, kAfter), "(12 Mar 1850 - a 1850)");
}

TEST_F(DateDisplay, Years)
{
    EXPECT_EQ(english.FormatYears(kExact), "1850");
    EXPECT_EQ(english.FormatYears(kYearsBetween), "1850-1860");
    EXPECT_EQ(english.FormatYears(kOr), "1850|1851");
    EXPECT_EQ(english.FormatYears("118500000051850000001"), "1850?");
    EXPECT_EQ(english.FormatYears("100000312030000000000"), "");
    EXPECT_EQ(english.FormatYears("0abt 1850"), "");
}

TEST_F(DateDisplay, WordTablesCanBeChanged)
{
    std::array<QString, 2> parts;
    CArboDate::SplitWordPair(parts, " between || bt ", 1);
    EXPECT_EQ(parts[0], "between");
    EXPECT_EQ(parts[1], "bt");
    CArboDate::SplitWordPair(parts, "September", 3);
    EXPECT_EQ(parts[1], "Sep");

    english.SetQualifierWords(2, "about||abt");
    english.SetMonthName(3, "Martius");
    EXPECT_EQ(english.FormatDate("118500300020000000000"), "about Mar 1850");
    EXPECT_EQ(english.FormatDateLong("118500300020000000000"), "about Martius 1850");
    EXPECT_EQ(english.FormatDateShort("118500300020000000000"), "abt Mar 1850");
    EXPECT_EQ(english.MonthName(3), "Martius");
    EXPECT_EQ(english.WeekdayName(1), "Sunday");
    EXPECT_EQ(german.WeekdayName(7), "Samstag");

    // An index outside a table is the run time's subscript error, not a crash.
    const std::function<void()> outOfRange[] = {
        [&] { english.SetQualifierWords(8, "x"); },
        [&] { english.SetQualifierInfix(-1, "x"); },
        [&] { english.SetMonthName(13, "x"); },
        [&] { english.SetWeekdayName(0, "x"); },
        [&] { english.MonthName(0); },
        [&] { english.WeekdayName(8); },
    };
    for (const auto& call : outOfRange) {
        try {
            call();
            ADD_FAILURE() << "no error";
        } catch (const ArbouError& e) {
            EXPECT_EQ(e.number(), 9);
        }
    }
}

TEST_F(DateDisplay, IrregularTextPassesTheExclusionFilter)
{
    const ExclusionModeScope mode(1);
    EXPECT_EQ(english.FormatDate("0-private 1850"), "private 1850");
    EXPECT_EQ(english.FormatDate(kExact), "12 Mar 1850");
}

// --- Display template ----------------------------------------------------------

class DateTemplate : public DateDisplay
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(english.ParseFormat("Aaa d Mmm yyy"));
        ASSERT_TRUE(german.ParseFormat("Aaa d Mmm yyy"));
        english.SetLifespanStyle(1);
        german.SetLifespanStyle(1);
    }
};

TEST_F(DateTemplate, StartUpPicture)
{
    const Shown cases[] = {
        {kExact, "12 Mar 1850", "12 März 1850"},
        {"118500305030000000000", "5 Mar 1850", "5 März 1850"},
        {"118500300030000000000", "Mar 1850", "März 1850"},
        {"108500000030000000000", "850", "850"},
        {"100000000030000000000", "", ""},
        {kBefore, "b 1850", "b 1850"},
        {kYearsBetween, "bt 1850 - 1860", "bt 1850 - 1860"},
        {kOr, "1850 or 1851", "1850 or 1851"},
        {kFromTo, "fr 1850 - 1860", "fr 1850 - 1860"},
        {"118500000030000000001", "1850?", "1850?"},
        {"117510200130000000000", "Feb 1750/51", "Feb. 1750/51"},
        {"0Abt. 1850", "Abt. 1850", "Abt. 1850"},
    };
    expectShown(std::begin(cases), std::end(cases), &CArboDate::FormatTemplate, english, german);
    EXPECT_EQ(english.FormatTemplateWithWeekday(kExact), "Tuesday, 12 Mar 1850");
}

TEST_F(DateTemplate, OtherPictures)
{
    const struct {
        const char* picture;
        const char* value;
        const char* shown;
    } cases[] = {
        {"Aaa Mmm d, yyyy", kExact, "Mar 12, 1850"},
        {"Aaa Mmm d, yyyy", "118500300030000000000", "Mar, 1850"}, // the day's text still parts them
        {"Aaa Mmm d, yyyy", "118500000030000000000", "1850"},
        {"Aaa yyyy-MM-DD", "118500000030000000000", "1850-__-__"},
        {"Aaa yyyy-mm-dd", "118500000030000000000", "1850"},
        {"Aaa yyyy-mm-dd", kExact, "1850-03-12"},
        {"Aaa YYYY-mm", "100000300030000000000", "____-03"},
        {"Aaa MM/DD/yyyy", "118500000030000000000", "__/__/1850"},
        {"Aaaa[(]yyyy{)}", kBefore, "before (1850)"},
        {"Aaaa[(]yyyy{)}", "118500000051850000000", "(1850)"}, // one year: no range
        {"Aaaa[(]yyyy{)}", kYearsBetween, "between (1850) and (1860)"},
        {"AAA d mmmm yyyy", "118500312040000000000", "A 12 march 1850"},
        {"aaa dd MMM yyyy", kBetween, "bt 01 JAN 1850 - 31 DEC 1860"},
        {"Aaa mmm yyyy", kExact, "mar 1850"},
        {"Aaa d Mmm yyyy.", kExact, "12 Mar 1850."},            // text after the last element
        {"Aaa d Mmm yyyy.", "100000312030000000000", "12 Mar"}, // goes with it
        {"Aaa dd-mm-yyyy\\h", kExact, "12-03-1850h"},           // an escaped picture letter
        {"Aaa d[of ]Mmmm yyyy", "118500300030000000000", "of March 1850"},
    };
    for (const auto& c : cases) {
        CArboDate dates(kEnglish);
        ASSERT_TRUE(dates.ParseFormat(c.picture)) << c.picture;
        EXPECT_EQ(dates.FormatTemplate(c.value), c.shown) << c.picture << " " << c.value;
    }
}

TEST_F(DateTemplate, UnknownPicturesAreRefused)
{
    for (const char* picture : {"d Mmm yyy", "Aaa yy", "Aaa d Mmm", "Aa d Mmm yyyy", "Aaa ddd Mmm yyyy",
                                "Aaa dD Mmm yyyy", "Aaa d Mmmmm yyyy"}) {
        CArboDate dates(kEnglish);
        EXPECT_FALSE(dates.ParseFormat(picture)) << picture;
    }
    // Bracketed text after the fourth element has no element to precede.
    CArboDate dates(kEnglish);
    try {
        dates.ParseFormat("Aaa d Mmm yyyy[x]");
        ADD_FAILURE() << "no error";
    } catch (const ArbouError& e) {
        EXPECT_EQ(e.number(), 9);
    }
}

TEST_F(DateTemplate, YearsByPicture)
{
    EXPECT_EQ(english.FormatTemplateYears(kExact), "1850");
    EXPECT_EQ(english.FormatTemplateYears(kBetween), "bt 1850 - 1860");
    EXPECT_EQ(english.FormatTemplateYears("118500312051850041500"), "1850");
    EXPECT_EQ(english.FormatTemplateYears(kBefore), "b 1850");
    EXPECT_EQ(english.FormatTemplateYears("0abt 1850"), "");
}

TEST_F(DateTemplate, Lifespans)
{
    const QString death = "119000101030000000000";
    EXPECT_EQ(english.FormatLifespan("b.", kExact, "d.", death), "(12 Mar 1850 - 1 Jan 1900)");
    EXPECT_EQ(german.FormatLifespan("b.", kExact, "d.", death),
              QString::fromUtf8("(12 März 1850 - 1 Jan. 1900)"));
    EXPECT_EQ(english.FormatLifespan("b.", kExact, "d.", CArboDate::EmptyDate), "(12 Mar 1850 - )");
    EXPECT_EQ(english.FormatLifespan("b.", "", "d.", death), "( - 1 Jan 1900)");
    EXPECT_EQ(english.FormatLifespan("b.", CArboDate::EmptyDate, "d.", ""), "");

    english.SetLifespanStyle(0);
    EXPECT_EQ(english.FormatLifespan("b.", kExact, "d.", death), "b.12 Mar 1850, d.1 Jan 1900");
    EXPECT_EQ(english.FormatLifespan("b.", "", "d.", death), "d.1 Jan 1900");
    english.SetLifespanStyle(2);
    EXPECT_EQ(english.FormatLifespan("b.", kExact, "d.", death), "(12 Mar 1850-1 Jan 1900)");

    const ExclusionModeScope mode(0);
    english.SetLifespanStyle(1);
    EXPECT_EQ(english.FormatLifespan("b.", "0-hidden", "d.", death), "( - 1 Jan 1900)");
}

TEST_F(DateTemplate, DateLists)
{
    const QStringList labels{"b.", "m.", "d."};
    const QStringList dates{kExact, CArboDate::EmptyDate, "119000101030000000000"};
    EXPECT_EQ(english.FormatDateList(labels, dates, 3), "(12 Mar 1850 - 1 Jan 1900)");
    EXPECT_EQ(english.FormatDateList(labels, dates, 0), "");
    english.SetLifespanStyle(0);
    EXPECT_EQ(english.FormatDateList(labels, dates, 3), "b.12 Mar 1850, d.1 Jan 1900");
    english.SetListSeparator("; ");
    english.SetSeparatorStyle(3);
    EXPECT_EQ(english.FormatDateList(labels, dates, 3), "b.12 Mar 1850; d.1 Jan 1900");
    EXPECT_EQ(english.FormatDateList(labels, QStringList{"", "0"}, 2), "");
}
