#pragma once

#include <QString>
#include <vector>

class CArboDB;

// In-memory number lookups of the current data set, each filled by one walk
// of a project table: person number to reference ID, source reference ID to
// source number and back, person number to living flag. Each array holds one
// entry per possible key from 0 to the highest key of its table.
class CArboCrossIndex
{
  public:
    // The highest key of the last load of either kind; larger keys give 0
    // (or False).
    qint32 HighValue = 0;
    // Records stored by the last load.
    qint32 Records = 0;

    // Each load walks its table in the order of its key tag. A walked record
    // whose key is negative or above the tag's last key (an index out of step
    // with its table) raises 9, the table left open for the caller's close.
    void LoadPerNoToRefID(CArboDB& db);
    void LoadRefIDToMajNum(CArboDB& db);
    void LoadMajNumToRefID(CArboDB& db);
    void LoadPerNoToLiving(CArboDB& db);

    // The stored number of the key; 0 where no stored record had it. A
    // negative key, or a key within HighValue that the last number load did
    // not cover, raises 9.
    qint32 Lookup(qint32 key) const;
    // The living flag of the person; as Lookup for the living load.
    bool LookupFlag(qint32 key) const;

  private:
    struct LoadPlan;
    void load(CArboDB& db, const LoadPlan& plan);

    std::vector<qint32> m_numbers;
    std::vector<bool> m_living;
};
