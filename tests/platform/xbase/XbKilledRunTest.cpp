// A program killed at any moment while it writes indexed tables leaves
// nothing silently wrong: the next open gives tables whose every tag holds
// exactly what a rebuild from the records gives.
#include "platform/xbase/CdxApi.h"
#include "platform/xbase/CdxFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <csignal>
#include <map>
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

void appendRecords(DATA4* d, int from, int to)
{
    for (int i = from; i < to; ++i) {
        const QByteArray name = "NAME" + QByteArray::number(i * 7 % 13);
        d4appendStart(d, 0);
        d4blank(d);
        f4assignLong(d4field(d, "WHO"), i % 10);
        f4assignLong(d4field(d, "SEQ"), i);
        f4assignN(d4field(d, "NAME"), name.constData(), unsigned(name.size()));
        ASSERT_EQ(d4append(d), 0);
    }
}

// Every tag holds what a rebuild from the records gives, and the tags
// without a filter one entry a record.
void expectTagsMatchARebuild(CODE4* code, DATA4* d, size_t records)
{
    std::vector<std::vector<std::pair<QByteArray, uint32_t>>> before;
    for (const TAG4INFO* tag = kTags; tag->name; ++tag)
        before.push_back(entries(d, tag->name));
    ASSERT_EQ(d4reindex(d), 0) << code4errorCode(code, -5);
    int i = 0;
    for (const TAG4INFO* tag = kTags; tag->name; ++tag, ++i) {
        EXPECT_TRUE(before[size_t(i)] == entries(d, tag->name)) << "tag " << tag->name;
        if (!tag->filter) {
            EXPECT_EQ(before[size_t(i)].size(), records) << "tag " << tag->name;
        }
    }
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
        stale.write(QFileInfo(QString::fromLocal8Bit(table) + ".cdx").absoluteFilePath().toLocal8Bit() +
                    "\n");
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
        DATA4* d = d4create(code, table.constData(), kFields, kTags);
        ASSERT_NE(d, nullptr);
        appendRecords(d, 0, 5);
        ASSERT_EQ(d4close(d), 0);
        QFile cdx(cdxPath);
        ASSERT_TRUE(cdx.open(QIODevice::ReadOnly));
        const QByteArray oldIndex = cdx.readAll();
        cdx.close();
        d = d4open(code, table.constData());
        ASSERT_NE(d, nullptr);
        appendRecords(d, 5, 12);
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

// A writer process that opens the table with other writers denied, appends
// records [from, to) and exits without closing it.
void appendInAWriterThatStops(const QByteArray& table, int from, int to)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        CODE4* writer = code4initVB();
        code4accessMode(writer, OPEN4DENY_WRITE);
        DATA4* w = d4open(writer, table.constData());
        if (!w)
            _exit(2);
        appendRecords(w, from, to);
        _exit(::testing::Test::HasFailure() ? 3 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

quint32 countOnDisk(const QByteArray& table)
{
    QFile dbf(QString::fromLocal8Bit(table) + ".dbf");
    if (!dbf.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray head = dbf.read(8);
    return head.size() == 8 ? qFromLittleEndian<quint32>(head.constData() + 4) : 0;
}

// A writer holding its table with other writers denied writes the header's
// count at its flush or close: records it appended before it stopped are
// taken back at the next open (whole ones, the file ending with the
// end-of-file mark after them), the count written at once; anything else
// past the count stays out.
TEST(XbKilledRun, RecordsAppendedPastTheCountOfAStoppedWriterAreKept)
{
    QTemporaryDir dir;
    const QByteArray table = tablePath(dir, 0);
    const QString marker = QString::fromLocal8Bit(table) + ".dbf-writing";
    CODE4* code = code4initVB();
    code4accessMode(code, OPEN4DENY_WRITE);
    DATA4* d = d4create(code, table.constData(), kFields, kTags);
    ASSERT_NE(d, nullptr);
    appendRecords(d, 0, 5);
    ASSERT_EQ(d4close(d), 0);
    EXPECT_EQ(countOnDisk(table), 5u);

    // Flushed: the count is on disk.
    d = d4open(code, table.constData());
    ASSERT_NE(d, nullptr);
    appendRecords(d, 5, 8);
    ASSERT_EQ(d4flush(d), 0);
    EXPECT_EQ(countOnDisk(table), 8u);
    ASSERT_EQ(d4close(d), 0);

    ASSERT_NO_FATAL_FAILURE(appendInAWriterThatStops(table, 8, 12));
    ASSERT_TRUE(QFile::exists(marker));
    d = d4open(code, table.constData());
    ASSERT_NE(d, nullptr) << code4errorCode(code, -5);
    EXPECT_EQ(d4recCount(d), 12);
    EXPECT_EQ(countOnDisk(table), 12u);
    expectTagsMatchARebuild(code, d, 12);
    ASSERT_EQ(d4close(d), 0);
    EXPECT_FALSE(QFile::exists(marker));
    const QByteArray whole = [&] {
        QFile f(QString::fromLocal8Bit(table) + ".dbf");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    ASSERT_FALSE(whole.isEmpty());

    // The same files with the count five records behind, as such a writer
    // leaves them; then with the last record cut short.
    for (const int cut : {0, 10}) {
        SCOPED_TRACE(cut);
        QByteArray bytes = whole;
        qToLittleEndian<quint32>(7, bytes.data() + 4);
        bytes.chop(cut);
        {
            QFile f(QString::fromLocal8Bit(table) + ".dbf");
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
            QFile stale(marker);
            ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
            stale.write("table0.cdx\n");
        }
        const long expected = cut == 0 ? 12 : 7;
        d = d4open(code, table.constData());
        ASSERT_NE(d, nullptr) << code4errorCode(code, -5);
        EXPECT_EQ(d4recCount(d), expected);
        EXPECT_EQ(countOnDisk(table), quint32(expected));
        expectTagsMatchARebuild(code, d, size_t(expected));
        ASSERT_EQ(d4close(d), 0);
    }
    code4initUndo(code);
}

// The MD5 of every file in a folder, by name.
std::map<QString, QByteArray> checksums(const QString& folder)
{
    std::map<QString, QByteArray> sums;
    for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden)) {
        QFile file(info.filePath());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(info.filePath());
        sums[info.fileName()] = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5).toHex();
    }
    return sums;
}

void copyFolder(const QString& from, const QString& to)
{
    ASSERT_TRUE(QDir().mkpath(to));
    for (const QFileInfo& info : QDir(from).entryInfoList(QDir::Files | QDir::Hidden))
        ASSERT_TRUE(QFile::copy(info.filePath(), to + QLatin1Char('/') + info.fileName()));
}

enum class Marker {
    Absolute, // as earlier versions wrote it
    Current,  // as a writer of this engine leaves it
};

// Leaves table0 in `folder` as a run stopped mid-write leaves it: 12 records
// on file, its index holding only the first 5, and a marker no writer holds.
void leaveMidWrite(const QString& folder, Marker marker)
{
    ASSERT_TRUE(QDir().mkpath(folder));
    const QByteArray table = QFile::encodeName(folder + QStringLiteral("/table0"));
    const QString cdxPath = folder + QStringLiteral("/table0.cdx");
    const QString markerPath = folder + QStringLiteral("/table0.dbf-writing");
    CODE4* code = code4initVB();
    DATA4* d = d4create(code, table.constData(), kFields, kTags);
    ASSERT_NE(d, nullptr);
    appendRecords(d, 0, 5);
    ASSERT_EQ(d4close(d), 0);
    code4initUndo(code);
    if (marker == Marker::Current) {
        // A writer that stops without closing: with other writers denied,
        // its index pages wait in memory and never reach the file.
        ASSERT_NO_FATAL_FAILURE(appendInAWriterThatStops(table, 5, 12));
        // Files of the table's folder are named by their file names alone.
        QFile left(markerPath);
        ASSERT_TRUE(left.open(QIODevice::ReadOnly));
        EXPECT_EQ(left.readAll(), QByteArray("table0.cdx\n"));
    } else {
        QFile cdx(cdxPath);
        ASSERT_TRUE(cdx.open(QIODevice::ReadOnly));
        const QByteArray oldIndex = cdx.readAll();
        cdx.close();
        code = code4initVB();
        d = d4open(code, table.constData());
        ASSERT_NE(d, nullptr);
        appendRecords(d, 5, 12);
        ASSERT_EQ(d4close(d), 0);
        code4initUndo(code);
        ASSERT_TRUE(cdx.open(QIODevice::WriteOnly | QIODevice::Truncate));
        cdx.write(oldIndex);
        cdx.close();
        QFile stale(markerPath);
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write(QFile::encodeName(QFileInfo(cdxPath).absoluteFilePath()) + "\n");
    }
    ASSERT_TRUE(QFile::exists(markerPath));
    ASSERT_EQ(CdxFile::open(cdxPath, true)->findTag("SEQ")->check(), 5u) << "the index is not behind";
}

// Opens table0 in `folder` (repairing it) and checks it against its 12 records.
void expectRepaired(const QString& folder, size_t records = 12)
{
    CODE4* code = code4initVB();
    DATA4* d = d4open(code, QFile::encodeName(folder + QStringLiteral("/table0")).constData());
    ASSERT_NE(d, nullptr) << code4errorCode(code, -5) << " " << qPrintable(code->errorDetail());
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/table0.dbf-writing")));
    EXPECT_EQ(size_t(d4recCount(d)), records);
    expectTagsMatchARebuild(code, d, records);
    EXPECT_EQ(d4close(d), 0);
    code4initUndo(code);
}

// A marker travels with its table when the folder is copied or moved: the
// open repairs the table's own files in its own folder and never writes a
// file of another folder, whether the original stays as it is, is gone, or
// is being written meanwhile.
TEST(XbKilledRun, CopiedOrMovedTableIsRepairedInItsOwnFolderOnly)
{
    for (const Marker marker : {Marker::Absolute, Marker::Current}) {
        SCOPED_TRACE(marker == Marker::Absolute ? "absolute marker" : "current marker");
        {
            SCOPED_TRACE("copy");
            QTemporaryDir dir;
            const QString original = dir.filePath(QStringLiteral("original"));
            const QString copy = dir.filePath(QStringLiteral("copy"));
            leaveMidWrite(original, marker);
            copyFolder(original, copy);
            const auto before = checksums(original);
            expectRepaired(copy);
            EXPECT_EQ(checksums(original), before) << "the copy's open wrote the original's files";
            expectRepaired(original);
        }
        {
            SCOPED_TRACE("move");
            QTemporaryDir dir;
            const QString original = dir.filePath(QStringLiteral("original"));
            const QString moved = dir.filePath(QStringLiteral("moved"));
            leaveMidWrite(original, marker);
            ASSERT_TRUE(QDir().rename(original, moved));
            expectRepaired(moved);
            EXPECT_FALSE(QFileInfo::exists(original));
        }
        {
            SCOPED_TRACE("copy opened while the original is written");
            QTemporaryDir dir;
            const QString original = dir.filePath(QStringLiteral("original"));
            const QString copy = dir.filePath(QStringLiteral("copy"));
            leaveMidWrite(original, marker);
            copyFolder(original, copy);
            CODE4* writer = code4initVB();
            code4accessMode(writer, 0);
            DATA4* w = d4open(writer, QFile::encodeName(original + QStringLiteral("/table0")).constData());
            ASSERT_NE(w, nullptr);
            appendRecords(w, 12, 40);
            ASSERT_EQ(d4flush(w), 0);
            const auto before = checksums(original);
            expectRepaired(copy);
            EXPECT_EQ(checksums(original), before) << "the copy's open wrote the original's files";
            appendRecords(w, 40, 60);
            ASSERT_EQ(d4close(w), 0);
            code4initUndo(writer);
            expectRepaired(original, 60);
            expectRepaired(copy);
        }
    }
}

// A marker naming files this open cannot repair (gone, or in another
// folder) still has the table's production index rebuilt; nothing is made
// where it points.
TEST(XbKilledRun, MarkerNamingFilesThatCannotBeRepairedHereRebuildsTheProductionIndex)
{
    QTemporaryDir dir;
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
    for (const QString& line : {QStringLiteral("gone.cdx"), elsewhere + QStringLiteral("/table0.cdx"),
                                elsewhere + QStringLiteral("/other.cdx"), QStringLiteral("sub/table0.cdx")}) {
        SCOPED_TRACE(line.toStdString());
        const QString folder = dir.filePath(QStringLiteral("t"));
        leaveMidWrite(folder, Marker::Absolute);
        QFile stale(folder + QStringLiteral("/table0.dbf-writing"));
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly | QIODevice::Truncate));
        stale.write(QFile::encodeName(line) + "\n");
        stale.close();
        expectRepaired(folder);
        EXPECT_FALSE(QFileInfo::exists(elsewhere));
        EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/sub")));
        ASSERT_TRUE(QDir(folder).removeRecursively());
    }
}

} // namespace

