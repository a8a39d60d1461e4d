#include "platform/xbase/CdxKeySorter.h"
#include "platform/xbase/CdxCursor.h"
#include "platform/xbase/CdxFile.h"
#include "platform/xbase/CdxKey.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace
{

using Entry = std::pair<QByteArray, uint32_t>;

// Keys with many duplicates and trailing blanks of varying length, some
// differing only past their 16th byte, in random order; record numbers
// unique.
std::vector<Entry> randomEntries(int keyLength, size_t count, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<Entry> out;
    for (size_t i = 0; i < count; ++i) {
        QByteArray text = QByteArray::number(int(rng() % 700));
        if (rng() % 3 == 0)
            text = QByteArray(20, 'X') + text; // the difference lies past byte 16
        out.emplace_back(CdxKey::fromCharacter(text, keyLength), uint32_t(i + 1));
    }
    std::shuffle(out.begin(), out.end(), rng);
    return out;
}

// The tag's order, written plainly: keys in machine order, then record
// numbers, both reversed when descending; a unique tag keeps the lowest
// record number of each key.
std::vector<Entry> expectedOrder(std::vector<Entry> entries, bool descending, bool unique)
{
    std::sort(entries.begin(), entries.end());
    if (unique) {
        std::vector<Entry> kept;
        for (const Entry& e : entries)
            if (kept.empty() || kept.back().first != e.first)
                kept.push_back(e);
        entries.swap(kept);
    }
    if (descending)
        std::reverse(entries.begin(), entries.end());
    return entries;
}

std::vector<Entry> drain(CdxKeySorter& sorter, int keyLength)
{
    std::vector<Entry> out;
    const uint8_t* key;
    uint32_t recno;
    while (sorter.next(key, recno))
        out.emplace_back(QByteArray(reinterpret_cast<const char*>(key), keyLength), recno);
    return out;
}

std::vector<Entry> walk(const CdxTag& tag)
{
    std::vector<Entry> out;
    CdxCursor c(tag);
    for (bool ok = c.first(); ok; ok = c.next())
        out.emplace_back(c.keyBytes(), c.recno());
    return out;
}

} // namespace

// In memory and through sorted runs on disk, every combination of direction
// and uniqueness gives the tag's order, for short keys (held whole in the
// sort items) and long ones.
TEST(CdxKeySorterTest, RunsOnDiskGiveTheSameOrderAsMemory)
{
    struct Case {
        int keyLength;
        bool descending;
        bool unique;
    };
    const Case cases[] = {{10, false, false}, {10, true, false}, {10, false, true}, {10, true, true},
                          {64, false, false}, {64, true, false}, {64, false, true}, {64, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.keyLength << (c.descending ? " descending" : "")
                                        << (c.unique ? " unique" : ""));
        const auto entries = randomEntries(c.keyLength, 5000, unsigned(c.keyLength));
        const auto expected = expectedOrder(entries, c.descending, c.unique);
        for (const size_t budget : {size_t(0), CdxKeySorter::kDefaultBudget}) {
            CdxKeySorter sorter(c.keyLength, ' ', c.descending, c.unique, budget);
            for (const Entry& e : entries)
                sorter.add(reinterpret_cast<const uint8_t*>(e.first.constData()), e.second);
            sorter.finish();
            EXPECT_EQ(sorter.runCount() > 1, budget == 0);
            EXPECT_EQ(sorter.added(), entries.size());
            EXPECT_EQ(drain(sorter, c.keyLength), expected);
        }
    }
}

TEST(CdxKeySorterTest, EmptyAndSingleEntry)
{
    for (const bool unique : {false, true}) {
        CdxKeySorter none(8, ' ', false, unique, 0);
        none.finish();
        EXPECT_EQ(drain(none, 8), std::vector<Entry>{});
        CdxKeySorter one(8, ' ', true, unique, 0);
        one.add(reinterpret_cast<const uint8_t*>("ABCD    "), 7);
        EXPECT_EQ(drain(one, 8), (std::vector<Entry>{{"ABCD    ", 7}}));
    }
}

// A tag built from runs on disk is the tag built in memory, page for page.
TEST(CdxKeySorterTest, TagBuiltFromRunsMatchesTheBuildInMemory)
{
    QTemporaryDir dir;
    for (const bool descending : {false, true}) {
        SCOPED_TRACE(descending);
        const auto entries = randomEntries(40, 20000, 3);
        QByteArray files[2];
        for (int way = 0; way < 2; ++way) {
            const QString path = dir.filePath(QStringLiteral("t%1%2.cdx").arg(int(descending)).arg(way));
            auto cdx = CdxFile::create(path);
            CdxTag& tag = cdx->addTag({"K", 40, CdxKey::Type::Character, "K", "", false, descending});
            if (way == 0) {
                std::vector<uint8_t> keys;
                std::vector<uint32_t> recnos;
                for (const Entry& e : entries) {
                    keys.insert(keys.end(), e.first.begin(), e.first.end());
                    recnos.push_back(e.second);
                }
                tag.build(keys.data(), recnos.data(), recnos.size());
            } else {
                CdxKeySorter sorter(40, tag.fill(), descending, false, 0);
                for (const Entry& e : entries)
                    sorter.add(reinterpret_cast<const uint8_t*>(e.first.constData()), e.second);
                tag.build(sorter);
                EXPECT_GT(sorter.runCount(), 10u);
            }
            EXPECT_EQ(tag.check(), entries.size());
            EXPECT_EQ(walk(tag), expectedOrder(entries, descending, false));
            cdx->close();
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            files[way] = f.readAll();
        }
        EXPECT_EQ(files[0], files[1]);
    }
}
