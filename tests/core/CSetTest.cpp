#include "core/ArbouError.h"
#include "core/CSetLong.h"
#include "core/CSetLongSequence.h"
#include "core/CSetString.h"

#include "tests/support/ErrorNumber.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
std::vector<qint32> entries(const CSetLong& set)
{
    std::vector<qint32> out;
    for (qint32 i = 0; i < set.Count(); ++i)
        out.push_back(set.Item(i));
    return out;
}

CSetLong setOf(std::initializer_list<qint32> values)
{
    CSetLong set;
    for (const qint32 v : values)
        set.Add(v);
    return set;
}
} // namespace

// Item checks the storage, not the count, so the capacity shows at the first
// index that raises 9.
TEST(CSetLong, StorageGrowsBy32AtTheBoundary)
{
    CSetLong set;
    EXPECT_EQ(set.Count(), 0);
    EXPECT_EQ(ErrorNumberOf([&] { set.Item(31); }), 0);
    EXPECT_EQ(ErrorNumberOf([&] { set.Item(32); }), 9);
    EXPECT_EQ(ErrorNumberOf([&] { set.Item(-1); }), 9);
    EXPECT_EQ(ErrorNumberOf([&] { set.setItem(32, 1); }), 9);

    for (qint32 i = 0; i < 32; ++i)
        EXPECT_EQ(set.Add(i * 10), i);
    EXPECT_EQ(ErrorNumberOf([&] { set.Item(32); }), 9);
    EXPECT_EQ(set.Add(320), 32);
    EXPECT_EQ(set.Count(), 33);
    EXPECT_EQ(ErrorNumberOf([&] { set.Item(63); }), 0);
    EXPECT_EQ(ErrorNumberOf([&] { set.Item(64); }), 9);
    EXPECT_EQ(set.Item(31), 310);
    EXPECT_EQ(set.Item(32), 320);
}

TEST(CSetLong, ClearKeepsStorageAndContents)
{
    CSetLong set;
    for (qint32 i = 0; i < 40; ++i)
        set.Add(i + 1);
    set.Clear();
    EXPECT_EQ(set.Count(), 0);
    EXPECT_FALSE(set.Contains(1));
    EXPECT_EQ(set.Item(39), 40); // beyond the count, within the storage
    EXPECT_EQ(ErrorNumberOf([&] { set.Item(63); }), 0);
    EXPECT_EQ(set.Add(7), 0);
}

TEST(CSetLong, AddUniqueFindsTheFirstEqualEntry)
{
    CSetLong set = setOf({5, 8, 5});
    EXPECT_EQ(set.IndexOf(5), 0);
    EXPECT_EQ(set.IndexOf(9), -1);
    EXPECT_EQ(set.AddUnique(8), 1);
    EXPECT_EQ(set.Count(), 3);
    EXPECT_EQ(set.AddUnique(9), 3);
    EXPECT_EQ(set.Add(9), 4);
    EXPECT_EQ(set.Count(), 5);
}

