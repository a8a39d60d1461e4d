#pragma once

#include <QtGlobal>
#include <vector>

// A growable list of pairs of a 32-bit value and its stored sequence number
// (witnesses of an event, citations of a record, exhibits of a subject), to
// be put in sequence order. Equality is on the value alone. Both arrays start
// with room for 32 pairs and grow by 32 when full; indexes are checked
// against the storage only (run-time error 9 outside it), as for CSetLong.
class CSetLongSequence
{
  public:
    CSetLongSequence();

    void Clear();
    qint32 Add(qint32 value, qint32 sequence);
    // Index of the first pair with the value (its sequence number stays as it
    // was); otherwise the pair is appended.
    qint32 AddUnique(qint32 value, qint32 sequence);
    qint32 IndexOf(qint32 value) const;
    qint32 Count() const { return m_count; }
    qint32 Item(qint32 index) const;
    qint32 Sequence(qint32 index) const;
    // Stable ascending sort by sequence number: pairs with equal numbers keep
    // the order in which they were added.
    void SortBySequence();

  private:
    void checkIndex(qint32 index) const;

    std::vector<qint32> m_values;
    std::vector<qint32> m_sequences;
    qint32 m_count = 0;
};
