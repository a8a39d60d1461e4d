/*
 * Builds small PE images in memory, writes them to a temporary directory and checks what
 * VersionResource reads back, from whole and from damaged input. The usual path is
 * versionResource(), peFile(), write(), then GetFileVersionInfo(), whose bytes go to
 * VerQueryValue() with a backslash path. Damage is put into the finished image or into the
 * resource before it is wrapped, depending on which layer is tested. The ELF test reads the
 * running test program itself.
 */
#include "platform/version/VersionResource.h"
#include "platform/version/ElfImage.h"
#include "tests/support/PeFileBuilder.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>
#include <gtest/gtest.h>

using namespace PeFileBuilder;

namespace
{

class VersionResourceTest : public ::testing::Test
{
  protected:
    // Returns the full path. The local QFile closes on return, so the bytes are written out before
    // a reader opens the path. WriteOnly truncates, so a name can be used again with shorter
    // contents.
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    QTemporaryDir m_dir;
};

TEST_F(VersionResourceTest, ReadsFixedPartStringsAndTranslationOfAPeFile)
{
    const QString path = write("app.exe", peFile(versionResource(Version{})));
    const QByteArray resource = VersionResource::GetFileVersionInfo(path);
    ASSERT_EQ(VersionResource::GetFileVersionInfoSize(path), resource.size());
    ASSERT_GT(resource.size(), 0);

    const auto fixed = VersionResource::VerQueryValue(resource, "\\");
    ASSERT_TRUE(fixed);
    EXPECT_EQ(fixed->bytes.size(), 52);
    const auto translation = VersionResource::VerQueryValue(resource, "\\VarFileInfo\\Translation");
    ASSERT_TRUE(translation);
    // Two little-endian words, 0x0409 for the language and 0x04E4 for the code page. Written in
    // hex one after the other they form 040904E4, the name of the string table asked for below.
    EXPECT_EQ(translation->bytes, QByteArray("\x09\x04\xE4\x04", 4));
    // Keys are found without regard to case.
    const auto company = VersionResource::VerQueryValue(resource, "\\stringfileinfo\\040904e4\\COMPANYNAME");
    ASSERT_TRUE(company);
    EXPECT_EQ(company->text(), "Pellmoor");
    EXPECT_FALSE(VersionResource::VerQueryValue(resource, "\\StringFileInfo\\040904E4\\Comments"));
}

// An independent reader of the PE format agrees on what the test files hold,
// so the layout above is the one Windows programs have.
TEST_F(VersionResourceTest, IndependentPeReaderAgrees)
{
    // The version packs two parts into a 32-bit word: 7 and 5 give 0x70005, 12 and 3 give 0xc0003.
    // Four different values show up a swapped pair.
    Version v;
    v.file[0] = 7;
    v.file[1] = 5;
    v.file[2] = 12;
    v.file[3] = 3;
    const QString path = write("independent.exe", peFile(versionResource(v)));
    // Debian's interpreter, which has the Debian package of the reader.
    const QString interpreter = QFile::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    QProcess python;
    python.start(interpreter,
                 {"-c",
                  "import pefile,sys\n"
                  "pe = pefile.PE(sys.argv[1])\n"
                  "f = pe.VS_FIXEDFILEINFO[0]\n"
                  "print(hex(f.FileVersionMS), hex(f.FileVersionLS))\n"
                  "for info in pe.FileInfo[0]:\n"
                  "  for t in getattr(info, 'StringTable', []):\n"
                  "    for k, val in sorted(t.entries.items()): print(k.decode(), val.decode())\n",
                  path});
    // False also when the interpreter could not be started, so a machine without Python fails here
    // and is not skipped.
    ASSERT_TRUE(python.waitForFinished(20000));
    if (python.exitCode() != 0 && python.readAllStandardError().contains("No module named 'pefile'"))
        GTEST_SKIP() << "python3-pefile is not installed (scripts/install-deps.sh installs it)";
    ASSERT_EQ(python.exitCode(), 0);
    const QString out = QString::fromUtf8(python.readAllStandardOutput());
    // The script sorts the strings by key, so their order in the resource does not matter.
    // FileVersion keeps its default text because v changes just the numbers.
    EXPECT_EQ(out, "0x70005 0xc0003\nCompanyName Pellmoor\nFileVersion 1.01.0028\nProductName Webloom\n");
    EXPECT_GT(VersionResource::GetFileVersionInfoSize(path), 0);
}

// Damaged files read as having no version resource, never as a crash or a
// read outside the file.
TEST_F(VersionResourceTest, DamagedFilesHaveNoVersion)
{
    const QByteArray good = peFile(versionResource(Version{}));
    // Each case damages a sound image, so the name tells which check was missed. Some values sit
    // just beyond a rule: resources are data directory 2, so a directory count of 2 ends one short
    // of it, and 0x18 as a type's offset lacks the high bit that marks a subdirectory.
    const struct {
        const char* name;
        std::function<void(QByteArray&)> damage;
    } cases[] = {
        {"empty", [](QByteArray& f) { f.clear(); }},
        {"cut in the headers", [](QByteArray& f) { f.truncate(0x100); }},
        {"cut in the resource", [](QByteArray& f) { f.truncate(Layout::Resource + 20); }},
        {"no MZ", [](QByteArray& f) { f[0] = 'X'; }},
        {"PE offset past the end", [](QByteArray& f) { put32(f, 0x3C, 0x7FFFFFF0); }},
        {"no PE signature", [](QByteArray& f) { f[Layout::PeOffset] = 'X'; }},
        {"unknown optional header", [](QByteArray& f) { put16(f, Layout::Optional, 0x999); }},
        {"too few data directories", [](QByteArray& f) { put32(f, Layout::Optional + 92, 2); }},
        {"resources outside every section",
         [](QByteArray& f) { put32(f, Layout::ResourceDirectory, 0x9000); }},
        {"resources longer than their section",
         [](QByteArray& f) { put32(f, Layout::ResourceDirectory + 4, 0x100000); }},
        {"section data past the end", [](QByteArray& f) { put32(f, Layout::Section + 20, 0x7FFFFF00); }},
        {"no version type", [](QByteArray& f) { put32(f, Layout::Raw + 16, 3); }},
        {"type entry is no directory", [](QByteArray& f) { put32(f, Layout::Raw + 20, 0x18); }},
        {"directory offset outside the tree", [](QByteArray& f) { put32(f, Layout::Raw + 20, 0x8000FFF0); }},
        {"entry count beyond the tree",
         [](QByteArray& f) {
             // The count matters only if the walk goes on: with the first entry's type changed to
             // 3 it does not match at once, and 0xFFFF entries of 8 bytes would take 524280 bytes.
             put16(f, Layout::Raw + 14, 0xFFFF);
             put32(f, Layout::Raw + 16, 3);
         }},
        {"data past the end", [](QByteArray& f) { put32(f, Layout::DataEntry + 4, 0x100000); }},
        {"data outside every section", [](QByteArray& f) { put32(f, Layout::DataEntry, 0x50000); }},
        {"wrong root key", [](QByteArray& f) { f[Layout::Resource + 6] = 'X'; }},
        {"root longer than the resource", [](QByteArray& f) { put16(f, Layout::Resource, 0xFFF0); }},
        {"root shorter than its header", [](QByteArray& f) { put16(f, Layout::Resource, 4); }},
        {"bad fixed signature", [](QByteArray& f) { f[Layout::Resource + 40] = 0; }},
    };
    for (const auto& c : cases) {
        // The copy keeps good whole, so the damages do not add up.
        QByteArray bytes = good;
        c.damage(bytes);
        const QString path = write("damaged.exe", bytes);
        EXPECT_EQ(VersionResource::GetFileVersionInfoSize(path), 0) << c.name;
        EXPECT_TRUE(VersionResource::GetFileVersionInfo(path).isEmpty()) << c.name;
    }
    EXPECT_EQ(VersionResource::GetFileVersionInfoSize(m_dir.filePath("missing.exe")), 0);
    EXPECT_EQ(VersionResource::GetFileVersionInfoSize(m_dir.path()), 0);
}

TEST_F(VersionResourceTest, DamagedChildrenEndTheSearchInsideTheirBlock)
{
    QByteArray resource = versionResource(Version{});
    // "StringFileInfo" starts right after the 52-byte fixed part: a length
    // of 0 there leaves the fixed part readable and every string missing.
    const int child = 40 + 52;
    // A block starts with three 16-bit fields, so its key is at child + 6 = 98. If the builder's
    // layout moves, the test stops here instead of writing the 0 into some other field.
    ASSERT_EQ(QByteArray(resource.constData() + child + 6, 2), QByteArray("S\0", 2));
    put16(resource, child, 0);
    const QString path = write("child.exe", peFile(resource));
    const QByteArray read = VersionResource::GetFileVersionInfo(path);
    EXPECT_TRUE(VersionResource::VerQueryValue(read, "\\"));
    EXPECT_FALSE(VersionResource::VerQueryValue(read, "\\StringFileInfo\\040904E4\\CompanyName"));

    // A text value whose count runs past its block ends at the block.
    QByteArray longValue = versionResource(Version{});
    // The key is 11 UTF-16 characters, 22 bytes. Going back over the three 16-bit fields gives the
    // start of its block; the value count is the second field, at + 2.
    const int at = longValue.indexOf(QByteArray("C\0o\0m\0p\0a\0n\0y\0N\0a\0m\0e\0", 22)) - 6;
    put16(longValue, at + 2, 5000);
    const QString longPath = write("long.exe", peFile(longValue));
    const auto company = VersionResource::VerQueryValue(VersionResource::GetFileVersionInfo(longPath),
                                                        "\\StringFileInfo\\040904E4\\CompanyName");
    ASSERT_TRUE(company);
    EXPECT_EQ(company->text(), "Pellmoor");
}

TEST_F(VersionResourceTest, ElfSectionsByName)
{
    QFile self(QCoreApplication::applicationFilePath());
    ASSERT_TRUE(self.open(QIODevice::ReadOnly));
    const QByteArray image = self.readAll();
    EXPECT_TRUE(ElfImage::FindSection(image, ".text"));
    EXPECT_FALSE(ElfImage::FindSection(image, ElfImage::VersionSectionName));
    // The cut image keeps its ELF header, but the section table that the header points to lies
    // beyond the first 0x200 bytes.
    EXPECT_FALSE(ElfImage::FindSection(image.left(0x200), ".text"));
    QByteArray badTable = image;
    // A 64-bit ELF header has its section count at 0x3C; 65535 headers of 64 bytes need about 4 MB
    // from the table's offset on.
    put16(badTable, 0x3C, 0xFFFF); // more sections than the file holds
    EXPECT_FALSE(ElfImage::FindSection(badTable, ".text"));
    // A program without the section has no version resource.
    EXPECT_EQ(VersionResource::GetFileVersionInfoSize(QCoreApplication::applicationFilePath()), 0);
}

TEST(VersionResourceNames, LanguageNames)
{
    EXPECT_EQ(VersionResource::VerLanguageName(0x0409), "English (United States)");
    EXPECT_EQ(VersionResource::VerLanguageName(0x0407), "German (Germany)");
    EXPECT_EQ(VersionResource::VerLanguageName(0), "Language Neutral");
    EXPECT_EQ(VersionResource::VerLanguageName(0x7777), "");
}

} // namespace
