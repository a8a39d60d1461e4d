#pragma once

#include <QStringList>
#include <QtGlobal>
#include <vector>

// A growable list of 32-bit integers (children, co-parents, cited sources
// ...). Despite the name it keeps duplicates unless added through AddUnique.
//
// Entries occupy storage indexes 0 to Count() - 1. The storage starts with
// room for 32 entries and grows by 32 only when an entry is added to a full
// storage; clearing keeps the storage and its contents. Item checks the
// index against the storage, not the count: an index from the count up to
// the capacity - 1 is accepted, anything outside the storage raises run-time
// error 9.
class CSetLong
{
  public:
    CSetLong();

    void Clear();
    bool Contains(qint32 value) const;
    // Index of the first equal entry, -1 when none.
    qint32 IndexOf(qint32 value) const;
    // Appends the value and returns its index (the old count).
    qint32 Add(qint32 value);
    // The index of the first equal entry, appending the value when there is none.
    qint32 AddUnique(qint32 value);
    qint32 Count() const { return m_count; }
    qint32 Item(qint32 index) const;
    void setItem(qint32 index, qint32 value);

    void Reverse();
    // Every 0 entry to the front; the other entries keep their order behind them.
    void MoveZerosFirst();
    // All entries ascending.
    void Sort();
    // Quicksort of the storage range low..high (middle pivot rounded half to even).
    void QuickSort(qint32 low, qint32 high);
    // Reorders entries 0..n-1 so that their keys ascend, compared by character
    // code (keys[k] is the key of entry k; n is the count or the number of
    // keys, whichever is smaller; later entries stay). Equal keys end in no
    // fixed order. Raises error 9 when there are no keys but two entries or more.
    void SortByKeys(const QStringList& keys);

  private:
    qint32& slot(qint32 index);
    const qint32& slot(qint32 index) const;

    std::vector<qint32> m_storage;
    qint32 m_count = 0;
};
