#pragma once

#include "platform/xbase/XbPageCache.h"
#include "platform/xbase/XbTable.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class XbCursor;
class XbGroupMarker;
struct TAG4INFO; // tag definitions, declared by the index layer

// One engine session (CODE4): its settings, its error code and everything
// it has open. It owns the tables and the cursors; closing the last cursor
// of a table closes the table.
class XbContext
{
  public:
    XbContext();
    ~XbContext();
    XbContext(const XbContext&) = delete;
    XbContext& operator=(const XbContext&) = delete;

    // Settings as code4accessMode & co. set them.
    int accessMode = 0;    // 0 deny none, 1 deny write, 2 deny read and write
    int codePage = 3;      // 3 = Windows-1252
    int autoOpen = 1;      // open the production index with a table
    int safety = 1;        // 1: create refuses an existing file
    int memSizeMemo = 512; // block size of new memo files (1-32: units of 512)

    // The error code stays until cleared; a new error replaces it.
    int errorCode() const { return m_errorCode; }
    // Sets the code (0 clears) and the detail text of the latest failure;
    // returns the code so callers can `return context.setError(...)`.
    int setError(int code, const QString& detail = QString());
    const QString& errorDetail() const { return m_errorDetail; }
    // The same, for an error that comes from the state a table is in (left
    // mid-write by a run that stopped, written by another open) rather than
    // from what its files hold: an index error of this kind says nothing
    // about the index files or the collating sequence they were built with.
    int setTableStateError(int code, const QString& detail);
    bool errorFromTableState() const { return m_errorFromTableState; }
    // The same, for an index refused for the collating sequence its tags
    // were built with: the one index error that a collation setting mends.
    int setCollationError(int code, const QString& detail);
    bool errorFromCollation() const { return m_errorFromCollation; }

    // Opens a table file: a new cursor, owned here; null and the error code
    // set on failure. `path` may lack ".dbf".
    XbCursor* openTable(const QString& path);
    // A second cursor on the table of `original`, sharing its file, memo and
    // observers (index files); its position starts at the top.
    XbCursor* openClone(XbCursor& original);
    // Creates a table (see XbTable::create; safety decides whether an
    // existing file is replaced) and opens a cursor on it.
    XbCursor* createTable(const QString& path, const std::vector<XbTable::FieldSpec>& fields);
    // Writes its record and drops the cursor; the table closes with its last
    // cursor. 0 or the first engine code met.
    int closeCursor(XbCursor* cursor);
    int closeAll();

    bool owns(const XbCursor* cursor) const;
    const std::vector<std::unique_ptr<XbCursor>>& cursors() const { return m_cursors; }
    // The first open cursor whose alias equals `alias` without regard to case.
    XbCursor* findAlias(const QByteArray& alias) const;

    // Index-layer hooks, unset until an index layer installs them:
    // opening the production index of a newly opened table when autoOpen is
    // on, and creating index files from d4create's tag list.
    std::function<int(XbCursor&)> productionIndexOpener;
    // Rebuilding the index files a stopped run left mid-write (see
    // XbTable::recoveryPending), before anything reads them.
    std::function<int(XbCursor&)> indexRecoverer;
    std::function<int(XbCursor&, const TAG4INFO*)> indexCreator;

    // The most recently started live context: calls on a null handle set
    // their error here, having no context of their own.
    static XbContext* latest();
    // Every context alive now, oldest first.
    static const std::vector<XbContext*>& live();

    // Chunks of the files this context holds with other writers denied.
    XbPageCache& pageCache() { return m_pageCache; }

    // The record-group marker of the groups whose first table is `first`
    // (see XbGroupMarker), made on first use; it goes when one of the
    // tables its last group named closes.
    XbGroupMarker& groupMarkerFor(const XbTable& first);
    XbGroupMarker* findGroupMarker(const XbTable& first) const;

  private:
    // Closes the cursor of an open that failed, keeping the open's error.
    void failOpen(XbCursor* cursor, int rc);

    XbPageCache m_pageCache; // outlives the tables
    std::vector<std::unique_ptr<XbTable>> m_tables;
    std::vector<std::unique_ptr<XbCursor>> m_cursors;
    std::vector<std::unique_ptr<XbGroupMarker>> m_groupMarkers;
    int m_errorCode = 0;
    QString m_errorDetail;
    bool m_errorFromTableState = false;
    bool m_errorFromCollation = false;
};
