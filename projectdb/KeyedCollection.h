#pragma once

#include "core/ArbouError.h"

#include <QHash>
#include <QString>
#include <utility>
#include <vector>

// An ordered collection of items under unique keys, keys compared without
// regard to case; positions count from 1 in the order of adding. Add refuses
// a key that is taken, so callers can react to duplicates.
template <class T> class KeyedCollection
{
  public:
    // False (and nothing added) when the key is already there.
    bool Add(const QString& key, T item)
    {
        const QString folded = key.toUpper();
        if (m_positions.contains(folded))
            return false;
        m_positions.insert(folded, qsizetype(m_items.size()));
        m_items.emplace_back(key, std::move(item));
        return true;
    }

    bool Contains(const QString& key) const { return m_positions.contains(key.toUpper()); }

    // Null when the key is not there.
    const T* Find(const QString& key) const
    {
        const auto it = m_positions.constFind(key.toUpper());
        return it == m_positions.constEnd() ? nullptr : &m_items[size_t(*it)].second;
    }

    qint32 Count() const { return qint32(m_items.size()); }

    // The item at a position from 1; raises 9 outside 1 to Count.
    const T& At(qint32 position) const { return m_items[checked(position)].second; }
    const QString& KeyAt(qint32 position) const { return m_items[checked(position)].first; }

  private:
    size_t checked(qint32 position) const
    {
        if (position < 1 || position > Count())
            RunTimeError::raise(RunTimeError::SubscriptOutOfRange);
        return size_t(position - 1);
    }

    std::vector<std::pair<QString, T>> m_items;
    QHash<QString, qsizetype> m_positions;
};
