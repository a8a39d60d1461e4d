// Record groups across tables: a writer killed at any write leaves, at the
// next open for writing, each group whole or absent and every tag as a
// rebuild gives it; a live writer's group is never cut, a read-only open
// says what it found.
#include "platform/xbase/XbGroupMarker.h"
#include "platform/xbase/CdxApi.h"
#include "platform/xbase/CdxIndexTag.h"
#include "platform/xbase/CdxTag.h"
#include "platform/xbase/XbContext.h"
#include "platform/xbase/XbCursor.h"
#include "platform/xbase/XbError.h"
#include "platform/xbase/XbFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

const FIELD4INFO kFields[] = {
    {"GROUP", 'N', 7, 0, 0}, {"NAME", 'C', 12, 0, 0}, {"NOTE", 'M', 10, 0, 0}, {nullptr, 0, 0, 0, 0}};
const TAG4INFO kTags[] = {{"GROUP", "STR(GROUP,7)", nullptr, 0, 0},
                          {"NAME", "UPPER(NAME)", "GROUP > 2", 0, 0},
                          {nullptr, nullptr, nullptr, 0, 0}};
// Rows each group writes in the tables a, b and c.
const int kRows[] = {1, 3, 1};
constexpr int kGroups = 6;

QByteArray tablePath(const QTemporaryDir& dir, int t)
{
    return dir.filePath(QStringLiteral("table%1").arg(char('a' + t))).toLocal8Bit();
}

void create(const QTemporaryDir& dir)
{
    CODE4* code = code4initVB();
    for (int t = 0; t < 3; ++t)
        ASSERT_EQ(d4close(d4create(code, tablePath(dir, t).constData(), kFields, kTags)), 0);
    code4initUndo(code);
}

// Writes the groups; a failure returns false.
bool writeGroups(const QTemporaryDir& dir)
{
    CODE4* code = code4initVB();
    code4accessMode(code, OPEN4DENY_WRITE);
    DATA4* tables[3];
    for (int t = 0; t < 3; ++t)
        if (!(tables[t] = d4open(code, tablePath(dir, t).constData())))
            return false;
    const std::vector<DATA4*> group{tables[0], tables[1], tables[2]};
    for (int g = 1; g <= kGroups; ++g) {
        QString why;
        if (!XbGroupMarker::beginGroup(group, why))
            return false;
        for (int t = 0; t < 3; ++t)
            for (int r = 0; r < kRows[t]; ++r) {
                DATA4* d = tables[t];
                const QByteArray name = "N" + QByteArray::number(g * 10 + r);
                d4appendStart(d, 0);
                d4blank(d);
                f4assignLong(d4field(d, "GROUP"), g);
                f4assignN(d4field(d, "NAME"), name.constData(), unsigned(name.size()));
                if (r == 1)
                    f4memoAssign(d4field(d, "NOTE"), QByteArray(700, char('a' + g)).constData());
                if (d4append(d) != 0)
                    return false;
            }
        if (!XbGroupMarker::endGroup(group, why))
            return false;
    }
    return code4initUndo(code) == 0;
}

// Rows per group of each table (live rows only).
std::map<long, std::vector<int>> rowsPerGroup(CODE4* code, const QTemporaryDir& dir)
{
    std::map<long, std::vector<int>> groups;
    for (int t = 0; t < 3; ++t) {
        DATA4* d = d4open(code, tablePath(dir, t).constData());
        EXPECT_NE(d, nullptr) << code4errorCode(code, -5);
        if (!d)
            return groups;
        for (int rc = d4top(d); rc == 0 && !d4eof(d); rc = d4skip(d, 1))
            if (!d4deleted(d)) {
                auto& counts = groups[f4long(d4field(d, "GROUP"))];
                counts.resize(3);
                ++counts[size_t(t)];
            }
        // Every tag as a rebuild gives it.
        auto entries = [&] {
            std::vector<std::vector<std::pair<QByteArray, uint32_t>>> all;
            for (TAG4* tag = d4tagNext(d, nullptr); tag; tag = d4tagNext(d, tag)) {
                CdxTag& x = tag->tag().tag();
                std::vector<std::pair<QByteArray, uint32_t>> one;
                CdxTag::Position pos;
                for (bool ok = x.first(pos); ok; ok = x.next(pos))
                    one.emplace_back(
                        QByteArray(reinterpret_cast<const char*>(pos.leaf.key(pos.index)), x.keyLength()),
                        pos.leaf.recno(pos.index));
                all.push_back(std::move(one));
            }
            return all;
        };
        const auto before = entries();
        EXPECT_EQ(d4reindex(d), 0);
        EXPECT_TRUE(before == entries()) << "a tag of table " << t;
        d4close(d);
    }
    return groups;
}

