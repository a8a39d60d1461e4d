// A program killed at any moment while it writes indexed tables leaves
// nothing silently wrong: the next open gives tables whose every tag holds
// exactly what a rebuild from the records gives.
#include "platform/xbase/CdxApi.h"
#include "platform/xbase/CdxFile.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <random>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{

constexpr int kTables = 3;
constexpr int kKills = 40;

const FIELD4INFO kFields[] = {{"WHO", 'N', 2, 0, 0},
                              {"SEQ", 'N', 7, 0, 0},
                              {"NAME", 'C', 24, 0, 0},
                              {"NOTE", 'M', 10, 0, 0},
                              {nullptr, 0, 0, 0, 0}};
const TAG4INFO kTags[] = {{"SEQ", "STR(SEQ,7)", nullptr, 0, 0},
                          {"NAME", "UPPER(NAME)", nullptr, 0, 0},
                          {"WHOSEQ", "STR(WHO,2)+STR(SEQ,7)", "WHO > 3", 0, 0},
                          {"NAMEDESC", "NAME+STR(SEQ,7)", nullptr, 0, 1},
                          {nullptr, nullptr, nullptr, 0, 0}};

QByteArray tablePath(const QTemporaryDir& dir, int t)
{
    return dir.filePath(QStringLiteral("table%1").arg(t)).toLocal8Bit();
}

QByteArray randomName(std::mt19937& rng)
{
    QByteArray name;
    const int length = 3 + int(rng() % 20);
    for (int i = 0; i < length; ++i)
        name += char('A' + rng() % 26);
    return name;
}

// Runs in the child: appends and changes keys of records in every table,
// memos too, until killed. Never returns.
[[noreturn]] void writeForever(const QTemporaryDir& dir, unsigned seed, int ready)
{
    std::mt19937 rng(seed);
    CODE4* code = code4initVB();
    code4accessMode(code, OPEN4DENY_WRITE);
    DATA4* tables[kTables];
    for (int t = 0; t < kTables; ++t) {
        tables[t] = d4open(code, tablePath(dir, t).constData());
        if (!tables[t])
            _exit(2);
    }
    const char byte = 1;
    if (write(ready, &byte, 1) != 1)
        _exit(3);
    for (long seq = 1;; ++seq) {
        DATA4* d = tables[rng() % kTables];
        const long count = d4recCount(d);
        const QByteArray name = randomName(rng);
        if (count < 30 || rng() % 3 == 0) {
            d4appendStart(d, 0);
            d4blank(d);
            f4assignLong(d4field(d, "WHO"), long(rng() % 10));
            f4assignLong(d4field(d, "SEQ"), seq);
            f4assignN(d4field(d, "NAME"), name.constData(), unsigned(name.size()));
            if (rng() % 4 == 0)
                f4memoAssign(d4field(d, "NOTE"), QByteArray(int(rng() % 900), 'm').constData());
            if (d4append(d) != 0)
                _exit(4);
        } else {
            if (d4go(d, long(1 + rng() % count)) != 0)
                _exit(5);
            f4assignN(d4field(d, "NAME"), name.constData(), unsigned(name.size()));
            f4assignLong(d4field(d, "WHO"), long(rng() % 10));
            if (rng() % 2)
                f4assignLong(d4field(d, "SEQ"), seq);
            if (rng() % 5 == 0)
                f4memoAssign(d4field(d, "NOTE"), QByteArray(int(rng() % 900), 'c').constData());
            // Moving writes the changed record.
            if (d4go(d, long(1 + rng() % count)) != 0)
                _exit(6);
        }
    }
}

// Every entry of a tag in its order: key and record number.
std::vector<std::pair<QByteArray, uint32_t>> entries(DATA4* d, const char* tagName)
{
    std::vector<std::pair<QByteArray, uint32_t>> all;
    CdxTag& tag = d4tag(d, tagName)->tag().tag();
    CdxTag::Position pos;
    for (bool ok = tag.first(pos); ok; ok = tag.next(pos))
        all.emplace_back(QByteArray(reinterpret_cast<const char*>(pos.leaf.key(pos.index)), tag.keyLength()),
                         pos.leaf.recno(pos.index));
    return all;
}

