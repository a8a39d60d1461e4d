// A program killed at any moment while it writes indexed tables leaves
// nothing silently wrong: the next open gives tables whose every tag holds
// exactly what a rebuild from the records gives.
#include "platform/xbase/CdxApi.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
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
    // Most kills land while a table is being written.
    EXPECT_GT(recovered, kKills / 2);
    code4initUndo(code);
}

} // namespace
