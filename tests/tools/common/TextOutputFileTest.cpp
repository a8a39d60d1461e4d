#include "tools/common/TextOutputFile.h"

#include "core/ArbouError.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

// A page or report written on a disk that fills up: the error names the
// file and says what the system said, whether the temporary file cannot be
// made at all or the disk fills while the lines are written; nothing is
// left in place of the target.
TEST(TextOutputFileTest, AFullDiskIsNamedAsTheSystemNamesIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString mount = dir.filePath(QStringLiteral("full"));
    ASSERT_TRUE(QDir().mkpath(mount));
    if (QProcess::execute(QStringLiteral("mount"),
                          {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                           QStringLiteral("size=64k,nr_inodes=8"), QStringLiteral("tmpfs"), mount}) != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here";
    struct Unmount {
        QString at;
        ~Unmount() { QProcess::execute(QStringLiteral("umount"), {at}); }
    } unmount{mount};

    const QString page = mount + QStringLiteral("/Arbo Sources.htm");
    const auto failure = [&page]() -> QString {
        try {
            TextOutputFile file(page, QStringLiteral("[Make Source Page]"));
            for (int i = 0; i < 10000; ++i)
                file.Line(QString(100, QLatin1Char('x')));
            file.Commit();
        } catch (const ArbouError& e) {
            return e.description();
        }
        return QStringLiteral("written");
    };
    // The lines fill the disk.
    const QString filling = failure();
    EXPECT_EQ(filling, QStringLiteral("Cannot write ") + QDir::toNativeSeparators(page) +
                           QStringLiteral(": No space left on device"));
    EXPECT_FALSE(QFile::exists(page));

    // No file can be made at all: every inode taken.
    for (int i = 0; i < 16; ++i)
        QFile(mount + QStringLiteral("/f%1").arg(i)).open(QIODevice::WriteOnly);
    EXPECT_EQ(failure(), QStringLiteral("Cannot write ") + QDir::toNativeSeparators(page) +
                             QStringLiteral(": No space left on device"));
}

} // namespace