TEST(XbGroupMarker, AWriterKilledAtAnyWriteLeavesEachGroupWholeOrAbsent)
{
    int total = 0;
    {
        QTemporaryDir dir;
        create(dir);
        XbFile::setWriteHook([&](const QString&, qint64, qint64) {
            ++total;
            return true;
        });
        ASSERT_TRUE(writeGroups(dir));
        XbFile::setWriteHook({});
        EXPECT_TRUE(QDir(dir.path()).entryList({"table*-group*"}).isEmpty())
            << "a finished writer left its marker";
    }
    ASSERT_GT(total, 20);
    int cut = 0;
    for (int n = 1; n <= total; ++n) {
        QTemporaryDir dir;
        create(dir);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int writes = 0;
            XbFile::setWriteHook([&](const QString&, qint64, qint64) {
                if (++writes == n)
                    _exit(0);
                return true;
            });
            writeGroups(dir);
            _exit(1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "write " << n;
        cut += QDir(dir.path()).entryList({"table*-group*"}).isEmpty() ? 0 : 1;
        CODE4* code = code4initVB();
        const auto groups = rowsPerGroup(code, dir);
        for (const auto& [group, counts] : groups)
            EXPECT_TRUE(counts == std::vector<int>(kRows, kRows + 3))
                << "killed at write " << n << ": group " << group << " has " << counts[0] << "/" << counts[1]
                << "/" << counts[2] << " rows";
        EXPECT_TRUE(QDir(dir.path()).entryList({"*-group*", "*-writing"}).isEmpty()) << "write " << n;
        code4initUndo(code);
        if (HasFailure())
            break;
    }
    EXPECT_GT(cut, total / 2);
}

// A group that a live writer is writing is not touched by another open; a
// stale one is reported by an open that cannot write, and cut off by one
// that can; an ended group is left as it is.
TEST(XbGroupMarker, LiveGroupsStayStaleOnesAreCutEndedOnesKept)
{
    QTemporaryDir dir;
    create(dir);
    CODE4* writer = code4initVB();
    CODE4* other = code4initVB();
    // Files that only look like markers are never touched.
    ASSERT_EQ(d4close(d4create(writer, dir.filePath("team-group").toLocal8Bit().constData(), kFields, kTags)),
              0);
    {
        QFile lookalike(dir.filePath("notes.dbf-group"));
        ASSERT_TRUE(lookalike.open(QIODevice::WriteOnly));
        lookalike.write("not a marker\n");
    }
    DATA4* a = d4open(writer, tablePath(dir, 0).constData());
    DATA4* b = d4open(writer, tablePath(dir, 1).constData());
    ASSERT_TRUE(a && b);
    auto append = [](DATA4* d, long group) {
        d4appendStart(d, 0);
        d4blank(d);
        f4assignLong(d4field(d, "GROUP"), group);
        return d4append(d);
    };
    auto count = [&](int t) {
        DATA4* d = d4open(other, tablePath(dir, t).constData());
        EXPECT_NE(d, nullptr) << code4errorCode(other, -5);
        const long n = d ? d4recCount(d) : -1;
        d4close(d);
        return n;
    };
    const std::vector<DATA4*> group{a, b};
    QString why;
    ASSERT_TRUE(XbGroupMarker::beginGroup(group, why)) << qPrintable(why);
    ASSERT_EQ(append(a, 1), 0);
    ASSERT_EQ(append(b, 1), 0);
    ASSERT_TRUE(XbGroupMarker::endGroup(group, why));
    ASSERT_TRUE(XbGroupMarker::beginGroup(group, why)) << qPrintable(why);
    ASSERT_EQ(append(a, 2), 0);
    ASSERT_EQ(d4flush(a), 0);
    ASSERT_EQ(d4flush(b), 0);
    EXPECT_EQ(count(0), 2) << "another open cut a live writer's group";
    EXPECT_EQ(QDir(dir.path()).entryList({"table*-group*"}).size(), 1);

    // The writer stops: its marker is no longer held, its tables' own
    // markers stay as a killed run leaves them.
    const QStringList markers = QDir(dir.path()).entryList({"table*-group*", "*-writing"});
    QMap<QString, QByteArray> kept;
    for (const QString& name : markers) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        kept[name] = f.readAll();
    }
    code4initUndo(writer);
    for (auto it = kept.begin(); it != kept.end(); ++it) {
        QFile f(dir.filePath(it.key()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(it.value());
    }
    ASSERT_EQ(QDir(dir.path()).entryList({"table*-group*"}).size(), 1);

    QFile dbf(QString::fromLocal8Bit(tablePath(dir, 0)) + ".dbf");
    const QByteArray bytes = [&] {
        EXPECT_TRUE(dbf.open(QIODevice::ReadOnly));
        const QByteArray all = dbf.readAll();
        dbf.close();
        return all;
    }();
    QFile folder(dir.path());
    ASSERT_TRUE(folder.setPermissions(QFile::ReadOwner | QFile::ExeOwner));
    ASSERT_TRUE(dbf.setPermissions(QFile::ReadOwner));
    if (!QFileInfo(dbf).isWritable()) { // root writes whatever the permissions
        EXPECT_EQ(d4open(other, tablePath(dir, 0).constData()), nullptr);
        EXPECT_EQ(code4errorCode(other, 0), XbError::e4index);
        EXPECT_TRUE(other->errorDetail().contains("Open it for writing")) << qPrintable(other->errorDetail());
        ASSERT_TRUE(dbf.open(QIODevice::ReadOnly));
        EXPECT_EQ(dbf.readAll(), bytes);
        dbf.close();
    }
    ASSERT_TRUE(folder.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    ASSERT_TRUE(dbf.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
    // Opening any table of the folder repairs the group (c is not in it).
    EXPECT_EQ(count(2), 0);
    EXPECT_TRUE(QDir(dir.path()).entryList({"table*-group*"}).isEmpty());
    EXPECT_EQ(count(0), 1);
    EXPECT_EQ(count(1), 1);
    const auto groups = rowsPerGroup(other, dir);
    EXPECT_EQ(groups.size(), 1u);
    code4initUndo(other);
    EXPECT_TRUE(QFile::exists(dir.filePath("team-group.dbf")));
    EXPECT_TRUE(QFile::exists(dir.filePath("notes.dbf-group")));
}

} // namespace
