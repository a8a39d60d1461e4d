#pragma once

#include "platform/xbase/XbApi.h"
#include "platform/xbase/XbTableObserver.h"

#include <cstdint>

// Counts the writes and appends made to one table, through any handle this
// program holds on it (every alias of a table shares the one engine table),
// so that a reader can tell whether what it read earlier may have changed.
// Follows the table until Detach() or until the table closes.
class CTableChangeCounter : public XbTableObserver
{
  public:
    CTableChangeCounter() = default;
    ~CTableChangeCounter() override;
    CTableChangeCounter(const CTableChangeCounter&) = delete;
    CTableChangeCounter& operator=(const CTableChangeCounter&) = delete;

    // Follows the table of `data` (and stops following any earlier one),
    // when its indexes already follow its writes.
    void Attach(DATA4* data);
    void Detach();
    bool Attached() const { return m_table != nullptr; }
    // Grows with every change; stays put while nothing is written.
    std::uint64_t Changes() const { return m_changes; }

    int beforeWrite(XbTable& table, long recNo, const char* oldRecord, const char* newRecord) override;
    int beforeAppend(XbTable& table, long recNo, const char* newRecord) override;
    int undoWrite(XbTable& table) override;
    void tableClosing(XbTable& table) override;

  private:
    XbTable* m_table = nullptr;
    std::uint64_t m_changes = 0;
};
