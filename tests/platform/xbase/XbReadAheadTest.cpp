// A walk in tag order over a large table reads its records ahead, a window
// at a time in file order. Whatever is written, appended or deleted during
// the walk, through the walking cursor or another one, the walk must see
// the same records in the same order as a walk that reads each record when
// it comes to it.
#include "platform/xbase/XbReadAhead.h"
#include "platform/xbase/CdxApi.h"
#include "platform/xbase/XbApi.h"
#include "platform/xbase/XbContext.h"
#include "platform/xbase/XbFile.h"
#include "platform/xbase/XbPageCache.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <string>
#include <vector>

namespace
{

constexpr int kNameWidth = 20;

// Small windows, spans and store, so that a table of a few thousand
// records takes every path: single reads, spans, growing windows, a full
// store.
class SmallReadAhead
{
  public:
    SmallReadAhead()
    {
        XbReadAhead::Limits& l = XbReadAhead::limits();
        l.minTableBytes = 0;
        l.minSteps = 4;
        l.firstWindow = 16;
        l.storeBytes = 300 * kRecordLength;
        l.totalBytes = 400 * kRecordLength;
        l.gapBytes = 3 * kRecordLength;
        l.spanBytes = 40 * kRecordLength;
    }
    ~SmallReadAhead() { XbReadAhead::limits() = m_saved; }
    SmallReadAhead(const SmallReadAhead&) = delete;
    SmallReadAhead& operator=(const SmallReadAhead&) = delete;

    // Walks of the plain table read each record as they come to it.
    static void plain(bool on) { XbReadAhead::limits().minSteps = on ? INT_MAX : 4; }

    static constexpr qint64 kRecordLength = 1 + kNameWidth + 8;

