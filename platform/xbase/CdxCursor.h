#pragma once

#include "platform/xbase/CdxTag.h"

#include <QByteArray>

// A position in one tag's order with the moves a table walk needs.
//
// The cursor keeps the leaf it stands on; when the tag changes under it
// (through this or any other cursor) it finds its way back from the entry it
// stood on, so a walk goes on from there. If that entry was removed, next()
// goes to the first entry after it and previous() to the last one before it.
class CdxCursor
{
  public:
    // Values as the engine's seek calls return them.
    enum class SeekResult { Found = 0, After = 2, Eof = 3 };

    explicit CdxCursor(const CdxTag& tag) : m_tag(&tag) {}

    const CdxTag& tag() const { return *m_tag; }
    bool valid() const { return m_valid; }
    // The current entry; only while valid().
    const uint8_t* key() const { return m_key.data(); }
    QByteArray keyBytes() const
    {
        return QByteArray(reinterpret_cast<const char*>(m_key.data()), qsizetype(m_key.size()));
    }
    uint32_t recno() const { return m_recno; }

    bool first();
    bool last();
    bool next();
    bool previous();
    // First entry whose key is at or after `key` in tag order. A key shorter
    // than the tag's key is compared as a prefix. Found when that entry's key
    // (or prefix) equals `key`; After when it stands on a greater key; Eof
    // when no entry follows (the cursor is then not valid).
    SeekResult seek(const QByteArray& key);
    // When the cursor stands on an entry matching `key` (as a prefix, as
    // seek() compares): moves to the next entry, Found when it matches too,
    // After when it does not, Eof at the end. Otherwise seek(key).
    SeekResult seekNext(const QByteArray& key);
    // Stands on exactly this entry; false (and not valid) when the tag does
    // not hold it.
    bool seekEntry(const QByteArray& key, uint32_t recno);
    // Stands on the first entry at or after (key, recno); `exact` tells
    // whether it is that entry. False (not valid) when none follows.
    bool seekAtOrAfter(const QByteArray& key, uint32_t recno, bool& exact);
    void invalidate() { m_valid = false; }
    // Valid and the tag unchanged since the cursor last moved.
    bool fresh() const { return m_valid && m_seenChange == m_tag->changeCount(); }

  private:
    bool take(bool ok);
    // The tag's seek, from the cursor's leaf when it stands on one.
    bool find(const CdxTag::Target& target);

    const CdxTag* m_tag;
    CdxTag::Position m_pos;
    bool m_valid = false;
    uint64_t m_seenChange = 0;
    std::vector<uint8_t> m_key;
    uint32_t m_recno = 0;
};
