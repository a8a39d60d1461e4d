#pragma once

#include "loaders/CArboLoader.h"

#include <QString>

// The research log entries (table L) attached to one record: kind letter
// ("G" for an event) and record number. Read-only. The data set is the
// database's at each call, not a copy taken at opening; a table without
// data sets (older projects) gives its entries to every data set.
class CArboResearchLogLoader : public CArboLoader
{
  public:
    QString RLType; // as stored
    qint32 RlNum = 0;
    qint32 RlPer1 = 0;
    qint32 RlPer2 = 0;
    qint32 RlGType = 0;
    QString Task;
    QString RlEdited;
    QString Designed;
    QString Begun;
    QString Progress;
    QString Completed;
    QString Planned;
    qint32 Expenses = 0;
    QString Comments;
    QString RlNote;
    QString Keywords;
    qint32 DSID = 0;

    // Opens L with "ByRlNum" selected.
    void OpenTable(CArboDB& db);
    // Starts the walk over the entries of that kind (compared exactly,
    // untrimmed) and record.
    void GoToTop(const QString& kind, qint32 recordNumber);
    // The next entry of the walk in the database's current data set. At the
    // end RLType and DSID may hold the last row examined.
    bool GetNextResearchLogEntry();
    // True when the record has an entry (the first one is then loaded).
    bool HasResearchLogEntries(const QString& kind, qint32 recordNumber);

  private:
    Table* m_l = nullptr;
    Walk m_walk;
    QString m_kind;

    FIELD4* m_rlType = nullptr;
    FIELD4* m_rlNum = nullptr;
    FIELD4* m_rlPer1 = nullptr;
    FIELD4* m_rlPer2 = nullptr;
    FIELD4* m_rlGType = nullptr;
    FIELD4* m_task = nullptr;
    FIELD4* m_rlEdited = nullptr;
    FIELD4* m_designed = nullptr;
    FIELD4* m_begun = nullptr;
    FIELD4* m_progress = nullptr;
    FIELD4* m_completed = nullptr;
    FIELD4* m_planned = nullptr;
    FIELD4* m_expenses = nullptr;
    FIELD4* m_comments = nullptr;
    FIELD4* m_rlNote = nullptr;
    FIELD4* m_keywords = nullptr;
};
