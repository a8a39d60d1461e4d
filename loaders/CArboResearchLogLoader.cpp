/*
 * Walks the rows of L under one record number and stops at those that match both the kind and the
 * current data set. OpenTable binds the fields, GoToTop stores the kind and starts the walk, and
 * each GetNextResearchLogEntry call fills the public members from one matching row. The record
 * number is handled by the key walk, whereas kind and data set are tested row by row.
 */
#include "loaders/CArboResearchLogLoader.h"

#include "projectdb/CArboDB.h"

void CArboResearchLogLoader::OpenTable(CArboDB& db)
{
    beginOpen(db);
    m_l = openLoaderTable(QStringLiteral("L"));
    // The tag name is the table's alias followed by ByRlNum, so it depends on the alias the table
    // was opened under.
    db.SelectTag(m_l->alias + QStringLiteral("ByRlNum"));
    m_rlType = requiredField(m_l, QStringLiteral("RlType"));
    m_rlNum = requiredField(m_l, QStringLiteral("RlNum"));
    m_rlPer1 = requiredField(m_l, QStringLiteral("RlPer1"));
    m_rlPer2 = requiredField(m_l, QStringLiteral("RlPer2"));
    m_rlGType = requiredField(m_l, QStringLiteral("RlGType"));
    m_task = requiredField(m_l, QStringLiteral("Task"));
    m_rlEdited = requiredField(m_l, QStringLiteral("RlEdited"));
    m_designed = requiredField(m_l, QStringLiteral("Designed"));
    m_begun = requiredField(m_l, QStringLiteral("Begun"));
    m_progress = requiredField(m_l, QStringLiteral("Progress"));
    m_completed = requiredField(m_l, QStringLiteral("Completed"));
    m_planned = requiredField(m_l, QStringLiteral("Planned"));
    m_expenses = requiredField(m_l, QStringLiteral("Expenses"));
    m_comments = requiredField(m_l, QStringLiteral("Comments"));
    m_rlNote = requiredField(m_l, QStringLiteral("RlNote"));
    m_keywords = requiredField(m_l, QStringLiteral("Keywords"));
    m_walk = Walk{};
}

void CArboResearchLogLoader::GoToTop(const QString& kind, qint32 recordNumber)
{
    m_kind = kind;
    startKeyWalk(m_l, m_walk, recordNumber);
}

bool CArboResearchLogLoader::GetNextResearchLogEntry()
{
    while (skipToQualifying(m_l, m_walk, RecordFilter::Live)) {
        // These two are read before the test because they decide it; the other members change only
        // on a match. With kind "G" and data set 1, rows of G/2, E/1 and G/1 give only the last.
        RLType = readText(m_rlType);
        DSID = readLong(m_l->dsid);
        // Older tables have no data sets: their entries belong to any.
        if (RLType == m_kind && (!m_l->dsid || DSID == m_db->DSID)) {
            RlNum = readLong(m_rlNum);
            RlPer1 = readLong(m_rlPer1);
            RlPer2 = readLong(m_rlPer2);
            RlGType = readLong(m_rlGType);
            Task = readMemo(m_task);
            RlEdited = readText(m_rlEdited);
            Designed = readText(m_designed);
            Begun = readText(m_begun);
            Progress = readText(m_progress);
            Completed = readText(m_completed);
            Planned = readText(m_planned);
            Expenses = readLong(m_expenses);
            Comments = readMemo(m_comments);
            RlNote = readMemo(m_rlNote);
            Keywords = readMemo(m_keywords);
            advance(m_l, m_walk);
            return true;
        }
        // A rejected row must be stepped over too, or the loop would examine it again.
        advance(m_l, m_walk);
    }
    return false;
}

bool CArboResearchLogLoader::HasResearchLogEntries(const QString& kind, qint32 recordNumber)
{
    // This replaces any walk in progress and uses up the first entry, so a following
    // GetNextResearchLogEntry gives the second one.
    GoToTop(kind, recordNumber);
    return GetNextResearchLogEntry();
}
