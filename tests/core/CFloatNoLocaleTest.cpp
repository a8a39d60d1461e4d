#include "core/CFloatNoLocale.h"
#include "core/ArbouError.h"

#include "tests/support/ErrorNumber.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
QLocale withoutGrouping(QLocale locale)
{
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

struct LocaleCase {
    const char* name;
    QLocale locale;
    QString decimal;
    QString thousand;
    bool convert;
    bool grouped;
};

std::vector<LocaleCase> localeCases()
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale de(QLocale::German, QLocale::Germany);
    const QLocale sv(QLocale::Swedish, QLocale::Sweden);
    const QLocale ch(QLocale::German, QLocale::Switzerland);
    return {
        {"en_US", us, ".", ",", false, true},
        {"de_DE", de, ",", ".", true, true},
        {"en_US without grouping", withoutGrouping(us), ".", "", true, false},
        {"de_DE without grouping", withoutGrouping(de), ",", "", true, false},
        {"sv_SE", sv, sv.decimalPoint(), sv.groupSeparator(), true, true},
        {"de_CH", ch, ch.decimalPoint(), ch.groupSeparator(), true, true},
    };
}
} // namespace

TEST(CFloatNoLocale, SeparatorsReadFromTheLocale)
{
    for (const LocaleCase& c : localeCases()) {
        SCOPED_TRACE(c.name);
        const CFloatNoLocale conv(c.locale);
        EXPECT_EQ(conv.ThreadDecimal(), c.decimal);
        EXPECT_EQ(conv.ThreadThousand(), c.thousand); // never the digit "2"
        EXPECT_EQ(conv.ConvertToUS(), c.convert);
    }
}

TEST(CFloatNoLocale, ParsesUSNumberTextWhateverTheLocale)
{
    struct Case {
        const char* text;
        double value;
    };
    const Case texts[] = {
        {"1,234.5", 1234.5}, {"-33.8675", -33.8675}, {"2222.25", 2222.25},     {"12,222,222.2", 12222222.2},
        {"0", 0.0},          {" 42.125 ", 42.125},   {"-122.4194", -122.4194},
    };
    for (const LocaleCase& lc : localeCases()) {
        SCOPED_TRACE(lc.name);
        const CFloatNoLocale conv(lc.locale);
        for (const Case& c : texts) {
            SCOPED_TRACE(c.text);
            EXPECT_DOUBLE_EQ(conv.ParseDouble(QString::fromLatin1(c.text)), c.value);
            EXPECT_FLOAT_EQ(conv.ParseSingle(QString::fromLatin1(c.text)), static_cast<float>(c.value));
        }
    }
}

TEST(CFloatNoLocale, FormatsUSNumberTextWhateverTheLocale)
{
    struct Case {
        double value;
        const char* picture;
        const char* grouped;   // locale that groups digits
        const char* ungrouped; // locale that writes no separator
    };
    const Case cases[] = {
        {1234.5, "#,##0.00", "1,234.50", "1234.50"},
        {-33.8675, "#0.0#######", "-33.8675", "-33.8675"},
        {22.2, "0.0", "22.2", "22.2"},
        {1222222.25, "#,##0.0#", "1,222,222.25", "1222222.25"},
        {2.0, "#0.0#######", "2.0", "2.0"},
    };
    for (const LocaleCase& lc : localeCases()) {
        SCOPED_TRACE(lc.name);
        const CFloatNoLocale conv(lc.locale);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.picture);
            const QString expected = QString::fromLatin1(lc.grouped ? c.grouped : c.ungrouped);
            const QString text = conv.FormatDouble(c.value, QString::fromLatin1(c.picture));
            EXPECT_EQ(text, expected);
            EXPECT_DOUBLE_EQ(conv.ParseDouble(text), conv.ParseDouble(expected));
        }
    }
}

TEST(CFloatNoLocale, SingleFormatsItsOwnDigits)
{
    const CFloatNoLocale conv(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(conv.FormatSingle(0.1f, QStringLiteral("0.0#########")), QStringLiteral("0.1"));
    EXPECT_EQ(conv.FormatSingle(-33.8675f, QStringLiteral("#0.0###")), QStringLiteral("-33.8675"));
}

TEST(CFloatNoLocale, GeneralFormatKeepsFifteenDigitsAndThePoint)
{
    const QLocale before;
    for (const LocaleCase& c : localeCases()) {
        SCOPED_TRACE(c.name);
        QLocale::setDefault(c.locale);
        const CFloatNoLocale conv(c.locale);
        EXPECT_EQ(conv.FormatGeneral(51.5), QStringLiteral("51.5"));
        EXPECT_EQ(conv.FormatGeneral(-0.1275), QStringLiteral("-0.1275"));
        EXPECT_EQ(conv.FormatGeneral(45.508333333333333), QStringLiteral("45.5083333333333"));
        EXPECT_EQ(conv.FormatGeneral(1234567.0), QStringLiteral("1234567"));
        EXPECT_EQ(conv.FormatGeneral(0.00001), QStringLiteral("1E-05"));
    }
    QLocale::setDefault(before);
}

TEST(CFloatNoLocale, LocaleNotationSwaps)
{
    const CFloatNoLocale de(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(de.USToLocale(QStringLiteral("1,234.5")), QStringLiteral("1.234,5"));
    EXPECT_EQ(de.LocaleToUS(QStringLiteral("1.234,5")), QStringLiteral("1,234.5"));

    const CFloatNoLocale plain(withoutGrouping(QLocale(QLocale::English, QLocale::UnitedStates)));
    EXPECT_EQ(plain.USToLocale(QStringLiteral("2,222.2")), QStringLiteral("2222.2"));
    EXPECT_EQ(plain.LocaleToUS(QStringLiteral("2222.2")), QStringLiteral("2222.2"));

    const CFloatNoLocale us(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(us.FormatDouble(1234.5, QStringLiteral("#,##0.00")), QStringLiteral("1,234.50"));
}

TEST(CFloatNoLocale, Errors)
{
    for (const LocaleCase& lc : localeCases()) {
        SCOPED_TRACE(lc.name);
        const CFloatNoLocale conv(lc.locale);
        EXPECT_EQ(ErrorNumberOf([&] { conv.ParseDouble(QStringLiteral("abc")); }), 13);
        EXPECT_EQ(ErrorNumberOf([&] { conv.ParseDouble(QString()); }), 13);
        EXPECT_EQ(ErrorNumberOf([&] { conv.ParseDouble(QStringLiteral("inf")); }), 13);
        EXPECT_EQ(ErrorNumberOf([&] { conv.ParseDouble(QStringLiteral("1.2.3")); }), 13);
        EXPECT_EQ(ErrorNumberOf([&] { conv.ParseDouble(QStringLiteral("1e400")); }), 6);
        EXPECT_EQ(ErrorNumberOf([&] { conv.ParseSingle(QStringLiteral("1e39")); }), 6);
    }
}

TEST(CFloatNoLocale, LocaleIdentifier)
{
    EXPECT_EQ(CFloatNoLocale(QLocale(QLocale::English, QLocale::UnitedStates)).ThreadLCID(), 1033);
    EXPECT_EQ(CFloatNoLocale(QLocale(QLocale::German, QLocale::Germany)).ThreadLCID(), 1031);
    EXPECT_EQ(CFloatNoLocale(QLocale(QLocale::Welsh, QLocale::UnitedKingdom)).ThreadLCID(), 4096);
}
