#include "core/Utility.h"
#include "core/ArbouError.h"

#include <QList>
#include <QStringList>
#include "tests/support/ErrorNumber.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

TEST(Utility, ErrorSource)
{
    EXPECT_EQ(Utility::ErrorSource("CArboDB", "OpenTable", ""), QStringLiteral("[CArboDB.OpenTable]"));
    EXPECT_EQ(Utility::ErrorSource("CArboDB", "OpenTable", "[CArboDB.GetField]"),
              QStringLiteral("[CArboDB.OpenTable] [CArboDB.GetField]"));
}

TEST(Utility, SmallHelpers)
{
    EXPECT_EQ(Utility::DigitCount(-120), 4);
    EXPECT_EQ(Utility::DigitCount(0), 1);
    EXPECT_EQ(Utility::DigitCount(-2147483647 - 1), 11);

    EXPECT_EQ(Utility::PadRight("ab", 4), QStringLiteral("ab  "));
    EXPECT_EQ(Utility::PadRight("abcdef", 4), QStringLiteral("abcdef"));
    EXPECT_EQ(Utility::PadRight("ab", -1), QStringLiteral("ab"));
    EXPECT_EQ(Utility::FixedWidth("abcdef", 4), QStringLiteral("abcd"));
    EXPECT_EQ(Utility::FixedWidth("ab", 4), QStringLiteral("ab  "));
    EXPECT_EQ(Utility::FixedWidth("ab", 0), QString());
    EXPECT_EQ(ErrorNumberOf([] { Utility::FixedWidth("ab", -1); }), 5);

    EXPECT_EQ(Utility::ChooseString(0, "a", "b", "c"), QStringLiteral("a"));
    EXPECT_EQ(Utility::ChooseString(1, "a", "b", "c"), QStringLiteral("b"));
    EXPECT_EQ(Utility::ChooseString(-1, "a", "b", "c"), QStringLiteral("c"));
    EXPECT_EQ(Utility::ChooseString(7, "a", "b", "c"), QStringLiteral("c"));

    EXPECT_EQ(Utility::MaxLong(3, 5), 5);
    EXPECT_EQ(Utility::MaxLong(-3, -5), -3);
}

TEST(Utility, HexValue)
{
    EXPECT_EQ(Utility::HexValue(""), 0);
    EXPECT_EQ(Utility::HexValue("ff"), 255);
    EXPECT_EQ(Utility::HexValue("FF"), 255);
    EXPECT_EQ(Utility::HexValue("1g"), 16);
    EXPECT_EQ(Utility::HexValue("7fffffff"), 2147483647);
    EXPECT_EQ(Utility::HexValue("0000000000ff"), 255);
    EXPECT_EQ(ErrorNumberOf([] { Utility::HexValue("80000000"); }), 6);
    EXPECT_EQ(ErrorNumberOf([] { Utility::HexValue("ffffffffffffffffffff"); }), 6);
}

TEST(Utility, GetExifValue)
{
    const QString exif = QStringLiteral("EXIF Version\r\nMake:\t Acme \r\nModel:\tX100\r\n");
    EXPECT_EQ(Utility::GetExifValue(exif, "make"), QStringLiteral("Acme"));
    EXPECT_EQ(Utility::GetExifValue(exif, " Make: "), QStringLiteral("Acme"));
    EXPECT_EQ(Utility::GetExifValue(exif, "MODEL"), QStringLiteral("X100"));
    EXPECT_EQ(Utility::GetExifValue(exif, "Lens"), QString());
    // The value keeps the case the text has; LF alone ends a line as well.
    EXPECT_EQ(Utility::GetExifValue("EXIF V2\nOwner:\tMcKay\nX", "owner"), QStringLiteral("McKay"));
    // Last line without a line end is not found.
    EXPECT_EQ(Utility::GetExifValue("EXIF V2\r\nMake:\tAcme", "make"), QString());
    // Only text that starts exactly with "EXIF V" is image information.
    EXPECT_EQ(Utility::GetExifValue("exif v2\r\nMake:\tAcme\r\n", "make"), QString());
}

