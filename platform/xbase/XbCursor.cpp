#include "platform/xbase/XbCursor.h"

#include "platform/xbase/XbContext.h"
#include "platform/xbase/XbError.h"
#include "platform/xbase/XbField.h"
#include "platform/xbase/XbMemoFile.h"
#include "platform/xbase/XbPageCache.h"
#include "platform/xbase/XbReadAhead.h"
#include "platform/xbase/XbRecordOrder.h"
#include "platform/xbase/XbTable.h"

#include <QFileInfo>
#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace
{

void setMemoPointer(const XbFieldInfo& field, char* record, quint32 block)
{
    char* p = record + field.offset;
    if (field.isBinaryMemoPointer()) {
        qToLittleEndian<quint32>(block, p);
        return;
    }
    memset(p, ' ', size_t(field.length));
    if (block == 0)
        return;
    const QByteArray digits = QByteArray::number(block);
    const int n = std::min<int>(int(digits.size()), field.length);
    memcpy(p + field.length - n, digits.constData() + digits.size() - n, size_t(n));
}

} // namespace

// Holds the memo file's allocation lock for one record write of a shared
// table with memos to store.
class XbCursor::MemoLock
{
  public:
    explicit MemoLock(XbCursor& cursor)
    {
        XbTable& table = cursor.m_table;
        m_memo = table.memoFile();
        const bool pending = std::any_of(cursor.m_memos.begin(), cursor.m_memos.end(),
                                         [](const auto& entry) { return entry.second.pending; });
        if (!m_memo || !table.isShared() || !pending) {
            m_memo = nullptr;
            return;
        }
        if (!m_memo->lockAllocation()) {
            m_memo = nullptr;
            m_error = cursor.m_context.setError(
                XbError::e4write, QStringLiteral("memo file of %1 cannot be locked").arg(table.path()));
        }
    }
    ~MemoLock()
    {
        if (m_memo)
            m_memo->unlockAllocation();
    }
    MemoLock(const MemoLock&) = delete;
    MemoLock& operator=(const MemoLock&) = delete;
    bool failed() const { return m_error != 0; }
    int error() const { return m_error; }

  private:
    XbMemoFile* m_memo = nullptr;
    int m_error = 0;
};

XbCursor::XbCursor(XbContext& context, XbTable& table) : m_context(context), m_table(table)
{
    m_alias = QFileInfo(table.path()).completeBaseName().toLocal8Bit();
    for (int i = 0; i < table.fieldCount(); ++i)
        m_fields.push_back(std::make_unique<XbField>(*this, i));
    m_edit = table.blankRecord();
    m_record = m_edit.constData();
    // Any field may be read as a memo (f4memoPtr on a character field).
    m_memoFieldCount = table.fieldCount();
    m_memos.reserve(size_t(m_memoFieldCount));
    m_table.addCursor(this);
}

XbCursor::Memos::iterator XbCursor::findMemo(int fieldIndex)
{
    return std::find_if(m_memos.begin(), m_memos.end(),
                        [fieldIndex](const auto& entry) { return entry.first == fieldIndex; });
}

XbCursor::Memo& XbCursor::memoSlot(int fieldIndex)
{
    auto it = findMemo(fieldIndex);
    if (it != m_memos.end())
        return it->second;
    return m_memos.emplace_back(fieldIndex, Memo{}).second;
}

XbCursor::~XbCursor()
{
    m_table.removeCursor(this);
}

XbField* XbCursor::field(int index) const
{
    if (index < 0 || index >= int(m_fields.size()))
        return nullptr;
    return m_fields[size_t(index)].get();
}

XbField* XbCursor::field(const QByteArray& name) const
{
    return field(m_table.fieldIndex(name));
}

bool XbCursor::inBlock(long recNo) const
{
    return recNo >= m_blockFirst && recNo < m_blockFirst + m_blockCount;
}

bool XbCursor::onBlock() const
{
    return inBlock(m_recNo) &&
           m_record == m_block.constData() + qsizetype(m_recNo - m_blockFirst) * m_table.recordLength();
}

