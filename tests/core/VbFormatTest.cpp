#include "core/ArbouError.h"
#include "core/VbFormat.h"

#include "tests/support/ErrorNumber.h"

#include <gtest/gtest.h>

namespace {
const QLocale kUs(QLocale::English, QLocale::UnitedStates);
const QLocale kGerman(QLocale::German, QLocale::Germany);

} // namespace

TEST(VbFormat, NumericPictures)
{
    struct Case {
        double value;
        const char* picture;
        const char* us;
        const char* german;
    } cases[] = {
        {0, "#,###,###,##0", "0", "0"},
        {1234, "#,###,###,##0", "1,234", "1.234"},
        {1234567, "#,##0", "1,234,567", "1.234.567"},
        {-1234, "#,##0", "-1,234", "-1.234"},
        {7, "000", "007", "007"},
        {1234.5, "#,##0.00", "1,234.50", "1.234,50"},
        {1.005, "0.00", "1.01", "1,01"},
        {2.5, "0", "3", "3"},
        {-0.4, "0", "-0", "-0"},
        {0.5, "#.##", ".5", ",5"},
        {999.996, "#,##0.00", "1,000.00", "1.000,00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VbFormat::Format(c.value, QString::fromLatin1(c.picture), kUs), QString::fromLatin1(c.us))
            << c.value << " " << c.picture;
        EXPECT_EQ(VbFormat::Format(c.value, QString::fromLatin1(c.picture), kGerman),
                  QString::fromLatin1(c.german))
            << c.value << " " << c.picture;
    }
    EXPECT_EQ(VbFormat::FormatCount(1234567, kUs), QStringLiteral("1,234,567"));
    EXPECT_EQ(VbFormat::Format(qint64(-5), QStringLiteral("000"), kUs), QStringLiteral("-005"));
}

TEST(VbFormat, DateTimePictures)
{
    const QDateTime t(QDate(2024, 3, 7), QTime(9, 5, 2));
    EXPECT_EQ(VbFormat::FormatDateTime(t, QStringLiteral("yyyy-mm-dd hh:mm:ss")),
              QStringLiteral("2024-03-07 09:05:02"));
    EXPECT_EQ(VbFormat::FormatDateTime(t, QStringLiteral("yyyymmdd-hhmmss")), QStringLiteral("20240307-090502"));
}

TEST(VbFormat, ConversionsRoundHalfToEvenAndRaise)
{
    EXPECT_EQ(VbFormat::CLng(2.5), 2);
    EXPECT_EQ(VbFormat::CLng(3.5), 4);
    EXPECT_EQ(VbFormat::CLng(-2.5), -2);
    EXPECT_EQ(VbFormat::CLng(2.51), 3);
    EXPECT_EQ(VbFormat::CInt(-32768.4), -32768);
    EXPECT_EQ(VbFormat::CLng(QStringLiteral(" 42 ")), 42);
    EXPECT_EQ(ErrorNumberOf([] { VbFormat::CLng(2147483648.0); }), 6);
    EXPECT_EQ(ErrorNumberOf([] { VbFormat::CInt(32767.5); }), 6);
    EXPECT_EQ(ErrorNumberOf([] { VbFormat::CLng(QStringLiteral("abc")); }), 13);
    EXPECT_EQ(ErrorNumberOf([] { VbFormat::CLng(QString()); }), 13);
}

TEST(VbFormat, TrimTakesBlanksOnly)
{
    EXPECT_EQ(VbFormat::Trim(QStringLiteral("  a b \t ")), QStringLiteral("a b \t"));
    EXPECT_EQ(VbFormat::LTrim(QStringLiteral("  a ")), QStringLiteral("a "));
    EXPECT_EQ(VbFormat::RTrim(QStringLiteral("  a ")), QStringLiteral("  a"));
    EXPECT_EQ(VbFormat::Trim(QStringLiteral("   ")), QString());
}