TEST(XbKilledRun, EveryTagMatchesARebuildAfterAKillAtAnyMoment)
{
    QTemporaryDir dir;
    CODE4* code = code4initVB();
    for (int t = 0; t < kTables; ++t)
        ASSERT_EQ(d4close(d4create(code, tablePath(dir, t).constData(), kFields, kTags)), 0);

    int recovered = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            writeForever(dir, unsigned(kill), ready[1]);
        }
        close(ready[1]);
        char byte = 0;
        ASSERT_EQ(read(ready[0], &byte, 1), 1) << "writer did not start";
        close(ready[0]);
        // Moments spread over the first 30 ms of writing, down to the
        // microsecond.
        usleep(useconds_t((kill * 7919) % 30000));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer stopped by itself: " << WEXITSTATUS(status);

        // Every other repair runs on a table held with other writers denied,
        // whose index pages are read on demand (few of them kept).
        code4accessMode(code, kill % 2 ? OPEN4DENY_WRITE : 0);
        CdxFile::setPagesKept(kill % 2 ? 16 : 8192);
        for (int t = 0; t < kTables; ++t) {
            SCOPED_TRACE(QStringLiteral("kill %1, table %2").arg(kill).arg(t).toStdString());
            recovered += QFile::exists(QString::fromLocal8Bit(tablePath(dir, t)) + ".dbf-writing") ? 1 : 0;
            DATA4* d = d4open(code, tablePath(dir, t).constData());
            ASSERT_NE(d, nullptr) << code4errorCode(code, -5);
            std::vector<std::vector<std::pair<QByteArray, uint32_t>>> before;
            for (const TAG4INFO* tag = kTags; tag->name; ++tag)
                before.push_back(entries(d, tag->name));
            ASSERT_EQ(d4reindex(d), 0) << code4errorCode(code, -5);
            int i = 0;
            for (const TAG4INFO* tag = kTags; tag->name; ++tag, ++i) {
                const auto rebuilt = entries(d, tag->name);
                EXPECT_TRUE(before[size_t(i)] == rebuilt)
                    << "tag " << tag->name << " holds " << before[size_t(i)].size() << " entries, a rebuild "
                    << rebuilt.size();
            }
            ASSERT_EQ(d4close(d), 0);
            EXPECT_FALSE(QFile::exists(QString::fromLocal8Bit(tablePath(dir, t)) + ".dbf-writing"));
        }
        if (HasFailure())
            break;
    }
    CdxFile::setPagesKept(8192);
    // Most kills land while a table is being written.
    EXPECT_GT(recovered, kKills / 2);
    code4initUndo(code);
}