long XbCursor::onwardFrom(long recNo) const
{
    // Records a walk in file order may pass over (rows of other keys
    // between two of its own) and still read on from the block, or from
    // the record of a jump.
    const long length = long(m_table.recordLength());
    const long end = m_blockFirst + m_blockCount;
    if (m_blockCount > 0 && recNo >= end && recNo - end < std::max<long>(1, kPassBytes / length))
        return end;
    if (m_jumpRecNo > 0 && recNo > m_jumpRecNo &&
        recNo - m_jumpRecNo <= std::max<long>(1, kJumpBytes / length))
        return m_jumpRecNo + 1;
    return 0;
}

int XbCursor::loadRecord(long recNo)
{
    const qsizetype length = m_table.recordLength();
    if (inBlock(recNo)) {
        m_record = m_block.constData() + qsizetype(recNo - m_blockFirst) * length;
        return 0;
    }
    if (m_jumpRecNo > 0 && recNo == m_jumpRecNo) {
        m_record = m_jump.constData();
        return 0;
    }
    // A walk in record order reads big blocks ahead (or behind, walking
    // backwards); a jump elsewhere (a seek, a walk in tag order) reads only
    // the record, since the next jump lands somewhere else. Reading on from
    // the block of a jump (a seek, then the records after it) doubles the
    // block each time up to the full size.
    const long onward = onwardFrom(recNo);
    const bool fromJump = onward > 0 && onward == m_jumpRecNo + 1;
    const bool backFromJump = m_jumpRecNo > 0 && recNo == m_jumpRecNo - 1;
    const bool backward = (m_blockCount > 0 && recNo == m_blockFirst - 1) || backFromJump;
    if (onward == 0 && !backward && m_blockCount > 0 && !m_table.isShared()) {
        // A jump away from the block (a look-up between two steps of a walk
        // in file order, a row of the walk's order stored far off) reads the
        // record alone beside the block, so that the walk finds its block
        // when it comes back. Writes patch both, as long as the table is
        // held without other writers.
        if (m_jump.size() < length)
            m_jump.resize(length);
        m_jumpRecNo = 0;
        const long n = m_table.readRecords(recNo, 1, m_jump.data());
        if (n <= 0)
            return n < 0 ? int(n)
                         : m_context.setError(
                               XbError::e4read,
                               QStringLiteral("%1: record %2 cannot be read").arg(m_table.path()).arg(recNo));
        m_jumpRecNo = recNo;
        m_record = m_jump.constData();
        return 0;
    }
    const long held = fromJump || backFromJump ? 1 : m_blockCount;
    const long onwardBytes = std::min(kBlockBytes, std::max(kJumpBytes, long(2 * held * length)));
    const long bytes = m_blockCount == 0 && !fromJump ? kBlockBytes
                       : onward > 0 || backward       ? onwardBytes
                                                      : 1;
    const long perBlock = std::max<long>(1, long(bytes / length));
    long first = onward > 0 ? onward : recNo;
    // Reading on past the block from a record inside it (a row a little
    // ahead, the walk then coming back), the new block starts at the
    // record the cursor leaves, so that the rows between stay.
    if (onward > 0 && !fromJump && inBlock(m_recNo) && m_recNo < recNo && recNo - m_recNo < perBlock)
        first = m_recNo;
    if (backward)
        first = std::max<long>(1, recNo - perBlock + 1);
    const long count = std::max<long>(perBlock, recNo - first + 1);
    if (m_block.size() < qsizetype(count) * length)
        m_block.resize(qsizetype(count) * length);
    m_blockCount = 0;
    const long n = m_table.readRecords(first, count, m_block.data());
    if (n <= recNo - first)
        return n < 0 ? int(n)
                     : m_context.setError(
                           XbError::e4read,
                           QStringLiteral("%1: record %2 cannot be read").arg(m_table.path()).arg(recNo));
    m_blockFirst = first;
    m_blockCount = n;
    m_record = m_block.constData() + qsizetype(recNo - m_blockFirst) * length;
    return 0;
}

