#pragma once

#include "projectdb/CArboFlagFilter.h"

#include <QString>

#include <vector>

class CArboDB;

// Numbers the people of the current data set into pages: consecutive pages
// of PageSize people in a chosen order, or fixed pages by number (1 to 100
// on page 1, 101 to 200 on page 2 ...). Keeps the page of every person and,
// for every page, the page that follows it; can leave out people who may be
// living (slot -1) or who fail a person flag filter (slot -2).
class CArboGroupNumber
{
  public:
    qint32 PageSize = 100;
    qint32 HighValue = 0;
    bool ExcludeLiving = false;
    qint32 Pages = 0;
    qint32 MaxPages = 2147483647;
    qint32 Records = 0;
    bool PageStatic = false;

    // Makes the slots anew for every person number and counts the people
    // of the data set that pass the living and flag tests.
    void CountPeople(CArboDB& db);
    // The people whose slot is still 0, in reference-ID order (person-number
    // order before version 5).
    void AssignPagesByID(CArboDB& db);
    // The people of the primary names whose slot is still 0, in surname
    // order; consecutive filling only. CountPeople runs first.
    void AssignPagesBySurname(CArboDB& db);
    // As by surname, over the person table in the order of the tag.
    void AssignPagesByIndex(CArboDB& db, const QString& tagName);
    // The people of any table, in key-tag order: every passing record gives
    // its person a page whatever the slot held.
    void AssignPagesByTable(CArboDB& db, const QString& suffix, const QString& personField, const QString& keyField,
                            const QString& personTag, const QString& keyTag);

    // The slot of the person; 0 outside the slots.
    qint32 GetPage(qint32 person) const;
    void SetPage(qint32 person, qint32 page);
    qint32 GetNextPage(qint32 page) const;
    void SetFlagFilter(const CArboFlagFilter& filter);
    qint32 GetFirstPage() const { return m_firstPage; }

  private:
    // One numbering in progress: consecutive filling or fixed pages.
    class Numbering;

    void makeSlots(qint32 high);
    void makeNextPages(qint32 high);

    std::vector<qint32> m_slots;
    std::vector<qint32> m_nextPages;
    qint32 m_firstPage = 0;
    CArboFlagFilter m_filter;
    bool m_useFilter = false;
};
