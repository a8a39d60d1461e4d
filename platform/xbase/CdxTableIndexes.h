#pragma once

#include "platform/xbase/CdxIndex.h"
#include "platform/xbase/CdxTagOrder.h"
#include "platform/xbase/XbTableObserver.h"

#include <map>
#include <memory>
#include <vector>

class XbCursor;
class XbTable;

// The index files open on one table (shared by all its cursors and clones),
// attached to the table as an observer so that every append, change and
// deletion mark reaches every tag before the record is written.
//
// Writes are refused (with the index error) while any open file cannot be
// written or any tag cannot be evaluated, and nothing is changed then; also
// under access mode 0 while another open has the table (seen from its share
// locks), since each open holds the index files in memory: so no open ever
// reads an index another has changed since it loaded it. Every
// tag of every file is changed in memory before anything reaches the disk,
// so damage found on any page of any tag leaves all files as they were; the
// changed pages are written with the record (see XbTableObserver).
class CdxTableIndexes : public XbTableObserver
{
  public:
    explicit CdxTableIndexes(XbTable& table) : m_table(table) {}
    ~CdxTableIndexes() override;

    // The table's instance; created and attached when `create` is set.
    static CdxTableIndexes* of(XbTable& table, bool create);

    XbTable& table() const { return m_table; }
    const std::vector<std::unique_ptr<CdxIndex>>& indexes() const { return m_indexes; }
    CdxIndex* add(std::unique_ptr<CdxFile> file, XbCursor& home);
    CdxIndex* adopt(std::unique_ptr<CdxIndex> index);
    CdxIndex* findPath(const QString& path) const;
    bool owns(const CdxIndex* index) const;
    // Flushes and closes the file; cursors ordered by its tags go back to
    // record order. 0 or an engine code.
    int remove(CdxIndex* index);

    // The cursor's view of a tag (created on first use).
    CdxTagOrder* order(XbCursor& cursor, CdxIndexTag& tag);
    // A tag by name over all open files, compared without case.
    CdxIndexTag* findTag(const QByteArray& name) const;
    std::vector<CdxIndexTag*> tags() const;
    bool ownsOrder(const XbRecordOrder* order) const;

    int beforeWrite(XbTable& table, long recNo, const char* oldRecord, const char* newRecord) override;
    int beforeAppend(XbTable& table, long recNo, const char* newRecord) override;
    int persistWrite(XbTable& table) override;
    int undoWrite(XbTable& table) override;
    void endWrite(XbTable& table) override;
    int flush(XbTable& table) override;
    QStringList recoveryFiles() const override;
    void cursorClosing(XbTable& table, XbCursor& cursor) override;
    void tableClosing(XbTable& table) override;

    // Under access mode 0 with another open of the table: the index error,
    // since that open holds its own copy of the index files (0 otherwise).
    int sharedRefusal() const;

  private:
    int writeProblem() const;
    int beginChange();
    // Puts every file back after a failed change; returns `rc`, or the
    // error of a file that could not be put back.
    int abandonChange(int rc);

    XbTable& m_table;
    std::vector<std::unique_ptr<CdxIndex>> m_indexes;
    std::map<std::pair<const XbCursor*, const CdxIndexTag*>, std::unique_ptr<CdxTagOrder>> m_orders;
    mutable QStringList m_files; // recoveryFiles(), while m_filesKnown
    mutable bool m_filesKnown = false;
    // Keys of the record being written (their room kept between writes).
    QByteArray m_oldKey;
    QByteArray m_newKey;
};