  private:
    XbReadAhead::Limits m_saved = XbReadAhead::limits();
};

std::string name(std::mt19937& random)
{
    // Few distinct names: many equal keys, ordered by record number.
    return "N" + std::to_string(random() % 400);
}

// `spread` > 0: record i gets key i % spread, so that the entries of a key
// lie `spread` records apart; else keys at random.
DATA4* makeTable(CODE4* code, const QString& path, long records, long spread = 0)
{
    const FIELD4INFO fields[] = {
        {"NAME", 'C', kNameWidth, 0, 0}, {"VAL", 'N', 8, 0, 0}, {nullptr, 0, 0, 0, 0}};
    const TAG4INFO tags[] = {{"NAME", "NAME", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
    DATA4* d = d4create(code, path.toLocal8Bit().constData(), fields, tags);
    std::mt19937 random(17);
    for (long i = 1; i <= records && d; ++i) {
        d4appendStart(d, 0);
        d4blank(d);
        const std::string n = spread > 0 ? "N" + std::to_string(i % spread) : name(random);
        f4assignN(d4field(d, "NAME"), n.data(), unsigned(n.size()));
        f4assignLong(d4field(d, "VAL"), i);
        d4append(d);
    }
    return d;
}

std::string record(DATA4* d)
{
    return std::string(d->recordPtr(), size_t(SmallReadAhead::kRecordLength));
}

// The two tables, one walked with reads ahead, one plain; every change is
// made to both.
struct Twins {
    DATA4* walker[2];
    DATA4* other[2];
};

std::string padded(const std::string& n)
{
    std::string key = n;
    key.resize(kNameWidth, ' ');
    return key;
}

void assignName(DATA4* d, const std::string& n)
{
    f4assignN(d4field(d, "NAME"), n.data(), unsigned(n.size()));
}

TEST(XbReadAheadWalk, WalksInTagOrderSeeWhatAPlainWalkSees)
{
    const SmallReadAhead limits;
    QTemporaryDir dir;
    CODE4* code = code4initVB();
    code4safety(code, 0);
    code4accessMode(code, 1);
    code->pageCache().setBudget(4 * XbPageCache::kChunkBytes);
    constexpr long kRecords = 3000;
    Twins t{};
    for (int side = 0; side < 2; ++side) {
        const QString path =
            dir.filePath(side == 0 ? QStringLiteral("ahead.dbf") : QStringLiteral("plain.dbf"));
        t.walker[side] = makeTable(code, path, kRecords);
        ASSERT_NE(t.walker[side], nullptr);
        t.other[side] = d4openClone(t.walker[side]);
        ASSERT_NE(t.other[side], nullptr);
        ASSERT_EQ(d4tagSelect(t.walker[side], d4tag(t.walker[side], "NAME")), 0);
    }
    std::mt19937 random(3);
    std::mt19937 names(99);
    long steps = 0;
    long changes = 0;
    for (int walk = 0; walk < 16; ++walk) {
        int rc[2];
        // Walks by skips forwards and backwards, and by seeks that go on
        // through the order (each to the next entry of the current key, or
        // past it).
        const bool bySeeks = walk % 4 == 3;
        const bool fromTop = walk % 4 != 2;
        for (int side = 0; side < 2; ++side) {
            SmallReadAhead::plain(side == 1);
            rc[side] = fromTop ? d4top(t.walker[side]) : d4bottom(t.walker[side]);
        }
        ASSERT_EQ(rc[0], rc[1]);
        int direction = fromTop ? 1 : -1;
        while (rc[0] == 0) {
            ASSERT_EQ(d4recNo(t.walker[0]), d4recNo(t.walker[1])) << "walk " << walk << " step " << steps;
            ASSERT_EQ(record(t.walker[0]), record(t.walker[1])) << "walk " << walk << " step " << steps;
            ++steps;
            const unsigned what = random() % 100;
            const std::string n = name(names);
            const long target = long(random() % unsigned(d4recCount(t.walker[0]))) + 1;
            for (int side = 0; side < 2; ++side) {
                DATA4* w = t.walker[side];
                DATA4* o = t.other[side];
                SmallReadAhead::plain(side == 1);
                if (what < 4) {
                    // The walker's own key changes; written when it moves on.
                    assignName(w, n);
                } else if (what < 10) {
                    // Another cursor changes a record the window may hold.
                    ASSERT_EQ(d4go(o, target), 0);
                    assignName(o, n);
                    f4assignLong(d4field(o, "VAL"), -target);
                    ASSERT_EQ(d4flush(o), 0);
                } else if (what < 12) {
                    ASSERT_EQ(d4go(o, target), 0);
                    ASSERT_EQ(d4delete(o), 0);
                    ASSERT_EQ(d4flush(o), 0);
                } else if (what < 14) {
                    ASSERT_EQ(d4appendStart(o, 0), 0);
                    d4blank(o);
                    assignName(o, n);
                    f4assignLong(d4field(o, "VAL"), 7);
                    ASSERT_EQ(d4append(o), 0);
                } else if (what < 15) {
                    // The walk jumps elsewhere and goes on from there.
                    const std::string key = padded(n);
                    const int found = d4seek(w, key.c_str());
                    ASSERT_TRUE(found == 0 || found == 2 || found == 3) << found;
                }
            }
            changes += what < 15;
            if (!bySeeks && random() % 400 == 0)
                direction = -direction;
            for (int side = 0; side < 2; ++side) {
                SmallReadAhead::plain(side == 1);
                DATA4* w = t.walker[side];
                if (bySeeks) {
                    if (d4eof(w)) {
                        rc[side] = 3;
                        continue;
                    }
                    const std::string key(f4ptr(d4field(w, "NAME")), kNameWidth);
                    rc[side] = d4seekNext(w, key.c_str());
                    if (rc[side] == 2)
                        rc[side] = 0;
                } else {
                    rc[side] = d4skip(w, direction);
                }
            }
            ASSERT_EQ(rc[0], rc[1]) << "walk " << walk << " step " << steps;
        }
    }
    EXPECT_GT(steps, 20000);
    EXPECT_GT(changes, 2000);
    // The store was used, and the plain walk never used one. (Seeks a
    // little ahead in file order read on from the cursor's block instead.)
    ASSERT_NE(t.walker[0]->readAhead(), nullptr);
    EXPECT_GT(t.walker[0]->readAhead()->fills(), 50);
    EXPECT_GT(t.walker[0]->readAhead()->hits(), steps / 6);
    EXPECT_EQ(t.walker[1]->readAhead(), nullptr);
    // What the walks saw is on file: the tables equal each other record by
    // record.
    d4tagSelect(t.walker[0], nullptr);
    d4tagSelect(t.walker[1], nullptr);
    ASSERT_EQ(d4recCount(t.walker[0]), d4recCount(t.walker[1]));
    for (long r = 1; r <= d4recCount(t.walker[0]); ++r) {
        ASSERT_EQ(d4go(t.walker[0], r), 0);
        ASSERT_EQ(d4go(t.walker[1], r), 0);
        ASSERT_EQ(record(t.walker[0]), record(t.walker[1])) << "record " << r;
    }
    code4initUndo(code);
}

// The memos a window's records name are copied with them. A walk reads
// each record's memo as the file holds it, whatever was written meanwhile:
// memos rewritten in place (the same length), grown (moved to the file's
// end), emptied, through the walking cursor or another one.
TEST(XbReadAheadTest, MemosCopiedWithAWindowAreWhatTheFileHolds)
{
    const SmallReadAhead limits;
    QTemporaryDir dir;
    CODE4* code = code4initVB();
    code4safety(code, 0);
    code4accessMode(code, 1);
    const FIELD4INFO fields[] = {
        {"NAME", 'C', kNameWidth, 0, 0}, {"NOTE", 'M', 10, 0, 0}, {nullptr, 0, 0, 0, 0}};
    const TAG4INFO tags[] = {{"NAME", "NAME", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
    std::mt19937 random(23);
    const auto note = [&](long i) {
        // Most memos short, some past what a span reads after its last block.
        return "note " + std::to_string(i) + std::string(random() % 50 == 0 ? 3000 : random() % 40, 'x');
    };
    DATA4* d[2];
    std::vector<std::string> notes(1);
    for (int side = 0; side < 2; ++side) {
        const QString path =
            dir.filePath(side == 0 ? QStringLiteral("ahead.dbf") : QStringLiteral("plain.dbf"));
        d[side] = d4create(code, path.toLocal8Bit().constData(), fields, tags);
        ASSERT_NE(d[side], nullptr);
    }
    for (long i = 1; i <= 2000; ++i) {
        const std::string n = name(random);
        notes.push_back(i % 7 == 0 ? std::string() : note(i));
        for (DATA4* t : d) {
            d4appendStart(t, 0);
            d4blank(t);
            assignName(t, n);
            f4memoAssignN(d4field(t, "NOTE"), notes.back().data(), unsigned(notes.back().size()));
            ASSERT_EQ(d4append(t), 0);
        }
    }
    DATA4* other[2] = {d4openClone(d[0]), d4openClone(d[1])};
    // A walk that reads no memo copies none.
    ASSERT_EQ(d4tagSelect(d[0], d4tag(d[0], "NAME")), 0);
    for (int rc = d4top(d[0]); rc == 0; rc = d4skip(d[0], 1)) {
    }
    ASSERT_NE(d[0]->readAhead(), nullptr);
    EXPECT_GT(d[0]->readAhead()->fills(), 5);
    EXPECT_EQ(d[0]->readAhead()->memoCopies(), 0);
    long steps = 0;
    for (int walk = 0; walk < 4; ++walk) {
        int rc[2];
        for (int side = 0; side < 2; ++side) {
            SmallReadAhead::plain(side == 1);
            ASSERT_EQ(d4tagSelect(d[side], d4tag(d[side], "NAME")), 0);
            rc[side] = d4top(d[side]);
        }
        while (rc[0] == 0 && rc[1] == 0) {
            ASSERT_EQ(d4recNo(d[0]), d4recNo(d[1]));
            const long recNo = d4recNo(d[0]);
            const std::string seen(f4memoPtr(d4field(d[0], "NOTE")), f4memoLen(d4field(d[0], "NOTE")));
            ASSERT_EQ(seen, notes[size_t(recNo)]) << "walk " << walk << " step " << steps;
            ++steps;
            // The last two walks write nothing: their memos come from the copies.
            const unsigned what = walk < 2 ? random() % 100 : 100;
            const long target = long(random() % 2000) + 1;
            std::string text;
            if (what < 6) // in place: the same length
                text = std::string(notes[size_t(target)].size(), char('a' + random() % 26));
            else if (what < 9)
                text = note(target) + "grown";
            const bool own = what % 3 == 0;
            const long changed = own ? recNo : target;
            if (what < 10) {
                if (own)
                    text.resize(notes[size_t(recNo)].size(), 'o');
                for (int side = 0; side < 2; ++side) {
                    SmallReadAhead::plain(side == 1);
                    DATA4* t = own ? d[side] : other[side];
                    if (!own) {
                        ASSERT_EQ(d4go(t, changed), 0);
                    }
                    ASSERT_EQ(f4memoAssignN(d4field(t, "NOTE"), text.data(), unsigned(text.size())), 0);
                    if (!own) {
                        ASSERT_EQ(d4flush(t), 0);
                    }
                }
                notes[size_t(changed)] = text;
            }
            for (int side = 0; side < 2; ++side) {
                SmallReadAhead::plain(side == 1);
                rc[side] = d4skip(d[side], 1);
            }
            ASSERT_EQ(rc[0], rc[1]);
        }
    }
    EXPECT_EQ(steps, 4 * 2000);
    ASSERT_NE(d[0]->readAhead(), nullptr);
    EXPECT_GT(d[0]->readAhead()->fills(), 20);
    EXPECT_GT(d[0]->readAhead()->memoHits(), 2000);
    EXPECT_EQ(d[1]->readAhead(), nullptr);
    code4initUndo(code);
}

// A shared table may be written by other programs: its walks read as before.
// A small table, or a short walk, reads as before too.
TEST(XbReadAheadTest, OnlyLongWalksOfLargeTablesHeldAloneReadAhead)
{
    const SmallReadAhead limits;
    QTemporaryDir dir;
    struct Case {
        int accessMode;
        qint64 minTableBytes;
        long steps;
        bool reads;
    };
    const Case cases[] = {{1, 0, 500, true}, {0, 0, 500, false}, {1, 1 << 30, 500, false}, {1, 0, 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.accessMode << " least " << c.minTableBytes);
        XbReadAhead::limits().minTableBytes = c.minTableBytes;
        CODE4* code = code4initVB();
        code4safety(code, 0);
        code4accessMode(code, c.accessMode);
        const QString path = dir.filePath(QStringLiteral("t%1.dbf").arg(int(&c - cases)));
        DATA4* d = makeTable(code, path, 1000);
        ASSERT_NE(d, nullptr);
        ASSERT_EQ(d4tagSelect(d, d4tag(d, "NAME")), 0);
        long n = 0;
        for (int rc = d4top(d); rc == 0 && n < c.steps; rc = d4skip(d, 1))
            ++n;
        const bool reads = d->readAhead() && d->readAhead()->fills() > 0;
        EXPECT_EQ(reads, c.reads);
        code4initUndo(code);
    }
}

// Seeks land anywhere: however many there are, alone or each followed by a
// few skips, they read no records ahead. A long walk of skips from a seek
// still does, and so does a walk through every key in order, each key
// sought and its entries walked by seeks for the next entry (each seek then
// lands where the walk already stands).
TEST(XbReadAheadTest, SeeksReadOnlyTheRecordsTheyLandOn)
{
    const SmallReadAhead limits;
    constexpr long kKeys = 1000; // entries of a key lie far apart in the file
    QTemporaryDir dir;
    struct Case {
        const char* what;
        int seeks;
        int skipsAfterEach;
        bool keysInOrder;
        int minSteps; // walking by keys: more than a key has entries
        bool reads;
    };
    const Case cases[] = {{"seeks alone", 2000, 0, false, 4, false},
                          {"seeks, each with a few skips", 600, 2, false, 4, false},
                          {"a seek, then a long walk", 1, 500, false, 4, true},
                          {"every key in order, walked by seeks", kKeys, 0, true, 32, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XbReadAhead::limits().minSteps = c.minSteps;
        CODE4* code = code4initVB();
        code4safety(code, 0);
        code4accessMode(code, 1);
        // Random seeks over a table many blocks long, most of them far from
        // the last.
        DATA4* d = makeTable(code, dir.filePath(QStringLiteral("t%1.dbf").arg(int(&c - cases))),
                             c.keysInOrder ? 3000 : 20000, c.keysInOrder ? kKeys : 0);
        ASSERT_NE(d, nullptr);
        ASSERT_EQ(d4tagSelect(d, d4tag(d, "NAME")), 0);
        std::vector<std::string> keys;
        std::mt19937 random(5);
        for (int i = 0; i < c.seeks; ++i)
            keys.push_back(padded(c.keysInOrder ? "N" + std::to_string(i) : name(random)));
        if (c.keysInOrder)
            std::sort(keys.begin(), keys.end());
        long records = 0;
        for (const std::string& key : keys) {
            int rc = d4seek(d, key.c_str());
            ASSERT_TRUE(rc == 0 || rc == 2 || rc == 3) << rc;
            for (int s = 0; s < c.skipsAfterEach && !d4eof(d); ++s)
                ASSERT_GE(d4skip(d, 1), 0);
            while (c.keysInOrder && rc == 0) {
                ++records;
                rc = d4seekNext(d, key.c_str());
                ASSERT_TRUE(rc == 0 || rc == 2 || rc == 3) << rc;
            }
        }
        if (c.keysInOrder) {
            EXPECT_EQ(records, 3000);
        }
        const long fills = d->readAhead() ? d->readAhead()->fills() : 0;
        EXPECT_EQ(fills > 0, c.reads) << fills << " fills";
        code4initUndo(code);
    }
}

// A write whose outcome on file is unknown drops what was read ahead.
TEST(XbReadAheadTest, AFailedWriteDropsTheRecordsReadAhead)
{
    const SmallReadAhead limits;
    QTemporaryDir dir;
    CODE4* code = code4initVB();
    code4safety(code, 0);
    code4accessMode(code, 1);
    DATA4* d = makeTable(code, dir.filePath(QStringLiteral("t.dbf")), 1000);
    ASSERT_NE(d, nullptr);
    DATA4* other = d4openClone(d);
    ASSERT_EQ(d4tagSelect(d, d4tag(d, "NAME")), 0);
    ASSERT_EQ(d4top(d), 0);
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(d4skip(d, 1), 0);
    ASSERT_NE(d->readAhead(), nullptr);
    ASSERT_GT(d->readAhead()->size(), 0);
    XbFile::setWriteHook(
        [](const QString& path, qint64, qint64) { return !path.endsWith(QStringLiteral(".dbf")); });
    ASSERT_EQ(d4go(other, 5), 0);
    f4assignLong(d4field(other, "VAL"), 55);
    EXPECT_NE(d4flush(other), 0);
    XbFile::setWriteHook({});
    EXPECT_EQ(d->readAhead()->size(), 0);
    code4errorCode(code, 0);
    d4flush(other);
    code4initUndo(code);
}

} // namespace
