// The .dbf table file; the byte layout is described in XbDbfLayout.h.
#include "platform/xbase/XbTable.h"

#include "platform/xbase/XbContext.h"
#include "platform/xbase/XbCursor.h"
#include "platform/xbase/XbDbfLayout.h"
#include "platform/xbase/XbError.h"
#include "platform/xbase/XbMemoFile.h"
#include "platform/xbase/XbPageCache.h"
#include "platform/xbase/XbWriteMarker.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QTime>
#include <QtEndian>
#include <algorithm>
#include <cctype>
#include <cstring>

using namespace XbDbfLayout;

namespace
{

// Gathered appends are written once they fill this many bytes.
constexpr qsizetype kGatherBytes = qsizetype(1) << 20;

// Only openMemo() asks this. For these two versions a table may open without a .fpt beside it; for
// any other version with memo fields the memo file must open, or open() refuses the table.
bool isDbaseMemoVersion(unsigned char version)
{
    return version == kVersionDbase3Memo || version == kVersionDbase4Memo;
}

// Fields stored as binary numbers, blank as zero bytes.
bool isBinaryField(const XbFieldInfo& field)
{
    switch (field.type) {
    case 'I':
    case 'B':
    case 'Y':
    case 'T':
        return true;
    case 'M':
    case 'G':
    case 'P':
        // A memo pointer 4 bytes wide is a binary block number, so its blank is zero bytes. The
        // wider form holds digits and is blanked with spaces; memoBlock() reads both blanks as
        // block 0.
        return field.length == 4;
    case 'D':
    case 'N':
    case 'F':
        return false;
    default:
        // Type '0' is blanked with zero bytes too. Whatever is not named here counts as text, so
        // buildBlankRecord() leaves it as spaces.
        return field.type == '0';
    }
}

// A path with any suffix is taken as it stands: orders.dat stays orders.dat, while orders becomes
// orders.dbf. open() and create() both go through here, so one argument names the same file to
// both.
QString withDbfSuffix(const QString& path)
{
    if (QFileInfo(path).suffix().isEmpty())
        return path + QStringLiteral(".dbf");
    return path;
}

// Only the last suffix is replaced, so a.b.dbf leads to a.b.fpt. The new suffix follows the case
// of the table's own: ORDERS.DBF looks for ORDERS.FPT.
QString memoPathFor(const QString& dbfPath)
{
    const QFileInfo info(dbfPath);
    const QString base = info.path() + QLatin1Char('/') + info.completeBaseName();
    const bool upper = info.suffix() == info.suffix().toUpper() && !info.suffix().isEmpty();
    return XbFile::resolveCase(base + (upper ? QStringLiteral(".FPT") : QStringLiteral(".fpt")));
}

// An exclusive record lock held for one write of a shared file.
class RangeLock
{
  public:
    // With `wanted` false the object neither locks nor fails, so callers build it on every write
    // and pass m_shared. With it true, failed() must be checked before anything is written.
    RangeLock(XbFile& file, qint64 offset, qint64 length, bool wanted)
        : m_file(file), m_offset(offset), m_length(length)
    {
        m_held = wanted && file.lockRange(offset, length);
        m_failed = wanted && !m_held;
    }
    // Unlocking here covers each way out of a write. The value of a return statement is worked out
    // before locals are destroyed, so an abandonWrite() in that statement still runs under the
    // lock.
    ~RangeLock()
    {
        if (m_held)
            m_file.unlockRange(m_offset, m_length);
    }
    RangeLock(const RangeLock&) = delete;
    RangeLock& operator=(const RangeLock&) = delete;
    bool failed() const { return m_failed; }

  private:
    XbFile& m_file;
    qint64 m_offset;
    qint64 m_length;
    bool m_held = false;
    bool m_failed = false;
};

// A file held by another program gets its own code; every other failure, a missing file included,
// becomes e4open. The detail text open() builds tells those apart.
int openError(XbFile::Result result)
{
    switch (result) {
    case XbFile::Held:
        return XbError::e4access;
    default:
        return XbError::e4open;
    }
}

} // namespace

// Looks for a marker left by a stopped writer and fills in the index files it names. A stale one
// on a writable table is no error: it sets m_recoveryPending and open() goes on to repair the
// count. On a read-only table no repair can be written, so that case leaves the switch for the
// error below.
int XbTable::checkMarker(QString& detail)
{
    m_marker = std::make_unique<XbWriteMarker>(m_file.path());
    switch (m_marker->find(m_file.isWritable(), m_recoveryFiles, m_recoveryNamedElsewhere)) {
    case XbWriteMarker::Found::None:
        return 0;
    case XbWriteMarker::Found::Stale:
        m_recoveryPending = true;
        return 0;
    case XbWriteMarker::Found::StaleReadOnly:
        break;
    }
    detail = QStringLiteral("%1 was left mid-write by a program that stopped: its indexes may not match its "
                            "records. Open it for writing to rebuild them.")
                 .arg(m_file.path());
    return XbError::e4index;
}

// The header count may lag behind the records only while a held marker would tell the next open to
// look for them. Without observers markWriting() puts down no marker, and on a shared table other
// programs need the count at once, so in both cases each append writes it.
bool XbTable::countWaits() const
{
    return !m_shared && !m_observers.empty() && m_marker && m_marker->isHeld();
}

int XbTable::recoverAppendedRecords(QString& detail)
{
    // Appends under the write marker write the record count only at the
    // flush or close: a writer stopped before it leaves whole records (each
    // written with the end-of-file mark after it) past the count. They are
    // taken back when the file ends exactly so, every one of them starting
    // with a deletion flag, and the count is written at once, before the
    // indexes are rebuilt from the records and the marker goes.
    if (!m_file.isWritable())
        return 0;
    const qint64 size = m_file.size();
    const qint64 data = size - 1 - m_headerLength;
    // The file must be the header, whole records and one closing byte. With a header of 296 bytes,
    // records of 100 and a size of 1097, data is 800 and onFile 8; if the header counts 5, records
    // 6 to 8 are examined. Anything that does not divide evenly keeps the header's count, without
    // an error.
    if (data < 0 || data % m_recordLength != 0)
        return 0;
    const qint64 onFile = data / m_recordLength;
    // Equal or fewer records mean there is nothing to take back. The upper bound is what the
    // 32-bit count in the header can hold.
    if (onFile <= m_recordCount || onFile > qint64(0xFFFFFFFFLL))
        return 0;
    char last = 0;
    if (!m_file.readExact(size - 1, &last, 1) || static_cast<unsigned char>(last) != kEndOfFile)
        return 0;
    for (qint64 recNo = m_recordCount + 1; recNo <= onFile; ++recNo) {
        char flag = 0;
        if (!m_file.readExact(m_headerLength + (recNo - 1) * m_recordLength, &flag, 1) ||
            (flag != ' ' && flag != '*'))
            return 0;
    }
    const long before = m_recordCount;
    // writeHeaderCount() writes m_recordCount, so the member is raised first and put back if the
    // write fails.
    m_recordCount = long(onFile);
    if (writeHeaderCount() != 0) {
        m_recordCount = before;
        detail = QStringLiteral("%1: writing the record count of the records a stopped run appended")
                     .arg(m_file.path());
        return XbError::e4write;
    }
    return 0;
}

