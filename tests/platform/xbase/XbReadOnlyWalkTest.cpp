// Reading a project changes no byte of it: walks in record and tag order,
// seeks and closes of every table leave every file as it was, even when the
// tables' header dates lie in the past.
#include "platform/xbase/CdxApi.h"
#include "platform/xbase/CodeBase.h"
#include "tests/support/ProjectBuilder.h"
#include "tests/support/ProjectDescription.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>

namespace
{

// A file that cannot be opened is left out of the map, so a file still locked in one snapshot
// would show up as a difference in size.
std::map<QString, QByteArray> snapshot(const QString& folder)
{
    std::map<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            files[path] = f.readAll();
    }
    return files;
}

TEST(XbReadOnlyWalk, WalkingSeekingAndClosingEveryTableWritesNothing)
{
    QTemporaryDir dir;
    const QString text =
        QStringLiteral("prefix: Walk\nversion: 8.0\n"
                       "[$]\nSex=M | PBirth=1850-03-12\nSex=F\n"
                       "[n]\nNPer=1 | AlType=Name-Std | Primary=T | Given=John | Surname=SMITH\n"
                       "NPer=2 | AlType=Name-Std | Primary=T | Given=Ann | Surname=BROWN\n"
                       "[g]\nEType=Birth | Per1=1 | EDate=1850-03-12\n");
    ProjectBuilder::build(ProjectDescription::parse(text), dir.path());

    // Header dates of an earlier day: a header written back would change them.
    const QStringList tables = QDir(dir.path()).entryList({QStringLiteral("*.dbf")}, QDir::Files);
    // The build has to yield more than five tables, or the loops below would pass with little to
    // check.
    ASSERT_GT(tables.size(), 5);
    for (const QString& name : tables) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Bytes 1 to 3 of a dbf header are the date of the last change: year less 1900, month,
        // day. 0x65 is 101, so the date becomes 2 January 2001.
        f.seek(1);
        f.write("\x65\x01\x02", 3);
    }
    // Taken after the dates are patched, so the old dates are part of what must survive.
    const auto before = snapshot(dir.path());

    CODE4* code = code4initVB();
    long records = 0;
    for (const QString& name : tables) {
        SCOPED_TRACE(name.toStdString());
        DATA4* data = d4open(code, dir.filePath(name).toLocal8Bit().constData());
        ASSERT_NE(data, nullptr) << code4errorCode(code, -5);
        // A null tag means record order. d4tagNext then goes from null to the first tag and gives
        // null after the last, so a table without tags gets one pass.
        for (TAG4* tag = nullptr;;) {
            d4tagSelect(data, tag);
            for (int rc = d4top(data); rc == 0; rc = d4skip(data, 1)) {
                ++records;
                for (int j = 1; j <= d4numFields(data); ++j) {
                    FIELD4* field = d4fieldJ(data, j);
                    (void)(f4type(field) == 'M' ? CodeBase::MemoString(field) : CodeBase::FieldString(field));
                }
            }
            // The results of these moves and seeks are ignored: a seek may miss or not suit the
            // tag, and still must not write.
            d4bottom(data);
            d4skip(data, -1);
            d4seek(data, "A");
            d4seekDouble(data, 1);
            tag = d4tagNext(data, tag);
            if (!tag)
                break;
        }
        d4go(data, 1);
        EXPECT_EQ(d4close(data), 0);
    }
    // The context is released before the second snapshot, so that anything written while it shuts
    // down is caught too.
    code4initUndo(code);
    EXPECT_GT(records, 20);

    const auto after = snapshot(dir.path());
    // Equal counts, with every earlier path found again below, mean that no file was added or
    // removed.
    ASSERT_EQ(after.size(), before.size());
    for (const auto& [path, bytes] : before)
        EXPECT_TRUE(after.at(path) == bytes) << path.toStdString() << " changed";
}

} // namespace
