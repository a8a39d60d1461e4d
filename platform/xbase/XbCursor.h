#pragma once

#include "platform/xbase/XbMemoFile.h"

#include <QByteArray>
#include <map>
#include <memory>
#include <vector>

class XbContext;
class XbField;
class XbReadAhead;
class XbRecordOrder;
class XbTable;

// A cursor (DATA4) on a table: its alias, position, record buffer and
// field handles. Clones are further cursors on the same XbTable.
//
// Record buffer states: clean (the buffer shows the record as on file) or
// changed (assignments made, not yet written). A changed record is written
// when the cursor moves (top, bottom, skip, go, append start), on flush and
// on close; a failed write keeps the cursor where it is, still changed.
//
// Positions: a record 1..count, end of file (recNo() == count + 1) or
// beginning of file (before the first record, recNo() 0 when the table is
// empty). Off a record the buffer is a blank record.
//
// A long walk in an index order (skips, or seeks for the next entry of a
// key) over a large table reads its records ahead: see XbReadAhead. Other
// seeks read only the record they land on.
class XbCursor
{
  public:
    XbCursor(XbContext& context, XbTable& table);
    ~XbCursor();
    XbCursor(const XbCursor&) = delete;
    XbCursor& operator=(const XbCursor&) = delete;

    XbContext& context() const { return m_context; }
    XbTable& table() const { return m_table; }

    const QByteArray& alias() const { return m_alias; }
    void setAlias(const QByteArray& alias) { m_alias = alias; }

    // Moves; each writes a changed record first. Results as the engine's:
    // 0 positioned, r4eof / r4bof at the ends, r4entry for a record number
    // that does not exist, negative for an error (set on the context).
    int top();
    int bottom();
    int skip(long count);
    // Goes to a physical record, whatever the order.
    int go(long recNo);
    // Leaves the records at the end (as a seek that found nothing past the
    // last key does); writes a changed record first.
    int goEof();
    // Goes to a record `order` has just found: as go(). `step`: the order
    // moved on by one entry from the cursor's record (a seek for the next
    // entry of the same key), a step of the walk in that order as a skip
    // is. Any other seek lands anywhere: it ends the walk, unless it lands
    // where the walk stands or where the records read ahead say the walk
    // goes next, and it never starts reading ahead.
    int goInOrder(long recNo, XbRecordOrder& order, bool step = false);

    long recNo() const { return m_recNo; }
    bool isEof() const { return m_eof; }
    bool isBof() const { return m_bof; }

    // The current record (deletion flag first), the table's record length.
    const char* recordPtr() const { return m_record; }
    // The record for changing: marks it changed. Null when the cursor is
    // not on a record or an appended one being built.
    char* editRecord();
    bool isChanged() const { return m_changed; }
    // Writes a changed record (memos first, then observers and the record).
    int flushRecord();
    // Drops unwritten changes.
    void discardChanges();

    bool deleted() const { return m_record[0] == '*'; }
    int markDeleted(bool deleted);

    // Appending: start (writes a changed record), blank, assign, append.
    int appendStart(bool keepMemos);
    int blank();
    int append();
    bool isAppending() const { return m_appending; }

    // Walk order; null is record order. Not owned.
    void setOrder(XbRecordOrder* order) { m_order = order; }
    XbRecordOrder* order() const { return m_order; }

    int fieldCount() const { return int(m_fields.size()); }
    // 0-based; null out of range.
    XbField* field(int index) const;
    XbField* field(const QByteArray& name) const;

    // A memo field's content in the current record: an assigned one not yet
    // written, else read from the memo file. Returns an engine code.
    int memoContent(int fieldIndex, const QByteArray*& content);
    // Sets a memo field's content; written with the record.
    int assignMemo(int fieldIndex, const QByteArray& content);

