#pragma once

#include "loaders/CArboLoader.h"

#include <QString>

// The repositories of a source: its links in the repository link table W,
// each joined with its row of the repository table R. Read-only; no
// data-set test (source and repository numbers belong to one).
class CArboRepositoryLoader : public CArboLoader
{
  public:
    // The link.
    qint32 MNumber = 0;
    qint32 RNumber = 0;
    QString Reference; // trimmed
    bool Primary = false;
    // The repository.
    QString Abbrev; // trimmed
    QString Name;   // trimmed
    qint32 Address = 0;
    QString RNote; // trimmed
    qint32 RPerNo = 0;
    qint32 RecNo = 0;
    bool IsPicked = false;
    qint32 DSID = 0;
    // Ref_ID when R has a data set field, else RecNo.
    qint32 RefID = 0;

    CArboDB* DB() const { return m_db; }

    // Opens W ("BYMNUMBER") and R ("BYRECNO").
    void OpenTable(CArboDB& db);
    // Starts the walk over the source's links.
    void GoToTop(qint32 sourceNumber);
    // The next live link whose repository has a live row, with it.
    bool GetNextRepository();
    // The source's first link marked Primary, with its repository.
    bool LoadPrimaryRepository(qint32 sourceNumber);
    // The repository alone; the link walk is untouched.
    bool LoadRepository(qint32 repositoryNumber);

  private:
    void ReadLinkRecord();
    void ReadRepositoryRecord();

    Table* m_w = nullptr;
    Table* m_r = nullptr;
    Walk m_walk;

    FIELD4* m_mNumber = nullptr;
    FIELD4* m_rNumber = nullptr;
    FIELD4* m_reference = nullptr;
    FIELD4* m_primary = nullptr;
    FIELD4* m_abbrev = nullptr;
    FIELD4* m_name = nullptr;
    FIELD4* m_address = nullptr;
    FIELD4* m_rNote = nullptr;
    FIELD4* m_rPerNo = nullptr;
    FIELD4* m_recNo = nullptr;
    FIELD4* m_isPicked = nullptr;
    FIELD4* m_refId = nullptr;
};
