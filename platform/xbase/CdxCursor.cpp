/*
 * Walks and searches one tag's entries, keeping its own copy of the current key and record number
 * beside the tag's position. Moves let the tag place m_pos and hand the result to take(), which
 * refreshes that copy and the change count. While the count still matches, next() and previous()
 * step straight from m_pos; after a change they first seek the copied entry again.
 */
#include "platform/xbase/CdxCursor.h"

#include <cstring>

bool CdxCursor::take(bool ok)
{
    // On failure m_key and m_recno keep their old values, so they count only while m_valid is
    // true.
    m_valid = ok;
    m_seenChange = m_tag->changeCount();
    if (ok) {
        const uint8_t* k = m_pos.key();
        m_key.assign(k, k + m_tag->keyLength());
        m_recno = m_pos.recno();
    }
    return ok;
}

bool CdxCursor::find(const CdxTag::Target& target)
{
    // A cursor standing on an entry looks in its leaf first (the tag checks
    // that the leaf is still current).
    return m_valid ? m_tag->seekNear(target, m_pos) : m_tag->seek(target, m_pos);
}

bool CdxCursor::first()
{
    return take(m_tag->first(m_pos));
}

bool CdxCursor::last()
{
    return take(m_tag->last(m_pos));
}

bool CdxCursor::next()
{
    if (!m_valid)
        return false;
    if (fresh())
        return take(m_tag->next(m_pos));
    CdxTag::Target t;
    t.key = m_key.data();
    t.length = m_tag->keyLength();
    t.edge = CdxTag::Target::Exact;
    t.recno = m_recno;
    if (!m_tag->seek(t, m_pos))
        return take(false);
    // Standing on the old entry itself when it is still there.
    if (m_tag->compare(m_pos.key(), m_pos.recno(), t) == 0)
        return take(m_tag->next(m_pos));
    // The old entry is gone and the seek already stands on its successor; another step would skip
    // one. With records 4, 7, 9 under one key and 7 removed, this is 9.
    return take(true);
}

bool CdxCursor::previous()
{
    if (!m_valid)
        return false;
    if (fresh())
        return take(m_tag->previous(m_pos));
    CdxTag::Target t;
    t.key = m_key.data();
    t.length = m_tag->keyLength();
    t.edge = CdxTag::Target::Exact;
    t.recno = m_recno;
    // With nothing at or after the old entry, the last entry is its predecessor. Otherwise one
    // step back is right whether the seek found the old entry or the one following it.
    if (!m_tag->seek(t, m_pos))
        return take(m_tag->last(m_pos));
    return take(m_tag->previous(m_pos));
}

CdxCursor::SeekResult CdxCursor::seek(const QByteArray& key)
{
    // A key longer than the tag's is cut to fit: for a 10-byte tag, 12 bytes compare as their
    // first 10.
    const int length = std::min(int(key.size()), m_tag->keyLength());
    CdxTag::Target t;
    t.key = reinterpret_cast<const uint8_t*>(key.constData());
    t.length = length;
    t.edge = CdxTag::Target::Before;
    if (!take(find(t)))
        return SeekResult::Eof;
    return std::memcmp(m_key.data(), key.constData(), size_t(length)) == 0 ? SeekResult::Found
                                                                           : SeekResult::After;
}

CdxCursor::SeekResult CdxCursor::seekNext(const QByteArray& key)
{
    const int length = std::min(int(key.size()), m_tag->keyLength());
    // Compares the copied key, so this holds even after the tag has changed; next() then finds the
    // way back.
    if (m_valid && std::memcmp(m_key.data(), key.constData(), size_t(length)) == 0) {
        if (!next())
            return SeekResult::Eof;
        return std::memcmp(m_key.data(), key.constData(), size_t(length)) == 0 ? SeekResult::Found
                                                                               : SeekResult::After;
    }
    return seek(key);
}

bool CdxCursor::seekEntry(const QByteArray& key, uint32_t recno)
{
    if (key.size() != m_tag->keyLength())
        return take(false);
    CdxTag::Target t;
    t.key = reinterpret_cast<const uint8_t*>(key.constData());
    t.length = m_tag->keyLength();
    t.edge = CdxTag::Target::Exact;
    t.recno = recno;
    if (!find(t))
        return take(false);
    return take(m_tag->compare(m_pos.key(), m_pos.recno(), t) == 0);
}

bool CdxCursor::seekAtOrAfter(const QByteArray& key, uint32_t recno, bool& exact)
{
    exact = false;
    if (key.size() != m_tag->keyLength())
        return take(false);
    CdxTag::Target t;
    t.key = reinterpret_cast<const uint8_t*>(key.constData());
    t.length = m_tag->keyLength();
    t.edge = CdxTag::Target::Exact;
    t.recno = recno;
    // Unlike seekEntry(), the position is taken before comparing, so a later entry leaves the
    // cursor valid with `exact` false.
    if (!take(find(t)))
        return false;
    exact = m_tag->compare(m_pos.key(), m_pos.recno(), t) == 0;
    return true;
}
