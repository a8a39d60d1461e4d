#include "checker/modCheck.h"
#include "tests/support/ErrorNumber.h"

#include <gtest/gtest.h>

namespace
{

QString localeReport(const LocaleSettings::Locale& each, const QLocale& user)
{
    CheckSettings settings;
    settings.locales.system = each;
    settings.locales.user = each;
    settings.locales.userDefault = each;
    settings.locales.userDefault.lcid = 1024;
    settings.locales.thread = each;
    settings.locales.userLocale = user;
    modCheck check(settings);
    check.CheckLocaleNumbers();
    return check.Report();
}

TEST(LocaleNumbersTest, SwissApostropheIsShownInDoubleQuotes)
{
    const QString report = localeReport({2055, ".", "'"}, QLocale(QLocale::German, QLocale::Switzerland));
    EXPECT_TRUE(report.startsWith(
        "System Locale...................LCID=2055, Decimal='.' (46), Thousand=\"'\" (39)\r\n"));
}

TEST(LocaleNumbersTest, DecimalCommaConvertsAndParsesWithAComma)
{
    const QString report = localeReport({1031, ",", "."}, QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(report, "System Locale...................LCID=1031, Decimal=',' (44), Thousand='.' (46)\r\n"
                      "User Locale.....................LCID=1031, Decimal=',' (44), Thousand='.' (46)\r\n"
                      "User Default Locale.............LCID=1024, Decimal=',' (44), Thousand='.' (46)\r\n"
                      "Thread Locale...................LCID=1031, Decimal=',' (44), Thousand='.' (46)\r\n"
                      "CFloatNoLocale..................LCID=1031, Decimal=',' (44), Thousand='.' (46)\r\n"
                      " Convert........................True\r\n"
                      " Parse 12.345678................12,345678\r\n"
                      " Format 12.345678...............12.345678\r\n");
}

TEST(LocaleNumbersTest, NoBreakSpaceAndMissingSeparators)
{
    const QString nbsp =
        localeReport({1036, ",", QString(QChar(0xA0))}, QLocale(QLocale::French, QLocale::France));
    EXPECT_TRUE(
        nbsp.startsWith(QString("System Locale...................LCID=1036, Decimal=',' (44), Thousand='") +
                        QChar(0xA0) + "' (160)\r\n"));

    // A separator the system leaves empty (the C library's thousands
    // separator of the "C" locale) drops its piece and adds an error line.
    const QString empty = localeReport({127, ".", ""}, QLocale::c());
    EXPECT_TRUE(empty.startsWith("System Locale...................LCID=127, Decimal='.' (46)\r\n"
                                 "Error on iLocale=0..............5 Invalid procedure call or argument\r\n"
                                 "User Locale....................."));
}

TEST(LocaleNumbersTest, QuoteSeparator)
{
    EXPECT_EQ(modCheck::QuoteSeparator("."), "'.' (46)");
    EXPECT_EQ(modCheck::QuoteSeparator("'"), "\"'\" (39)");
    EXPECT_EQ(ErrorNumberOf([] { modCheck::QuoteSeparator(""); }), 5);
}

} // namespace