bool XbCursor::readAheadPays() const
{
    // Another program's writes would not reach the store; a table the page
    // cache holds well is read as fast without it.
    if (m_table.isShared() || m_table.recordLength() <= 0)
        return false;
    const qint64 least = XbReadAhead::limits().minTableBytes >= 0 ? XbReadAhead::limits().minTableBytes
                                                                  : m_context.pageCache().budget() / 2;
    return qint64(m_table.recordCount()) * m_table.recordLength() >= least;
}

int XbCursor::stepTo(long recNo, int direction, XbRecordOrder& order, bool skipping)
{
    if (m_recNo != m_walkRecNo || direction != m_walkDirection || m_eof) {
        // A new walk (the cursor went elsewhere or turned round).
        m_walkSteps = 0;
        m_skipRun = 0;
        m_walkDirection = direction;
        if (m_ahead && m_ahead->size() > 0)
            m_ahead->clear();
    }
    m_walkRecNo = recNo;
    m_skipRun = skipping ? m_skipRun + 1 : 0;
    if (++m_walkSteps < XbReadAhead::limits().minSteps || !readAheadPays()) {
        // Seeks land anywhere: only skips look ahead.
        if (skipping && m_table.isCached())
            prefetchAhead(recNo, direction, order);
        return position(recNo);
    }
    if (!m_ahead)
        m_ahead = std::make_unique<XbReadAhead>(m_table);
    const char* record = m_ahead->find(recNo);
    if (!record && m_ahead->wantsFill()) {
        const long window = m_ahead->nextWindow();
        std::vector<long> recNos;
        if (window > 0 && order.lookAhead(recNo, direction, window, recNos)) {
            m_ahead->fill(recNos);
            record = m_ahead->find(recNo);
        }
    }
    if (record) {
        // The record becomes the cursor's block, so that its writes patch it
        // and know what is on file, as for any record read.
        const qsizetype length = m_table.recordLength();
        if (m_block.size() < length)
            m_block.resize(length);
        memcpy(m_block.data(), record, size_t(length));
        m_blockFirst = recNo;
        m_blockCount = 1;
    }
    return position(recNo);
}

void XbCursor::prefetchAhead(long recNo, int direction, XbRecordOrder& order)
{
    // Records are asked for this many steps ahead, their memos (named in
    // the record, by then in the processor's cache) fewer.
    constexpr size_t kRecordDistance = 16;
    constexpr size_t kMemoDistance = 8;
    constexpr long kWindow = 64;
    constexpr long kFirstStep = 8; // a short walk (a seek and a few skips) looks no further
    if (m_upcomingAt + 1 < m_upcoming.size() && m_upcoming[m_upcomingAt + 1] == recNo &&
        m_upcomingDirection == direction) {
        ++m_upcomingAt;
    } else if (!m_upcoming.empty()) {
        // The walk left the records looked ahead: its order changed.
        m_upcoming.clear();
        m_upcomingQuiet = kWindow;
    }
    if (m_upcoming.empty() || m_upcomingAt + kRecordDistance >= m_upcoming.size()) {
        if (m_upcomingQuiet > 0) {
            --m_upcomingQuiet;
            m_upcoming.clear();
            return;
        }
        // Windows grow with the walk, so that a few steps after a seek
        // look at little of the index.
        const long window = std::min<long>(kWindow, long(kRecordDistance) + m_skipRun);
        if (m_skipRun < kFirstStep || !order.lookAhead(recNo, direction, window, m_upcoming) ||
            m_upcoming.empty() || m_upcoming.front() != recNo) {
            m_upcoming.clear();
            return;
        }
        m_upcomingAt = 0;
        m_upcomingDirection = direction;
        for (size_t i = 1; i < kRecordDistance && i < m_upcoming.size(); ++i)
            m_table.prefetchRecord(m_upcoming[i]);
    }
    if (m_upcomingAt + kRecordDistance < m_upcoming.size())
        m_table.prefetchRecord(m_upcoming[m_upcomingAt + kRecordDistance]);
    XbMemoFile* memo = m_table.memoFile();
    if (!memo || m_upcomingAt + kMemoDistance >= m_upcoming.size())
        return;
    if (!m_memoFieldsKnown) {
        for (int i = 0; i < m_table.fieldCount(); ++i) {
            if (m_table.field(i).isMemo())
                m_memoFields.push_back(i);
        }
        m_memoFieldsKnown = true;
    }
    if (m_memoFields.empty())
        return;
    // The record as cached now: its memo block numbers are only a hint.
    if (const char* record = m_table.cachedRecord(m_upcoming[m_upcomingAt + kMemoDistance])) {
        for (const int i : m_memoFields) {
            const qint64 block = XbTable::memoBlock(m_table.field(i), record);
            if (block > 0 && block <= qint64(0xFFFFFFFFu))
                memo->prefetch(quint32(block));
        }
    }
}

