#pragma once

#include "platform/xbase/XbFile.h"
#include "platform/xbase/XbTableObserver.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class XbContext;
class XbCursor;
class XbMemoFile;
class XbWriteMarker;

// One field of a table as its descriptor gives it.
struct XbFieldInfo {
    QByteArray name; // as stored, without the NUL padding
    char type = 'C'; // type letter, upper case
    int offset = 0;  // from the start of the record (the deletion flag is byte 0)
    int length = 0;
    int decimals = 0;
    unsigned char flags = 0;

    bool isMemo() const { return type == 'M' || type == 'G' || type == 'P'; }
    // A memo pointer held as a 4-byte binary block number (Visual FoxPro)
    // rather than as 10 ASCII digits.
    bool isBinaryMemoPointer() const { return isMemo() && length == 4; }
};

// The state shared by every cursor (DATA4) open on one .dbf: the file, its
// header and fields, the record count, the memo file and the observers that
// keep indexes in step. Cursors hold their own position and record buffer;
// all writes go through here, so every cursor's buffered view of a record is
// refreshed when it is written.
//
// Guarantees: the record count in the header is written after the record
// and the end-of-file mark, so a failed append leaves the old table; under
// a held write marker (a table no other program writes, indexes kept in
// step) the count waits for the flush or close, and an open after a writer
// stopped takes back the whole records it appended past the count; no read
// goes past the file; a damaged header or field list is refused at open.
class XbTable
{
  public:
    ~XbTable();
    XbTable(const XbTable&) = delete;
    XbTable& operator=(const XbTable&) = delete;

    // Opens the .dbf at `path` (its memo file beside it when the table has
    // memo fields). Returns null with `error` set to an engine code and
    // `detail` to a message saying what was wrong and where; `fromTableState`
    // set when the refusal comes from the state a stopped run left the
    // table in rather than from its files (see
    // XbContext::errorFromTableState).
    static std::unique_ptr<XbTable> open(XbContext& context, const QString& path, int& error, QString& detail,
                                         bool& fromTableState);

    // A new field for create().
    struct FieldSpec {
        QByteArray name;
        char type = 'C';
        int length = 0;
        int decimals = 0;
    };
    // Creates a table (and its .fpt when a field is a memo); `replace` lets
    // it overwrite existing files. FoxPro 2.x header (0xF5 with memo, 0x03
    // without) unless a field needs Visual FoxPro (I, B, Y, T): then 0x30.
    static std::unique_ptr<XbTable> create(XbContext& context, const QString& path,
                                           const std::vector<FieldSpec>& fields, bool replace, int& error,
                                           QString& detail);

    XbContext& context() const { return m_context; }
    const QString& path() const { return m_file.path(); }
    bool isWritable() const { return m_file.isWritable(); }
    // Opened under access mode 0: other programs may write too, so appends
    // and record writes take the file's record locks.
    bool isShared() const { return m_shared; }
    // Shared, and another open has the table now: index files, which each
    // open holds in memory, must not be written (see CdxTableIndexes).
    bool sharedNow() const { return m_shared && m_file.openedElsewhere(); }
    // Reads come from the context's cache (the table is held exclusively).
    bool isCached() const { return m_file.isCached(); }

    unsigned char version() const { return m_version; }
    unsigned char tableFlags() const { return m_tableFlags; }
    // Lets an index layer mark the structural .cdx in the header (byte 28).
    int setTableFlags(unsigned char flags);
    int headerLength() const { return m_headerLength; }
    int recordLength() const { return m_recordLength; }
    long recordCount() const { return m_recordCount; }

    int fieldCount() const { return int(m_fields.size()); }
    const XbFieldInfo& field(int index) const { return m_fields[size_t(index)]; }
    // 0-based index of a field by name without regard to case; -1 when none.
    int fieldIndex(const QByteArray& name) const;

    bool hasMemoFields() const { return m_hasMemoFields; }
    XbMemoFile* memoFile() const { return m_memo.get(); }

    // The memo block a record image names in a memo field; 0 for none, -1 when
    // the field holds something that is no block number.
    static qint64 memoBlock(const XbFieldInfo& field, const char* record);

