#include "core/FolderListingCache.h"
#include "core/FileSystem.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

void writeFile(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write("x");
}

// An exhibit folder as a project made on Windows leaves it: images and side
// texts named in any case, one name in two cases, a folder among the files.
class FolderListingCacheTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        root = dir.path();
        folder = root + "/Exhibits";
        ASSERT_TRUE(QDir(root).mkpath("Exhibits/Album.txt"));
        for (const char* name : {"photo01.jpg", "Photo01.TXT", "photo02.jpg", "PHOTO02.htm", "photo02.HTM",
                                 "photo03.jpg", "notes.txt"})
            writeFile(folder + "/" + name);
        // A file where a folder is expected cannot be listed.
        writeFile(root + "/plain.jpg");
    }

    QTemporaryDir dir;
    QString root;
    QString folder;
    FileSystem fs;
};

} // namespace

TEST_F(FolderListingCacheTest, AnswersAsAFreshLookAndListsEachFolderOnce)
{
    // Side files of exhibits in one folder, found in another case, in two
    // cases, not found, or a folder by that name; folders that cannot be
    // listed: missing, a file, a case variant of a folder, relative.
    const QStringList paths = {
        folder + "/photo01.jpg",
        folder + "/photo01.txt",
        folder + "/PHOTO01.TXT",
        folder + "/photo01.htm",
        folder + "/photo02.htm",
        folder + "/Photo02.Htm",
        folder + "/photo02.html",
        folder + "/photo03.txt",
        folder + "/photo03.htm",
        folder + "/album.txt",
        folder + "/Album.txt",
        folder + "\\Notes.TXT",
        folder + "/missing.jpg",
        root + "/plain.jpg/side.txt",
        root + "/nowhere/photo01.txt",
        root + "/EXHIBITS/photo01.txt",
        root + "/exhibits/NOTES.txt",
        QString("relative/photo01.txt"),
        folder + "/",
        folder + "/.",
        folder + "/..",
        QString(),
    };
    QStringList fresh;
    for (const QString& path : paths)
        fresh << fs.ResolvePath(path) + (fs.FileExists(path) ? " file" : " none");

    FolderListingCache cache;
    ASSERT_EQ(FolderListingCache::Active(), &cache);
    for (int round = 0; round < 2; ++round) {
        for (qsizetype i = 0; i < paths.size(); ++i) {
            SCOPED_TRACE(paths[i].toStdString());
            EXPECT_EQ(fs.ResolvePath(paths[i]) + (fs.FileExists(paths[i]) ? " file" : " none"), fresh[i]);
        }
    }
    // Each folder asked about once, however many looks: the exhibit folder,
    // the project folder (where the missing ones are looked for), the file
    // and the three missing folders.
    EXPECT_EQ(cache.ListedFolders(), 6);
    EXPECT_EQ(fresh[1], folder + "/Photo01.TXT file");
    EXPECT_EQ(fresh[5], folder + "/PHOTO02.htm file");
}

TEST_F(FolderListingCacheTest, HoldsOnlyForItsLife)
{
    const QString side = folder + "/photo03.txt";
    {
        FolderListingCache cache;
        {
            // One made inside leaves the first in charge.
            FolderListingCache inner;
            EXPECT_EQ(FolderListingCache::Active(), &cache);
        }
        EXPECT_EQ(FolderListingCache::Active(), &cache);
        EXPECT_FALSE(fs.FileExists(side));
        // A run that keeps listings does not see files made meanwhile.
        writeFile(folder + "/PHOTO03.TXT");
        EXPECT_FALSE(fs.FileExists(side));
        EXPECT_EQ(fs.ResolvePath(side), side);
    }
    EXPECT_EQ(FolderListingCache::Active(), nullptr);
    EXPECT_TRUE(fs.FileExists(side));
    EXPECT_EQ(fs.ResolvePath(side), folder + "/PHOTO03.TXT");
}