// Counts the unbroken run of plausible records after the counted ones. Unlike
// recoverAppendedRecords() it needs no end-of-file mark and no exact fit; it stops at the first
// record that does not start with a deletion flag.
long XbTable::wholeRecordsPastCount()
{
    // The division drops a partial record and the end-of-file mark. With a header of 296, records
    // of 100 and 5 counted, a tidy file of 797 bytes gives 501 / 100 = 5, so nothing is past the
    // count; one of 1050 bytes gives 7 and leaves two records to look at.
    const qint64 whole = (m_file.size() - m_headerLength) / m_recordLength;
    if (whole <= m_recordCount)
        return 0;
    const long most = long(std::min<qint64>(whole, qint64(0xFFFFFFFFLL)) - m_recordCount);
    long n = 0;
    for (; n < most; ++n) {
        char flag = 0;
        if (!m_file.readExact(m_headerLength + qint64(m_recordCount + n) * m_recordLength, &flag, 1) ||
            (flag != kRecordValid && flag != kRecordDeleted))
            break;
    }
    return n;
}

// The counterpart of recoverAppendedRecords() for a table without a stale marker. It raises the
// count over whole records found past it and, where a production index exists, leaves the table in
// the same pending state as a stale marker would.
int XbTable::recoverUncountedRecords(QString& detail)
{
    // A table others may write (access mode 0) can hold a record whose
    // writer has yet to raise the count; a marker that exists is a live
    // writer's (a stale one was found before).
    if (m_context.accessMode == 0 || QFileInfo::exists(m_marker->path()))
        return 0;
    const long past = wholeRecordsPastCount();
    if (past == 0)
        return 0;
    // Neither the count nor the indexes can be put right on a read-only file, so the table is
    // refused. open() recognises e4index from here and sets fromTableState.
    if (!m_file.isWritable()) {
        detail = QStringLiteral("%1 holds whole records past the %2 its header counts (%3 of them), as a "
                                "copy taken while a program wrote it does: its indexes may not match its "
                                "records. Open it for writing to repair it.")
                     .arg(m_file.path())
                     .arg(m_recordCount)
                     .arg(past);
        return XbError::e4index;
    }
    const QFileInfo info(m_file.path());
    const QString production =
        XbFile::resolveCase(info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".cdx"));
    QStringList files;
    if (QFileInfo::exists(production))
        files << QFileInfo(production).absoluteFilePath();
    // The marker first: a repair stopped in turn is taken up again.
    QString why;
    // With no index file there is nothing to rebuild: no marker is made, and raising the count is
    // the whole repair.
    if (!files.isEmpty() && !m_marker->ensure(files, why)) {
        detail = QStringLiteral("%1: %2").arg(m_file.path(), why);
        return XbError::e4write;
    }
    const long before = m_recordCount;
    m_recordCount = before + past;
    if (writeHeaderCount() != 0) {
        m_recordCount = before;
        detail = QStringLiteral("%1: writing the record count of the records a copy holds past its count")
                     .arg(m_file.path());
        return XbError::e4write;
    }
    // The same state checkMarker() leaves after a stale marker: while m_recoveryPending is set,
    // close() keeps the marker on disk, so a run that ends before recoveryDone() is followed by
    // another repair.
    m_recoveryFiles = files;
    m_recoveryPending = !files.isEmpty();
    return 0;
}

// Lets a caller declare one index file out of step with the records, so that it counts as awaiting
// a rebuild. The marker is put on disk before the members change; if that fails, the list and the
// pending flag stay as they were.
int XbTable::markIndexAheadOfRecords(const QString& indexFile, QString& detail)
{
    if (!m_marker)
        m_marker = std::make_unique<XbWriteMarker>(m_file.path());
    // The absolute path gives one spelling per file, which the duplicate check on m_recoveryFiles
    // below relies on.
    const QString file = QFileInfo(indexFile).absoluteFilePath();
    QString why;
    if (!m_marker->ensure({file}, why)) {
        detail = QStringLiteral("%1: %2").arg(m_file.path(), why);
        return XbError::e4write;
    }
    if (!m_recoveryFiles.contains(file))
        m_recoveryFiles << file;
    m_recoveryPending = true;
    return 0;
}

// Puts the marker on disk, naming the index files a rebuild would need. It must succeed before the
// first byte of an index, memo or record is written; writeRecord(), appendRecord() and
// writeGathered() call it ahead of their writes. A table without observers has no index to fall
// out of step and needs no marker.
int XbTable::markWriting()
{
    if (m_observers.empty())
        return 0;
    if (!m_marker)
        m_marker = std::make_unique<XbWriteMarker>(m_file.path());
    // Asked at every record write: one observer's list is taken as it is
    // (shared, not copied).
    QStringList files;
    if (m_observers.size() == 1)
        files = m_observers.front()->recoveryFiles();
    else
        for (XbTableObserver* observer : m_observers)
            files += observer->recoveryFiles();
    QString why;
    if (!m_marker->ensure(files, why))
        return fail(XbError::e4write, QStringLiteral("%1: %2").arg(path(), why));
    return 0;
}

// To be called only when the indexes have been rebuilt: once the marker is cleared, nothing on
// disk tells the next open that a repair was due. It also lets close() clear later markers again.
void XbTable::recoveryDone()
{
    m_recoveryPending = false;
    m_recoveryFiles.clear();
    m_recoveryNamedElsewhere = false;
    if (m_marker)
        m_marker->clear();
}

XbTable::XbTable(XbContext& context) : m_context(context) {}

// The result of close() is lost here. A caller that must know whether the last flush worked calls
// close() first; the second call then returns at once.
XbTable::~XbTable()
{
    close();
}

// Returns the block number a memo field points at, 0 for a blank field and -1 for text that is no
// number. The binary form is read as it stands and cannot give -1.
qint64 XbTable::memoBlock(const XbFieldInfo& field, const char* record)
{
    const char* p = record + field.offset;
    if (field.isBinaryMemoPointer())
        return qFromLittleEndian<quint32>(p);
    // Blanks may stand before or after the digits, not between them: "       123" and "123       "
    // both give 123, "12 3      " gives -1. A field of blanks alone runs through the loop without
    // a digit and gives 0.
    qint64 value = 0;
    bool digits = false;
    for (int i = 0; i < field.length; ++i) {
        const char c = p[i];
        if (c == ' ' || c == '\0') {
            if (digits)
                return -1;
            continue;
        }
        if (c < '0' || c > '9' || value > 0xFFFFFFFFLL)
            return -1;
        value = value * 10 + (c - '0');
        digits = true;
        // Blanks after digits are tolerated only at the end.
        if (i + 1 < field.length && (p[i + 1] == ' ' || p[i + 1] == '\0')) {
            for (int j = i + 1; j < field.length; ++j) {
                if (p[j] != ' ' && p[j] != '\0')
                    return -1;
            }
            return value;
        }
    }
    return value;
}