    // While a cursor writes or appends a record, the memo texts it is about
    // to store for that record image: index keys over memo fields must see
    // the record as it will be, before the texts reach the memo file.
    void setPendingMemos(const char* record, const std::map<int, QByteArray>* memos)
    {
        m_pendingRecord = record;
        m_pendingMemos = memos;
    }
    // The memo text of field `fieldIndex` for a record image: the pending
    // text during a write of that image, else what its block names. 0 or an
    // engine code.
    int memoForRecord(const char* record, int fieldIndex, QByteArray& out);

    // A record of blanks (binary fields zeroed), deletion flag ' '.
    const QByteArray& blankRecord() const { return m_blankRecord; }

    // Reads up to `maxRecords` records from `firstRecNo` into `out`; returns
    // how many were read, or a negative engine code. `pastCache`: bytes the
    // page cache does not hold are read from the file alone and the cache
    // stays as it was (reads spread over a table larger than the cache).
    long readRecords(long firstRecNo, long maxRecords, char* out, bool pastCache = false);
    // A record's bytes as the page cache holds them, or null (see
    // XbFile::cachedAt: valid until the next read or write through the
    // cache). For hints only: a caller that needs the record reads it.
    const char* cachedRecord(long recNo);
    // A hint that the record is read soon (see XbFile::prefetch).
    void prefetchRecord(long recNo);

    // Writes a changed record: observers' beforeWrite and persistWrite, then
    // `storeMemos` (the memo contents the record's pointers already name),
    // then the file, then every cursor's buffered copy. 0 or an engine code
    // (set on the context). On failure the table, memo and index files are
    // as they were (the detail says otherwise only when putting one back
    // failed too).
    // `knownOld`, when given, is the record as on file now (a cursor's
    // buffered copy), sparing a read. A shared table reads the record again
    // under its lock whatever is given, and then writes only the fields
    // (and deletion flag) in which `newRecord` differs from `knownOld`:
    // another program's change to other fields since is kept.
    int writeRecord(long recNo, const char* newRecord, const std::function<int()>& storeMemos = {},
                    const char* knownOld = nullptr);
    // Appends a record in the same steps; `recNo` receives its number.
    // With gathered appends on, a record is only kept in memory (see
    // setGatherAppends): a failure to write it shows at a later call.
    int appendRecord(const char* newRecord, long& recNo, const std::function<int()>& storeMemos = {});

    // Gathered appends: for a table no other program shares, with no index
    // kept in step and no memo file (a work table filled and then read
    // back), appended records are kept in memory and written together once
    // they fill a large block, before any other write, and on flush or
    // close, where the header's count is written once for all of them.
    // Reads see them meanwhile. A failed write of a block leaves the table
    // as it was before the block and reports every record of it as not
    // appended (e4append). Turning it off writes what is kept. 0 or an
    // engine code.
    int setGatherAppends(bool on);
    bool gathersAppends() const { return m_gatherAppends; }

    // Header date and count written, observers flushed, file flushed.
    int flush();

    // Cursors register themselves; the table patches their buffers on writes.
    void addCursor(XbCursor* cursor);
    void removeCursor(XbCursor* cursor);
    const std::vector<XbCursor*>& cursors() const { return m_cursors; }

    // Observers called on every write, in the order added. An owned one lives
    // until the table closes or it is detached.
    XbTableObserver* attachObserver(std::unique_ptr<XbTableObserver> observer);
    void addObserver(XbTableObserver* observer);
    // Removes it (destroying it when owned).
    void removeObserver(XbTableObserver* observer);
    const std::vector<XbTableObserver*>& observers() const { return m_observers; }

    // Called by the context when its last cursor closes: observers told and
    // dropped, files closed.
    int close();

    // The write marker (see XbDbfLayout.h). At open a marker that no live
    // writer holds means a run stopped mid-write: recoveryPending() is then
    // set and recoveryFiles() names the index files to rebuild before
    // anything reads them, every one in the table's own folder (some may
    // be missing); recoveryNamedElsewhere() says the marker also named
    // another folder's files, which this open cannot repair. The marker
    // stays (held by this open) until recoveryDone().
    bool recoveryPending() const { return m_recoveryPending; }
    const QStringList& recoveryFiles() const { return m_recoveryFiles; }
    bool recoveryNamedElsewhere() const { return m_recoveryNamedElsewhere; }
    void recoveryDone();
    // Puts the marker in place (naming every file the observers write)
    // before index pages are written; record writes and appends call it
    // themselves. 0 or an engine code.
    int markWriting();
    // An index of the table holds entries for records past its count, with
    // no marker to say so (a copy of the folder taken while a run wrote):
    // puts the marker in place naming `indexFile`, to be rebuilt before
    // anything reads it (recoveryPending() is set). 0 or an engine code.
    int markIndexAheadOfRecords(const QString& indexFile, QString& detail);