void XbCursor::endWalk()
{
    m_walkSteps = 0;
    m_walkDirection = 0;
    if (m_ahead)
        m_ahead->clear();
}

void XbCursor::dropReadAhead()
{
    if (m_ahead)
        m_ahead->clear();
}

int XbCursor::position(long recNo)
{
    const int rc = loadRecord(recNo);
    if (rc != 0)
        return rc;
    m_recNo = recNo;
    m_eof = false;
    m_bof = false;
    m_appending = false;
    m_memos.clear();
    return 0;
}

int XbCursor::moveTo(long recNo)
{
    if (const int rc = flushRecord(); rc != 0)
        return rc;
    return position(recNo);
}

int XbCursor::setEof()
{
    m_recNo = m_table.recordCount() + 1;
    m_eof = true;
    m_bof = m_table.recordCount() == 0;
    m_appending = false;
    m_memos.clear();
    m_edit = m_table.blankRecord();
    m_record = m_edit.constData();
    return XbError::r4eof;
}

int XbCursor::top()
{
    if (const int rc = flushRecord(); rc != 0)
        return rc;
    long target = m_table.recordCount() > 0 ? 1 : 0;
    if (m_order) {
        target = m_order->first(*this);
        if (target < 0)
            return int(target);
    }
    if (target == 0)
        return setEof();
    return position(target);
}

int XbCursor::bottom()
{
    if (const int rc = flushRecord(); rc != 0)
        return rc;
    long target = m_table.recordCount();
    if (m_order) {
        target = m_order->last(*this);
        if (target < 0)
            return int(target);
    }
    if (target == 0)
        return setEof();
    return position(target);
}

int XbCursor::skip(long count)
{
    // Record-order walks stay inside the cursor's block most of the time.
    if (count == 1 && !m_changed && !m_order && !m_appending && !m_eof && m_recNo >= 1 && onBlock() &&
        m_recNo + 1 < m_blockFirst + m_blockCount && m_recNo < m_table.recordCount()) {
        ++m_recNo;
        m_record += m_table.recordLength();
        m_bof = false;
        if (!m_memos.empty())
            m_memos.clear();
        return 0;
    }
    if (const int rc = flushRecord(); rc != 0)
        return rc;
    if (m_appending)
        return top();
    if (m_eof || m_recNo < 1) {
        // Off the records: forward stays at the end, backward comes to the
        // last record.
        if (count >= 0 || m_table.recordCount() == 0)
            return m_eof ? XbError::r4eof : top();
        const int rc = bottom();
        if (rc != 0)
            return rc;
        ++count;
    }
    if (!m_order) {
        const long target = m_recNo + count;
        if (target > m_table.recordCount())
            return setEof();
        if (target < 1) {
            const int rc = position(1);
            if (rc != 0)
                return rc;
            m_bof = true;
            return XbError::r4bof;
        }
        return count == 0 ? 0 : position(target);
    }
    for (; count > 0; --count) {
        const long next = m_order->next(*this);
        if (next <= 0)
            endWalk();
        if (next < 0)
            return int(next);
        if (next == 0)
            return setEof();
        if (const int rc = stepTo(next, 1, *m_order, true); rc != 0)
            return rc;
    }
    for (; count < 0; ++count) {
        const long previous = m_order->previous(*this);
        if (previous <= 0)
            endWalk();
        if (previous < 0)
            return int(previous);
        if (previous == 0) {
            m_bof = true;
            return XbError::r4bof;
        }
        if (const int rc = stepTo(previous, -1, *m_order, true); rc != 0)
            return rc;
    }
    return 0;
}

