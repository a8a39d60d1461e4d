#pragma once

#include "platform/xbase/CdxApi.h"
#include "projectdb/OwnIndexFiles.h"

#include <QString>
#include <vector>

struct TableSlot;

// One of the program's own index files (OwnIndexFiles) of the open project.
//
// The file is created on the first table of its suffix and stays on disk,
// closed or open, until DeleteIndex. The index handle is open on one table of
// the suffix; CArboDB closes it (CloseIndex) while that suffix still has a
// table open, so the handle is closed exactly once and never after the
// engine has let go of the table.
class CArboTableIndex
{
  public:
    CArboTableIndex() = default;
    ~CArboTableIndex() = default;
    CArboTableIndex(const CArboTableIndex&) = delete;
    CArboTableIndex& operator=(const CArboTableIndex&) = delete;

    // Creates the file at `path` on the slot's table with the tags, replacing
    // a file of that name left from an earlier run. True when the engine gave
    // an index handle. Errors are raised again with the source
    // "[CArboTableIndex.CreateIndex]" and the earlier source behind it; the
    // context's safety setting is put back in every case.
    bool CreateIndex(const QString& path, CODE4* cb, const TableSlot& slot,
                     const std::vector<OwnIndexFiles::TagDefinition>& tags);
    // Closes the open file; nothing when it is closed.
    void CloseIndex();
    // Closes and deletes a created file, ignoring a failure to delete; the
    // object counts as not created afterwards.
    void DeleteIndex();
    // Reopens a created, closed file on the slot's table.
    void OpenIndex(const TableSlot& slot);

    INDEX4* IndexHandle() const { return m_index; }
    bool IsCreated() const { return m_created; }
    const QString& Path() const { return m_path; }

  private:
    bool m_created = false;
    QString m_path;
    INDEX4* m_index = nullptr;
};