namespace
{

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void putFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(path);
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Independent readers' view of the repaired files: python3-dbf's record
// count and SEQ values in record order, then the record numbers Perl's
// XBase::Index finds in tag SEQ, in tag order. Empty when either reader is
// missing.
QString independentlyRead(const QString& dbf, const QString& cdx)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import dbf,sys\n"
                                 "t=dbf.Table(sys.argv[1]); t.open()\n"
                                 "print(len(t), ' '.join(str(r.seq) for r in t))"),
                  dbf});
    QProcess perl;
    perl.start(QStringLiteral("perl"),
               {QStringLiteral("-MXBase::Index"), QStringLiteral("-e"),
                QStringLiteral("my $i = XBase::Index->new($ARGV[0], tag => 'SEQ', type => 'C') or die;"
                               "$i->prepare_select; my @r; while (my ($k, $v) = $i->fetch) { push @r, $v }"
                               "print join(' ', @r), \"\\n\";"),
                cdx});
    if (!python.waitForFinished(20000) || python.exitCode() != 0 || !perl.waitForFinished(20000) ||
        perl.exitCode() != 0)
        return QString::fromUtf8(python.readAllStandardError() + perl.readAllStandardError());
    return QString::fromUtf8(python.readAllStandardOutput() + perl.readAllStandardOutput());
}

