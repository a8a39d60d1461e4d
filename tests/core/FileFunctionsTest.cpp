#include "core/FileFunctions.h"
#include "core/ArbouError.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

const QString sep = QDir::separator();

} // namespace

TEST(FileFunctions, TrailingSeparators)
{
    EXPECT_EQ(FileFunctions::AddTrailingBackslash(""), QString());
    EXPECT_EQ(FileFunctions::AddTrailingBackslash("   "), QString());
    EXPECT_EQ(FileFunctions::AddTrailingBackslash(" C:\\Data "), "C:\\Data" + sep);
    EXPECT_EQ(FileFunctions::AddTrailingBackslash(" C:\\Data\\ "), QStringLiteral("C:\\Data\\"));
    EXPECT_EQ(FileFunctions::AddTrailingBackslash("C:/Data/"), QStringLiteral("C:/Data/"));
    EXPECT_EQ(FileFunctions::AddTrailingBackslash("/home/u"), "/home/u" + sep);

    EXPECT_EQ(FileFunctions::RemoveTrailingSlash("C:\\Data\\\\"), QStringLiteral("C:\\Data\\"));
    EXPECT_EQ(FileFunctions::RemoveTrailingSlash(" /home/u/ "), QStringLiteral("/home/u"));
    EXPECT_EQ(FileFunctions::RemoveTrailingSlash("\\"), QString());
    EXPECT_EQ(FileFunctions::RemoveTrailingSlash("abc"), QStringLiteral("abc"));
}

