// Tables held with other writers denied read through the context's chunk
// cache, and their index files read pages on demand. Whatever is written,
// appended, undone or evicted, what the cursors read must equal what a
// reader that goes to the file sees.
#include "platform/xbase/CdxApi.h"
#include "platform/xbase/CdxFile.h"
#include "platform/xbase/XbApi.h"
#include "platform/xbase/XbContext.h"
#include "platform/xbase/XbFile.h"
#include "platform/xbase/XbPageCache.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace
{

struct Row {
    std::string name;
    std::string note;
};

std::string field(DATA4* d, const char* name)
{
    FIELD4* f = d4field(d, name);
    return std::string(f4ptr(f), f4len_v(f));
}

std::string padded(const std::string& text, size_t width)
{
    std::string s = text.substr(0, width);
    s.resize(width, ' ');
    return s;
}

// Every record read at random and in tag order equals the model.
void expectTable(DATA4* d, const std::vector<Row>& rows)
{
    ASSERT_EQ(d4recCount(d), long(rows.size()));
    d4tagSelect(d, nullptr);
    std::mt19937 random(5);
    for (size_t n = 0; n < rows.size(); ++n) {
        const long rec = long(random() % rows.size()) + 1;
        ASSERT_EQ(d4go(d, rec), 0);
        ASSERT_EQ(field(d, "NAME"), padded(rows[size_t(rec - 1)].name, 24)) << "record " << rec;
        FIELD4* note = d4field(d, "NOTE");
        ASSERT_EQ(std::string(f4memoPtr(note), f4memoLen(note)), rows[size_t(rec - 1)].note)
            << "record " << rec;
    }
    std::vector<std::pair<std::string, long>> order;
    for (size_t i = 0; i < rows.size(); ++i)
        order.emplace_back(padded(rows[i].name, 24), long(i + 1));
    std::sort(order.begin(), order.end());
    ASSERT_EQ(d4tagSelect(d, d4tag(d, "NAME")), 0);
    size_t i = 0;
    for (int rc = d4top(d); rc == 0; rc = d4skip(d, 1), ++i) {
        ASSERT_LT(i, order.size());
        ASSERT_EQ(d4recNo(d), order[i].second);
        ASSERT_EQ(field(d, "NAME"), order[i].first);
    }
    EXPECT_EQ(i, order.size());
    d4tagSelect(d, nullptr);
}

TEST(XbCacheTest, CachedReadsFollowEveryWriteAndEviction)
{
    QTemporaryDir dir;
    const QByteArray path = dir.filePath(QStringLiteral("cached.dbf")).toLocal8Bit();
    CODE4* code = code4initVB();
    code4safety(code, 0);
    code4accessMode(code, 1);
    // Four chunks: the table and memo file are many times larger, so the
    // walks below evict and read back all the time.
    code->pageCache().setBudget(4 * XbPageCache::kChunkBytes);
    const FIELD4INFO fields[] = {
        {"NAME", 'C', 24, 0, 0}, {"NUM", 'N', 8, 0, 0}, {"NOTE", 'M', 4, 0, 0}, {nullptr, 0, 0, 0, 0}};
    const TAG4INFO tags[] = {{"NAME", "NAME", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
    DATA4* d = d4create(code, path.constData(), fields, tags);
    ASSERT_NE(d, nullptr);
    // Reopened, so that the index is read on demand, 16 pages at most held.
    ASSERT_EQ(d4close(d), 0);
    CdxFile::setPagesKept(16);
    d = d4open(code, path.constData());
    ASSERT_NE(d, nullptr);

    std::mt19937 random(17);
    auto text = [&](size_t maxLength) {
        std::string s(random() % (maxLength + 1), ' ');
        for (char& c : s)
            c = char('a' + random() % 26);
        return s;
    };
    std::vector<Row> rows;
    for (int step = 0; step < 3000; ++step) {
        const unsigned op = random() % 10;
        if (op < 4 || rows.empty()) {
            Row row{"N" + text(12), text(random() % 4 ? 300 : 3000)};
            ASSERT_EQ(d4appendStart(d, 0), 0);
            d4blank(d);
            f4assignN(d4field(d, "NAME"), row.name.data(), unsigned(row.name.size()));
            f4assignLong(d4field(d, "NUM"), long(rows.size()));
            f4memoAssignN(d4field(d, "NOTE"), row.note.data(), unsigned(row.note.size()));
            ASSERT_EQ(d4append(d), 0);
            rows.push_back(row);
        } else if (op < 8) {
            const long rec = long(random() % rows.size()) + 1;
            ASSERT_EQ(d4go(d, rec), 0);
            Row& row = rows[size_t(rec - 1)];
            if (random() % 2) {
                row.name = "C" + text(12);
                f4assignN(d4field(d, "NAME"), row.name.data(), unsigned(row.name.size()));
            } else {
                row.note = text(random() % 3 ? 200 : 5000);
                f4memoAssignN(d4field(d, "NOTE"), row.note.data(), unsigned(row.note.size()));
            }
            ASSERT_EQ(d4flush(d), 0);
        } else {
            const long rec = long(random() % rows.size()) + 1;
            ASSERT_EQ(d4go(d, rec), 0);
            ASSERT_EQ(field(d, "NAME"), padded(rows[size_t(rec - 1)].name, 24));
            FIELD4* note = d4field(d, "NOTE");
            ASSERT_EQ(std::string(f4memoPtr(note), f4memoLen(note)), rows[size_t(rec - 1)].note);
            // A seek lands on the name, whatever the writes and rebuilds
            // since the last seek did to the leaf it decoded then.
            const std::string name = padded(rows[size_t(rec - 1)].name, 24);
            ASSERT_EQ(d4tagSelect(d, d4tag(d, "NAME")), 0);
            ASSERT_EQ(d4seek(d, name.c_str()), 0) << "step " << step;
            ASSERT_EQ(field(d, "NAME"), name);
            d4tagSelect(d, nullptr);
        }
        // Rebuilds from the records now and then, pages held or not; a leaf
        // a seek decoded before must not be taken for the new one after.
        if (step % 700 == 350) {
            ASSERT_EQ(d4tagSelect(d, d4tag(d, "NAME")), 0);
            ASSERT_EQ(d4top(d), 0);
            const std::string first = field(d, "NAME");
            ASSERT_EQ(d4seek(d, first.c_str()), 0);
            ASSERT_EQ(d4reindex(d), 0) << code4errorCode(code, -5);
            for (const Row& row : rows) {
                const std::string name = padded(row.name, 24);
                ASSERT_EQ(d4seek(d, name.c_str()), 0) << "step " << step;
                ASSERT_EQ(field(d, "NAME"), name);
            }
            d4tagSelect(d, nullptr);
        }
        if (step % 1000 == 999)
            expectTable(d, rows);
    }
    expectTable(d, rows);
    EXPECT_LE(code->pageCache().used(), 4 * XbPageCache::kChunkBytes);
    ASSERT_EQ(d4close(d), 0);

    // The files as a reader without the cache sees them.
    code4accessMode(code, 0);
    DATA4* shared = d4open(code, path.constData());
    ASSERT_NE(shared, nullptr);
    expectTable(shared, rows);
    d4close(shared);
    code4initUndo(code);
    CdxFile::setPagesKept(8192);
}

TEST(XbCacheTest, ChunksFollowWritesTruncationAndClose)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("raw.bin"));
    XbPageCache cache(2 * XbPageCache::kChunkBytes);
    XbFile file;
    ASSERT_EQ(file.create(path, true, 1), XbFile::Ok);
    file.setCache(&cache);
    const QByteArray first(40000, 'a');
    ASSERT_TRUE(file.writeAt(0, first.constData(), first.size()));
    char out[64];
    ASSERT_EQ(file.readAt(39990, out, 64), 10);  // the end of the file, cached short
    ASSERT_TRUE(file.writeAt(40000, "bbbb", 4)); // extends the short chunk
    ASSERT_EQ(file.readAt(39998, out, 64), 6);
    EXPECT_EQ(QByteArray(out, 6), QByteArray("aabbbb"));
    ASSERT_TRUE(file.writeAt(40010, "cc", 2)); // past a gap
    ASSERT_EQ(file.readAt(40002, out, 64), 10);
    EXPECT_EQ(QByteArray(out, 10), QByteArray("bb\0\0\0\0\0\0cc", 10));
    ASSERT_TRUE(file.truncate(40001));
    EXPECT_EQ(file.readAt(39999, out, 64), 2);
    ASSERT_EQ(file.readAt(5, out, 3), 3);
    ASSERT_TRUE(file.writeAt(6, "x", 1));
    ASSERT_EQ(file.readAt(5, out, 3), 3);
    EXPECT_EQ(QByteArray(out, 3), QByteArray("axa"));
    EXPECT_LE(cache.used(), 2 * XbPageCache::kChunkBytes);
    // The cache keeps its memory while any file reads through it, and gives
    // it back when the last one closes.
    XbFile other;
    ASSERT_EQ(other.create(dir.filePath(QStringLiteral("other.bin")), true, 1), XbFile::Ok);
    other.setCache(&cache);
    file.close();
    EXPECT_EQ(cache.used(), 0);
    EXPECT_GT(cache.held(), 0);
    ASSERT_TRUE(other.writeAt(0, "yy", 2));
    ASSERT_EQ(other.readAt(0, out, 2), 2);
    EXPECT_EQ(QByteArray(out, 2), QByteArray("yy"));
    other.close();
    EXPECT_EQ(cache.held(), 0);
    // and takes it again for the next file.
    ASSERT_EQ(file.open(path, XbFile::Access::ReadOnly, 1), XbFile::Ok);
    file.setCache(&cache);
    ASSERT_EQ(file.readAt(5, out, 3), 3);
    EXPECT_EQ(QByteArray(out, 3), QByteArray("axa"));
    EXPECT_GT(cache.held(), 0);
    file.close();
    EXPECT_EQ(cache.held(), 0);
}

// Views straight into the cache (records and memos are read from them) end
// where their chunk ends and where the file ends, follow writes and
// truncation, and prefetch hints change nothing.
TEST(XbCacheTest, CachedBytesEndWithTheirChunkAndTheFile)
{
    constexpr qint64 kChunk = XbPageCache::kChunkBytes;
    QTemporaryDir dir;
    XbPageCache cache(64 * kChunk);
    XbFile file;
    ASSERT_EQ(file.create(dir.filePath(QStringLiteral("raw.bin")), true, 1), XbFile::Ok);
    QByteArray model(int(kChunk) + 904, Qt::Uninitialized);
    for (int i = 0; i < model.size(); ++i)
        model[i] = char('a' + i % 26);
    ASSERT_TRUE(file.writeAt(0, model.constData(), model.size()));
    file.setCache(&cache);
    qint64 available = -1;
    EXPECT_EQ(file.cachedFrom(10, available), nullptr); // nothing read yet
    char out[16];
    ASSERT_EQ(file.readAt(10, out, 16), 16);
    const char* bytes = file.cachedFrom(10, available);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(available, kChunk - 10);
    EXPECT_EQ(QByteArray(bytes, 16), model.mid(10, 16));
    // The file's last chunk, read with the first, holds only what the file has.
    bytes = file.cachedFrom(kChunk + 900, available);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(available, 4);
    EXPECT_EQ(QByteArray(bytes, 4), model.mid(int(kChunk) + 900, 4));
    EXPECT_EQ(file.cachedFrom(kChunk + 904, available), nullptr);
    EXPECT_EQ(file.cachedFrom(-1, available), nullptr);
    EXPECT_EQ(file.cachedAt(kChunk - 6, 7), nullptr); // across two chunks
    EXPECT_NE(file.cachedAt(kChunk, 904), nullptr);
    EXPECT_EQ(file.cachedAt(kChunk, 905), nullptr);
    // Hints anywhere, in the file or not, read nothing and change nothing.
    for (const qint64 at : {qint64(-5), qint64(0), kChunk - 100, kChunk + 900, 10 * kChunk})
        file.prefetch(at, 300);
    const qint64 used = cache.used();
    // A write extending the last chunk extends what it holds.
    ASSERT_TRUE(file.writeAt(kChunk + 904, "zz", 2));
    model.append("zz");
    bytes = file.cachedFrom(kChunk + 900, available);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(available, 6);
    EXPECT_EQ(QByteArray(bytes, 6), model.mid(int(kChunk) + 900, 6));
    EXPECT_EQ(cache.used(), used);
    // A cut drops the chunks from there on.
    ASSERT_TRUE(file.truncate(kChunk + 500));
    EXPECT_EQ(file.cachedFrom(kChunk + 400, available), nullptr);
    ASSERT_EQ(file.readAt(kChunk + 400, out, 16), 16);
    bytes = file.cachedFrom(kChunk + 400, available);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(available, 100);
    EXPECT_EQ(QByteArray(bytes, 16), model.mid(int(kChunk) + 400, 16));
}

// Reads of every length at random places, jumps and reads onward, beside
// writes that grow and cut the file, through caches of three chunks (every
// miss reads one chunk), of sixteen (a jump reads one chunk, a read onward a
// group) and of sixty-four (the file fits: every miss reads a group): every
// read returns what the file holds.
TEST(XbCacheTest, ReadsOfAnyLengthMatchTheFileThroughASmallCache)
{
    for (const qint64 chunks : {3, 16, 64}) {
        SCOPED_TRACE(chunks);
        QTemporaryDir dir;
        XbPageCache cache(chunks * XbPageCache::kChunkBytes);
        XbFile file;
        ASSERT_EQ(file.create(dir.filePath(QStringLiteral("raw.bin")), true, 1), XbFile::Ok);
        std::mt19937 random(5);
        QByteArray model(100000, Qt::Uninitialized);
        for (char& c : model)
            c = char(random());
        ASSERT_TRUE(file.writeAt(0, model.constData(), model.size()));
        file.setCache(&cache);
        QByteArray out(40000, Qt::Uninitialized);
        qint64 onward = 0;
        for (int step = 0; step < 3000; ++step) {
            SCOPED_TRACE(step);
            const unsigned op = random() % 10;
            if (op == 0) {
                const qint64 at = random() % (model.size() + 100);
                const QByteArray bytes(int(random() % 9000), char('a' + step % 26));
                ASSERT_TRUE(file.writeAt(at, bytes.constData(), bytes.size()));
                if (at > model.size())
                    model.append(QByteArray(int(at - model.size()), '\0'));
                model.replace(at, bytes.size(), bytes);
            } else if (op == 1 && model.size() > 20000) {
                const qint64 size = model.size() - random() % 10000;
                ASSERT_TRUE(file.truncate(size));
                model.truncate(size);
            } else {
                // Half the reads go on from the last one, as a walk does.
                const qint64 at = op < 6 ? onward : qint64(random() % (model.size() + 50));
                const qint64 length = random() % 4 ? random() % 600 : random() % 33000;
                const qint64 expected = std::clamp<qint64>(model.size() - at, 0, length);
                // Some reads leave the cache as it is.
                const bool uncached = random() % 3 == 0;
                ASSERT_EQ(uncached ? file.readAtUncached(at, out.data(), length) : file.readAt(at, out.data(), length),
                          expected)
                    << at << " " << length;
                ASSERT_EQ(QByteArray(out.constData(), expected), model.mid(at, expected))
                    << at << " " << length;
                onward = at + length;
            }
            ASSERT_LE(cache.used(), chunks * XbPageCache::kChunkBytes);
        }
        file.close();
        EXPECT_EQ(cache.used(), 0);
    }
}

// A walk in file order that jumps away (a look-up between its steps) and
// comes back, walking on either way from where it stands, sees every write
// of its own cursor and of another one: the block it keeps and the record of
// the jump follow them.
TEST(XbCacheTest, AWalkThatJumpsAwayAndBackSeesEveryWrite)
{
    QTemporaryDir dir;
    const QByteArray path = dir.filePath(QStringLiteral("jumps.dbf")).toLocal8Bit();
    CODE4* code = code4initVB();
    code4safety(code, 0);
    code4accessMode(code, 1);
    code->pageCache().setBudget(4 * XbPageCache::kChunkBytes);
    const FIELD4INFO fields[] = {{"NAME", 'C', 24, 0, 0}, {"NUM", 'N', 8, 0, 0}, {nullptr, 0, 0, 0, 0}};
    DATA4* w = d4create(code, path.constData(), fields, nullptr);
    ASSERT_NE(w, nullptr);
    constexpr long kRecords = 3000;
    std::vector<long> model;
    for (long r = 1; r <= kRecords; ++r) {
        ASSERT_EQ(d4appendStart(w, 0), 0);
        d4blank(w);
        f4assignLong(d4field(w, "NUM"), r);
        ASSERT_EQ(d4append(w), 0);
        model.push_back(r);
    }
    DATA4* o = d4openClone(w);
    ASSERT_NE(o, nullptr);
    std::mt19937 random(11);
    long at = 1;
    int direction = 1;
    bool pending = false; // the walk's record changed, not yet written
    ASSERT_EQ(d4go(w, at), 0);
    for (int step = 0; step < 20000; ++step) {
        const unsigned op = random() % 20;
        if (op < 3 || op >= 7)
            pending = false; // the move writes it
        const long target = long(random() % kRecords) + 1;
        if (op < 3) {
            // Away and back, the record there read.
            ASSERT_EQ(d4go(w, target), 0);
            ASSERT_EQ(f4long(d4field(w, "NUM")), model[size_t(target - 1)]) << "step " << step;
            if (op == 0) {
                f4assignLong(d4field(w, "NUM"), -step);
                model[size_t(target - 1)] = -step;
            }
            ASSERT_EQ(d4go(w, at), 0);
        } else if (op < 6) {
            // Not the record the walk has changed and not yet written.
            const long other = random() % 2 && !pending ? at : target;
            if (other == at && pending)
                continue;
            ASSERT_EQ(d4go(o, other), 0);
            const long written = d4recNo(o);
            f4assignLong(d4field(o, "NUM"), step);
            ASSERT_EQ(d4flush(o), 0);
            model[size_t(written - 1)] = step;
        } else if (op == 6) {
            f4assignLong(d4field(w, "NUM"), step + 100000);
            model[size_t(at - 1)] = step + 100000;
            pending = true;
        } else if (op == 7) {
            // The walk goes on from a far record.
            at = target;
            ASSERT_EQ(d4go(w, at), 0);
        } else {
            if (random() % 50 == 0)
                direction = -direction;
            const int rc = d4skip(w, direction);
            if (rc != 0) {
                direction = -direction;
                ASSERT_EQ(d4go(w, at), 0);
            }
            at = d4recNo(w);
        }
        ASSERT_EQ(d4recNo(w), at);
        ASSERT_EQ(f4long(d4field(w, "NUM")), model[size_t(at - 1)]) << "step " << step;
    }
    ASSERT_EQ(d4flush(w), 0);
    for (long r = 1; r <= kRecords; ++r) {
        ASSERT_EQ(d4go(o, r), 0);
        ASSERT_EQ(f4long(d4field(o, "NUM")), model[size_t(r - 1)]) << "record " << r;
    }
    code4initUndo(code);
}

} // namespace
