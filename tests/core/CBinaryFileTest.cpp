#include "core/CBinaryFile.h"
#include "core/ArbouError.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

class CBinaryFileTest : public ::testing::Test
{
  protected:
    // Writes the bytes to a file and opens it in the given byte order.
    void open(const QByteArray& bytes, int byteOrder = 0)
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.path() + "/MEM.MEM";
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        reader.SetByteOrder(byteOrder);
        EXPECT_NE(reader.OpenFile(path), 0);
    }

    QTemporaryDir dir;
    QString path;
    CBinaryFile reader;
};

} // namespace

TEST_F(CBinaryFileTest, IntegersInBothByteOrders)
{
    open(QByteArray("\x12\x34\x12\x34\xFF\xFE\xFF\xFE\x00\x00\x01\x00\x00\x00\x01\x00", 16));
    EXPECT_EQ(reader.ReadInteger(), 0x1234);
    reader.SetByteOrder(1);
    EXPECT_EQ(reader.ReadInteger(), 0x3412);
    reader.SetByteOrder(0);
    EXPECT_EQ(reader.ReadInteger(), -2);
    EXPECT_EQ(reader.ReadWord(), 65534);
    EXPECT_EQ(reader.ReadLong(), 256);
    reader.SetByteOrder(1);
    EXPECT_EQ(reader.ReadLong(), 65536);
    EXPECT_FALSE(reader.Eof());
}

TEST_F(CBinaryFileTest, SignedLongsAndBytes)
{
    open(QByteArray("\xFF\xFF\xFF\xFE\x80\x7F\x80\x80", 8));
    EXPECT_EQ(reader.ReadLong(), -2);
    EXPECT_EQ(reader.ReadSignedByte(), -128);
    EXPECT_EQ(reader.ReadSignedByte(), 127);
    EXPECT_EQ(reader.ReadByteAsInteger(), 128);
    EXPECT_EQ(reader.ReadByte(), 0x80);
}

TEST_F(CBinaryFileTest, Strings)
{
    open(QByteArray("AB\0C\0\x03"
                    "a\0\xE9"
                    "A\0B\0"
                    "Z",
                    14));
    EXPECT_EQ(reader.ReadZString(), QStringLiteral("AB"));
    EXPECT_EQ(reader.ReadZString(), QStringLiteral("C"));
    EXPECT_EQ(reader.ReadCountedString(), QString::fromUtf8("a\0\u00E9", 4));
    EXPECT_EQ(reader.ReadFixedString(0), QString());
    EXPECT_EQ(reader.ReadFixedString(-3), QString());
    EXPECT_EQ(reader.ReadFixedString(4), QStringLiteral("AB"));
    EXPECT_FALSE(reader.Eof());
    // A string running into the end of the file stops there.
    EXPECT_EQ(reader.ReadZString(), QStringLiteral("Z"));
    EXPECT_TRUE(reader.Eof());
}

TEST_F(CBinaryFileTest, ZStringAtNulIsEmpty)
{
    open(QByteArray("\0X", 2));
    EXPECT_EQ(reader.ReadZString(), QString());
    EXPECT_EQ(reader.ReadByte(), 'X');
}

TEST_F(CBinaryFileTest, PositionReadsTheLastByteAndSetsTheNext)
{
    open("ABCDEF");
    EXPECT_EQ(reader.Position(), 0);
    EXPECT_EQ(reader.Length(), 6);
    reader.ReadByte();
    reader.ReadByte();
    reader.ReadByte();
    EXPECT_EQ(reader.Position(), 3);
    EXPECT_EQ(reader.ReadByte(), 'D');
    reader.SetPosition(3);
    EXPECT_EQ(reader.ReadByte(), 'C');
    // Stepping back by setting what was read moves back one byte.
    reader.SetPosition(reader.Position());
    EXPECT_EQ(reader.ReadByte(), 'C');
    try {
        reader.SetPosition(0);
        ADD_FAILURE() << "position 0 accepted";
    } catch (const ArbouError& e) {
        EXPECT_EQ(e.number(), 63);
    }
}

TEST_F(CBinaryFileTest, ReadingPastTheEndSetsEof)
{
    open("AB");
    reader.SetPosition(2);
    EXPECT_EQ(reader.ReadByte(), 'B');
    EXPECT_FALSE(reader.Eof());
    EXPECT_EQ(reader.ReadInteger(), 0);
    EXPECT_TRUE(reader.Eof());
    EXPECT_EQ(reader.ReadFixedString(10), QString());
    EXPECT_TRUE(reader.Eof());
    reader.SetPosition(100);
    EXPECT_EQ(reader.ReadLong(), 0);
    EXPECT_TRUE(reader.Eof());
    reader.SetPosition(1);
    EXPECT_EQ(reader.ReadFixedString(10), QStringLiteral("AB")) << "a short read keeps what was there";
    EXPECT_TRUE(reader.Eof());
}

TEST_F(CBinaryFileTest, OpenAndClose)
{
    open("x");
    EXPECT_EQ(reader.Path(), path);
    EXPECT_EQ(reader.ByteOrder(), 0);
    reader.CloseFile();
    EXPECT_EQ(reader.FileNumber(), 0);
    reader.CloseFile(); // closing twice is harmless

    // The name is found whatever its case.
    EXPECT_NE(reader.OpenFile(dir.path() + "/mem.mem"), 0);
    EXPECT_EQ(reader.ReadByte(), 'x');
    reader.CloseFile();

    auto errorOf = [&](auto action) {
        try {
            action();
        } catch (const ArbouError& e) {
            return e.number();
        }
        return 0;
    };
    EXPECT_EQ(errorOf([&] { reader.OpenFile(dir.path() + "/none.mem"); }), 53);
    EXPECT_EQ(errorOf([&] { reader.OpenFile(dir.path() + "/no/none.mem"); }), 76);
    EXPECT_EQ(errorOf([&] { reader.ReadByte(); }), 52);
}
