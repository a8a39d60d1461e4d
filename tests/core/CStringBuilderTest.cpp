#include "core/CStringBuilder.h"
#include "core/ArbouError.h"

#include "tests/support/ErrorNumber.h"

#include <gtest/gtest.h>

#include <functional>

TEST(CStringBuilder, NewBuilder)
{
    const CStringBuilder sb;
    EXPECT_EQ(sb.Length(), 0);
    EXPECT_EQ(sb.Capacity(), 0);
    EXPECT_EQ(sb.ChunkSize(), 4096);
    EXPECT_EQ(sb.Text(), QString());
    EXPECT_TRUE(sb.Encode());
    EXPECT_FALSE(sb.PrettyPrint());
}

TEST(CStringBuilder, CapacityGrowsAdditively)
{
    struct Step {
        qsizetype append;
        qint32 capacity;
    };
    struct Case {
        const char* name;
        qint32 chunk;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"small piece takes a chunk", 4096, {{3, 4096}}},
        {"piece longer than a chunk adds its own length", 4096, {{5000, 5000}, {1, 9096}}},
        {"exactly full, then one more", 4096, {{4096, 4096}, {1, 8192}}},
        {"fills the spare room first", 4096, {{4000, 4096}, {96, 4096}, {1, 8192}}},
        {"long list chunk", 16000, {{10, 16000}, {15990, 16000}, {20000, 36000}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CStringBuilder sb;
        sb.setChunkSize(c.chunk);
        qint32 length = 0;
        for (const Step& s : c.steps) {
            sb.Append(QString(s.append, u'x'));
            length += static_cast<qint32>(s.append);
            EXPECT_EQ(sb.Capacity(), s.capacity);
            EXPECT_EQ(sb.Length(), length);
        }
    }
}

TEST(CStringBuilder, EmptyAppendChangesNothing)
{
    CStringBuilder sb;
    sb.Append(QString());
    EXPECT_EQ(sb.Capacity(), 0);
}

TEST(CStringBuilder, TextKeepsCapacityAndClearKeepsIt)
{
    CStringBuilder sb;
    sb.setText(QStringLiteral("abc"));
    sb.setText(QStringLiteral("de"));
    EXPECT_EQ(sb.Text(), QStringLiteral("de"));
    EXPECT_EQ(sb.Capacity(), 4096);
    sb.Clear();
    EXPECT_EQ(sb.Length(), 0);
    EXPECT_EQ(sb.Capacity(), 4096);
    EXPECT_EQ(sb.Text(), QString());
}

TEST(CStringBuilder, InsertAndRemove)
{
    struct InsertCase {
        qint32 index;
        QString expected;
        int error;
    };
    const InsertCase inserts[] = {
        {0, QStringLiteral("Xabc"), 0}, {1, QStringLiteral("aXbc"), 0}, {3, QStringLiteral("abcX"), 0},
        {4, QStringLiteral("abc"), 9},  {-1, QStringLiteral("abc"), 9},
    };
    for (const InsertCase& c : inserts) {
        SCOPED_TRACE(c.index);
        CStringBuilder sb;
        sb.Append(QStringLiteral("abc"));
        EXPECT_EQ(ErrorNumberOf([&] { sb.Insert(c.index, QStringLiteral("X")); }), c.error);
        EXPECT_EQ(sb.Text(), c.expected);
        EXPECT_EQ(sb.Length(), c.expected.size());
    }

    struct RemoveCase {
        qint32 index;
        qint32 count;
        QString expected;
        int error;
    };
    const RemoveCase removes[] = {
        {1, 2, QStringLiteral("ad"), 0},    {0, 4, QString(), 0},
        {4, 0, QStringLiteral("abcd"), 0},  {2, 3, QStringLiteral("abcd"), 9},
        {-1, 1, QStringLiteral("abcd"), 9}, {1, -1, QStringLiteral("abcd"), 9},
    };
    for (const RemoveCase& c : removes) {
        SCOPED_TRACE(testing::Message() << c.index << "," << c.count);
        CStringBuilder sb;
        sb.Append(QStringLiteral("abcd"));
        EXPECT_EQ(ErrorNumberOf([&] { sb.Remove(c.index, c.count); }), c.error);
        EXPECT_EQ(sb.Text(), c.expected);
    }
}

TEST(CStringBuilder, InsertIntoAFullBufferGrowsAndKeepsTheTail)
{
    CStringBuilder sb;
    sb.setChunkSize(4);
    sb.Append(QStringLiteral("abcd"));
    EXPECT_EQ(sb.Capacity(), 4);
    sb.Insert(2, QStringLiteral("XYZ"));
    EXPECT_EQ(sb.Text(), QStringLiteral("abXYZcd"));
    EXPECT_EQ(sb.Capacity(), 8);
    sb.Insert(7, QStringLiteral("0123456789"));
    EXPECT_EQ(sb.Text(), QStringLiteral("abXYZcd0123456789"));
    EXPECT_EQ(sb.Capacity(), 18);
}

TEST(CStringBuilder, Find)
{
    CStringBuilder sb;
    sb.Append(QStringLiteral("abcdabcd"));
    sb.Remove(4, 4); // leaves stale "abcd" in the spare room
    struct Case {
        QString text;
        qint32 start;
        qint32 compare;
        qint32 expected;
    };
    const Case cases[] = {
        {QStringLiteral("d"), 0, 0, 4},  {QStringLiteral("x"), 1, 0, 0},  {QStringLiteral("AB"), 1, 1, 1},
        {QStringLiteral("AB"), 1, 0, 0}, {QStringLiteral("b"), -5, 0, 2}, {QStringLiteral("b"), 3, 0, 0},
        {QStringLiteral("da"), 1, 0, 0}, // would only match into the spare room
        {QStringLiteral("cd"), 3, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(sb.Find(c.text, c.start, c.compare), c.expected);
    }
}

TEST(CStringBuilder, CompactGivesBackWholeChunks)
{
    CStringBuilder sb;
    sb.Append(QString(10000, u'x'));
    sb.Remove(50, 9950);
    sb.Compact();
    EXPECT_EQ(sb.Capacity(), 1808);
    EXPECT_EQ(sb.Text(), QString(50, u'x'));
    sb.Compact();
    EXPECT_EQ(sb.Capacity(), 1808);

    CStringBuilder small;
    small.Append(QStringLiteral("abc"));
    small.Compact(); // less than a chunk spare: nothing to give back
    EXPECT_EQ(small.Capacity(), 4096);
}

TEST(CStringBuilder, XmlWithAndWithoutPrettyPrinting)
{
    CStringBuilder sb;
    sb.setPrettyPrint(true);
    sb.StartElement(QStringLiteral("a"));
    sb.AddElement(QStringLiteral("b"), QStringLiteral("1"));
    sb.EndElement(QStringLiteral("a"));
    EXPECT_EQ(sb.Text(), QStringLiteral("<a>\r\n <b>1</b>\r\n</a>\r\n"));

    CStringBuilder flat;
    flat.StartElement(QStringLiteral("a"));
    flat.AddElement(QStringLiteral("b"), QStringLiteral("1"));
    flat.EndElement(QStringLiteral("a"));
    EXPECT_EQ(flat.Text(), QStringLiteral("<a><b>1</b></a>"));
}

TEST(CStringBuilder, ElementsAttributesAndEscaping)
{
    CStringBuilder sb;
    sb.AddElement(QStringLiteral("b"), QString(), QStringLiteral("x=\"1\""));
    EXPECT_EQ(sb.Text(), QStringLiteral("<b x=\"1\"/>"));

    sb.Clear();
    sb.StartElement(QStringLiteral("p"), QStringLiteral("k=\"v\""));
    sb.AddAttribute(QStringLiteral("n"), QStringLiteral("<&>"));
    EXPECT_EQ(sb.Text(), QStringLiteral("<p k=\"v\">n=\"<&>\""));

    sb.Clear();
    sb.AddElement(QStringLiteral("v"), QStringLiteral("a<b"));
    EXPECT_EQ(sb.Text(), QStringLiteral("<v><![CDATA[a<b]]></v>"));
    sb.Clear();
    sb.setEncode(false);
    sb.AddElement(QStringLiteral("v"), QStringLiteral("a<b"));
    EXPECT_EQ(sb.Text(), QStringLiteral("<v>a<b</v>"));
}

TEST(CStringBuilder, IndentationLifecycle)
{
    CStringBuilder sb;
    sb.setPrettyPrint(true);
    sb.EndElement(QStringLiteral("z")); // at level 0 the level stays 0
    sb.StartElement(QStringLiteral("a"));
    EXPECT_EQ(sb.Text(), QStringLiteral("</z>\r\n<a>\r\n"));

    sb.StartElement(QStringLiteral("b"));
    sb.setText(QString()); // keeps the indentation
    sb.AddElement(QStringLiteral("c"), QStringLiteral("1"));
    EXPECT_EQ(sb.Text(), QStringLiteral("  <c>1</c>\r\n"));

    sb.Clear(); // resets it
    sb.AddElement(QStringLiteral("c"), QStringLiteral("1"));
    EXPECT_EQ(sb.Text(), QStringLiteral("<c>1</c>\r\n"));

    sb.StartElement(QStringLiteral("a"));
    sb.setPrettyPrint(true); // resets it too
    sb.setText(QString());
    sb.AddElement(QStringLiteral("c"), QStringLiteral("1"));
    EXPECT_EQ(sb.Text(), QStringLiteral("<c>1</c>\r\n"));

    sb.setPrettyPrint(false);
    sb.setText(QString());
    sb.AppendLine(QStringLiteral("x"));
    EXPECT_EQ(sb.Text(), QStringLiteral("x\r\n"));
}