TEST(CSetLong, Reorderings)
{
    struct Case {
        const char* name;
        std::vector<qint32> input;
        std::function<void(CSetLong&)> action;
        std::vector<qint32> expected;
    };
    const Case cases[] = {
        {"zeros first", {5, 0, 3, 0, 7}, &CSetLong::MoveZerosFirst, {0, 0, 5, 3, 7}},
        {"zeros first, none", {2, 1}, &CSetLong::MoveZerosFirst, {2, 1}},
        {"zeros first, all", {0, 0}, &CSetLong::MoveZerosFirst, {0, 0}},
        {"reverse odd", {1, 2, 3}, &CSetLong::Reverse, {3, 2, 1}},
        {"reverse even", {1, 2, 3, 4}, &CSetLong::Reverse, {4, 3, 2, 1}},
        {"reverse one", {1}, &CSetLong::Reverse, {1}},
        {"reverse none", {}, &CSetLong::Reverse, {}},
        {"sort", {3, -1, 3, 0}, &CSetLong::Sort, {-1, 0, 3, 3}},
        {"sort descending input",
         {9, 8, 7, 6, 5, 4, 3, 2, 1, 0},
         &CSetLong::Sort,
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"sort extremes",
         {2147483647, -2147483647 - 1, 0},
         &CSetLong::Sort,
         {-2147483647 - 1, 0, 2147483647}},
        {"sort empty", {}, &CSetLong::Sort, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSetLong set;
        for (const qint32 v : c.input)
            set.Add(v);
        c.action(set);
        EXPECT_EQ(entries(set), c.expected);
    }
}

TEST(CSetLong, SortOfAGrownSetCrossesTheOldBoundary)
{
    CSetLong set;
    for (qint32 i = 40; i > 0; --i)
        set.Add(i);
    set.Sort();
    std::vector<qint32> expected;
    for (qint32 i = 1; i <= 40; ++i)
        expected.push_back(i);
    EXPECT_EQ(entries(set), expected);
}

TEST(CSetLong, SortByKeys)
{
    CSetLong set = setOf({10, 20, 30});
    set.SortByKeys({QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("c")});
    EXPECT_EQ(entries(set), (std::vector<qint32>{20, 10, 30}));

    // Fewer keys than entries: the entries beyond the keys stay.
    CSetLong partial = setOf({10, 20, 30});
    partial.SortByKeys({QStringLiteral("b"), QStringLiteral("a")});
    EXPECT_EQ(entries(partial), (std::vector<qint32>{20, 10, 30}));

    // Exact comparison: upper case before lower case.
    CSetLong cased = setOf({1, 2, 3});
    cased.SortByKeys({QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("B")});
    EXPECT_EQ(entries(cased), (std::vector<qint32>{3, 2, 1}));
}

TEST(CSetLong, SortByKeysWithoutKeys)
{
    CSetLong two = setOf({1, 2});
    EXPECT_EQ(ErrorNumberOf([&] { two.SortByKeys({}); }), 9);
    CSetLong one = setOf({1});
    EXPECT_EQ(ErrorNumberOf([&] { one.SortByKeys({}); }), 0);
}

TEST(CSetString, StorageGrowsBy8AndComparesExactly)
{
    CSetString set;
    EXPECT_EQ(ErrorNumberOf([&] { set.Item(7); }), 0);
    EXPECT_EQ(ErrorNumberOf([&] { set.Item(8); }), 9);
    for (qint32 i = 0; i < 8; ++i)
        EXPECT_EQ(set.Add(QString::number(i)), i);
    EXPECT_EQ(ErrorNumberOf([&] { set.Item(8); }), 9);
    EXPECT_EQ(set.Add(QStringLiteral("abc")), 8);
    EXPECT_EQ(ErrorNumberOf([&] { set.Item(15); }), 0);
    EXPECT_EQ(ErrorNumberOf([&] { set.Item(16); }), 9);
    EXPECT_EQ(set.Item(8), QStringLiteral("abc"));

    EXPECT_EQ(set.IndexOf(QStringLiteral("ABC")), -1);
    EXPECT_FALSE(set.Contains(QStringLiteral("ABC")));
    EXPECT_EQ(set.AddUnique(QStringLiteral("abc")), 8);
    EXPECT_EQ(set.AddUnique(QStringLiteral("ABC")), 9);
    EXPECT_EQ(set.Count(), 10);
    set.Clear();
    EXPECT_EQ(set.Count(), 0);
    EXPECT_EQ(set.Item(9), QStringLiteral("ABC"));
}

TEST(CSetLongSequence, BothArraysGrowBy32)
{
    CSetLongSequence set;
    EXPECT_EQ(ErrorNumberOf([&] { set.Sequence(32); }), 9);
    for (qint32 i = 0; i < 33; ++i)
        EXPECT_EQ(set.Add(i, 100 + i), i);
    EXPECT_EQ(set.Item(32), 32);
    EXPECT_EQ(set.Sequence(32), 132);
    EXPECT_EQ(ErrorNumberOf([&] { set.Item(63); }), 0);
    EXPECT_EQ(ErrorNumberOf([&] { set.Sequence(63); }), 0);
    EXPECT_EQ(ErrorNumberOf([&] { set.Item(64); }), 9);
    EXPECT_EQ(ErrorNumberOf([&] { set.Sequence(64); }), 9);
    EXPECT_EQ(ErrorNumberOf([&] { set.Item(-1); }), 9);
}

TEST(CSetLongSequence, AddUniqueKeepsTheOldSequence)
{
    CSetLongSequence set;
    set.Add(7, 3);
    EXPECT_EQ(set.AddUnique(7, 9), 0);
    EXPECT_EQ(set.Sequence(0), 3);
    EXPECT_EQ(set.AddUnique(8, 9), 1);
    EXPECT_EQ(set.IndexOf(8), 1);
    EXPECT_EQ(set.IndexOf(9), -1);
    EXPECT_EQ(set.Count(), 2);
}

TEST(CSetLongSequence, SortBySequenceIsStable)
{
    CSetLongSequence set;
    set.Add(1, 5);
    set.Add(2, 3);
    set.Add(3, 5);
    set.Add(4, 1);
    set.SortBySequence();
    std::vector<qint32> values, sequences;
    for (qint32 i = 0; i < set.Count(); ++i) {
        values.push_back(set.Item(i));
        sequences.push_back(set.Sequence(i));
    }
    EXPECT_EQ(values, (std::vector<qint32>{4, 2, 1, 3}));
    EXPECT_EQ(sequences, (std::vector<qint32>{1, 3, 5, 5}));
}
