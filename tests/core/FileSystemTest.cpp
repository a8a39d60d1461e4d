#include "core/FileSystem.h"
#include "core/ArbouError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include "tests/support/ErrorNumber.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

class FileSystemTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        root = dir.path();
        ASSERT_TRUE(QDir(root).mkpath("Project/Data"));
        writeFile(root + "/Project/Data/SAMPLE$.DBF", "dbf");
        writeFile(root + "/Project/Data/sample$.fpt", "fpt");
    }

    QTemporaryDir dir;
    QString root;
    FileSystem fs;
};

} // namespace

TEST_F(FileSystemTest, ResolvesEveryComponentIgnoringCase)
{
    const QString real = root + "/Project/Data/SAMPLE$.DBF";
    EXPECT_EQ(fs.ResolvePath(root + "/project/DATA/sample$.dbf"), real);
    EXPECT_EQ(fs.ResolvePath(real), real);
    EXPECT_EQ(fs.ResolvePath(root + "/PROJECT/data/SAMPLE$.FPT"), root + "/Project/Data/sample$.fpt");
    // Backslashes are separators too.
    QString windows = root + "\\project\\data\\Sample$.Dbf";
    EXPECT_EQ(fs.ResolvePath(windows), real);
    // A folder alone, with or without its trailing separator.
    EXPECT_EQ(fs.ResolvePath(root + "/PROJECT/DATA"), root + "/Project/Data");
    EXPECT_EQ(fs.ResolvePath(root + "/PROJECT/DATA/"), root + "/Project/Data/");
}

TEST_F(FileSystemTest, ResolveKeepsWhatDoesNotExist)
{
    // The existing folders resolve, the new file keeps the caller's name.
    EXPECT_EQ(fs.ResolvePath(root + "/project/data/New.cdx"), root + "/Project/Data/New.cdx");
    EXPECT_EQ(fs.ResolvePath(root + "/nothing/here.txt"), root + "/nothing/here.txt");
    EXPECT_EQ(fs.ResolvePath(root + "\\nothing\\here.txt"), root + "/nothing/here.txt");
    EXPECT_EQ(fs.ResolvePath(""), QString());
}

TEST_F(FileSystemTest, ResolvePrefersTheExactName)
{
    writeFile(root + "/Project/Data/sample$.dbf", "lower");
    EXPECT_EQ(fs.ResolvePath(root + "/Project/Data/sample$.dbf"), root + "/Project/Data/sample$.dbf");
    EXPECT_EQ(fs.ResolvePath(root + "/Project/Data/SAMPLE$.DBF"), root + "/Project/Data/SAMPLE$.DBF");
    // Neither matches exactly: the first in code order.
    EXPECT_EQ(fs.ResolvePath(root + "/Project/Data/Sample$.dbf"), root + "/Project/Data/SAMPLE$.DBF");
}

TEST_F(FileSystemTest, ResolveSeesChangesAtOnce)
{
    const QString asked = root + "/project/data/later.txt";
    EXPECT_EQ(fs.ResolvePath(asked), root + "/Project/Data/later.txt");
    writeFile(root + "/Project/Data/LATER.TXT", "x");
    EXPECT_EQ(fs.ResolvePath(asked), root + "/Project/Data/LATER.TXT");
    QFile::remove(root + "/Project/Data/LATER.TXT");
    EXPECT_EQ(fs.ResolvePath(asked), root + "/Project/Data/later.txt");
}

TEST_F(FileSystemTest, ExistenceTests)
{
    EXPECT_TRUE(fs.FileExists(root + "/project/data/sample$.dbf"));
    EXPECT_FALSE(fs.FileExists(root + "/project/data"));
    EXPECT_FALSE(fs.FileExists(root + "/project/data/none.dbf"));
    EXPECT_FALSE(fs.FileExists(""));
    EXPECT_TRUE(fs.FolderExists(root + "\\PROJECT\\DATA"));
    EXPECT_FALSE(fs.FolderExists(root + "/project/data/sample$.dbf"));
    EXPECT_FALSE(fs.FolderExists(""));
}