int XbCursor::go(long recNo)
{
    if (const int rc = flushRecord(); rc != 0)
        return rc;
    if (recNo < 1 || recNo > m_table.recordCount())
        return XbError::r4entry;
    return position(recNo);
}

int XbCursor::goInOrder(long recNo, XbRecordOrder& order, bool step)
{
    if (const int rc = flushRecord(); rc != 0)
        return rc;
    if (recNo < 1 || recNo > m_table.recordCount())
        return XbError::r4entry;
    // A seek a little ahead of the current record in file order, in the
    // cursor's block or just past it (the order follows the file there),
    // needs no read-ahead: the block reads on by itself, one read call for
    // many records.
    const long pass = std::max<long>(1, kPassBytes / long(m_table.recordLength()));
    if (!m_table.isShared() && !m_eof && recNo > m_recNo && recNo - m_recNo <= pass &&
        (inBlock(recNo) || onwardFrom(recNo) > 0))
        return position(recNo);
    const bool onWalk = !m_eof && m_recNo == m_walkRecNo && m_walkDirection == 1;
    if (step && onWalk)
        return stepTo(recNo, 1, order);
    if (onWalk && recNo == m_recNo)
        return position(recNo); // the walk stands there already (its last step passed the key)
    if (onWalk && m_ahead && m_ahead->expects(recNo))
        return stepTo(recNo, 1, order);
    // A jump: what was read ahead belongs to the walk it ends, and the
    // records around the one it lands on are not known to be wanted.
    endWalk();
    const int rc = position(recNo);
    if (rc == 0) {
        m_walkRecNo = recNo;
        m_walkDirection = 1;
        m_skipRun = 0;
    }
    return rc;
}

int XbCursor::goEof()
{
    if (const int rc = flushRecord(); rc != 0)
        return rc;
    return setEof();
}

char* XbCursor::editRecord()
{
    if (m_record != m_edit.constData()) {
        m_edit.detach();
        memcpy(m_edit.data(), m_record, size_t(m_table.recordLength()));
    }
    char* record = m_edit.data(); // detaches a buffer shared with the blank record
    m_record = record;
    if (!m_appending && !m_eof && m_recNo >= 1)
        m_changed = true;
    return record;
}

void XbCursor::discardChanges()
{
    m_changed = false;
    m_memos.clear();
    if (!m_eof && !m_appending && m_recNo >= 1) {
        m_blockCount = 0;
        m_jumpRecNo = 0;
        if (loadRecord(m_recNo) != 0)
            m_record = m_table.blankRecord().constData();
    }
}

std::map<int, QByteArray> XbCursor::pendingMemos() const
{
    std::map<int, QByteArray> pending;
    for (const auto& [index, entry] : m_memos) {
        if (entry.pending)
            pending.emplace(index, entry.content);
    }
    return pending;
}

int XbCursor::planMemos(char* record, MemoPlans& plans)
{
    plans.clear();
    XbMemoFile* memo = m_table.memoFile();
    for (auto& [index, entry] : m_memos) {
        if (!entry.pending)
            continue;
        const XbFieldInfo& info = m_table.field(index);
        if (!memo)
            return m_context.setError(XbError::e4memo,
                                      QStringLiteral("%1: no memo file for field %2")
                                          .arg(m_table.path(), QString::fromLatin1(info.name)));
        const qint64 old = m_appending ? 0 : XbTable::memoBlock(info, record);
        const XbMemoFile::Placement placement =
            memo->plan(quint32(std::max<qint64>(old, 0)), entry.content.size());
        if (placement.block == 0 && !entry.content.isEmpty())
            return m_context.setError(XbError::e4memoCorrupt, placement.problem);
        setMemoPointer(info, record, placement.block);
        plans.emplace_back(index, placement);
    }
    return 0;
}

