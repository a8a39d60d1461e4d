#pragma once

#include "platform/xbase/CdxApi.h"

#include <QString>

class CArboDB;

// Reads the project's data set table "D": walks its data sets in table order
// or loads one by number. Deleted records are skipped.
class CArboDataSetLoader
{
  public:
    CArboDataSetLoader() = default;
    // Closes the table when it was opened.
    ~CArboDataSetLoader();
    CArboDataSetLoader(const CArboDataSetLoader&) = delete;
    CArboDataSetLoader& operator=(const CArboDataSetLoader&) = delete;

    // The data set last read.
    qint32 DSID = 0;
    QString DSName;     // trimmed
    QString DSLocation; // at the field's full width
    bool DSLocked = false;
    QString DComment;

    // Opens "D" on the open project under a temporary alias; errors of the
    // open or of a missing field reach the caller.
    void OpenTable(CArboDB& db);
    // To the first data set; False when there is none.
    bool GoToTop();
    // Reads the current data set and moves on; False at the end.
    bool GetNextDataSet();
    // Finds and reads the data set of that number; False (nothing changed)
    // when there is none.
    bool LoadDataSet(qint32 number);

  private:
    void ReadDataSetRecord();
    void skipDeleted(int rc);

    CArboDB* m_db = nullptr;
    QString m_alias;
    DATA4* m_data = nullptr;
    FIELD4* m_dsid = nullptr;
    FIELD4* m_name = nullptr;
    FIELD4* m_location = nullptr;
    FIELD4* m_locked = nullptr;
    FIELD4* m_comment = nullptr;
    bool m_atEnd = true;
};