TEST_F(FileSystemTest, DeleteFile)
{
    fs.DeleteFile(root + "/project/data/sample$.dbf");
    EXPECT_FALSE(QFile::exists(root + "/Project/Data/SAMPLE$.DBF"));

    EXPECT_EQ(ErrorNumberOf([&] { fs.DeleteFile(root + "/Project/Data/none.dbf"); }), 53);
    EXPECT_EQ(ErrorNumberOf([&] { fs.DeleteFile(root + "/Project/Data"); }), 53);
    EXPECT_EQ(ErrorNumberOf([&] { fs.DeleteFile(root + "/Nowhere/none.dbf"); }), 76);

    const QString readOnly = root + "/Project/Data/sample$.fpt";
    ASSERT_TRUE(QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ReadUser));
    EXPECT_EQ(ErrorNumberOf([&] { fs.DeleteFile(readOnly); }), 70);
    EXPECT_TRUE(QFile::exists(readOnly));
    fs.DeleteFile(readOnly, true);
    EXPECT_FALSE(QFile::exists(readOnly));
}

TEST_F(FileSystemTest, FolderFileNames)
{
    writeFile(root + "/Project/Data/b.txt", "");
    writeFile(root + "/Project/Data/.hidden", "");
    ASSERT_TRUE(QDir(root).mkpath("Project/Data/Sub"));
    EXPECT_EQ(fs.GetFolderFileNames(root + "/project/DATA"),
              (QStringList{".hidden", "b.txt", "SAMPLE$.DBF", "sample$.fpt"}));
    EXPECT_EQ(fs.GetFolderFileNames(root + "/Project/Data/Sub"), QStringList());
    EXPECT_EQ(ErrorNumberOf([&] { fs.GetFolderFileNames(root + "/Nowhere"); }), 76);
}

TEST_F(FileSystemTest, ReadAll)
{
    writeFile(root + "/w1252.txt", "caf\xE9 \x80\r\nx");
    EXPECT_EQ(fs.ReadAll(root + "/W1252.TXT"), QString::fromUtf8("caf\u00E9 \u20AC\r\nx"));
    EXPECT_EQ(fs.ReadAll(root + "/w1252.txt", FileSystem::TristateFalse),
              QString::fromUtf8("caf\u00E9 \u20AC\r\nx"));

    writeFile(root + "/empty.txt", "");
    EXPECT_EQ(fs.ReadAll(root + "/empty.txt"), QString());

    // UTF-16 in either byte order, its mark removed; no mark means little-endian.
    writeFile(root + "/le.txt", QByteArray("\xFF\xFE"
                                           "a\0\xE9\0",
                                           6));
    writeFile(root + "/be.txt", QByteArray("\xFE\xFF"
                                           "\0a\0\xE9",
                                           6));
    writeFile(root + "/bare.txt", QByteArray("a\0b\0c", 5));
    EXPECT_EQ(fs.ReadAll(root + "/le.txt", FileSystem::TristateTrue), QString::fromUtf8("a\u00E9"));
    EXPECT_EQ(fs.ReadAll(root + "/be.txt", FileSystem::TristateTrue), QString::fromUtf8("a\u00E9"));
    EXPECT_EQ(fs.ReadAll(root + "/bare.txt", FileSystem::TristateTrue), QStringLiteral("ab"));

    EXPECT_EQ(ErrorNumberOf([&] { fs.ReadAll(root + "/none.txt"); }), 53);
    EXPECT_EQ(ErrorNumberOf([&] { fs.ReadAll(root + "/Nowhere/none.txt"); }), 76);
    EXPECT_EQ(ErrorNumberOf([&] { fs.ReadAll(root + "/Project"); }), 53);
}