int XbCursor::storeMemos(const MemoPlans& plans)
{
    XbMemoFile* memo = m_table.memoFile();
    for (const auto& [index, placement] : plans) {
        const XbFieldInfo& info = m_table.field(index);
        const quint32 type = info.type == 'M' ? XbFptLayout::kTypeText : XbFptLayout::kTypePicture;
        QString detail;
        if (const int rc = memo->store(placement, memoSlot(index).content, type, detail); rc != 0)
            return m_context.setError(rc, detail);
    }
    return 0;
}

int XbCursor::flushRecord()
{
    if (!m_changed || m_appending)
        return 0;
    QByteArray record(m_edit);
    MemoPlans plans;
    const MemoLock memoLock(*this);
    int rc = memoLock.failed() ? memoLock.error() : planMemos(record.data(), plans);
    if (rc == 0) {
        const std::map<int, QByteArray> pending = pendingMemos();
        m_table.setPendingMemos(record.constData(), &pending);
        // The buffered copy of the record is what the file holds (every
        // write through the table refreshes it), so the table need not read
        // it again; a record without memo changes skips the memo file.
        const char* onFile = inBlock(m_recNo) ? m_block.constData() +
                                                    qsizetype(m_recNo - m_blockFirst) * m_table.recordLength()
                             : m_jumpRecNo > 0 && m_recNo == m_jumpRecNo ? m_jump.constData()
                                                                         : nullptr;
        std::function<int()> store;
        if (!plans.empty())
            store = [&]() { return storeMemos(plans); };
        rc = m_table.writeRecord(m_recNo, record.constData(), store, onFile);
        m_table.setPendingMemos(nullptr, nullptr);
    }
    if (XbMemoFile* memo = m_table.memoFile(); memo && !plans.empty())
        memo->dropReservations();
    if (rc != 0)
        return rc;
    m_changed = false;
    for (auto& [index, entry] : m_memos)
        entry.pending = false;
    m_edit = record;
    if (loadRecord(m_recNo) != 0)
        m_record = m_edit.constData();
    return 0;
}

int XbCursor::markDeleted(bool deleted)
{
    if (m_eof || (m_recNo < 1 && !m_appending))
        return 0;
    editRecord()[0] = deleted ? '*' : ' ';
    return 0;
}

int XbCursor::appendStart(bool keepMemos)
{
    if (const int rc = flushRecord(); rc != 0)
        return rc;
    // The new record starts as a copy of the current one.
    QByteArray start(m_record, m_table.recordLength());
    Memos memos;
    memos.reserve(size_t(m_memoFieldCount));
    for (int i = 0; i < m_table.fieldCount(); ++i) {
        const XbFieldInfo& info = m_table.field(i);
        if (!info.isMemo())
            continue;
        if (keepMemos && !m_eof && m_recNo >= 1) {
            const QByteArray* content = nullptr;
            if (const int rc = memoContent(i, content); rc != 0)
                return rc;
            if (!content->isEmpty())
                memos.emplace_back(i, Memo{*content, true});
        }
        setMemoPointer(info, start.data(), 0);
    }
    m_edit = start;
    m_record = m_edit.constData();
    m_memos = std::move(memos);
    m_appending = true;
    m_changed = false;
    m_eof = false;
    m_bof = false;
    m_recNo = 0;
    return 0;
}

int XbCursor::blank()
{
    const bool onRecord = m_appending || (!m_eof && m_recNo >= 1);
    m_edit = m_table.blankRecord();
    m_record = m_edit.constData();
    if (onRecord) {
        // Blanked memo fields name no memo any more.
        m_memos.clear();
        if (!m_appending)
            m_changed = true;
    }
    return 0;
}