    // The table patches a cursor's buffered copy when a record is written.
    void recordWritten(long recNo, const char* record);
    // The table drops what a cursor read ahead when a write's outcome on
    // file is not known.
    void dropReadAhead();
    // The records read ahead for the walk in order (tests); null when none.
    const XbReadAhead* readAhead() const { return m_ahead.get(); }

    // Reading block of records kept per cursor (fast record-order walks).
    static constexpr long kBlockBytes = 64 * 1024;
    static constexpr long kJumpBytes = 4 * 1024;
    // Bytes of records a walk in file order may pass over past its block
    // and still read on (see onwardFrom).
    static constexpr long kPassBytes = 16 * 1024;

  private:
    class MemoLock;
    int position(long recNo);
    int moveTo(long recNo);
    int setEof();
    int setBofEmpty();
    int loadRecord(long recNo);
    bool inBlock(long recNo) const;
    // The current record is the block's (not the record of a jump).
    bool onBlock() const;
    // Where a read of `recNo` that goes on in file order from the block (or
    // from the record of the last jump) starts; 0 when it would not.
    long onwardFrom(long recNo) const;
    // A step of a walk in order (direction 1 or -1) to `recNo`: served from
    // the records read ahead on a long walk over a large table.
    // `skipping`: a skip took the step (not a seek).
    int stepTo(long recNo, int direction, XbRecordOrder& order, bool skipping = false);
    bool readAheadPays() const;
    void prefetchAhead(long recNo, int direction, XbRecordOrder& order);
    void endWalk();
    using MemoPlans = std::vector<std::pair<int, XbMemoFile::Placement>>;
    int planMemos(char* record, MemoPlans& plans);
    std::map<int, QByteArray> pendingMemos() const;
    int storeMemos(const MemoPlans& plans);

    XbContext& m_context;
    XbTable& m_table;
    QByteArray m_alias;
    std::vector<std::unique_ptr<XbField>> m_fields;
    XbRecordOrder* m_order = nullptr;

    // Points into m_block (clean record) or m_edit (changed, appending, blank).
    const char* m_record = nullptr;
    QByteArray m_block;
    long m_blockFirst = 0; // record number of the block's first record
    long m_blockCount = 0;
    // The record of the last jump away from the block, read alone so that
    // the block stays (0: none).
    QByteArray m_jump;
    long m_jumpRecNo = 0;
    QByteArray m_edit;

    // The walk in order going on: the record its last step came to, its
    // direction and its steps so far; what it read ahead.
    long m_walkRecNo = 0;
    int m_walkDirection = 0;
    long m_walkSteps = 0;
    std::unique_ptr<XbReadAhead> m_ahead;
    // On a walk in order over a table the page cache holds: the record
    // numbers the order gives next (found in the index alone) and the step
    // the walk is at, so that the processor fetches records and memos a few
    // steps before the walk reads them.
    std::vector<long> m_upcoming;
    size_t m_upcomingAt = 0;
    int m_upcomingDirection = 0;
    // Steps to let pass before looking ahead again, after the walk left
    // the records looked ahead (its order changed under it).
    long m_upcomingQuiet = 0;
    long m_skipRun = 0; // skips in a row of the walk
    std::vector<int> m_memoFields; // indexes of memo fields
    bool m_memoFieldsKnown = false;

    long m_recNo = 0;
    bool m_eof = true;
    bool m_bof = true;
    bool m_changed = false;
    bool m_appending = false;

    // Memo contents of the current record: read or assigned (pending).
    struct Memo {
        QByteArray content;
        bool pending = false;
    };
    // One entry per field read as a memo in the current record, in a vector
    // whose room for every field is reserved once: moving from record to
    // record allocates nothing, and an entry never moves while it is read.
    using Memos = std::vector<std::pair<int, Memo>>;
    Memos m_memos;
    int m_memoFieldCount = 0;
    Memos::iterator findMemo(int fieldIndex);
    Memo& memoSlot(int fieldIndex);
};
