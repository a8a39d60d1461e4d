#include "core/CSetLong.h"

#include "core/ArbouError.h"
#include "core/Utility.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace
{
// Fixed growth, not doubling: a set holds the few entries of one person,
// event or record.
constexpr qint32 kInitialCapacity = 32;
constexpr qint32 kGrowthStep = 32;

// (low + high) / 2 rounded to the nearest whole number, halves to the even one.
qint32 middleIndex(qint32 low, qint32 high)
{
    const qint64 sum = static_cast<qint64>(low) + high;
    qint64 mid = sum / 2;
    if (sum % 2 != 0) {
        // The exact half lies between floor and floor + 1; the even one wins.
        const qint64 floorHalf = sum >= 0 ? mid : mid - 1;
        mid = (floorHalf % 2 == 0) ? floorHalf : floorHalf + 1;
    }
    return static_cast<qint32>(mid);
}
} // namespace

CSetLong::CSetLong() : m_storage(kInitialCapacity, 0) {}

qint32& CSetLong::slot(qint32 index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_storage.size())
        RunTimeError::raise(RunTimeError::SubscriptOutOfRange);
    return m_storage[static_cast<std::size_t>(index)];
}

const qint32& CSetLong::slot(qint32 index) const
{
    return const_cast<CSetLong*>(this)->slot(index);
}

void CSetLong::Clear()
{
    m_count = 0;
}

bool CSetLong::Contains(qint32 value) const
{
    return IndexOf(value) >= 0;
}

qint32 CSetLong::IndexOf(qint32 value) const
{
    for (qint32 i = 0; i < m_count; ++i) {
        if (m_storage[static_cast<std::size_t>(i)] == value)
            return i;
    }
    return -1;
}

qint32 CSetLong::Add(qint32 value)
{
    if (static_cast<std::size_t>(m_count) == m_storage.size())
        m_storage.resize(m_storage.size() + kGrowthStep, 0);
    m_storage[static_cast<std::size_t>(m_count)] = value;
    return m_count++;
}

qint32 CSetLong::AddUnique(qint32 value)
{
    const qint32 index = IndexOf(value);
    return index >= 0 ? index : Add(value);
}

qint32 CSetLong::Item(qint32 index) const
{
    return slot(index);
}

void CSetLong::setItem(qint32 index, qint32 value)
{
    slot(index) = value;
}

void CSetLong::Reverse()
{
    for (qint32 j = 0, i = m_count - 1; j < i; ++j, --i)
        std::swap(m_storage[static_cast<std::size_t>(j)], m_storage[static_cast<std::size_t>(i)]);
}

void CSetLong::MoveZerosFirst()
{
    qint32 zeros = 0;
    for (qint32 i = m_count - 1; i >= 0; --i) {
        const qint32 value = m_storage[static_cast<std::size_t>(i)];
        if (value == 0)
            ++zeros;
        else
            m_storage[static_cast<std::size_t>(i + zeros)] = value;
    }
    for (qint32 i = 0; i < zeros; ++i)
        m_storage[static_cast<std::size_t>(i)] = 0;
}

void CSetLong::Sort()
{
    QuickSort(0, m_count - 1);
}

void CSetLong::QuickSort(qint32 low, qint32 high)
{
    if (low >= high)
        return;
    const qint32 pivot = slot(middleIndex(low, high));
    qint32 i = low;
    qint32 j = high;
    for (;;) {
        while (slot(i) < pivot)
            ++i;
        while (pivot < slot(j))
            --j;
        if (j < i)
            break;
        std::swap(slot(i), slot(j));
        ++i;
        --j;
        if (j < i)
            break;
    }
    if (low < j)
        QuickSort(low, j);
    if (i < high)
        QuickSort(i, high);
}

void CSetLong::SortByKeys(const QStringList& keys)
{
    if (m_count < 2)
        return;
    const qint32 n = std::min<qint32>(m_count, static_cast<qint32>(keys.size()));
    if (n < 1)
        RunTimeError::raise(RunTimeError::SubscriptOutOfRange);
    std::vector<qint32> order(static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    Utility::QuickSortIndex(std::span<const QString>(keys.constData(), keys.size()), order, 0, n - 1);
    std::vector<qint32> sorted(order.size());
    for (std::size_t k = 0; k < order.size(); ++k)
        sorted[k] = m_storage[static_cast<std::size_t>(order[k])];
    std::copy(sorted.begin(), sorted.end(), m_storage.begin());
}
