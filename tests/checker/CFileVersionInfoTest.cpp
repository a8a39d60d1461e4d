/*
 * Checks the version information reader against executables whose contents are known. Most tests
 * fill a Version, turn it into resource bytes and a small PE file, write that to a temporary
 * directory and read it back, so one changed field shows its effect alone. The later tests use a
 * real executable and compare with pefile and objcopy, so that the builder and the reader cannot
 * merely agree on the same mistake.
 */
#include "checker/CFileVersionInfo.h"
#include "platform/version/VersionResource.h"
#include "tests/support/PeFileBuilder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace PeFileBuilder;

namespace
{

class CFileVersionInfoTest : public ::testing::Test
{
  protected:
    // Numbers the files f1.exe, f2.exe and so on within one test, so an earlier file is not
    // overwritten. The check is an EXPECT because ASSERT needs a function returning void. The file
    // is closed on return, so its bytes are on disk before anyone reads them.
    QString write(const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(QStringLiteral("f%1.exe").arg(++m_count));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    CFileVersionInfo read(const Version& v)
    {
        CFileVersionInfo info;
        info.setFullPathName(write(peFile(versionResource(v))));
        return info;
    }

    QTemporaryDir m_dir;
    int m_count = 0;
};

TEST_F(CFileVersionInfoTest, VersionTexts)
{
    // The texts fit this rule: first part as it is, second padded to two digits, then third times
    // 100 plus fourth, padded to four. So 12 and 3 give 1203, 40000 and 3 give 4000003, and 0 and
    // 65535 give 65535 with no extra zeros.
    const struct {
        quint16 parts[4];
        const char* text;
    } cases[] = {
        {{1, 1, 0, 28}, "1.01.0028"},       {{7, 5, 0, 0}, "7.05.0000"},
        {{2, 3, 4, 5}, "2.03.0405"},        {{7, 0, 12, 3}, "7.00.1203"},
        {{7, 0, 40000, 3}, "7.00.4000003"}, {{65535, 100, 0, 65535}, "65535.100.65535"},
    };
    for (const auto& c : cases) {
        Version v;
        std::copy(std::begin(c.parts), std::end(c.parts), v.file);
        // Differs from every first file part above, so mixing up file and product version would
        // show.
        v.product[0] = 9;
        const CFileVersionInfo info = read(v);
        EXPECT_TRUE(info.Available());
        EXPECT_EQ(info.VerFile(), c.text);
        EXPECT_TRUE(info.VerProduct().startsWith("9."));
    }
}

TEST_F(CFileVersionInfoTest, FixedPartTexts)
{
    Version v;
    v.flags = 0x03;
    v.type = 3;
    // The meaning of a subtype depends on the type: 4 is a display driver under type 3, while 3
    // under type 4 further down is a TrueType font.
    v.subtype = 4;
    CFileVersionInfo info = read(v);
    EXPECT_EQ(info.VerStructure(), "1.0");
    EXPECT_EQ(info.FileFlags(), "Debug PreRel");
    EXPECT_EQ(info.FileOS(), "NT-Win32");
    EXPECT_EQ(info.FileType(), "Driver");
    EXPECT_EQ(info.FileSubType(), "Display drv");

    // All six low bits are set, giving six words in order from the lowest bit up. The 0x03 above
    // gave just the first two.
    v.flags = 0x3F;
    v.os = 0x10001;
    v.type = 4;
    v.subtype = 3;
    info = read(v);
    EXPECT_EQ(info.FileFlags(), "Debug PreRel Patched Private Info Special");
    EXPECT_EQ(info.FileOS(), "DOS-Win16");
    EXPECT_EQ(info.FileType(), "Font");
    EXPECT_EQ(info.FileSubType(), "TrueType Font");

    // No flags give an empty text, whereas an unlisted system or type gives "Unknown".
    v.flags = 0;
    v.os = 0x123;
    v.type = 6;
    info = read(v);
    EXPECT_EQ(info.FileFlags(), "");
    EXPECT_EQ(info.FileOS(), "Unknown");
    EXPECT_EQ(info.FileType(), "Unknown");
}

TEST_F(CFileVersionInfoTest, StringTableOfTheFirstTranslation)
{
    const CFileVersionInfo info = read(Version{});
    EXPECT_EQ(info.Language(), "English (United States)");
    EXPECT_EQ(info.CompanyName(), "Pellmoor");
    EXPECT_EQ(info.FileVersion(), "1.01.0028");
    EXPECT_EQ(info.ProductName(), "Webloom");
    EXPECT_EQ(info.Comments(), "");
    EXPECT_EQ(info.PredefinedName(2), "Company Name");
    EXPECT_EQ(info.PredefinedValue(2), "Pellmoor");
    EXPECT_EQ(info.PredefinedName(14), "LegalTrademarks2");
    // Index 14 is the last one with a name. Numbers outside the list, on either side, give an
    // empty text instead of failing.
    EXPECT_EQ(info.PredefinedName(15), "");
    EXPECT_EQ(info.PredefinedValue(-1), "");
}

TEST_F(CFileVersionInfoTest, StringsOnlyInTheUsEnglishBlockAreFoundThere)
{
    Version v;
    // The low word is the language, 0407, and the high word the code page, 04E4. The block name
    // puts the language first: 040704E4.
    v.translations = {0x04E40407};
    // The German block has no company name, so the reader moves to the US English block for all
    // strings. That is why Comments is "English" although the German block has a comment of its
    // own. Language still names the translation entry, not the block in use.
    v.tables = {{"040704E4", {{"Comments", "nur Deutsch"}}},
                {"040904E4", {{"CompanyName", "Pellmoor"}, {"Comments", "English"}}}};
    const CFileVersionInfo info = read(v);
    EXPECT_EQ(info.Language(), "German (Germany)");
    EXPECT_EQ(info.CompanyName(), "Pellmoor");
    EXPECT_EQ(info.Comments(), "English");

    // With a company name of its own the first block stays in use.
    v.tables = {{"040704E4", {{"CompanyName", "Pellmoor GmbH"}, {"Comments", "nur Deutsch"}}},
                {"040904E4", {{"CompanyName", "Pellmoor"}, {"Comments", "English"}}}};
    const CFileVersionInfo german = read(v);
    EXPECT_EQ(german.CompanyName(), "Pellmoor GmbH");
    EXPECT_EQ(german.Comments(), "nur Deutsch");
}

TEST_F(CFileVersionInfoTest, NoTranslationLeavesLanguageAndStringsEmpty)
{
    Version v;
    // The version numbers come from the fixed part and need no translation, so they are still
    // read. The strings are found through a translation entry and stay empty.
    v.translations.clear();
    const CFileVersionInfo info = read(v);
    EXPECT_TRUE(info.Available());
    EXPECT_EQ(info.VerFile(), "1.01.0028");
    EXPECT_EQ(info.Language(), "");
    EXPECT_EQ(info.FileVersion(), "");
}

TEST_F(CFileVersionInfoTest, FilesWithoutAVersionResource)
{
    CFileVersionInfo info;
    info.setFullPathName(write(QByteArray("not a program")));
    EXPECT_FALSE(info.Available());
    EXPECT_EQ(info.FileVersion(), "");
    EXPECT_EQ(info.VerFile(), "");

    // The values of an earlier file stay, as the reader promises.
    info.setFullPathName(write(peFile(versionResource(Version{}))));
    ASSERT_TRUE(info.Available());
    // Available() turns false while the old strings remain, so a caller has to ask it before using
    // any value.
    info.setFullPathName(m_dir.filePath("missing.exe"));
    EXPECT_FALSE(info.Available());
    EXPECT_EQ(info.FileVersion(), "1.01.0028");

    // A relative path is made full.
    const QString old = QDir::currentPath();
    // The current directory belongs to the whole process, so it is put back at once. As that
    // happens before the checks, the path must have been made full when it was set, not when it is
    // asked for. f2.exe is the second file written above.
    QDir::setCurrent(m_dir.path());
    CFileVersionInfo relative;
    relative.setFullPathName("f2.exe");
    QDir::setCurrent(old);
    EXPECT_EQ(relative.FullPathName(), m_dir.filePath("f2.exe"));
    EXPECT_TRUE(relative.Available());
}

// Writers disagree on the type word and the length of a string value: the
// value is read by its length in characters up to its first NUL, whatever
// the type says, and pefile (an independent reader) reads the same.
TEST_F(CFileVersionInfoTest, StringValuesWhateverTheirTypeWord)
{
    // "FileVersion" as the resource stores it, in UTF-16 with the low byte first: 11 characters,
    // 22 bytes. The length is given because the text would otherwise end at its first zero byte.
    const QByteArray key("F\0i\0l\0e\0V\0e\0r\0s\0i\0o\0n\0", 22);
    // "7.05.0012" has 9 characters, 10 with its NUL, which take 20 bytes. A length of 20 read as
    // characters reaches past the text, and the NUL ends it; a length of 5 ends it earlier, at
    // "7.05.".
    const struct {
        quint16 type;
        quint16 valueLength;
        const char* expected;
    } cases[] = {
        {1, 10, "7.05.0012"}, // text, characters with the NUL
        {1, 9, "7.05.0012"},  // text, characters without the NUL
        {1, 20, "7.05.0012"}, // text counted in bytes
        {0, 10, "7.05.0012"}, // binary type, counted in characters
        {0, 20, "7.05.0012"}, // binary type, counted in bytes
        {2, 10, "7.05.0012"}, // an unknown type
        {0, 5, "7.05."},      // a length shorter than the text
        {0, 0, ""},
    };
    QStringList paths;
    for (const auto& c : cases) {
        Version v;
        v.tables = {{"040904E4", {{"CompanyName", "Pellmoor"}, {"FileVersion", "7.05.0012"}}}};
        QByteArray resource = versionResource(v);
        // Three 16-bit words stand before the key: block length, value length and type. The block
        // thus starts 6 bytes earlier, and the words to change are at offsets 2 and 4. The block
        // length is left alone, so the entries around it can still be found.
        const int at = resource.indexOf(key) - 6;
        ASSERT_GT(at, 0);
        put16(resource, at + 2, c.valueLength);
        put16(resource, at + 4, c.type);
        paths << write(peFile(resource));
        CFileVersionInfo info;
        info.setFullPathName(paths.last());
        EXPECT_EQ(info.FileVersion(), c.expected) << "type " << c.type << ", length " << c.valueLength;
        EXPECT_EQ(info.CompanyName(), "Pellmoor");
    }

    const QString interpreter = QFile::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    QProcess python;
    // Prints one line per file in the order of the arguments, so line i belongs to case i. repr()
    // adds quotes, which keeps the empty value of the last case as a line '' that SkipEmptyParts
    // does not drop.
    python.start(interpreter, QStringList{"-c", "import pefile,sys\n"
                                                "for path in sys.argv[1:]:\n"
                                                "  pe = pefile.PE(path)\n"
                                                "  for info in pe.FileInfo[0]:\n"
                                                "    for t in getattr(info, 'StringTable', []):\n"
                                                "      print(repr(t.entries[b'FileVersion'].decode()))\n"} +
                                  paths);
    ASSERT_TRUE(python.waitForFinished(20000));
    // Also fails when the pefile module is not installed, and then shows Python's own error text.
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().constData();
    const QStringList lines =
        QString::fromUtf8(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // Has to hold before the loop below indexes the lines.
    ASSERT_EQ(lines.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(lines.at(qsizetype(i)), "'" + QString::fromLatin1(cases[i].expected) + "'") << i;
}

// Our own executables carry the version the build gave them.
TEST_F(CFileVersionInfoTest, OurOwnExecutable)
{
    CFileVersionInfo info;
    info.setFullPathName(SYSVET_EXECUTABLE);
    ASSERT_TRUE(info.Available());
    // VerFile is built from the fixed numbers and FileVersion is a stored string, so the two can
    // differ in a file. Here both must match.
    EXPECT_EQ(info.VerFile(), "1.00.0000");
    EXPECT_EQ(info.FileVersion(), "1.00.0000");
    EXPECT_EQ(info.OriginalFilename(), "Sysvet");
    EXPECT_EQ(info.FileDescription(), "Auxlet Program System Check");
    EXPECT_EQ(info.FileType(), "Application");
    EXPECT_EQ(info.Language(), "English (United States)");
}

// binutils finds the same bytes in the same section.
TEST_F(CFileVersionInfoTest, SectionAgreesWithObjcopy)
{
    const QString out = m_dir.filePath("section.bin");
    QProcess objcopy;
    objcopy.start("objcopy", {"-O", "binary", "--only-section=.arbou_version", SYSVET_EXECUTABLE, out});
    ASSERT_TRUE(objcopy.waitForFinished(20000));
    ASSERT_EQ(objcopy.exitCode(), 0);
    QFile extracted(out);
    ASSERT_TRUE(extracted.open(QIODevice::ReadOnly));
    // Compares the whole section, so any byte cut off or added by the reader counts as a
    // difference.
    EXPECT_EQ(extracted.readAll(), VersionResource::GetFileVersionInfo(SYSVET_EXECUTABLE));
}

// Short numbers are filled with zeros on the left, long ones lose their leading digits (12345
// becomes 2345), and letters come out in upper case.
TEST(CFileVersionInfoHex, HexPadded)
{
    EXPECT_EQ(CFileVersionInfo::HexPadded(0x4E4, 4), "04E4");
    EXPECT_EQ(CFileVersionInfo::HexPadded(0x12345, 4), "2345");
    EXPECT_EQ(CFileVersionInfo::HexPadded(0xab, 2), "AB");
}

} // namespace