  private:
    explicit XbTable(XbContext& context);
    int parseHeader(const QByteArray& head, qint64 fileSize, QString& detail);
    int openMemo(const QString& dbfPath, QString& detail);
    int writeHeaderCount();
    // Whether an append leaves the header's count to the flush or close:
    // a table no other program writes, whose write marker is held (a run
    // stopped before the count is written is recovered at the next open,
    // see recoverAppendedRecords).
    bool countWaits() const;
    // At an open that found a stale marker: takes in the whole records a
    // stopped writer appended past the count. 0 or an engine code.
    int recoverAppendedRecords(QString& detail);
    // At an open that found no marker: whole records past the count (a copy
    // of the folder taken while a run appended, the copier having listed
    // the folder before the marker was made) mean a table left mid-write.
    // A writable open takes them in under a marker of its own and rebuilds
    // the production index as after a stale marker; a read-only open is
    // refused naming the table and why. 0 or an engine code.
    int recoverUncountedRecords(QString& detail);
    // The whole records on file after the count, up to the first that does
    // not start with a deletion flag (the file's optional end-of-file mark
    // and a record cut short after them are no records).
    long wholeRecordsPastCount();
    // Whether an append now is gathered rather than written.
    bool gathering() const
    {
        return m_gatherAppends && !m_shared && m_observers.empty() && !m_memo && m_file.isWritable();
    }
    // Writes the gathered records and the end-of-file mark after the last
    // one. 0 or an engine code (the records are then gone, the table as it
    // was before them).
    int writeGathered();
    // Today's date as the header stores it (year - 1900, month, day).
    const unsigned char* headerDate();
    // Shared files: the record count another program may have raised.
    int rereadRecordCount();
    int observerRefused(int rc);
    // Every observer's "before" call through `before`, then their
    // persistWrite; `prepared` counts the observers to undo on failure.
    int prepareObservers(const std::function<int(XbTableObserver*)>& before, size_t& prepared);
    // Undoes memo stores and the first `prepared` observers; returns the
    // engine code of the failure, its detail extended when a file could
    // not be put back.
    int abandonWrite(int rc, size_t prepared, bool memoStarted);
    void finishWrite(bool memoStarted);
    void useCacheWhenExclusive();
    void buildBlankRecord();
    int fail(int code, const QString& detail);
    // Finds a marker left by a stopped run; an engine code when the table
    // cannot be opened because of it (see XbContext::errorFromTableState).
    int checkMarker(QString& detail);

    XbContext& m_context;
    XbFile m_file;
    std::unique_ptr<XbMemoFile> m_memo;
    std::vector<XbFieldInfo> m_fields;
    std::vector<XbCursor*> m_cursors;
    std::vector<XbTableObserver*> m_observers;
    std::vector<std::unique_ptr<XbTableObserver>> m_ownedObservers;
    QByteArray m_blankRecord;
    const char* m_pendingRecord = nullptr;
    const std::map<int, QByteArray>* m_pendingMemos = nullptr;
    unsigned char m_version = 0;
    unsigned char m_tableFlags = 0;
    int m_headerLength = 0;
    int m_recordLength = 0;
    long m_recordCount = 0;
    // The file's size when it is known to end with the end-of-file mark just
    // after the last record (set by our appends to a table no other program
    // writes); -1 when unknown.
    qint64 m_knownEnd = -1;
    unsigned char m_headerDate[3] = {0, 0, 0};
    qint64 m_dateTakenAt = 0;
    qint64 m_dateValidUntil = 0;
    bool m_hasMemoFields = false;
    bool m_dateWritten = false;
    bool m_shared = false;
    bool m_closed = false;
    // Gathered appends: the records after the last one on file, in order.
    bool m_gatherAppends = false;
    QByteArray m_gathered;
    std::unique_ptr<XbWriteMarker> m_marker;
    QStringList m_recoveryFiles;
    bool m_recoveryNamedElsewhere = false;
    bool m_recoveryPending = false;
};