QString expectedReading(long records)
{
    QStringList seqs, recnos;
    for (long i = 1; i <= records; ++i) {
        seqs << QString::number(i - 1);
        recnos << QString::number(i);
    }
    return QStringLiteral("%1 %2\n%3\n").arg(records).arg(seqs.join(QLatin1Char(' ')), recnos.join(QLatin1Char(' ')));
}

} // namespace

// A copy of a folder taken while a run wrote, the copier having listed the
// folder before the run made its marker: the table holds whole records past
// its header's count (with or without the end-of-file mark, or with a
// record cut short after them), or its index holds entries for records the
// table does not have. No marker says so; the open still finds it, takes
// the whole records in and rebuilds the index from the records. A table
// shared with other writers (access mode 0) is left as it is: another
// writer may be between a record and its count.
TEST(XbKilledRun, CopyTakenMidWriteWithoutMarkerIsRepaired)
{
    QTemporaryDir dir;
    const QByteArray table = tablePath(dir, 0);
    const QString dbfPath = QString::fromLocal8Bit(table) + ".dbf";
    const QString cdxPath = QString::fromLocal8Bit(table) + ".cdx";
    const QString marker = dbfPath + "-writing";
    CODE4* code = code4initVB();
    code4accessMode(code, OPEN4DENY_WRITE);
    DATA4* d = d4create(code, table.constData(), kFields, kTags);
    ASSERT_NE(d, nullptr);
    appendRecords(d, 0, 7);
    ASSERT_EQ(d4close(d), 0);
    const QByteArray dbf7 = fileBytes(dbfPath);
    const QByteArray cdx7 = fileBytes(cdxPath);
    d = d4open(code, table.constData());
    ASSERT_NE(d, nullptr);
    appendRecords(d, 7, 12);
    ASSERT_EQ(d4close(d), 0);
    const QByteArray dbf12 = fileBytes(dbfPath);
    const QByteArray cdx12 = fileBytes(cdxPath);
    ASSERT_GT(dbf12.size(), dbf7.size());

    // The table of 12 records with the count of 7.
    QByteArray counted7 = dbf12;
    qToLittleEndian<quint32>(7, counted7.data() + 4);
    struct Case {
        const char* what;
        QByteArray dbf;
        QByteArray cdx;
        long records; // after the repair
    };
    const Case cases[] = {
        {"records past the count, end mark", counted7, cdx7, 12},
        {"records past the count, no end mark", counted7.left(counted7.size() - 1), cdx7, 12},
        {"records past the count, the last cut short", counted7.left(counted7.size() - 10), cdx7, 11},
        {"records past the count, index taken later", counted7, cdx12, 12},
        {"index entries past the records", dbf7, cdx12, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(putFile(dbfPath, c.dbf));
        ASSERT_NO_FATAL_FAILURE(putFile(cdxPath, c.cdx));

        // Shared with other writers: opened as it is, nothing written.
        CODE4* shared = code4initVB();
        code4accessMode(shared, 0);
        DATA4* s = d4open(shared, table.constData());
        ASSERT_NE(s, nullptr) << code4errorCode(shared, -5);
        EXPECT_EQ(d4recCount(s), 7);
        EXPECT_EQ(d4close(s), 0);
        code4initUndo(shared);
        EXPECT_TRUE(fileBytes(dbfPath) == c.dbf);
        EXPECT_TRUE(fileBytes(cdxPath) == c.cdx);

        d = d4open(code, table.constData());
        ASSERT_NE(d, nullptr) << code4errorCode(code, -5) << " " << qPrintable(code->errorDetail());
        EXPECT_FALSE(QFile::exists(marker));
        EXPECT_EQ(d4recCount(d), c.records);
        EXPECT_EQ(countOnDisk(table), quint32(c.records));
        expectTagsMatchARebuild(code, d, size_t(c.records));
        ASSERT_EQ(d4close(d), 0);
        EXPECT_EQ(independentlyRead(dbfPath, cdxPath), expectedReading(c.records)) << c.what;
    }
    code4initUndo(code);
}
