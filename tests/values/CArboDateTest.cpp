// Stored date values: building, reading, comparing and deriving sort dates.
#include "values/CArboDate.h"
#include "core/ArbouError.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace
{

const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);

// Runs `call` and returns the error it raised; fails the test when none.
template <typename Call> ArbouError errorOf(Call call)
{
    try {
        call();
    } catch (const ArbouError& e) {
        return e;
    }
    ADD_FAILURE() << "no error raised";
    return ArbouError(0, QString(), QString());
}

} // namespace

TEST(CArboDate, ArboValueBuildsStoredText)
{
    const CArboDate dates(kEnglish);
    EXPECT_EQ(dates.ArboValue("3", QDate(1850, 3, 12), QDate(1850, 3, 12)), "118500312030000000000");
    EXPECT_EQ(dates.ArboValue("5", QDate(1850, 1, 1), QDate(1860, 12, 31)), "118500101051860123100");
    // Date 2 only counts for ranges.
    EXPECT_EQ(dates.ArboValue("0", QDate(1850, 3, 12), QDate(1999, 1, 1)), "118500312000000000000");
}

TEST(CArboDate, ArboValuePartialBuildsStoredText)
{
    const CArboDate dates(kEnglish);
    EXPECT_EQ(dates.ArboValuePartial("3", 1751, 1, 0, 0, 0, 0, 1, 0), "117510100130000000000");
    EXPECT_EQ(dates.ArboValuePartial("3", 0, 0, 0, 0, 0, 0, 0, 0), CArboDate::EmptyDate);
    EXPECT_EQ(dates.ArboValuePartial("7", 1850, 3, 0, 1860, 0, 0, 0, 1), "118500300071860000010");
    EXPECT_EQ(CArboDate::EmptyDate, "100000000030000000000");
}

TEST(CArboDate, UnknownQualifierIsRefused)
{
    const CArboDate dates(kEnglish);
    const ArbouError e = errorOf([&] { dates.ArboValue("8", QDate(1850, 1, 1), QDate(1850, 1, 1)); });
    EXPECT_EQ(e.number(), -1);
    EXPECT_EQ(e.source(), "[CArboDate.ArboValue]");
    EXPECT_EQ(e.description(), "Can not make format 8");
    const ArbouError partial = errorOf([&] { dates.ArboValuePartial("", 1850, 0, 0, 0, 0, 0, 0, 0); });
    EXPECT_EQ(partial.source(), "[CArboDate.ArboValuePartial]");
    EXPECT_EQ(partial.description(), "Can not make format ");
}

// A part wider than its positions would make the stored text longer than 21
// characters and corrupt the field it is written to.
TEST(CArboDate, PartsThatDoNotFitAreRefusedNotWidened)
{
    const CArboDate dates(kEnglish);
    struct Case {
        const char* qualifier;
        qint32 y1, m1, d1, y2, m2, d2;
        qint16 dual1, dual2;
    };
    const Case refused[] = {
        {"3", 99999, 1, 1, 0, 0, 0, 0, 0},   {"3", -1, 0, 0, 0, 0, 0, 0, 0},
        {"3", 1850, 100, 0, 0, 0, 0, 0, 0},  {"3", 1850, 1, 123, 0, 0, 0, 0, 0},
        {"3", 1850, 0, 0, 0, 0, 0, -1, 0},   {"5", 1850, 0, 0, 10000, 0, 0, 0, 0},
        {"6", 1850, 0, 0, 1851, 0, 0, 0, 2},
    };
    for (const Case& c : refused) {
        const ArbouError e = errorOf([&] {
            dates.ArboValuePartial(c.qualifier, c.y1, c.m1, c.d1, c.y2, c.m2, c.d2, c.dual1, c.dual2);
        });
        EXPECT_EQ(e.number(), -1) << c.y1 << " " << c.m1 << " " << c.d1;
        EXPECT_EQ(e.source(), "[CArboDate.ArboValuePartial]");
        EXPECT_TRUE(e.description().contains("out of range")) << e.description().toStdString();
    }
    EXPECT_EQ(errorOf([&] { dates.ArboValuePartial("3", 99999, 0, 0, 0, 0, 0, 0, 0); }).description(),
              "Can not make date: the year 99999 of date 1 is out of range 0 to 9999");
    // Date 2 of a single date is never written, so it is not looked at.
    EXPECT_EQ(dates.ArboValuePartial("3", 1850, 0, 0, 99999, 0, 0, 0, 0), "118500000030000000000");
    EXPECT_EQ(dates.ArboValuePartial("3", 9999, 99, 99, 0, 0, 0, 1, 0), "199999999130000000000");
    // The same holds for calendar dates: the day after 31 December 9999
    // has no stored form.
    EXPECT_EQ(errorOf([&] { dates.ArboValue("3", QDate(10000, 1, 1), QDate(10000, 1, 1)); }).number(), -1);
    EXPECT_EQ(errorOf([&] { dates.FollowingDate("199991231030000000000"); }).number(), -1);
}

