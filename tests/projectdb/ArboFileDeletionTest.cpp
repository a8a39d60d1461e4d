#include "projectdb/ArboFileDeletion.h"

#include "core/ArbouError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace
{

std::optional<ArbouError> errorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const ArbouError& e) {
        return e;
    }
    return std::nullopt;
}

class ArboFileDeletionTest : public ::testing::Test
{
  protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString path(const QString& name) const { return dir.path() + '/' + name; }
    bool exists(const QString& name) const { return QFileInfo::exists(path(name)); }

    void create(const QString& name, bool readOnly = false) const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
        file.write("x");
        file.close();
        if (readOnly) {
            ASSERT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        }
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(ArboFileDeletionTest, DeleteFileIfExistsTakesReadOnlyFilesAndIgnoresMissingOnes)
{
    create("Sample$A.cdx");
    create("Sample$B.cdx", true);
    Arbo_Utilities::DeleteFileIfExists(path("Sample$A.cdx"));
    Arbo_Utilities::DeleteFileIfExists(path("Sample$B.cdx"));
    EXPECT_FALSE(exists("Sample$A.cdx"));
    EXPECT_FALSE(exists("Sample$B.cdx"));

    EXPECT_FALSE(errorOf([&] { Arbo_Utilities::DeleteFileIfExists(path("Sample$A.cdx")); }));
    EXPECT_FALSE(errorOf([&] { Arbo_Utilities::DeleteFileIfExists(path("no folder/x.cdx")); }));
    EXPECT_FALSE(errorOf([&] { Arbo_Utilities::DeleteFileIfExists(QString()); }));
}

TEST_F(ArboFileDeletionTest, DeleteFileIfExistsFindsTheFileIgnoringCase)
{
    create("SAMPLE$X.CDX");
    Arbo_Utilities::DeleteFileIfExists(path("sample$x.cdx"));
    EXPECT_FALSE(exists("SAMPLE$X.CDX"));
}

TEST_F(ArboFileDeletionTest, DeleteFileIfExistsNamesItselfAndThePathInItsError)
{
    // A file that no one may delete, not even the administrator: a kernel
    // status file where there is one.
    const QString undeletable = QStringLiteral("/proc/self/status");
    if (!QFileInfo(undeletable).isFile())
        GTEST_SKIP() << "no undeletable file on this system";
    const auto error = errorOf([&] { Arbo_Utilities::DeleteFileIfExists(undeletable); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->number(), 70);
    EXPECT_EQ(error->source(), "DeleteFileIfExists []");
    EXPECT_EQ(error->description(), "Permission denied deleting file /proc/self/status");
}

TEST_F(ArboFileDeletionTest, DeleteTableFilesTakesTheThreeFilesOfTheTable)
{
    const char* const cases[] = {"UniqPlac.dbf", "UniqPlac.cdx", "UniqPlac", "uniqplac.DBF"};
    for (const char* given : cases) {
        for (const char* name : {"UniqPlac.dbf", "UniqPlac.fpt", "UniqPlac.cdx", "UniqPlac.txt", "Other.dbf"})
            create(name);
        Arbo_Utilities::DeleteTableFiles(path(given));
        EXPECT_FALSE(exists("UniqPlac.dbf")) << given;
        EXPECT_FALSE(exists("UniqPlac.fpt")) << given;
        EXPECT_FALSE(exists("UniqPlac.cdx")) << given;
        EXPECT_TRUE(exists("UniqPlac.txt")) << given;
        EXPECT_TRUE(exists("Other.dbf")) << given;
    }
}

TEST_F(ArboFileDeletionTest, DeleteTableFilesAcceptsBackslashesAndMissingMemo)
{
    create("UniqPlac.dbf");
    create("UniqPlac.cdx");
    QString windowsPath = path("UniqPlac.dbf");
    windowsPath.replace('/', '\\');
    Arbo_Utilities::DeleteTableFiles(windowsPath);
    EXPECT_FALSE(exists("UniqPlac.dbf"));
    EXPECT_FALSE(exists("UniqPlac.cdx"));

    // Nothing there at all is no error.
    EXPECT_FALSE(errorOf([&] { Arbo_Utilities::DeleteTableFiles(path("UniqPlac.dbf")); }));
}

TEST_F(ArboFileDeletionTest, DeleteTableFilesStopsAtAReadOnlyFile)
{
    create("UniqPlac.dbf");
    create("UniqPlac.fpt", true);
    create("UniqPlac.cdx");
    const auto error = errorOf([&] { Arbo_Utilities::DeleteTableFiles(path("UniqPlac.dbf")); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->number(), 70);
    EXPECT_FALSE(error->source().startsWith("DeleteFileIfExists")) << "the file system's error unchanged";
    EXPECT_FALSE(exists("UniqPlac.dbf"));
    EXPECT_TRUE(exists("UniqPlac.fpt"));
    EXPECT_TRUE(exists("UniqPlac.cdx"));
}
