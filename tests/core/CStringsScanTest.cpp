#include "core/ArbouError.h"
#include "core/CStrings.h"

#include <gtest/gtest.h>

#include <QDir>

namespace
{

const CStrings& strings()
{
    static const CStrings instance;
    return instance;
}

QString q(const char16_t* text)
{
    return QString::fromUtf16(text);
}

} // namespace

TEST(CStringsNumbers, Readers)
{
    struct Case {
        const char* text;
        int leading, last, digits;
    };
    const Case cases[] = {
        {"1,234 apples", 1234, 1234, 1234},
        {"x12", 0, 12, 12},
        {"99999999999", 999999999, 999999999, 999999999},
        {"1,234 and 56", 1234, 56, 123456},
        {"12,345", 12345, 12345, 12345},
        {"no digits", 0, 0, 0},
        {"a1b2c3", 0, 3, 123},
        {"2147483647", 2147483647, 2147483647, 2147483647},
        {"2147483648", 214748364, 214748364, 214748364},
        {"", 0, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(strings().GetLeadingNumber(c.text), c.leading) << c.text;
        EXPECT_EQ(strings().GetLastNumber(c.text), c.last) << c.text;
        EXPECT_EQ(strings().GetDigitsValue(c.text), c.digits) << c.text;
    }
}

TEST(CStringsNumbers, TextHash)
{
    EXPECT_EQ(strings().TextHash("abc"), QStringLiteral("10310128"));
    EXPECT_EQ(strings().TextHash(""), QStringLiteral("10010000"));
    const QString base = QString(48, u'x');
    EXPECT_EQ(strings().TextHash(base + "tail one"), strings().TextHash(base + "other"));
    EXPECT_NE(strings().TextHash(base), strings().TextHash(base.left(47) + "y"));
    // The largest weighted sum still gives 8 characters.
    const QString high(60, QChar(0xFFFF));
    EXPECT_EQ(strings().TextHash(high).size(), 8);
    EXPECT_EQ(strings().TextHash(high).left(3), QStringLiteral("130"));
}

TEST(CStringsNumbers, CharCodeSum)
{
    EXPECT_EQ(strings().CharCodeSum("AB", 100), 31);
    EXPECT_EQ(strings().CharCodeSum("", 100), 0);
    EXPECT_EQ(strings().CharCodeSum("A", 65), 65); // equal to the modulus is kept
}

TEST(CStringsScanners, GetNextWord)
{
    const QString text = QStringLiteral("  one two");
    int position = 1;
    EXPECT_EQ(strings().GetNextWord(text, position), QStringLiteral("one"));
    EXPECT_EQ(position, 6);
    EXPECT_EQ(strings().GetNextWord(text, position), QStringLiteral("two"));
    EXPECT_EQ(position, 10);
    EXPECT_EQ(strings().GetNextWord(text, position), QString());
    EXPECT_EQ(position, 10);

    position = 1;
    EXPECT_EQ(strings().GetNextWord(QStringLiteral("   "), position), QString());
    EXPECT_EQ(position, 4);
}

TEST(CStringsScanners, Runs)
{
    EXPECT_EQ(strings().GetLetters("ab12", 1), QStringLiteral("ab"));
    EXPECT_EQ(strings().GetLetters("ab12", 3), QString());
    EXPECT_EQ(strings().GetLetters(q(u"a\u00e9"), 1), QStringLiteral("a"));
    EXPECT_EQ(strings().GetDigitsOrLetters("12ab", 1), QStringLiteral("12"));
    EXPECT_EQ(strings().GetDigitsOrLetters("12ab", 3), QStringLiteral("ab"));
    EXPECT_EQ(strings().GetDigitsOrLetters("-x", 1), QString());
    EXPECT_EQ(strings().GetDigitsOrLetters("12", 9), QString());
    EXPECT_EQ(strings().GetSameClass("Ab12", 1), QStringLiteral("A"));
    EXPECT_EQ(strings().GetSameClass("Ab12", 3), QStringLiteral("12"));
    EXPECT_EQ(strings().GetSameClass(q(u"\u00e9\u20acx"), 1), q(u"\u00e9\u20ac"));
    EXPECT_EQ(strings().GetSameClass("a  b", 2), QStringLiteral("  "));
    EXPECT_EQ(strings().GetSameClass("a", 5), QString());
}

TEST(CStringsScanners, Finders)
{
    const QString text = QStringLiteral("  \x07 a,b 1");
    EXPECT_EQ(strings().FindNonBlank(text, 1), 5);
    EXPECT_EQ(strings().FindNonSpace(text, 1), 3);
    EXPECT_EQ(strings().FindSpace(text, 3), 4);
    EXPECT_EQ(strings().FindCode(text, 1, 44), 6);
    EXPECT_EQ(strings().FindAlphanumeric(text, 6), 7);
    EXPECT_EQ(strings().FindAlphanumeric(",;", 1), 0);
    for (int start : {11, 50}) {
        EXPECT_EQ(strings().FindNonBlank(text, start), 0);
        EXPECT_EQ(strings().FindNonSpace(text, start), 0);
        EXPECT_EQ(strings().FindSpace(text, start), 0);
        EXPECT_EQ(strings().FindCode(text, start, 44), 0);
        EXPECT_EQ(strings().FindAlphanumeric(text, start), 0);
    }
    try {
        strings().FindSpace(text, 0);
        FAIL() << "no error";
    } catch (const ArbouError& e) {
        EXPECT_EQ(e.number(), 5);
    }
}

TEST(CStringsScanners, IsEnclosedBy)
{
    EXPECT_TRUE(strings().IsEnclosedBy("'x'", "'"));
    EXPECT_FALSE(strings().IsEnclosedBy("", "'"));
    EXPECT_TRUE(strings().IsEnclosedBy("a", "a"));
    EXPECT_TRUE(strings().IsEnclosedBy("\"x\"", "\"ignored"));
    EXPECT_FALSE(strings().IsEnclosedBy("'x", "'"));
}

TEST(CStringsPaths, Parts)
{
    struct Case {
        const char* path;
        const char* extension;
        const char* baseName;
        const char* fileName;
        const char* folder;
    };
    const Case cases[] = {
        {"C:\\Data\\x_.pjc", "pjc", "x_", "x_.pjc", "C:\\Data"},
        {"/home/u/x_.pjc", "pjc", "x_", "x_.pjc", "/home/u"},
        {"C:\\dir\\file.txt", "txt", "file", "file.txt", "C:\\dir"},
        {"a.tar.gz", "gz", "a.tar", "a.tar.gz", ""},
        {"noext", "", "noext", "noext", ""},
        {".profile", "", ".profile", ".profile", ""},
        {"file.", "", "file", "file.", ""},
        {"C:\\a.b\\c", "b\\c", "c", "c", "C:\\a.b"},
        {"C:file", "", "file", "file", "C:"},
        {"\\file", "", "\\file", "\\file", ""},
        {"C:\\dir\\", "", "", "", "C:\\dir"},
        {"C:\\x", "", "x", "x", "C:"},
        {"C:\\", "", "", "", "C:"},
        {"\\\\server\\share\\f", "", "f", "f", "\\\\server\\share"},
        {"dir/", "", "", "", "dir"},
        {"x", "", "x", "x", ""},
        {"dir\\sub/mixed.ext", "ext", "mixed", "mixed.ext", "dir\\sub"},
    };
    for (const auto& c : cases) {
        const QString path = QString::fromUtf8(c.path);
        EXPECT_EQ(strings().GetExtension(path), QString::fromUtf8(c.extension)) << c.path;
        EXPECT_EQ(strings().GetBaseName(path), QString::fromUtf8(c.baseName)) << c.path;
        EXPECT_EQ(strings().GetFileName(path), QString::fromUtf8(c.fileName)) << c.path;
        EXPECT_EQ(strings().GetFolder(path), QString::fromUtf8(c.folder)) << c.path;
        EXPECT_EQ(strings().GetParentFolder(path), QString::fromUtf8(c.folder)) << c.path;
    }
}

TEST(CStringsPaths, MakeAbsolutePath)
{
    const QString sep = QDir::separator();
    EXPECT_EQ(strings().MakeAbsolutePath("sub\\f.txt", "C:\\base"), "C:\\base" + sep + "sub\\f.txt");
    EXPECT_EQ(strings().MakeAbsolutePath("sub\\f.txt", "C:\\base\\"), QStringLiteral("C:\\base\\sub\\f.txt"));
    EXPECT_EQ(strings().MakeAbsolutePath("..\\f", "C:\\base\\"), QStringLiteral("C:\\base\\..\\f"));
    EXPECT_EQ(strings().MakeAbsolutePath("img/x.jpg", "/home/u/"), QStringLiteral("/home/u/img/x.jpg"));
    for (const char* absolute : {"D:\\f", "\\\\srv\\f", "/home/u/f", "C:/x"})
        EXPECT_EQ(strings().MakeAbsolutePath(absolute, "C:\\base"), QString::fromUtf8(absolute)) << absolute;
    EXPECT_EQ(strings().MakeAbsolutePath("sub\\f", ""), QStringLiteral("sub\\f"));

    EXPECT_TRUE(strings().IsRelativePath("sub\\f", "C:\\"));
    EXPECT_FALSE(strings().IsRelativePath("C:f", "C:\\"));
    EXPECT_TRUE(strings().IsRelativePath("\\f", "C:\\"));
    EXPECT_FALSE(strings().IsRelativePath("\\\\srv\\f", "C:\\"));
    EXPECT_FALSE(strings().IsRelativePath("/home/u/f", "/base"));
    EXPECT_FALSE(strings().IsRelativePath("sub\\f", ""));
}