TEST(CArboDate, IrregularValueKeepsTwentyNineCharacters)
{
    EXPECT_EQ(CArboDate::IrregularValue("abt 1850"), "0abt 1850");
    EXPECT_EQ(CArboDate::IrregularValue(QString(40, 'x')), "0" + QString(29, 'x'));
}

TEST(CArboDate, Guards)
{
    struct Case {
        const char* value;
        bool empty, regular;
        const char* qualifier;
    };
    const Case cases[] = {
        {"", true, false, "0"},
        {"0", true, false, "0"},
        {"1", true, true, ""},
        {" ", true, false, "0"},
        {"100000000030000000000", true, true, "3"},
        {" 100000000030000000000 ", false, false, "0"},
        {"0x", false, false, "0"},
        {"0abc", false, false, "0"},
        {"118500312030000000000", false, true, "3"},
        {"100000000000000000000", false, true, "0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CArboDate::IsEmpty(c.value), c.empty) << c.value;
        EXPECT_EQ(CArboDate::IsRegular(c.value), c.regular) << c.value;
        EXPECT_EQ(CArboDate::IsIrregular(c.value), !c.regular) << c.value;
        EXPECT_EQ(CArboDate::GetQualifier(c.value), c.qualifier) << c.value;
    }
}

TEST(CArboDate, ReadsParts)
{
    const QString value = "117510224151752010210";
    EXPECT_EQ(CArboDate::GetYear(value), 1751);
    EXPECT_EQ(CArboDate::GetMonth(value), 2);
    EXPECT_EQ(CArboDate::GetDay(value), 24);
    EXPECT_TRUE(CArboDate::IsDualYear(value));
    EXPECT_FALSE(CArboDate::IsDualYear(""));
    EXPECT_FALSE(CArboDate::IsDualYear(CArboDate::EmptyDate));
    EXPECT_EQ(CArboDate::GetYear("0abc 1850"), 0);
    EXPECT_TRUE(CArboDate::IsExactFullDate("118500312030000000000"));
    EXPECT_FALSE(CArboDate::IsExactFullDate("118500300030000000000"));
    EXPECT_FALSE(CArboDate::IsExactFullDate("118500312020000000000"));

    QString first, second;
    CArboDate::SplitRange(value, first, second);
    EXPECT_EQ(first, "117510224030000000000");
    EXPECT_EQ(second, "117520102030000000000");
    CArboDate::SplitRange("118500312030000000000", first, second);
    EXPECT_EQ(first, "118500312030000000000");
    EXPECT_EQ(second, first);

    EXPECT_EQ(CArboDate::DateFromMDY("03/12/1850"), QDate(1850, 3, 12));
}

TEST(CArboDate, ToDate)
{
    const struct {
        const char* value;
        QDate date;
    } cases[] = {
        {"118500000030000000000", QDate(1850, 1, 1)},   // a year alone: its first day
        {"118500300030000000000", QDate(1850, 3, 1)},   // a month alone
        {"118500312000000000000", QDate(1850, 3, 12)},  // before-dates read date 1
        {"118500000051860000000", QDate(1860, 1, 1)},   // ranges read date 2
        {"118500101061860123100", QDate(1860, 12, 31)}, // "or" as well
        {"100000000030000000000", QDate(100, 1, 1)},    // the empty date
        {"118500231030000000000", QDate(1850, 3, 3)},   // 31 February rolls over
        {"118501300030000000000", QDate(1851, 1, 1)},   // so does month 13
        {"118500312090000000000", QDate(100, 1, 1)},    // no such qualifier
        {"0abt 1850", QDate(100, 1, 1)},
        {"", QDate(100, 1, 1)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CArboDate::ToDate(c.value), c.date) << c.value;
}

TEST(CArboDate, MalformedRegularValueIsAConversionError)
{
    const CArboDate dates(kEnglish);
    for (const char* value : {"118x0312030000000000", "118500312051860"}) {
        EXPECT_EQ(errorOf([&] { CArboDate::ToDate(value); }).number(), 13) << value;
        EXPECT_EQ(errorOf([&] { dates.FormatDate(value); }).number(), 13) << value;
    }
    EXPECT_EQ(errorOf([&] { dates.FormatDate("11850"); }).number(), 13);

    // Every operation that reads numbers refuses a regular value cut short
    // (which would read its qualifier or flags as missing) and one holding a
    // blank, a sign or an exponent where digits belong.
    CArboDate templated(kEnglish);
    ASSERT_TRUE(templated.ParseFormat("Aaa d Mmm yyy"));
    const QString exact = "118500312030000000000";
    const std::pair<const char*, std::function<void(const QString&)>> readers[] = {
        {"ToDate", [](const QString& v) { CArboDate::ToDate(v); }},
        {"GetYear", [](const QString& v) { CArboDate::GetYear(v); }},
        {"IsExactFullDate", [](const QString& v) { CArboDate::IsExactFullDate(v); }},
        {"PeriodStart", [](const QString& v) { CArboDate::PeriodStart(v, 10); }},
        {"CompareApprox", [&](const QString& v) { CArboDate::CompareApprox(v, exact); }},
        {"FormatDate", [&](const QString& v) { dates.FormatDate(v); }},
        {"FormatDateLong", [&](const QString& v) { dates.FormatDateLong(v); }},
        {"FormatYears", [&](const QString& v) { dates.FormatYears(v); }},
        {"FollowingDate", [&](const QString& v) { dates.FollowingDate(v); }},
        {"BeforeDate", [&](const QString& v) { dates.BeforeDate(v); }},
        {"FormatTemplate", [&](const QString& v) { templated.FormatTemplate(v); }},
        {"FormatTemplateYears", [&](const QString& v) { templated.FormatTemplateYears(v); }},
    };
    const QString rest = "0312030000000000"; // 12 March, exact, no date 2
    for (const QString& value : {QString("118500312"), QString("1185003120"), QString("118500312030000000"),
                                 "1 850" + rest, "1+850" + rest, "11e03" + rest}) {
        ASSERT_EQ(value.size() == 21, !value.startsWith("1185")) << value.toStdString();
        for (const auto& [name, read] : readers)
            EXPECT_EQ(errorOf([&] { read(value); }).number(), 13) << name << " " << value.toStdString();
    }
    EXPECT_EQ(errorOf([&] { CArboDate::IsDualYear("1185003120"); }).number(), 13);
    // The guards never decode numbers.
    EXPECT_FALSE(CArboDate::IsEmpty("11850"));
    EXPECT_EQ(CArboDate::Precision("11850"), 0);
}

TEST(CArboDate, PeriodStart)
{
    const struct {
        const char* value;
        qint32 n, start;
    } cases[] = {
        {"118550000030000000000", 10, 1850}, // exact 1855
        {"118500000000000000000", 10, 1840}, // before 1850 lies in the 1840s
        {"118590000040000000000", 10, 1860}, // after 1859 lies in the 1860s
        {"118500312030000000000", 10, 1850}, // a full date stays in its decade
        {"118500312000000000000", 10, 1850}, {"118590000030000000000", 10, 1850},
        {"118570000040000000000", 10, 1850}, {"118000000000000000000", 100, 1700},
        {"100000000030000000000", 10, -1},   {"0about 1850", 10, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CArboDate::PeriodStart(c.value, c.n), c.start) << c.value << " n=" << c.n;
}

TEST(CArboDate, BeforeDate)
{
    const CArboDate dates(kEnglish);
    const struct {
        const char* value;
        const char* before;
    } cases[] = {
        {"118500312030000000000", "118500312000000000000"},
        {"118500000051860000000", "118500000000000000000"}, // a range becomes before its start
        {"118500312030000000001", "118500312000000000000"}, // the "?" goes
        {"117510200130000000000", "117510200100000000000"}, // the dual flag of date 1 stays
        {"118500000040000000000", "118500000000000000000"},
        {"118500000000000000000", "118500000000000000000"},
        {"0abt 1850", "100000000030000000000"},
        {"100000000030000000000", "100000000030000000000"},
        {"", "100000000030000000000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dates.BeforeDate(c.value), c.before) << c.value;
}

TEST(CArboDate, FollowingDate)
{
    const CArboDate dates(kEnglish);
    const struct {
        const char* value;
        const char* following;
    } cases[] = {
        {"118501231030000000000", "118510101030000000000"}, // year end
        {"118520228030000000000", "118520229030000000000"}, // leap year
        {"119000228030000000000", "119000301030000000000"}, // 1900 is no leap year
        {"118500000030000000000", "118500101030000000000"}, // a year alone: its first day
        {"118500300030000000000", "118500301030000000000"}, // a month alone: its first day
        {"100000500030000000000", "101000501030000000000"}, // no year: year 100
        {"117510200130000000000", "117510201130000000000"}, // the dual flag stays
        {"118500312051860041500", "118600416030000000000"}, // a full range: the day after date 2
        {"118500000051860000000", "118500101030000000000"}, // a year range: date 1's first day
        {"118500312030000000001", "118500313030000000000"}, // the "?" goes
        {"0abt 1850", "0abt 1850"},
        {"100000000030000000000", "100000000030000000000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dates.FollowingDate(c.value), c.following) << c.value;
    // Every result sorts after its value.
    for (const auto& c : cases) {
        if (CArboDate::IsRegular(c.value) && !CArboDate::IsEmpty(c.value)) {
            EXPECT_GT(QString(c.following), QString(c.value).left(10)) << c.value;
        }
    }
}

TEST(CArboDate, Precision)
{
    const struct {
        const char* value;
        qint16 precision;
    } cases[] = {
        {"118500000030000000000", 1},
        {"118500300030000000000", 2},
        {"118500312030000000000", 3},
        {"118500312000000000000", 0},
        {"100000000030000000000", 0},
        {"118500012030000000000", 1},
        {"0abt 1850", 0},
        {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CArboDate::Precision(c.value), c.precision) << c.value;
}

TEST(CArboDate, CompareApprox)
{
    const struct {
        const char* first;
        const char* second;
        qint16 result;
    } cases[] = {
        {"118500000010000000000", "118450000030000000000", -1}, // say 1850 reads 1840 against 1845
        {"118500000030000000000", "118460000020000000000", -1}, // 1850 against circa 1846 read 1851
        {"118500000030000000000", "118400000030000000000", 1},
        {"118500312030000000000", "118500312030000000000", 0},
        {"118500000000000000000", "118500000030000000000", -2}, // before-dates are not compared
        {"118500000030000000000", "118500000040000000000", -2},
        {"0abt 1850", "118500000030000000000", -2},
        {"100000312030000000000", "118500000030000000000", -2}, // no year
    };
    for (const auto& c : cases)
        EXPECT_EQ(CArboDate::CompareApprox(c.first, c.second), c.result) << c.first << " " << c.second;
}

TEST(CArboDate, Ages)
{
    const struct {
        const char* first;
        const char* second;
        qint16 years;
    } cases[] = {
        {"118500312030000000000", "119000312030000000000", 50}, // on the anniversary
        {"118500312030000000000", "119000311030000000000", 49}, // the day before it
        {"118500300030000000000", "119000400030000000000", 50}, // months only, different months
        {"118500300030000000000", "119000300030000000000", -1}, // same month without days
        {"118500000030000000000", "119000312030000000000", -1}, // a year alone is too rough
        {"119000312030000000000", "118500312030000000000", -50},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CArboDate::AgeInYears(c.first, c.second), c.years) << c.first << " " << c.second;

    qint16 years, months, days;
    CArboDate::AgeParts("118500131030000000000", "118520301030000000000", years, months, days);
    EXPECT_EQ(years, 2);
    EXPECT_EQ(months, 1);
    EXPECT_EQ(days, 1); // 31 January + 1 month is 29 February 1852
    CArboDate::AgeParts("118500312030000000000", "119000300030000000000", years, months, days);
    EXPECT_EQ(years, 49);
    EXPECT_EQ(months, 11);
    EXPECT_EQ(days, -1);
    CArboDate::AgeParts("0abt 1850", "119000300030000000000", years, months, days);
    EXPECT_EQ(years, -1);
    EXPECT_EQ(months, -1);
}

TEST(CArboDate, ChooseByPrecision)
{
    EXPECT_EQ(CArboDate::ChooseByPrecision("118500312030000000000", "d", "m", "y"), "d");
    EXPECT_EQ(CArboDate::ChooseByPrecision("118500300061851000000", "d", "m", "y"), "m");
    EXPECT_EQ(CArboDate::ChooseByPrecision("118500000030000000000", "d", "m", "y"), "y");
    EXPECT_EQ(CArboDate::ChooseByPrecision("118500312000000000000", "d", "m", "y"), " ");
    EXPECT_EQ(CArboDate::ChooseByPrecision("0abt", "d", "m", "y"), " ");
}

TEST(CArboDate, ProgramWideInstanceIsShared)
{
    EXPECT_EQ(&CArboDate::Instance(), &CArboDate::Instance());
}