// Gives a field's content for any record buffer, not only one on file. A field that is not a memo
// comes back as its raw bytes in the record, blanks included; a blank memo gives an empty `out`
// and success.
int XbTable::memoForRecord(const char* record, int fieldIndex, QByteArray& out)
{
    out.clear();
    if (fieldIndex < 0 || fieldIndex >= fieldCount())
        return m_context.setError(XbError::e4parm);
    // While a record is being written its new memo texts may not be in the memo file yet, so they
    // are taken from m_pendingMemos. The record is recognised by its address, not its content: a
    // copy of the same bytes would be looked up in the memo file instead.
    if (record == m_pendingRecord && m_pendingMemos) {
        if (auto it = m_pendingMemos->find(fieldIndex); it != m_pendingMemos->end()) {
            out = it->second;
            return 0;
        }
    }
    const XbFieldInfo& info = field(fieldIndex);
    if (!info.isMemo()) {
        out = QByteArray(record + info.offset, info.length);
        return 0;
    }
    const qint64 block = memoBlock(info, record);
    if (block < 0)
        return fail(XbError::e4memoCorrupt, QStringLiteral("%1: field %2 holds no memo block number")
                                                .arg(path(), QString::fromLatin1(info.name)));
    // This comes before the check for a memo file, so a table opened without one still reads
    // records whose memos are blank; only a real block number then fails with e4memo.
    if (block == 0)
        return 0;
    if (!m_memo)
        return fail(XbError::e4memo, QStringLiteral("%1: memo file missing").arg(path()));
    QString detail;
    if (const int rc = m_memo->read(quint32(block), out, detail); rc != 0)
        return fail(rc, detail);
    return 0;
}

int XbTable::fail(int code, const QString& detail)
{
    return m_context.setError(code, detail);
}

// Checks the table step by step and returns null with `error` and `detail` set at the first step
// that fails. `fromTableState` is true when the refusal comes from what an earlier run or a copy
// left behind, a stale marker or uncounted records, rather than from a file that cannot be opened
// or read.
std::unique_ptr<XbTable> XbTable::open(XbContext& context, const QString& path, int& error, QString& detail,
                                       bool& fromTableState)
{
    fromTableState = false;
    std::unique_ptr<XbTable> table(new XbTable(context));
    const QString dbfPath = withDbfSuffix(path);
    const XbFile::Result result = table->m_file.open(dbfPath, XbFile::Access::ReadWrite, context.accessMode);
    if (result != XbFile::Ok) {
        error = openError(result);
        detail = result == XbFile::Missing ? QStringLiteral("%1 not found").arg(dbfPath)
                 : result == XbFile::Held  ? QStringLiteral("%1 is in use by another program").arg(dbfPath)
                                           : QStringLiteral("%1 cannot be opened").arg(dbfPath);
        return nullptr;
    }
    // Nothing is written back unless a write changes the table: a table
    // refused below must be left exactly as it is.
    table->m_dateWritten = true;
    const qint64 fileSize = table->m_file.size();
    // The fixed part is read first because the length of the whole header stands in it; the buffer
    // is then grown and the header read again in full.
    QByteArray head(kHeaderSize, '\0');
    if (fileSize < kHeaderSize || !table->m_file.readExact(0, head.data(), kHeaderSize)) {
        error = XbError::e4data;
        detail = QStringLiteral("%1: header is short (%2 bytes)").arg(dbfPath).arg(fileSize);
        return nullptr;
    }
    const int headerLength = qFromLittleEndian<quint16>(head.constData() + kHeaderLengthOffset);
    // The smallest header accepted is the fixed part and the one byte that ends the field list.
    if (headerLength < kHeaderSize + 1 || headerLength > fileSize) {
        error = XbError::e4data;
        detail = QStringLiteral("%1: header length %2 does not fit the file of %3 bytes")
                     .arg(dbfPath)
                     .arg(headerLength)
                     .arg(fileSize);
        return nullptr;
    }
    head.resize(headerLength);
    if (!table->m_file.readExact(0, head.data(), headerLength)) {
        error = XbError::e4read;
        detail = QStringLiteral("%1: reading the header").arg(dbfPath);
        return nullptr;
    }
    // Another program sharing the file may have appended since the size was
    // taken: the count just read is checked against the size now.
    error = table->parseHeader(head, std::max(fileSize, table->m_file.size()), detail);
    if (error == 0 && table->m_hasMemoFields)
        error = table->openMemo(table->m_file.path(), detail);
    if (error != 0) {
        if (detail.isEmpty())
            detail = dbfPath;
        return nullptr;
    }
    error = table->checkMarker(detail);
    if (error != 0) {
        fromTableState = true;
        return nullptr;
    }
    // The two repairs exclude each other. A stale marker vouches that this engine was appending,
    // so the strict layout of recoverAppendedRecords() applies; without a marker the looser search
    // for uncounted records is made.
    if (table->m_recoveryPending) {
        error = table->recoverAppendedRecords(detail);
        if (error != 0)
            return nullptr;
    } else {
        error = table->recoverUncountedRecords(detail);
        if (error != 0) {
            fromTableState = error == XbError::e4index;
            return nullptr;
        }
    }
    // The header on file is current: only a write makes it stale.
    table->m_dateWritten = true;
    table->m_shared = context.accessMode == 0;
    // Reads m_shared, so it has to come after that is set. The repairs above have by then done
    // their reads and writes without the cache.
    table->useCacheWhenExclusive();
    table->buildBlankRecord();
    return table;
}

// Fills in the table's layout from the complete header, which is why m_headerLength is simply the
// size of `head`. Each check must pass before the next relies on it; a table that fails one is
// refused with the text in `detail`.
int XbTable::parseHeader(const QByteArray& head, qint64 fileSize, QString& detail)
{
    const QString& name = m_file.path();
    const auto* bytes = reinterpret_cast<const unsigned char*>(head.constData());
    m_version = bytes[kVersionOffset];
    m_tableFlags = bytes[kTableFlagsOffset];
    m_headerLength = head.size();
    m_recordLength = qFromLittleEndian<quint16>(bytes + kRecordLengthOffset);
    const quint32 count = qFromLittleEndian<quint32>(bytes + kRecordCountOffset);

    // Byte 0 of a record is its deletion flag, so the first field starts at 1.
    int offset = 1;
    int pos = kHeaderSize;
    bool terminated = false;
    while (pos < m_headerLength) {
        // The list ends at its mark and not at the end of the header, since a header may carry
        // further bytes after the mark, as create() writes for a table with kVersionVfp.
        if (bytes[pos] == kFieldTerminator) {
            terminated = true;
            break;
        }
        if (pos + kFieldDescriptorSize > m_headerLength) {
            detail =
                QStringLiteral("%1: field descriptor at offset %2 runs past the header").arg(name).arg(pos);
            return XbError::e4data;
        }
        const unsigned char* d = bytes + pos;
        XbFieldInfo field;
        int nameLength = 0;
        while (nameLength < kFieldNameSize && d[nameLength] != 0)
            ++nameLength;
        field.name = QByteArray(reinterpret_cast<const char*>(d), std::min(nameLength, kFieldNameMax));
        field.type = char(std::toupper(d[kFieldTypeOffset]));
        field.length = d[kFieldLengthOffset];
        field.decimals = d[kFieldDecimalsOffset];
        field.flags = d[kFieldFlagsOffset];
        if (field.name.trimmed().isEmpty() || field.length == 0) {
            detail =
                QStringLiteral("%1: field %2 has no name or no length").arg(name).arg(m_fields.size() + 1);
            return XbError::e4data;
        }
        const int binaryWidth = field.type == 'I'                                               ? 4
                                : (field.type == 'B' || field.type == 'Y' || field.type == 'T') ? 8
                                                                                                : 0;
        if (binaryWidth != 0 && field.length != binaryWidth) {
            detail = QStringLiteral("%1: field %2 of type %3 is %4 bytes wide; the type needs %5")
                         .arg(name, QString::fromLatin1(field.name), QChar(field.type))
                         .arg(field.length)
                         .arg(binaryWidth);
            return XbError::e4data;
        }
        // Offsets are summed from the widths; the displacement stored in the descriptor is not
        // used. A field of 10 bytes followed by one of 5 gets offsets 1 and 11, and the sum ends
        // at 16, the shortest record that holds them.
        field.offset = offset;
        offset += field.length;
        if (field.isMemo())
            m_hasMemoFields = true;
        m_fields.push_back(field);
        if (int(m_fields.size()) > kMaxFields) {
            detail = QStringLiteral("%1: more than %2 fields").arg(name).arg(kMaxFields);
            return XbError::e4data;
        }
        pos += kFieldDescriptorSize;
    }
    if (!terminated) {
        detail = QStringLiteral("%1: field list has no end mark within the header").arg(name);
        return XbError::e4data;
    }
    if (m_fields.empty()) {
        detail = QStringLiteral("%1: table has no fields").arg(name);
        return XbError::e4data;
    }
    // A record may be longer than its fields need, never shorter, or reading the last field would
    // run into the next record.
    if (offset > m_recordLength) {
        detail = QStringLiteral("%1: fields need %2 bytes, records have %3")
                     .arg(name)
                     .arg(offset)
                     .arg(m_recordLength);
        return XbError::e4recordLen;
    }
    // At least one field of one byte has been read, so the test above has already ruled out a
    // record length of 0 and the division below is defined. With a header of 296, records of 100
    // and a file of 797 bytes there is room for 5 records, and a count of 6 is refused.
    const qint64 dataBytes = fileSize - m_headerLength;
    if (qint64(count) > dataBytes / m_recordLength) {
        detail = QStringLiteral("%1: record count %2 is beyond the file size (room for %3)")
                     .arg(name)
                     .arg(count)
                     .arg(dataBytes / m_recordLength);
        return XbError::e4len;
    }
    m_recordCount = long(count);
    return 0;
}

