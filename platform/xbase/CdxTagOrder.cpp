/*
 * Moves a table cursor through its records in the order of an index tag. Steps and seeks share one
 * tag position, reused while it is fresh and names the cursor's record, and otherwise found again
 * from that record's key and number. The walk methods return a record number, or 0 when there is
 * none, and leave the cursor where it is; the seeks move it themselves and return a status code.
 */
#include "platform/xbase/CdxTagOrder.h"

#include "core/ArbouError.h"
#include "platform/xbase/CdxIndexTag.h"
#include "platform/xbase/XbContext.h"
#include "platform/xbase/XbCursor.h"
#include "platform/xbase/XbError.h"
#include "platform/xbase/XbTable.h"

#include <algorithm>
#include <cstring>

CdxTagOrder::CdxTagOrder(XbCursor& cursor, CdxIndexTag& tag)
    : m_cursor(cursor), m_tag(tag), m_position(tag.tag())
{
}

template <typename F> long CdxTagOrder::guarded(XbCursor& cursor, F&& f)
{
    try {
        return f();
    } catch (const ArbouError& e) {
        return cursor.context().setError(e.number(), e.description());
    }
}

// True with `exact` false means the record has no entry of its own here and the position stands on
// the first entry after its place.
bool CdxTagOrder::locate(XbCursor& cursor, bool& exact)
{
    const long recNo = cursor.recNo();
    if (m_position.fresh() && m_position.recno() == uint32_t(recNo)) {
        exact = true;
        return true;
    }
    // Without a record in the table there is no key to seek by: with 10 records, 0 and 11 both end
    // here.
    if (recNo < 1 || recNo > cursor.table().recordCount()) {
        exact = false;
        m_position.invalidate();
        return false;
    }
    return m_position.seekAtOrAfter(m_tag.key(cursor.recordPtr(), recNo), uint32_t(recNo), exact);
}

long CdxTagOrder::first(XbCursor& cursor)
{
    return guarded(cursor, [&]() -> long { return m_position.first() ? long(m_position.recno()) : 0; });
}

long CdxTagOrder::last(XbCursor& cursor)
{
    return guarded(cursor, [&]() -> long { return m_position.last() ? long(m_position.recno()) : 0; });
}

long CdxTagOrder::next(XbCursor& cursor)
{
    return guarded(cursor, [&]() -> long {
        bool exact = false;
        if (!locate(cursor, exact))
            return 0;
        // An inexact position is already on the following entry, so stepping again would skip one.
        if (exact && !m_position.next())
            return 0;
        return long(m_position.recno());
    });
}

long CdxTagOrder::previous(XbCursor& cursor)
{
    return guarded(cursor, [&]() -> long {
        bool exact = false;
        const bool found = locate(cursor, exact);
        // Nothing lies at or after the record's place, so the tag's last entry is the one before
        // it.
        if (!found)
            return m_position.last() ? long(m_position.recno()) : 0;
        return m_position.previous() ? long(m_position.recno()) : 0;
    });
}

bool CdxTagOrder::lookAhead(long recNo, int direction, long count, std::vector<long>& recNos)
{
    recNos.clear();
    if (!m_position.fresh() || m_position.recno() != uint32_t(recNo))
        return false;
    try {
        // A copy of the tag position steps on; the walk's own stays.
        CdxCursor ahead = m_position;
        recNos.reserve(size_t(count));
        // The starting record counts toward `count`: 3 gives it and up to two more.
        recNos.push_back(recNo);
        while (long(recNos.size()) < count && (direction > 0 ? ahead.next() : ahead.previous()))
            recNos.push_back(long(ahead.recno()));
    } catch (const ArbouError&) {
        // The walk meets a damaged page itself when it gets there.
        recNos.clear();
        return false;
    }
    return true;
}

int CdxTagOrder::moveTo(CdxCursor::SeekResult result, bool step)
{
    if (result == CdxCursor::SeekResult::Eof) {
        const int rc = m_cursor.goEof();
        return rc < 0 ? rc : XbError::r4eof;
    }
    const int rc = m_cursor.goInOrder(long(m_position.recno()), *this, step);
    if (rc != 0)
        return rc < 0 ? rc : XbError::e4info;
    return result == CdxCursor::SeekResult::Found ? XbError::r4success : XbError::r4after;
}

int CdxTagOrder::seek(const QByteArray& key)
{
    // Flushed before the seek, since writing the record may change the tag's entries.
    const int flushed = m_cursor.flushRecord();
    if (flushed < 0)
        return flushed;
    return int(guarded(m_cursor, [&]() -> long { return moveTo(m_position.seek(key)); }));
}

int CdxTagOrder::seekNext(const QByteArray& key)
{
    const int flushed = m_cursor.flushRecord();
    if (flushed < 0)
        return flushed;
    return int(guarded(m_cursor, [&]() -> long {
        bool exact = false;
        if (!locate(m_cursor, exact) || !exact)
            return moveTo(m_position.seek(key));
        // Standing on an entry of the key, the seek moves on by one entry:
        // a step of a walk through the key's entries.
        const size_t length = size_t(std::min<qsizetype>(key.size(), m_tag.tag().keyLength()));
        // Must be compared before seekNext() moves the position. A short key matches as a prefix:
        // "AB" matches an entry "ABC".
        const bool step = std::memcmp(m_position.key(), key.constData(), length) == 0;
        return moveTo(m_position.seekNext(key), step);
    }));
}