TEST(Utility, QuickSortIndex)
{
    const QStringList keys{"b", "A", "a"};
    QList<qint32> index{0, 1, 2};
    Utility::QuickSortIndex(keys, index, 0, 2);
    EXPECT_EQ(index, (QList<qint32>{1, 2, 0}));

    QList<qint32> untouched{2, 0, 1};
    Utility::QuickSortIndex(keys, untouched, 1, 1);
    Utility::QuickSortIndex(keys, untouched, 2, 0);
    EXPECT_EQ(untouched, (QList<qint32>{2, 0, 1}));

    // A sub-range leaves the rest alone.
    const std::vector<QString> many{"e", "d", "c", "b", "a"};
    std::vector<qint32> part{0, 1, 2, 3, 4};
    Utility::QuickSortIndex(many, part, 1, 3);
    EXPECT_EQ(part, (std::vector<qint32>{0, 3, 2, 1, 4}));

    // Larger input with duplicates: every key in order, keys unchanged.
    QStringList big;
    for (int i = 0; i < 500; ++i)
        big.append(QString::number((i * 7919) % 97));
    const QStringList original = big;
    std::vector<qint32> order(big.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<qint32>(i);
    Utility::QuickSortIndex(big, order, 0, static_cast<qint32>(order.size()) - 1);
    for (size_t i = 1; i < order.size(); ++i)
        EXPECT_LE(big[order[i - 1]], big[order[i]]);
    EXPECT_EQ(big, original);
    std::vector<qint32> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    for (size_t i = 0; i < sorted.size(); ++i)
        ASSERT_EQ(sorted[i], static_cast<qint32>(i));

    // An index pointing outside the keys is a subscript error.
    QList<qint32> bad{0, 7};
    EXPECT_EQ(ErrorNumberOf([&] { Utility::QuickSortIndex(keys, bad, 0, 1); }), 9);
}

TEST(Utility, InsertionSortByKeyIsStable)
{
    std::vector<qint32> keys{2, 1, 2, 1};
    std::vector<qint32> values{10, 20, 30, 40};
    Utility::InsertionSortByKey(values, keys, 0, 3);
    EXPECT_EQ(keys, (std::vector<qint32>{1, 1, 2, 2}));
    EXPECT_EQ(values, (std::vector<qint32>{20, 40, 10, 30}));

    std::vector<qint32> k2{9, 3, 2, 1, 0};
    std::vector<qint32> v2{0, 1, 2, 3, 4};
    Utility::InsertionSortByKey(v2, k2, 1, 3);
    EXPECT_EQ(k2, (std::vector<qint32>{9, 1, 2, 3, 0}));
    EXPECT_EQ(v2, (std::vector<qint32>{0, 3, 2, 1, 4}));

    EXPECT_EQ(ErrorNumberOf([&] { Utility::InsertionSortByKey(v2, k2, 0, 5); }), 9);
    EXPECT_EQ(k2, (std::vector<qint32>{9, 1, 2, 3, 0})) << "a bad range moves nothing";
}

TEST(Utility, CopyToLongArray)
{
    std::vector<qint32> target;
    const QVariantList source{1, 2.5, 3.5, QStringLiteral("42"), true, QVariant(), qint64(-7)};
    EXPECT_EQ(Utility::CopyToLongArray(target, source, true), 7);
    EXPECT_EQ(target, (std::vector<qint32>{1, 2, 4, 42, -1, 0, -7}));

    // Without redimension a short target keeps what fitted, then fails.
    std::vector<qint32> shortTarget{0, 0};
    EXPECT_EQ(ErrorNumberOf([&] { Utility::CopyToLongArray(shortTarget, QVariantList{5, 6, 7}, false); }), 9);
    EXPECT_EQ(shortTarget, (std::vector<qint32>{5, 6}));

    // A longer target keeps its tail.
    std::vector<qint32> longTarget{9, 9, 9};
    EXPECT_EQ(Utility::CopyToLongArray(longTarget, std::vector<QVariant>{1}, false), 1);
    EXPECT_EQ(longTarget, (std::vector<qint32>{1, 9, 9}));

    std::vector<qint32> t;
    EXPECT_EQ(ErrorNumberOf([&] { Utility::CopyToLongArray(t, QVariantList{QStringLiteral("x")}, true); }), 13);
    EXPECT_EQ(ErrorNumberOf([&] { Utility::CopyToLongArray(t, QVariantList{qint64(1) << 40}, true); }), 6);
    EXPECT_EQ(ErrorNumberOf([&] { Utility::CopyToLongArray(t, QVariantList{QVariantList{}}, true); }), 13);
}

TEST(Utility, UnQuote)
{
    struct Case {
        QString text;
        bool strict;
        QString expected; // null when error 321 is expected
    };
    const Case cases[] = {
        {"\"abc\"", false, "abc"},  {"'a b'", true, "a b"},
        {"\"\"", true, ""},         {"\"abc", false, "abc"},
        {"\"abc", true, QString()}, {"\"abc'", true, QString()},
        {"\"abc'", false, "abc'"},  {"abc", true, "abc"},
        {"abc", false, "abc"},      {"", true, ""},
        {"\"", false, ""},          {"\"", true, QString()},
    };
    for (const Case& c : cases) {
        if (c.expected.isNull()) {
            try {
                Utility::UnQuote(c.text, c.strict);
                ADD_FAILURE() << "no error for " << c.text.toStdString();
            } catch (const ArbouError& e) {
                EXPECT_EQ(e.number(), 321);
                EXPECT_EQ(e.source(), QStringLiteral("UnQuote"));
                EXPECT_EQ(e.description(), QStringLiteral("No trailing quote"));
            }
        } else {
            EXPECT_EQ(Utility::UnQuote(c.text, c.strict), c.expected) << c.text.toStdString();
        }
    }
}

TEST(Utility, SystemErrorMessage)
{
    EXPECT_EQ(Utility::SystemErrorMessage(2),
              QStringLiteral("The system cannot find the file specified.\r\n"));
    EXPECT_EQ(Utility::SystemErrorMessage(5), QStringLiteral("Access is denied.\r\n"));
    EXPECT_EQ(Utility::SystemErrorMessage(259), QStringLiteral("No more data is available.\r\n"));
    for (const int code : {0, 3, 6, 8, 87, 122, 234, 1018})
        EXPECT_TRUE(Utility::SystemErrorMessage(code).endsWith(QStringLiteral(".\r\n"))) << code;
    EXPECT_EQ(Utility::SystemErrorMessage(30256), QString());
    EXPECT_EQ(Utility::SystemErrorMessage(-1), QString());
}
