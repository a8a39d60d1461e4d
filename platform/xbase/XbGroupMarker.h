#pragma once

#include <QString>
#include <QStringList>
#include <vector>

class XbContext;
class XbCursor;
class XbTable;

// Rows of several tables that mean something only together (an event, its
// participants and its citation; a name or a place and its parts) are
// written as a record group: the writer declares the group before its first
// row and ends it after its last one, and a group a run left unfinished
// (killed, crashed, or failed in a way it could not take back) is cut off
// the tables at the next open, before their indexes are rebuilt.
//
// Marker file (ours; no other program reads or needs it), named after the
// group's first table with "-group" appended (GENG.DBF-group; a digit
// follows when another live writer has that name), in the tables' folder:
//   "writing\n" or "written\n"   the state of the last group declared
//   "<first> <file name>\n"      per table: the record number its first
//                                appended row takes (count + 1 at begin)
//   "end\n"                      what follows is left over from a longer
//                                group declared earlier
// begin() writes the whole text in one write, end() the first line in one
// write; neither syncs: a kill leaves what was written with the system,
// and a machine that stops loses the unsynced rows as well. The writer
// holds a shared advisory lock on its first byte for as long as it lives
// (as XbWriteMarker's), so an open tells a live writer's marker from one
// left by a writer that stopped.
//
// At the open of any table in the folder, a stale marker in "writing" state
// is repaired: every listed table that was still open for writing when its
// writer stopped (its own write marker is there, see XbDbfLayout.h) is cut
// back to first - 1 records (the file truncated after them, the end-of-file
// mark and the count written) and left with a write marker naming its
// indexes, which the open then rebuilds from the records. A table some
// other open holds defers the repair to a later open; a folder this open
// cannot write makes the open of a listed table fail with an index error
// that says so. A marker in "written" state, or one whose text is cut short,
// is removed with nothing changed.
class XbGroupMarker
{
  public:
    // The writer's side, as a program uses it: the marker of the group whose
    // first table is that of cursors[0] belongs to the cursors' context and
    // goes when one of its tables closes. Before the first row of a group,
    // notes where the rows of each cursor's table will start (all tables in
    // one folder); false with `error` set when the marker cannot be written,
    // or when the group before was left unfinished.
    static bool beginGroup(const std::vector<XbCursor*>& tables, QString& error);
    // After the last row of the group, or after its rows were taken back.
    static bool endGroup(const std::vector<XbCursor*>& tables, QString& error);

    explicit XbGroupMarker(const XbTable& first) : m_first(&first) {}
    // Removes the marker when its last group was ended; leaves it for the
    // next open otherwise.
    ~XbGroupMarker();
    XbGroupMarker(const XbGroupMarker&) = delete;
    XbGroupMarker& operator=(const XbGroupMarker&) = delete;

    bool begin(const std::vector<XbCursor*>& tables, QString& error);
    bool end(QString& error);
    bool inGroup() const { return m_inGroup; }
    const XbTable& first() const { return *m_first; }
    // Whether the last group declared names the table.
    bool names(const XbTable& table) const;
    // Lets go of the marker now, as the destructor does.
    void finish();

    // At the open of `tablePath`: repairs the stale groups of its folder.
    // 0, or an engine code with the context's error set (table-state) when
    // a group naming this table cannot be repaired by this open.
    static int repairBeforeOpen(XbContext& context, const QString& tablePath);

  private:
    const XbTable* m_first;
    std::vector<const XbTable*> m_tables;
    QString m_path;
    int m_fd = -1;
    bool m_inGroup = false;
};
