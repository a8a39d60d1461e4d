#pragma once

#include <QStringList>

class XbCursor;
class XbTable;

// What an index layer hooks into the write path of a table so that it stays
// in step with the records. A table calls every observer attached to it, in
// the order attached, for each record change it writes and each append it
// makes, through whichever cursor (clone or not) the change comes.
//
// The "before" calls may refuse: a non-zero return (an engine error code, see
// XbError.h) stops the write, nothing of the record reaches the file, the
// table sets that code on its context and the caller's move or append fails
// with it. An observer must leave its own files as they were when it refuses.
//
// One record write runs: every observer's "before" call (changes prepared),
// every observer's persistWrite (changes on disk), the memos, the record;
// then endWrite. When any step fails after an observer's "before" call
// succeeded, that observer gets undoWrite instead of endWrite and puts its
// files back, on disk too, as they were before the "before" call.
//
// Record buffers passed in are the table's record length (deletion flag
// first) and valid only during the call. Record numbers count from 1.
class XbTableObserver
{
  public:
    virtual ~XbTableObserver() = default;

    // A changed record is about to be written over `oldRecord` (the bytes
    // on file now).
    virtual int beforeWrite(XbTable& table, long recNo, const char* oldRecord, const char* newRecord)
    {
        return 0;
    }
    // A new record is about to be appended as record `recNo`.
    virtual int beforeAppend(XbTable& table, long recNo, const char* newRecord) { return 0; }
    // The record has been appended (file and record count updated).
    virtual int afterAppend(XbTable& table, long recNo, const char* newRecord) { return 0; }
    // Writes what the "before" call prepared. On failure the observer's
    // files must be as before that call (the table still calls undoWrite).
    virtual int persistWrite(XbTable& table) { return 0; }
    // A later step failed: back to the state before the "before" call. 0, or
    // an engine code when the files could not be put back (the detail must
    // then say which file is out of step).
    virtual int undoWrite(XbTable& table) { return 0; }
    // The write is complete.
    virtual void endWrite(XbTable& table) {}
    // d4flush and close: write whatever the observer keeps in memory.
    virtual int flush(XbTable& table) { return 0; }
    // The files this observer writes along with the records (absolute
    // paths): the table names them in its write marker (see XbDbfLayout.h)
    // so that a run stopped mid-write can be repaired at the next open.
    virtual QStringList recoveryFiles() const { return {}; }
    // A cursor on the table is going away: forget what was kept for it.
    virtual void cursorClosing(XbTable& table, XbCursor& cursor) {}
    // The last cursor on the table is closing; the table's file is still open.
    // Owned observers are destroyed right after this call.
    virtual void tableClosing(XbTable& table) {}
};