TEST(FileFunctions, TextHelpers)
{
    EXPECT_EQ(FileFunctions::RightJustify("7", 3), QStringLiteral("  7"));
    EXPECT_EQ(FileFunctions::RightJustify("1234", 3), QStringLiteral("1234"));

    struct Case {
        int start;
        int count;
        const char* expected;
    };
    const Case cases[] = {
        {3, 2, "abef"},   {5, 9, "abcd"},   {1, 2, "cdef"},       {1, 6, ""},
        {1, 9, ""},       {0, 2, "abcdef"}, {3, 0, "abcdef"},     {-1, 2, "abcdef"},
        {9, 1, "abcdef"}, {6, 1, "abcde"},  {2, 2147483647, "a"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileFunctions::DeleteChars("abcdef", c.start, c.count), QString::fromLatin1(c.expected))
            << c.start << "," << c.count;

    const QString utf8Mark = QString::fromLatin1("\xEF\xBB\xBFx");
    const QString utf16Mark = QString::fromLatin1("\xFE\xFFx");
    EXPECT_TRUE(FileFunctions::HasUTF8BOM(utf8Mark));
    EXPECT_FALSE(FileFunctions::HasUTF8BOM("ab"));
    EXPECT_TRUE(FileFunctions::HasUnicodeBOM(utf16Mark));
    EXPECT_TRUE(FileFunctions::HasUnicodeBOM(QString::fromLatin1("\xFF\xFE")));
    EXPECT_FALSE(FileFunctions::HasUnicodeBOM(QString::fromLatin1("\xFF\xFF")));
    EXPECT_EQ(FileFunctions::StripBOM(utf8Mark), QStringLiteral("x"));
    EXPECT_EQ(FileFunctions::StripBOM(utf16Mark), QStringLiteral("x"));
    EXPECT_EQ(FileFunctions::StripBOM("plain"), QStringLiteral("plain"));
}

TEST(FileFunctions, FileSizeAndExistence)
{
    QTemporaryDir dir;
    writeFile(dir.path() + "/DATA.TXT", "12345");
    EXPECT_EQ(FileFunctions::FileSize(dir.path() + "/data.txt"), 5);
    EXPECT_EQ(FileFunctions::FileSize(dir.path() + "/none.txt"), 0);
    EXPECT_EQ(FileFunctions::FileSize(dir.path()), 0);
    EXPECT_EQ(FileFunctions::FileSize(""), 0);
    EXPECT_TRUE(FileFunctions::FileExists(dir.path() + "\\data.txt"));
    EXPECT_FALSE(FileFunctions::FileExists(dir.path() + "/none.txt"));
    EXPECT_FALSE(FileFunctions::FileExists(dir.path()));
    EXPECT_FALSE(FileFunctions::FileExists(""));
}

TEST(FileFunctions, GetFileList)
{
    QTemporaryDir dir;
    writeFile(dir.path() + "/b.xsl", "");
    writeFile(dir.path() + "/A.XSL", "");
    writeFile(dir.path() + "/c.txt", "");
    writeFile(dir.path() + "/noext", "");
    ASSERT_TRUE(QDir(dir.path()).mkdir("d.xsl")); // a folder is no file

    EXPECT_EQ(FileFunctions::GetFileList(dir.path(), false, "xsl", "\r"), QStringLiteral("A\rb"));
    EXPECT_EQ(FileFunctions::GetFileList(dir.path(), true, "XSL", ","), QStringLiteral("A.XSL,b.xsl"));
    EXPECT_EQ(FileFunctions::GetFileList(dir.path(), true, "", ","),
              QStringLiteral("A.XSL,b.xsl,c.txt,noext"));
    EXPECT_EQ(FileFunctions::GetFileList(dir.path(), true, "doc", ","), QString());
    EXPECT_EQ(FileFunctions::GetFileList(dir.path() + "/missing", true, "", ","), QString());

    QTemporaryDir many;
    for (int i = 0; i < 70; ++i)
        writeFile(many.path() + QStringLiteral("/f%1.xsl").arg(i, 2, 10, QLatin1Char('0')), "");
    const QStringList names = FileFunctions::GetFileList(many.path(), false, "xsl", ",").split(',');
    EXPECT_EQ(names.size(), 64);
    EXPECT_EQ(names.front(), QStringLiteral("f00"));
    EXPECT_EQ(names.back(), QStringLiteral("f63"));
}

TEST(FileFunctions, ReadTextFile)
{
    QTemporaryDir dir;
    const QString p = dir.path();
    writeFile(p + "/utf8.txt", "\xEF\xBB\xBF"
                               "caf\xC3\xA9");
    writeFile(p + "/utf16.txt", QByteArray("\xFF\xFE"
                                           "h\0\xE9\0",
                                           6));
    writeFile(p + "/plain.txt", "caf\xE9\r\nend");
    writeFile(p + "/empty.txt", "");

    // The UTF-8 letter stays two single-byte characters.
    EXPECT_EQ(FileFunctions::ReadTextFile(p + "/UTF8.TXT", 0), QString::fromUtf8("caf\u00C3\u00A9"));
    EXPECT_EQ(FileFunctions::ReadTextFile(p + "/utf16.txt", 0), QString::fromUtf8("h\u00E9"));
    EXPECT_EQ(FileFunctions::ReadTextFile(p + "/plain.txt", 0), QString::fromUtf8("caf\u00E9\r\nend"));
    EXPECT_EQ(FileFunctions::ReadTextFile(p + "/empty.txt", 0), QString());
    EXPECT_EQ(FileFunctions::ReadTextFile(p + "/none.txt", 0), QString());
    EXPECT_EQ(FileFunctions::ReadTextFile(p, 0), QString());
}

TEST(FileFunctions, GetSpecialFolderPath)
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString expected = QDir(documents).exists() ? documents : QString();
    EXPECT_EQ(FileFunctions::GetSpecialFolderPath(5), expected);
    try {
        FileFunctions::GetSpecialFolderPath(9999);
        ADD_FAILURE() << "no error for an unknown folder code";
    } catch (const ArbouError& e) {
        EXPECT_EQ(e.source(), QStringLiteral("GetSpecialFolderPath"));
        EXPECT_EQ(e.description(), QStringLiteral("Invalid Call"));
        EXPECT_NE(e.number(), 0);
    }
}
