#include "projectdb/CArboPackedField.h"

#include "core/ArbouError.h"

#include <QStringList>
#include "tests/support/ErrorNumber.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

QStringList partsOf(const CArboPackedField& field)
{
    QStringList parts;
    for (qint16 i = 0; i < field.Parts(); ++i)
        parts << field.Part(i);
    return parts;
}

} // namespace

TEST(CArboPackedFieldTest, ReadsPartsAndWritesThemBack)
{
    struct {
        const char* value;
        QStringList parts;
        const char* written;        // with the final delimiter
        const char* writtenTrimmed; // RemoveTrailingDelim
    } const cases[] = {
        {"a$!&$!&b$!&", {"a", "", "b"}, "a$!&$!&b$!&", "a$!&$!&b"},
        {"x$!&y", {"x", "y"}, "x$!&y$!&", "x$!&y"},
        {"x$!&yz", {"x", "yz"}, "x$!&yz$!&", "x$!&yz"},
        {"q", {"q"}, "q$!&", "q"},
        {"$!&", {""}, "$!&", ""},
        {"", {}, "", ""},
        // Case-sensitive delimiter text only: "$!" alone is part of a part.
        {"a$!b$!&", {"a$!b"}, "a$!b$!&", "a$!b"},
    };
    for (const auto& c : cases) {
        CArboPackedField field;
        field.setFieldValue(QString::fromUtf8(c.value));
        EXPECT_EQ(partsOf(field), c.parts) << c.value;
        EXPECT_EQ(field.FieldValue(), QString::fromUtf8(c.written)) << c.value;
        field.RemoveTrailingDelim = true;
        EXPECT_EQ(field.FieldValue(), QString::fromUtf8(c.writtenTrimmed)) << c.value;
    }
}

TEST(CArboPackedFieldTest, KeepsAtMostSixtyFourParts)
{
    QStringList seventy;
    for (int i = 0; i < 70; ++i)
        seventy << QString::number(i);

    CArboPackedField field;
    field.setFieldValue(seventy.join("$!&"));
    EXPECT_EQ(field.Parts(), 64);
    EXPECT_EQ(field.Part(63), "63");
    EXPECT_EQ(field.Part(64), "");
    EXPECT_EQ(field.FieldValue(), seventy.mid(0, 64).join("$!&") + "$!&");

    // Exactly 64 without a final delimiter: the last part is not lost.
    field.setFieldValue(seventy.mid(0, 64).join("$!&"));
    EXPECT_EQ(field.Parts(), 64);
    EXPECT_EQ(field.Part(63), "63");
}

TEST(CArboPackedFieldTest, NewValueReplacesEveryPart)
{
    CArboPackedField field;
    field.setFieldValue("a$!&b$!&c$!&");
    field.setFieldValue("z");
    EXPECT_EQ(field.Parts(), 1);
    EXPECT_EQ(field.Part(1), "");
    EXPECT_EQ(field.FieldValue(), "z$!&");
}

TEST(CArboPackedFieldTest, SettingAPartKeepsTheNumberOfParts)
{
    CArboPackedField field;
    field.setFieldValue("a$!&b$!&c$!&");
    field.setPart(1, "B");
    EXPECT_EQ(field.FieldValue(), "a$!&B$!&c$!&");

    field.setPart(5, "far");
    field.setPart(63, "last slot");
    EXPECT_EQ(field.Parts(), 3);
    EXPECT_EQ(field.Part(5), "");
    EXPECT_EQ(field.FieldValue(), "a$!&B$!&c$!&");
}

TEST(CArboPackedFieldTest, IndexOutsideItsRangeRaisesNine)
{
    CArboPackedField field;
    field.setFieldValue("a$!&");
    EXPECT_EQ(ErrorNumberOf([&] { field.Part(-1); }), 9);
    EXPECT_EQ(ErrorNumberOf([&] { field.setPart(-1, "x"); }), 9);
    EXPECT_EQ(ErrorNumberOf([&] { field.setPart(64, "x"); }), 9);
    EXPECT_EQ(ErrorNumberOf([&] { field.Part(1000); }), 0);
    EXPECT_EQ(field.FieldValue(), "a$!&");
}