int XbCursor::append()
{
    if (!m_appending) {
        if (const int rc = appendStart(true); rc != 0)
            return rc;
    }
    QByteArray record(m_edit);
    MemoPlans plans;
    long recNo = 0;
    const MemoLock memoLock(*this);
    int rc = memoLock.failed() ? memoLock.error() : planMemos(record.data(), plans);
    if (rc == 0) {
        const std::map<int, QByteArray> pending = pendingMemos();
        m_table.setPendingMemos(record.constData(), &pending);
        rc = m_table.appendRecord(record.constData(), recNo, [&]() { return storeMemos(plans); });
        m_table.setPendingMemos(nullptr, nullptr);
    }
    if (XbMemoFile* memo = m_table.memoFile())
        memo->dropReservations();
    if (rc != 0 && (recNo == 0 || m_table.recordCount() < recNo))
        return rc; // nothing appended: still building the record
    m_appending = false;
    m_changed = false;
    const int moved = position(recNo);
    return rc != 0 ? rc : moved;
}

int XbCursor::memoContent(int fieldIndex, const QByteArray*& content)
{
    static const QByteArray empty;
    content = &empty;
    if (fieldIndex < 0 || fieldIndex >= m_table.fieldCount())
        return m_context.setError(XbError::e4parm);
    auto it = findMemo(fieldIndex);
    if (it != m_memos.end()) {
        content = &it->second.content;
        return 0;
    }
    const XbFieldInfo& info = m_table.field(fieldIndex);
    Memo entry;
    if (!info.isMemo()) {
        entry.content = QByteArray(m_record + info.offset, info.length);
    } else {
        const qint64 block = XbTable::memoBlock(info, m_record);
        if (block < 0)
            return m_context.setError(XbError::e4memoCorrupt,
                                      QStringLiteral("%1: record %2 field %3 holds no memo block number")
                                          .arg(m_table.path())
                                          .arg(m_recNo)
                                          .arg(QString::fromLatin1(info.name)));
        if (block > 0) {
            XbMemoFile* memo = m_table.memoFile();
            if (!memo)
                return m_context.setError(XbError::e4memo,
                                          QStringLiteral("%1: memo file missing").arg(m_table.path()));
            qint64 length = 0;
            const char* copied = m_ahead ? m_ahead->findMemo(quint32(block), length) : nullptr;
            QString detail;
            if (copied)
                entry.content = QByteArray(copied, qsizetype(length));
            else if (const int rc = memo->read(quint32(block), entry.content, detail); rc != 0)
                return m_context.setError(rc, QStringLiteral("%1 (record %2 field %3)")
                                                  .arg(detail)
                                                  .arg(m_recNo)
                                                  .arg(QString::fromLatin1(info.name)));
        }
    }
    content = &m_memos.emplace_back(fieldIndex, std::move(entry)).second.content;
    return 0;
}

int XbCursor::assignMemo(int fieldIndex, const QByteArray& content)
{
    if (fieldIndex < 0 || fieldIndex >= m_table.fieldCount() || !m_table.field(fieldIndex).isMemo())
        return m_context.setError(XbError::e4parm);
    if (!m_appending && (m_eof || m_recNo < 1))
        return 0;
    editRecord();
    memoSlot(fieldIndex) = Memo{content, true};
    return 0;
}

void XbCursor::recordWritten(long recNo, const char* record)
{
    if (m_ahead)
        m_ahead->written(recNo, record);
    if (inBlock(recNo))
        memcpy(m_block.data() + qsizetype(recNo - m_blockFirst) * m_table.recordLength(), record,
               size_t(m_table.recordLength()));
    if (m_jumpRecNo > 0 && recNo == m_jumpRecNo)
        memcpy(m_jump.data(), record, size_t(m_table.recordLength()));
    if (recNo == m_recNo && !m_changed && !m_appending) {
        for (auto it = m_memos.begin(); it != m_memos.end();)
            it = it->second.pending ? std::next(it) : m_memos.erase(it);
    }
}
