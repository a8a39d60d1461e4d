#include "core/CSetLongSequence.h"

#include "core/ArbouError.h"
#include "core/Utility.h"

namespace
{
constexpr qint32 kInitialCapacity = 32;
constexpr qint32 kGrowthStep = 32;
} // namespace

CSetLongSequence::CSetLongSequence() : m_values(kInitialCapacity, 0), m_sequences(kInitialCapacity, 0) {}

void CSetLongSequence::checkIndex(qint32 index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_values.size())
        RunTimeError::raise(RunTimeError::SubscriptOutOfRange);
}

void CSetLongSequence::Clear()
{
    m_count = 0;
}

qint32 CSetLongSequence::Add(qint32 value, qint32 sequence)
{
    if (static_cast<std::size_t>(m_count) == m_values.size()) {
        m_values.resize(m_values.size() + kGrowthStep, 0);
        m_sequences.resize(m_sequences.size() + kGrowthStep, 0);
    }
    m_values[static_cast<std::size_t>(m_count)] = value;
    m_sequences[static_cast<std::size_t>(m_count)] = sequence;
    return m_count++;
}

qint32 CSetLongSequence::AddUnique(qint32 value, qint32 sequence)
{
    const qint32 index = IndexOf(value);
    return index >= 0 ? index : Add(value, sequence);
}

qint32 CSetLongSequence::IndexOf(qint32 value) const
{
    for (qint32 i = 0; i < m_count; ++i) {
        if (m_values[static_cast<std::size_t>(i)] == value)
            return i;
    }
    return -1;
}

qint32 CSetLongSequence::Item(qint32 index) const
{
    checkIndex(index);
    return m_values[static_cast<std::size_t>(index)];
}

qint32 CSetLongSequence::Sequence(qint32 index) const
{
    checkIndex(index);
    return m_sequences[static_cast<std::size_t>(index)];
}

void CSetLongSequence::SortBySequence()
{
    if (m_count > 1)
        Utility::InsertionSortByKey(m_values, m_sequences, 0, m_count - 1);
}