// When the missing file is accepted m_memo stays null, and the code that uses it has to allow for
// that: memoForRecord() then reports e4memo for a field with a block number.
int XbTable::openMemo(const QString& dbfPath, QString& detail)
{
    const QString memoPath = memoPathFor(dbfPath);
    if (!QFileInfo::exists(memoPath) && isDbaseMemoVersion(m_version))
        return 0; // dBASE keeps memos in a .dbt; its tables read without them
    int error = 0;
    m_memo = XbMemoFile::open(memoPath, m_context.accessMode, error, detail);
    return error;
}

void XbTable::useCacheWhenExclusive()
{
    // Held with other writers denied, the files change only through this
    // table, so reads may come from the context's cache.
    if (m_shared)
        return;
    m_file.setCache(&m_context.pageCache());
    if (m_memo)
        m_memo->setCache(&m_context.pageCache());
}

// Byte 0 stays a space, so a blank record is not marked deleted. Bytes past the last field are
// spaces as well.
void XbTable::buildBlankRecord()
{
    m_blankRecord = QByteArray(m_recordLength, ' ');
    for (const XbFieldInfo& field : m_fields) {
        if (isBinaryField(field))
            memset(m_blankRecord.data() + field.offset, 0, size_t(field.length));
    }
}

// All field definitions are checked before a file is touched, so a refused definition leaves the
// disk unchanged. The memo file is made before the table.
std::unique_ptr<XbTable> XbTable::create(XbContext& context, const QString& path,
                                         const std::vector<FieldSpec>& defs, bool replace, int& error,
                                         QString& detail)
{
    const QString dbfPath = withDbfSuffix(path);
    error = XbError::e4create;
    if (defs.empty() || int(defs.size()) > kMaxFields) {
        detail = QStringLiteral("%1: a table needs 1 to %2 fields").arg(dbfPath).arg(kMaxFields);
        return nullptr;
    }
    bool visual = false;
    bool memo = false;
    // A separate pass, because one I, B, Y or T field anywhere makes memo pointers 4 bytes wide
    // instead of 10. A memo field standing before that field must already be laid out with the
    // right width.
    for (const FieldSpec& def : defs) {
        const char type = char(std::toupper(def.type));
        visual = visual || type == 'I' || type == 'B' || type == 'Y' || type == 'T';
        memo = memo || type == 'M' || type == 'G' || type == 'P';
    }
    std::vector<XbFieldInfo> fields;
    int offset = 1;
    for (const FieldSpec& def : defs) {
        XbFieldInfo field;
        field.name = def.name.trimmed().toUpper();
        field.type = char(std::toupper(def.type));
        field.length = def.length;
        field.decimals = def.decimals;
        bool nameOk = !field.name.isEmpty() && field.name.size() <= kFieldNameMax &&
                      !(field.name[0] >= '0' && field.name[0] <= '9');
        for (char c : field.name)
            nameOk = nameOk && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
        // Names are compared after trimming and raising to upper case, so " Name" and "NAME" count
        // as a repeat.
        for (const XbFieldInfo& other : fields)
            nameOk = nameOk && other.name != field.name;
        if (!nameOk) {
            error = XbError::e4fieldName;
            detail = QStringLiteral("%1: field name \"%2\" is not valid or repeated")
                         .arg(dbfPath, QString::fromLatin1(def.name));
            return nullptr;
        }
        switch (field.type) {
        case 'C':
            break;
        case 'N':
        case 'F':
            // Decimals need room for the point and one digit before it: width 5 allows up to 3
            // decimals and refuses 4. A width of 0 marks the refusal, which the range check after
            // the switch turns into the error.
            if (field.length < 1 || field.length > 20 || field.decimals < 0 ||
                (field.decimals > 0 && field.decimals > field.length - 2))
                field.length = 0;
            break;
        case 'L':
            field.length = 1, field.decimals = 0;
            break;
        case 'D':
            field.length = 8, field.decimals = 0;
            break;
        case 'M':
        case 'G':
        case 'P':
            // The width depends on the first pass above; memoBlock() later reads the wide form as
            // digits and the narrow one as a binary number.
            field.length = visual ? 4 : 10, field.decimals = 0;
            break;
        case 'I':
            field.length = 4, field.decimals = 0;
            break;
        case 'B':
            field.length = 8;
            break;
        case 'Y':
        case 'T':
            field.length = 8, field.decimals = 0;
            break;
        default:
            error = XbError::e4fieldType;
            detail = QStringLiteral("%1: field %2 has unknown type %3")
                         .arg(dbfPath, QString::fromLatin1(field.name), QChar(def.type));
            return nullptr;
        }
        if (field.length < 1 || field.length > 254) {
            error = XbError::e4fieldType;
            detail = QStringLiteral("%1: field %2 has a width or decimals its type does not allow")
                         .arg(dbfPath, QString::fromLatin1(field.name));
            return nullptr;
        }
        field.offset = offset;
        offset += field.length;
        fields.push_back(field);
    }
    if (offset > kMaxRecordLength) {
        error = XbError::e4recordLen;
        detail = QStringLiteral("%1: record length %2 is too long").arg(dbfPath).arg(offset);
        return nullptr;
    }

    std::unique_ptr<XbTable> table(new XbTable(context));
    table->m_version = visual ? kVersionVfp : memo ? kVersionFoxPro2Memo : kVersionDbase3;
    table->m_tableFlags = (visual && memo) ? kFlagMemo : 0;
    table->m_fields = fields;
    table->m_hasMemoFields = memo;
    table->m_recordLength = offset;
    // The fixed part, one descriptor per field, the end mark and, for the Visual FoxPro version,
    // the backlink area. With the format's 32-byte header and descriptors, three fields without a
    // backlink give 32 + 96 + 1 = 129.
    table->m_headerLength =
        kHeaderSize + kFieldDescriptorSize * int(fields.size()) + 1 + (visual ? kVfpBacklinkSize : 0);

    // One byte more than the header, for the end-of-file mark that follows at once in an empty
    // table. The zero fill also settles the bytes not set below, such as the rest of each name.
    QByteArray head(table->m_headerLength + 1, '\0');
    auto* h = reinterpret_cast<unsigned char*>(head.data());
    h[kVersionOffset] = table->m_version;
    memcpy(h + kUpdateDateOffset, table->headerDate(), 3);
    qToLittleEndian<quint32>(0, h + kRecordCountOffset);
    qToLittleEndian<quint16>(quint16(table->m_headerLength), h + kHeaderLengthOffset);
    qToLittleEndian<quint16>(quint16(table->m_recordLength), h + kRecordLengthOffset);
    h[kTableFlagsOffset] = table->m_tableFlags;
    h[kCodePageOffset] = context.codePage == 3 ? kCodePageWindows1252 : 0;
    int pos = kHeaderSize;
    for (const XbFieldInfo& field : fields) {
        memcpy(h + pos, field.name.constData(), size_t(field.name.size()));
        h[pos + kFieldTypeOffset] = static_cast<unsigned char>(field.type);
        qToLittleEndian<quint32>(quint32(field.offset), h + pos + kFieldDisplacementOffset);
        h[pos + kFieldLengthOffset] = static_cast<unsigned char>(field.length);
        h[pos + kFieldDecimalsOffset] = static_cast<unsigned char>(field.decimals);
        pos += kFieldDescriptorSize;
    }
    h[pos] = kFieldTerminator;
    h[table->m_headerLength] = kEndOfFile;

    if (memo) {
        const int size = context.memSizeMemo;
        // Sizes from 1 to 32 count units of 512 bytes and larger ones are bytes: 8 gives 4096, 64
        // gives 64, and zero or less gives 512. The call below caps the result at 65535.
        const int blockSize = size <= 0 ? 512 : size <= 32 ? size * 512 : size;
        const QString memoPath = memoPathFor(dbfPath);
        table->m_memo = XbMemoFile::create(memoPath, std::min(blockSize, 65535), replace, context.accessMode,
                                           error, detail);
        if (!table->m_memo)
            return nullptr;
    }
    const XbFile::Result result = table->m_file.create(dbfPath, replace, context.accessMode);
    if (result != XbFile::Ok) {
        error = result == XbFile::Held ? XbError::e4access : XbError::e4create;
        detail = result == XbFile::Refused ? QStringLiteral("%1 exists already").arg(dbfPath)
                                           : QStringLiteral("%1 cannot be created").arg(dbfPath);
        return nullptr;
    }
    if (!table->m_file.writeAt(0, head.constData(), head.size())) {
        error = XbError::e4write;
        detail = QStringLiteral("%1: writing the header").arg(dbfPath);
        return nullptr;
    }
    // The header just written is current, so closing a new table without any record writes nothing
    // more to it.
    table->m_dateWritten = true;
    table->m_shared = context.accessMode == 0;
    table->useCacheWhenExclusive();
    table->buildBlankRecord();
    // `error` has held e4create since the top of the function and must be cleared for the caller.
    error = 0;
    return table;
}

