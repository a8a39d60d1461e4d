#pragma once

#include "loaders/CArboLoader.h"

#include <QString>

// The exhibits of the project (table I): pictures, sounds, texts and other
// items attached to a record. Tells whether a record has exhibits and loads
// one exhibit by record number, optionally looking for a missing file in
// the project's image folder.
//
// Unlike the other loaders it filters nothing: deleted records and other
// data sets are neither skipped by the walk nor refused by LoadExhibit
// (from structure 5 on the subject order holds no deleted record). Callers
// that need a filter apply it themselves.
class CArboExhibitLoader : public CArboLoader
{
  public:
    QString XName;                           // full width
    QString IFilename, AFilename, TFilename; // trimmed, or found by FindExhibitFile
    QString IWhere, AWhere, TWhere, Reference;
    qint32 Hertz = 0;
    qint32 Length = 0;
    QString Text;     // as stored
    QString Descript; // as stored
    QString RLType;   // full width
    qint32 RlNum = 0;
    qint32 RlPer1 = 0;
    qint32 RlPer2 = 0;
    qint32 RlGType = 0;
    qint32 ExhType = 0;
    bool Primary = false;

    // The key of the subject order: the record-type letter and the number
    // right-aligned in ten characters ("G" + "        12").
    static QString ExhibitSubjectKey(const QString& recType, qint32 number);

    // Opens I on its subject order ("BySubj"). The data set is not copied.
    void OpenTable(CArboDB& db);
    // Starts a walk over the exhibits of one record.
    void GoToTop(const QString& recType, qint32 number);
    // Copies the walk's current exhibit and moves on; False at the end.
    bool GetNextExhibit();
    // The exhibit at the engine record number; False (the fields kept) when
    // the engine cannot go there.
    bool LoadExhibit(qint32 recNo);
    void ReadExhibitRecord();
    // True when an exhibit has the record's key; a walk goes on where it was.
    bool HasExhibits(const QString& recType, qint32 number);
    // The path when a file is there, else the same file name in the image
    // folder when a file is there, else "".
    QString FindExhibitFile(const QString& path) const;

    QString ImageDirectory() const { return m_imageDirectory; }
    // Stored trimmed, with a separator added when not empty.
    void setImageDirectory(const QString& folder);
    bool CheckFilePaths() const { return m_checkFilePaths; }
    void setCheckFilePaths(bool check) { m_checkFilePaths = check; }

  private:
    int seekSubject(const QString& key);
    QString fileName(FIELD4* field) const;

    Table* m_i = nullptr;
    QString m_key;
    int m_walkState = 1;
    long m_walkRecNo = 0;
    QString m_imageDirectory;
    bool m_checkFilePaths = false;

    FIELD4* m_xName = nullptr;
    FIELD4* m_iFilename = nullptr;
    FIELD4* m_aFilename = nullptr;
    FIELD4* m_tFilename = nullptr;
    FIELD4* m_text = nullptr;
    FIELD4* m_descript = nullptr;
    FIELD4* m_rlType = nullptr;
    FIELD4* m_rlNum = nullptr;
    FIELD4* m_rlPer1 = nullptr;
    FIELD4* m_rlPer2 = nullptr;
    FIELD4* m_rlGType = nullptr;
    FIELD4* m_primary = nullptr;
};
