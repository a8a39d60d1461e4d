#include "core/CSetString.h"

#include "core/ArbouError.h"

namespace
{
constexpr qint32 kInitialCapacity = 8;
constexpr qint32 kGrowthStep = 8;
} // namespace

CSetString::CSetString() : m_storage(kInitialCapacity) {}

void CSetString::Clear()
{
    m_count = 0;
}

bool CSetString::Contains(const QString& value) const
{
    return IndexOf(value) >= 0;
}

qint32 CSetString::IndexOf(const QString& value) const
{
    for (qint32 i = 0; i < m_count; ++i) {
        if (m_storage[static_cast<std::size_t>(i)] == value)
            return i;
    }
    return -1;
}

qint32 CSetString::Add(const QString& value)
{
    if (static_cast<std::size_t>(m_count) == m_storage.size())
        m_storage.resize(m_storage.size() + kGrowthStep);
    m_storage[static_cast<std::size_t>(m_count)] = value;
    return m_count++;
}

qint32 CSetString::AddUnique(const QString& value)
{
    const qint32 index = IndexOf(value);
    return index >= 0 ? index : Add(value);
}

QString CSetString::Item(qint32 index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_storage.size())
        RunTimeError::raise(RunTimeError::SubscriptOutOfRange);
    return m_storage[static_cast<std::size_t>(index)];
}