// Ignores case and surrounding blanks and gives the first match, or -1 when no field has the name.
int XbTable::fieldIndex(const QByteArray& name) const
{
    const QByteArray wanted = name.trimmed();
    for (size_t i = 0; i < m_fields.size(); ++i) {
        if (m_fields[i].name.compare(wanted, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

int XbTable::setTableFlags(unsigned char flags)
{
    const unsigned char byte = flags;
    if (!m_file.writeAt(kTableFlagsOffset, reinterpret_cast<const char*>(&byte), 1))
        return fail(XbError::e4write, QStringLiteral("%1: writing the table flags").arg(path()));
    // The member changes only after the byte is on file, so the two agree when the write fails.
    m_tableFlags = flags;
    return 0;
}

// Copies up to `maxRecords` consecutive records into `out` and returns how many. The number is cut
// at the end of the table, a start outside it gives 0, and a failed read gives the result of
// fail(). `pastCache` keeps a large one-off read from filling the page cache.
long XbTable::readRecords(long firstRecNo, long maxRecords, char* out, bool pastCache)
{
    if (firstRecNo < 1 || firstRecNo > m_recordCount || maxRecords < 1)
        return 0;
    long n = std::min(maxRecords, m_recordCount - firstRecNo + 1);
    if (!m_gathered.isEmpty()) {
        // Gathered records come from memory, those before them from the file.
        const long onFile = m_recordCount - long(m_gathered.size() / m_recordLength);
        // With 110 records of which the last 10 are gathered, onFile is 100. Asking for 6 from 98
        // gives fromMemory = min(6, 103 - 100) = 3: records 101 to 103 go to the fourth place of
        // `out` onwards, and 98 to 100 are left for the file. A range wholly on file gives 0 or
        // less.
        const long fromMemory = std::min(n, firstRecNo + n - 1 - onFile);
        if (fromMemory > 0) {
            const long first = std::max(firstRecNo, onFile + 1);
            memcpy(out + qsizetype(n - fromMemory) * m_recordLength,
                   m_gathered.constData() + qsizetype(first - onFile - 1) * m_recordLength,
                   size_t(fromMemory) * size_t(m_recordLength));
            if (fromMemory == n)
                return n;
            // The remaining range ends at the last record on file, so this second call finds
            // nothing in memory and goes straight to the file. Its error, if any, is handed on in
            // place of the count.
            const long read = readRecords(firstRecNo, n - fromMemory, out, pastCache);
            return read == n - fromMemory ? n : read;
        }
    }
    const qint64 offset = m_headerLength + qint64(firstRecNo - 1) * m_recordLength;
    const qint64 bytes = qint64(n) * m_recordLength;
    // A record or a few in a table the page cache cannot hold: a jump to
    // them (a seek, a record read ahead alone) would read their chunk or a
    // group of chunks and push out others for bytes seldom read again.
    const bool jump = pastCache || (bytes < XbPageCache::kChunkBytes && m_file.isCached() &&
                                    m_headerLength + qint64(m_recordCount) * m_recordLength >
                                        m_context.pageCache().budget());
    // Fewer bytes than asked for is an error and not a shorter result, since the range was already
    // cut to the record count.
    if ((jump ? m_file.readAtUncached(offset, out, bytes) : m_file.readAt(offset, out, bytes)) != bytes)
        return fail(
            XbError::e4read,
            QStringLiteral("%1: record %2 cannot be read (file cut short?)").arg(path()).arg(firstRecNo));
    return n;
}

// Gives a record's bytes without a read, or null. Gathered records are excluded because their
// place in the file has not been written yet; a caller that gets null falls back on readRecords().
const char* XbTable::cachedRecord(long recNo)
{
    if (recNo < 1 || recNo > m_recordCount - long(m_gathered.size() / m_recordLength))
        return nullptr;
    return m_file.cachedAt(m_headerLength + qint64(recNo - 1) * m_recordLength, m_recordLength);
}

// Only a hint, so a record number out of range is ignored. Gathered records are left out as in
// cachedRecord().
void XbTable::prefetchRecord(long recNo)
{
    if (recNo >= 1 && recNo <= m_recordCount - long(m_gathered.size() / m_recordLength))
        m_file.prefetch(m_headerLength + qint64(recNo - 1) * m_recordLength, m_recordLength);
}

// An observer may refuse with a bare code. The context then gets that code with an empty text,
// while an error the observer has set itself is kept with its detail.
int XbTable::observerRefused(int rc)
{
    return m_context.errorCode() != 0 ? rc : fail(rc, QString());
}

// Every observer is asked before one of them persists, so a refusal such as an index page that
// cannot be read comes while none has been told to write.
int XbTable::prepareObservers(const std::function<int(XbTableObserver*)>& before, size_t& prepared)
{
    prepared = 0;
    for (XbTableObserver* observer : m_observers) {
        if (const int rc = before(observer); rc != 0)
            return observerRefused(rc);
        // Counts the observers whose `before` call succeeded. The one that refuses is not counted,
        // so abandonWrite() does not undo it and it has to leave itself unchanged. When
        // persistWrite() fails later, the count covers them all and all are undone.
        ++prepared;
    }
    for (XbTableObserver* observer : m_observers) {
        if (const int rc = observer->persistWrite(*this); rc != 0)
            return observerRefused(rc);
    }
    return 0;
}

// Takes back a write that failed after its observers were asked: the memo file first, then the
// first `prepared` observers, last one first. It returns the code of the first failure, for the
// caller to pass on.
int XbTable::abandonWrite(int rc, size_t prepared, bool memoStarted)
{
    // The first failure is what the caller hears about, unless putting a file
    // back failed too: then that file is out of step and the text says so.
    const int code = m_context.errorCode() != 0 ? m_context.errorCode() : rc;
    // Saved now because the loop below clears the context's error before each undo.
    const QString detail = m_context.errorDetail();
    QString lost;
    if (memoStarted && m_memo) {
        QString memoDetail;
        if (m_memo->undoChange(memoDetail) != 0)
            lost = memoDetail;
    }
    for (size_t i = prepared; i-- > 0;) {
        // Cleared so that an error found after undoWrite() belongs to this observer's undo and not
        // to the failure that led here.
        m_context.setError(0);
        if (m_observers[i]->undoWrite(*this) != 0 && m_context.errorCode() != 0)
            lost += (lost.isEmpty() ? QString() : QStringLiteral("; ")) + m_context.errorDetail();
    }
    if (lost.isEmpty())
        m_context.setError(code, detail);
    else
        m_context.setError(code, detail + QStringLiteral("; ") + lost);
    return code;
}

// The other end of a write: once prepareObservers() has run, a write ends either here or in
// abandonWrite(). Call it only when the record is on file, as it closes the change the memo file
// and the observers could still undo.
void XbTable::finishWrite(bool memoStarted)
{
    if (memoStarted && m_memo)
        m_memo->endChange();
    for (XbTableObserver* observer : m_observers)
        observer->endWrite(*this);
}

// Replaces one record together with its index entries and memos. `knownOld` is the record as the
// caller last read it: on an exclusive table it saves reading the old bytes, on a shared one it
// shows whether another program changed the record since.
int XbTable::writeRecord(long recNo, const char* newRecord, const std::function<int()>& storeMemos,
                         const char* knownOld)
{
    if (!m_file.isWritable())
        return fail(XbError::e4write, QStringLiteral("%1 is open read-only").arg(path()));
    if (recNo < 1 || recNo > m_recordCount)
        return fail(XbError::e4write, QStringLiteral("%1: record %2 does not exist").arg(path()).arg(recNo));
    // The record may itself still be gathered, and this function writes in place in the file, so
    // the gathered block has to be there first.
    if (const int rc = writeGathered(); rc != 0)
        return rc;
    if (recNo > m_recordCount)
        return fail(XbError::e4write, QStringLiteral("%1: record %2 does not exist").arg(path()).arg(recNo));
    const qint64 offset = m_headerLength + qint64(recNo - 1) * m_recordLength;
    // Taken before the old record is read, so that for programs honouring the lock, reading,
    // merging and writing are one step.
    const RangeLock lock(m_file, offset, m_recordLength, m_shared);
    if (lock.failed())
        return fail(XbError::e4write,
                    QStringLiteral("%1: record %2 cannot be locked").arg(path()).arg(recNo));
    QByteArray old;
    QByteArray merged;
    if (knownOld && !m_shared) {
        // No copy is made: `knownOld` must stay valid and unchanged until this function returns,
        // as the observers read it and a failed write is put back from it.
        old = QByteArray::fromRawData(knownOld, m_recordLength);
    } else {
        old.resize(m_recordLength);
        if (!m_file.readExact(offset, old.data(), m_recordLength))
            return fail(XbError::e4read,
                        QStringLiteral("%1: record %2 cannot be read").arg(path()).arg(recNo));
        if (knownOld && memcmp(knownOld, old.constData(), size_t(m_recordLength)) != 0) {
            // Another program changed the record since it was read: the
            // change applies to the record as it is now.
            merged = old;
            // Only what the caller changed is laid over the current record, the deletion flag here
            // and then field by field. If we changed the first field and another program the
            // second, both changes survive; where both changed the same field, ours stands.
            if (newRecord[0] != knownOld[0])
                merged[0] = newRecord[0];
            for (const XbFieldInfo& f : m_fields)
                if (memcmp(newRecord + f.offset, knownOld + f.offset, size_t(f.length)) != 0)
                    memcpy(merged.data() + f.offset, newRecord + f.offset, size_t(f.length));
            // memoForRecord() knows the record being written by its address, so the pending memos
            // have to follow it to the merged buffer.
            if (m_pendingRecord == newRecord)
                m_pendingRecord = merged.constData();
            newRecord = merged.constData();
        }
    }
    if (const int rc = markWriting(); rc != 0)
        return rc;
    // Indexes first (every page they touch is read and checked before any
    // byte reaches a disk), then their pages, the memos and the record; a
    // failure at any step puts back what the steps before it wrote.
    size_t prepared = 0;
    if (const int rc = prepareObservers(
            [&](XbTableObserver* o) { return o->beforeWrite(*this, recNo, old.constData(), newRecord); },
            prepared);
        rc != 0)
        return abandonWrite(rc, prepared, false);
    // A record may be written without memos, or on a table that opened without a memo file. Only a
    // change begun here is later ended or undone.
    const bool memoStarted = storeMemos && m_memo;
    if (memoStarted)
        m_memo->beginChange();
    if (storeMemos) {
        if (const int rc = storeMemos(); rc != 0)
            return abandonWrite(rc, prepared, memoStarted);
    }
    if (!m_file.writeAt(offset, newRecord, m_recordLength)) {
        fail(XbError::e4write, QStringLiteral("%1: writing record %2; the record, its memos and indexes are "
                                              "as they were")
                                   .arg(path())
                                   .arg(recNo));
        // A write refused partway may have changed part of the record;
        // records read ahead are not trusted after it.
        for (XbCursor* cursor : m_cursors)
            cursor->dropReadAhead();
        // The whole old record goes back, since there is no telling how much of the new one
        // arrived. If that fails too, the text set here replaces the one that promised an
        // unchanged record.
        if (!m_file.writeAt(offset, old.constData(), m_recordLength))
            fail(XbError::e4write,
                 QStringLiteral("%1: writing record %2 failed and the record could not be put back")
                     .arg(path())
                     .arg(recNo));
        return abandonWrite(XbError::e4write, prepared, memoStarted);
    }
    finishWrite(memoStarted);
    // The header carries the date of the last change, so the next flush() has to write it although
    // the count is the same.
    m_dateWritten = false;
    // Told only after success, and with the bytes that are really on file, which may be the merged
    // ones, so that records read ahead match the file.
    for (XbCursor* cursor : m_cursors)
        cursor->recordWritten(recNo, newRecord);
    return 0;
}

// Adds one record and gives its number in `recNo`. While appends are gathered it only joins a
// block in memory, with no observer or marker involved; otherwise it goes through the same steps
// as writeRecord(), with the end of the file to put back instead of an old record.
int XbTable::appendRecord(const char* newRecord, long& recNo, const std::function<int()>& storeMemos)
{
    if (!m_file.isWritable())
        return fail(XbError::e4write, QStringLiteral("%1 is open read-only").arg(path()));
    if (gathering()) {
        if (storeMemos) {
            if (const int rc = storeMemos(); rc != 0)
                return rc;
        }
        recNo = m_recordCount + 1;
        m_gathered.append(newRecord, m_recordLength);
        ++m_recordCount;
        m_dateWritten = false;
        // With records of 100 bytes the 10486th fills the block (1048600 of 1048576 bytes) and is
        // written with those before it. A failure then concerns the whole block and not just this
        // record.
        return m_gathered.size() >= kGatherBytes ? writeGathered() : 0;
    }
    // Records gathered earlier have lower numbers, so they must be on file before this one is
    // placed after them.
    if (const int rc = writeGathered(); rc != 0)
        return rc;
    // Programs sharing the file append one at a time, each after the last
    // record any of them wrote.
    const RangeLock lock(m_file, kRecordCountOffset, 4, m_shared);
    if (lock.failed())
        return fail(XbError::e4append, QStringLiteral("%1: the record count cannot be locked").arg(path()));
    if (m_shared) {
        // Read under the lock: another program may have appended since, and the next number has to
        // follow its last record. An exclusive table already knows its count.
        if (const int rc = rereadRecordCount(); rc != 0)
            return rc;
    }
    if (const int rc = markWriting(); rc != 0)
        return rc;
    recNo = m_recordCount + 1;
    size_t prepared = 0;
    if (const int rc = prepareObservers(
            [&](XbTableObserver* o) { return o->beforeAppend(*this, recNo, newRecord); }, prepared);
        rc != 0)
        return abandonWrite(rc, prepared, false);
    const bool memoStarted = storeMemos && m_memo;
    if (memoStarted)
        m_memo->beginChange();
    if (storeMemos) {
        if (const int rc = storeMemos(); rc != 0)
            return abandonWrite(rc, prepared, memoStarted);
    }
    QByteArray data(m_recordLength + 1, Qt::Uninitialized);
    memcpy(data.data(), newRecord, size_t(m_recordLength));
    // The mark goes out in the same write as the record, over the old mark, so the file ends
    // properly even while the header count waits.
    data[m_recordLength] = char(kEndOfFile);
    const qint64 offset = m_headerLength + qint64(recNo - 1) * m_recordLength;
    // What the record overwrites, to put back on failure: after an append
    // of ours to a table no other program writes, the file is known to end
    // with the end-of-file mark just after the last record.
    const bool endKnown = !m_shared && m_knownEnd == offset + 1;
    const qint64 oldSize = endKnown ? m_knownEnd : m_file.size();
    // Usually one byte, the old mark. It is none when the file stops at the last record, and at
    // most as many bytes as the write covers when something longer follows.
    QByteArray oldTail(qsizetype(std::clamp<qint64>(oldSize - offset, 0, data.size())), Qt::Uninitialized);
    if (endKnown) {
        oldTail[0] = char(kEndOfFile);
    } else if (!m_file.readExact(offset, oldTail.data(), oldTail.size())) {
        fail(XbError::e4read, QStringLiteral("%1: reading the end of the table").arg(path()));
        return abandonWrite(XbError::e4read, prepared, memoStarted);
    }
    // Forgotten before the write, so a write that fails partway cannot leave a wrong end for the
    // next append to trust.
    m_knownEnd = -1;
    bool written = m_file.writeAt(offset, data.constData(), data.size());
    if (written) {
        ++m_recordCount;
        // Under the write marker (see countWaits) the count waits for the
        // flush or the close.
        if (countWaits()) {
            // Marks the header as stale, which is what makes flush() or close() write the count
            // left out here.
            m_dateWritten = false;
        } else {
            written = writeHeaderCount() == 0;
            if (!written)
                --m_recordCount;
        }
    }
    // Known only if the write reached the old end. A longer file keeps other bytes after the mark,
    // and the next append has to look at it again.
    if (written && !m_shared && oldSize <= offset + data.size())
        m_knownEnd = offset + data.size();
    if (!written) {
        // The old end of the table comes back: its end-of-file mark and size.
        const bool restored = m_file.writeAt(offset, oldTail.constData(), oldTail.size()) &&
                              (m_file.size() <= oldSize || m_file.truncate(oldSize));
        fail(XbError::e4append,
             restored
                 ? QStringLiteral("%1: appending record %2 failed; the table, its memos and indexes are as "
                                  "they were")
                       .arg(path())
                       .arg(recNo)
                 : QStringLiteral("%1: appending record %2 failed and the end of the table could not be put "
                                  "back")
                       .arg(path())
                       .arg(recNo));
        return abandonWrite(XbError::e4append, prepared, memoStarted);
    }
    finishWrite(memoStarted);
    int result = 0;
    // The record is on file by now and stays there: an error from afterAppend() is reported but
    // undoes nothing. Each observer is still called, and the first error is the one returned.
    for (XbTableObserver* observer : m_observers) {
        const int rc = observer->afterAppend(*this, recNo, newRecord);
        if (rc != 0 && result == 0)
            result = observerRefused(rc);
    }
    return result;
}

// Switching off writes what is waiting, so the result can be an append error. The switch itself
// takes effect either way.
int XbTable::setGatherAppends(bool on)
{
    m_gatherAppends = on;
    return on ? 0 : writeGathered();
}

// Writes the gathered records as one block with a single end mark. The header count is not written
// here: appendRecord() has marked it stale, and flush() brings it up to date.
int XbTable::writeGathered()
{
    if (m_gathered.isEmpty())
        return 0;
    // An index made while records were gathered holds them already.
    if (const int rc = markWriting(); rc != 0)
        return rc;
    const long count = long(m_gathered.size() / m_recordLength);
    // The count already includes the gathered records, so the first is found backwards: 110
    // records with 10 gathered start at 101.
    const long first = m_recordCount - count + 1;
    const qint64 offset = m_headerLength + qint64(first - 1) * m_recordLength;
    // What the records overwrite, to put back on failure (see appendRecord).
    const bool endKnown = m_knownEnd == offset + 1;
    const qint64 oldSize = endKnown ? m_knownEnd : m_file.size();
    // The mark joins the buffer after `count` was worked out from its size, so it cannot be taken
    // for part of a record.
    m_gathered.append(char(kEndOfFile));
    QByteArray oldTail(qsizetype(std::clamp<qint64>(oldSize - offset, 0, m_gathered.size())),
                       Qt::Uninitialized);
    bool written = true;
    if (endKnown)
        oldTail[0] = char(kEndOfFile);
    else
        written = m_file.readExact(offset, oldTail.data(), oldTail.size());
    m_knownEnd = -1;
    const qint64 end = offset + m_gathered.size();
    written = written && m_file.writeAt(offset, m_gathered.constData(), m_gathered.size());
    // Emptied keeping its room for the next block.
    m_gathered.resize(0);
    if (written) {
        if (oldSize <= end)
            m_knownEnd = end;
        return 0;
    }
    // Back to the last record before the block. These records had numbers and had been reported as
    // appended, so this error is where the caller learns that they are gone.
    m_recordCount = first - 1;
    // Records read ahead may hold some of those lost.
    for (XbCursor* cursor : m_cursors)
        cursor->dropReadAhead();
    const bool restored = m_file.writeAt(offset, oldTail.constData(), oldTail.size()) &&
                          (m_file.size() <= oldSize || m_file.truncate(oldSize));
    return fail(XbError::e4append,
                restored
                    ? QStringLiteral("%1: appending records %2 to %3 failed; the table is as it was before "
                                     "them")
                          .arg(path())
                          .arg(first)
                          .arg(first + count - 1)
                    : QStringLiteral("%1: appending records %2 to %3 failed and the end of the table could "
                                     "not be put back")
                          .arg(path())
                          .arg(first)
                          .arg(first + count - 1));
}

// Picks up records other programs appended. The count only goes up, and only if the file has room
// for it; any other value is passed over without an error. Both callers hold the lock on the count
// when they come here.
int XbTable::rereadRecordCount()
{
    char bytes[4];
    if (!m_file.readExact(kRecordCountOffset, bytes, 4))
        return fail(XbError::e4read, QStringLiteral("%1: reading the record count").arg(path()));
    const qint64 count = qFromLittleEndian<quint32>(bytes);
    if (count > m_recordCount && m_headerLength + count * m_recordLength <= m_file.size())
        m_recordCount = long(count);
    return 0;
}

// Date and count lie next to each other in the header, 3 bytes and 4, so one write of 7 bytes
// renews both. The rest of the buffer is never filled or written.
int XbTable::writeHeaderCount()
{
    unsigned char head[kHeaderSize - kUpdateDateOffset];
    memcpy(head, headerDate(), 3);
    qToLittleEndian<quint32>(quint32(m_recordCount), head + 3);
    if (!m_file.writeAt(kUpdateDateOffset, reinterpret_cast<const char*>(head), 7))
        return fail(XbError::e4write, QStringLiteral("%1: writing the header").arg(path()));
    m_dateWritten = true;
    return 0;
}

const unsigned char* XbTable::headerDate()
{
    // Taking the local date looks up the time zone (a file check each
    // time): it is taken again only once the local day it gave has ended,
    // or when the clock went back.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (now < m_dateTakenAt || now >= m_dateValidUntil) {
        const QDate today = QDate::currentDate();
        // The format keeps the year in one byte, as years since 1900: 2024 is stored as 124. The
        // clamp holds it within 1900 to 2155.
        m_headerDate[0] = static_cast<unsigned char>(std::clamp(today.year() - 1900, 0, 255));
        m_headerDate[1] = static_cast<unsigned char>(today.month());
        m_headerDate[2] = static_cast<unsigned char>(today.day());
        m_dateTakenAt = now;
        const qint64 midnight = QDateTime(today.addDays(1), QTime(0, 0)).toMSecsSinceEpoch();
        // A zone change mid-run is seen within the hour at the latest.
        m_dateValidUntil = std::min(midnight, now + 3600 * 1000);
    }
    return m_headerDate;
}

// Brings everything to the files in order: gathered records, header count, observers, memo file,
// table. A failed step does not stop the ones after it, and the first error is returned, with one
// from the gathered records ahead of the rest.
int XbTable::flush()
{
    // Gathered records first: the count written after them is the count
    // on file, whether they could be written or not.
    const int gathered = writeGathered();
    int result = 0;
    if (m_file.isWritable() && !m_dateWritten) {
        // A program sharing the file may have appended: its count stays.
        const RangeLock lock(m_file, kRecordCountOffset, 4, m_shared);
        // On a shared table the count is read again under the lock before it is written, or a
        // record another program appended meanwhile would drop out of the count.
        result = lock.failed() ? fail(XbError::e4write,
                                      QStringLiteral("%1: the record count cannot be locked").arg(path()))
                 : m_shared    ? rereadRecordCount()
                               : 0;
        if (result == 0)
            result = writeHeaderCount();
    }
    for (XbTableObserver* observer : m_observers) {
        const int rc = observer->flush(*this);
        if (rc != 0 && result == 0)
            result = m_context.errorCode() != 0 ? rc : fail(rc, QString());
    }
    if (m_memo && m_memo->isWritable())
        m_memo->flush();
    if (m_file.isWritable())
        m_file.flush();
    return gathered != 0 ? gathered : result;
}

void XbTable::addCursor(XbCursor* cursor)
{
    m_cursors.push_back(cursor);
}

void XbTable::removeCursor(XbCursor* cursor)
{
    // Observers are told while the cursor still exists and is still listed, so they can let go of
    // anything they keep for it.
    for (XbTableObserver* observer : m_observers)
        observer->cursorClosing(*this, *cursor);
    m_cursors.erase(std::remove(m_cursors.begin(), m_cursors.end(), cursor), m_cursors.end());
}

// Takes ownership: the observer lives until removeObserver() or close(). The returned pointer is
// for calls only and must not be deleted.
XbTableObserver* XbTable::attachObserver(std::unique_ptr<XbTableObserver> observer)
{
    XbTableObserver* raw = observer.get();
    m_ownedObservers.push_back(std::move(observer));
    m_observers.push_back(raw);
    return raw;
}

// The table does not own this one: it must stay alive until it is removed or the table has closed.
// Observers are called in the order they were added, whichever way they came.
void XbTable::addObserver(XbTableObserver* observer)
{
    m_observers.push_back(observer);
}

void XbTable::removeObserver(XbTableObserver* observer)
{
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
    // An owned observer is destroyed here, after it has left the list that is called; the pointer
    // must not be used afterwards.
    m_ownedObservers.erase(std::remove_if(m_ownedObservers.begin(), m_ownedObservers.end(),
                                          [observer](const auto& owned) { return owned.get() == observer; }),
                           m_ownedObservers.end());
}

int XbTable::close()
{
    if (m_closed)
        return 0;
    // Set before anything else, so a close() coming back from an observer, or later from the
    // destructor, does nothing.
    m_closed = true;
    int result = 0;
    if (m_file.isOpen()) {
        result = flush();
        // A copy, since an observer may remove itself in tableClosing(), which would change the
        // list being walked.
        const std::vector<XbTableObserver*> observers = m_observers;
        for (XbTableObserver* observer : observers)
            observer->tableClosing(*this);
    }
    // The plain pointers go before the owned observers are destroyed, so the list never holds a
    // dead one.
    m_observers.clear();
    m_ownedObservers.clear();
    m_memo.reset();
    // Everything written is on file and in step: the marker goes, unless
    // the flush failed or a repair is unfinished (the next open repairs).
    if (m_marker) {
        if (result == 0 && !m_recoveryPending)
            m_marker->clear();
        m_marker.reset();
    }
    m_file.close();
    return result;
}
