#include "core/CTextLines.h"
#include "core/ArbouError.h"

#include <QStringList>
#include "tests/support/ErrorNumber.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
QStringList readAll(CTextLines& lines)
{
    QStringList out;
    while (!lines.AtEnd())
        out << lines.NextLine();
    return out;
}

} // namespace

TEST(CTextLines, LineEndsAndCounts)
{
    struct Case {
        QString text;
        qint32 count;
        QStringList lines;
    };
    const Case cases[] = {
        {QString(), 0, {}},
        {QStringLiteral("A"), 1, {"A"}},
        {QStringLiteral("A\r"), 1, {"A"}},
        {QStringLiteral("A\rB"), 2, {"A", "B"}},
        {QStringLiteral("\r"), 1, {""}},
        {QStringLiteral("\r\r"), 2, {"", ""}},
        {QStringLiteral("a\r\nb\nc"), 3, {"a", "b", "c"}},
        {QStringLiteral("\n"), 1, {""}},
        {QStringLiteral("\n\r"), 2, {"", ""}},
        {QStringLiteral("x\ry\r"), 2, {"x", "y"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        CTextLines lines;
        lines.setText(c.text);
        EXPECT_EQ(lines.Count(), c.count);
        EXPECT_EQ(lines.LineCount(), c.count);
        EXPECT_EQ(readAll(lines), c.lines);
        EXPECT_TRUE(lines.AtEnd());
        EXPECT_EQ(lines.NextLine(), QString()); // at the end: empty, no error
    }
}

TEST(CTextLines, TextReadBackHasCrLf)
{
    CTextLines lines;
    lines.setText(QStringLiteral("a\r\nb\nc"));
    EXPECT_EQ(lines.Text(), QStringLiteral("a\r\nb\r\nc"));
}

TEST(CTextLines, PositionCountsTheCrAsRead)
{
    CTextLines lines;
    lines.setText(QStringLiteral("ab\rc"));
    EXPECT_EQ(lines.NextLine(), QStringLiteral("ab"));
    EXPECT_EQ(lines.Position(), 3);
    lines.setPosition(1);
    EXPECT_EQ(lines.NextLine(), QStringLiteral("b"));
    lines.setPosition(99);
    EXPECT_TRUE(lines.AtEnd());
    EXPECT_EQ(lines.NextLine(), QString());
    EXPECT_EQ(lines.Position(), 4);
    lines.setPosition(-1);
    EXPECT_EQ(ErrorNumberOf([&] { lines.NextLine(); }), 5);
}

TEST(CTextLines, Sort)
{
    CTextLines lines;
    lines.setText(QStringLiteral("b\rA\ra"));
    lines.Sort(false);
    EXPECT_EQ(readAll(lines), (QStringList{"A", "a", "b"}));
    EXPECT_EQ(lines.Text(), QStringLiteral("A\r\na\r\nb\r\n"));
    EXPECT_EQ(lines.Count(), 3);

    lines.setText(QStringLiteral("b\rA\ra"));
    lines.NextLine(); // sorting after some reading still sorts all lines
    lines.Sort(true);
    EXPECT_EQ(lines.Position(), 0);
    const QStringList sorted = readAll(lines);
    ASSERT_EQ(sorted.size(), 3);
    EXPECT_EQ(sorted.at(2), QStringLiteral("b"));
    EXPECT_EQ(QStringList(sorted.mid(0, 2)).join(QString()).toLower(), QStringLiteral("aa"));
    EXPECT_TRUE(sorted.contains(QStringLiteral("A")));

    lines.setText(QStringLiteral("b\ra"));
    lines.Sort(false);
    EXPECT_EQ(lines.Text(), QStringLiteral("a\r\nb\r\n"));
    EXPECT_EQ(lines.Count(), 2);

    lines.setText(QString());
    EXPECT_EQ(ErrorNumberOf([&] { lines.Sort(false); }), 9);
}