// A marker that a live writer holds is that writer's business: another
// open goes on (and leaves it); a stale one stops an open that cannot
// rebuild (read-only) with an error naming the table, and leaves it for an
// open that can.
TEST(XbKilledRun, MarkersOfLiveWritersAndReadOnlyOpens)
{
    QTemporaryDir dir;
    const QByteArray table = tablePath(dir, 0);
    const QString marker = QString::fromLocal8Bit(table) + ".dbf-writing";
    CODE4* writer = code4initVB();
    CODE4* other = code4initVB();
    code4accessMode(writer, 0);
    code4accessMode(other, 0);
    DATA4* w = d4create(writer, table.constData(), kFields, kTags);
    ASSERT_NE(w, nullptr);
    d4appendStart(w, 0);
    d4blank(w);
    f4assignN(d4field(w, "NAME"), "LIVE", 4);
    ASSERT_EQ(d4append(w), 0);
    ASSERT_TRUE(QFile::exists(marker)) << "no marker in the session that created the table";
    ASSERT_EQ(d4flush(w), 0);
    EXPECT_TRUE(QFile::exists(marker)) << "a flush keeps the marker";

    DATA4* o = d4open(other, table.constData());
    ASSERT_NE(o, nullptr) << code4errorCode(other, -5);
    EXPECT_EQ(d4close(o), 0);
    EXPECT_TRUE(QFile::exists(marker)) << "another open removed a live writer's marker";
    EXPECT_EQ(d4close(w), 0);
    EXPECT_FALSE(QFile::exists(marker));

    // A stale marker: the writer stopped with it in place.
    {
        QFile stale(marker);
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write(QFileInfo(QString::fromLocal8Bit(table) + ".cdx").absoluteFilePath().toLocal8Bit() + "\n");
    }
    QFile dbf(QString::fromLocal8Bit(table) + ".dbf");
    ASSERT_TRUE(dbf.setPermissions(QFile::ReadOwner));
    const bool readOnly = !QFileInfo(dbf).isWritable(); // root writes whatever the permissions
    if (readOnly) {
        EXPECT_EQ(d4open(other, table.constData()), nullptr);
        EXPECT_EQ(code4errorCode(other, 0), XbError::e4index);
        EXPECT_TRUE(QFile::exists(marker));
    }
    ASSERT_TRUE(dbf.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
    o = d4open(other, table.constData());
    ASSERT_NE(o, nullptr) << code4errorCode(other, -5);
    EXPECT_FALSE(QFile::exists(marker));
    EXPECT_EQ(d4recCount(o), 1);
    d4tagSelect(o, d4tag(o, "NAME"));
    EXPECT_EQ(d4top(o), 0);
    EXPECT_EQ(d4close(o), 0);
    code4initUndo(other);
    code4initUndo(writer);
}

// A repair at open, under either access mode, has the rebuilt index on disk
// before it removes the marker: a run killed right after the open (before
// anything else is written or the table closed) leaves no index behind its
// table without a marker to say so.
TEST(XbKilledRun, RepairedIndexIsOnDiskWhenTheMarkerGoes)
{
    for (const int mode : {0, OPEN4DENY_WRITE}) {
        SCOPED_TRACE(mode);
        QTemporaryDir dir;
        const QByteArray table = tablePath(dir, 0);
        const QString cdxPath = QString::fromLocal8Bit(table) + ".cdx";
        const QString marker = QString::fromLocal8Bit(table) + ".dbf-writing";
        CODE4* code = code4initVB();
        code4accessMode(code, mode);
        auto append = [&](DATA4* d, int from, int to) {
            for (int i = from; i < to; ++i) {
                const QByteArray name = "NAME" + QByteArray::number(i * 7 % 13);
                d4appendStart(d, 0);
                d4blank(d);
                f4assignLong(d4field(d, "SEQ"), i);
                f4assignN(d4field(d, "NAME"), name.constData(), unsigned(name.size()));
                ASSERT_EQ(d4append(d), 0);
            }
        };
        DATA4* d = d4create(code, table.constData(), kFields, kTags);
        ASSERT_NE(d, nullptr);
        append(d, 0, 5);
        ASSERT_EQ(d4close(d), 0);
        QFile cdx(cdxPath);
        ASSERT_TRUE(cdx.open(QIODevice::ReadOnly));
        const QByteArray oldIndex = cdx.readAll();
        cdx.close();
        d = d4open(code, table.constData());
        ASSERT_NE(d, nullptr);
        append(d, 5, 12);
        ASSERT_EQ(d4close(d), 0);
        // A writer stopped with the index five records behind.
        ASSERT_TRUE(cdx.open(QIODevice::WriteOnly | QIODevice::Truncate));
        cdx.write(oldIndex);
        cdx.close();
        {
            QFile stale(marker);
            ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
            stale.write(QFileInfo(cdxPath).absoluteFilePath().toLocal8Bit() + "\n");
        }
        d = d4open(code, table.constData());
        ASSERT_NE(d, nullptr) << code4errorCode(code, -5);
        EXPECT_FALSE(QFile::exists(marker));
        // What a kill now would leave: the files as they are on disk.
        std::unique_ptr<CdxFile> onDisk = CdxFile::open(cdxPath, true);
        for (const TAG4INFO* tag = kTags; tag->name; ++tag) {
            if (tag->filter)
                continue;
            EXPECT_EQ(onDisk->findTag(tag->name)->check(), 12u) << tag->name;
        }
        EXPECT_EQ(d4close(d), 0);
        code4initUndo(code);
    }
}

} // namespace
