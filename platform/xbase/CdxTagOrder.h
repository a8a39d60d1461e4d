#pragma once

#include "platform/xbase/CdxCursor.h"
#include "platform/xbase/XbRecordOrder.h"

#include <QByteArray>

class CdxIndexTag;
class XbCursor;

// One tag as seen by one cursor of a table (the engine's TAG4): selected on
// the cursor it gives the order of top, bottom and skip, and it does the
// cursor's seeks. It keeps its own place in the tag and finds its way back
// from the cursor's record when the two differ (the record's key changed, or
// the cursor went elsewhere).
class CdxTagOrder : public XbRecordOrder
{
  public:
    CdxTagOrder(XbCursor& cursor, CdxIndexTag& tag);

    XbCursor& cursor() const { return m_cursor; }
    CdxIndexTag& tag() const { return m_tag; }

    long first(XbCursor& cursor) override;
    long last(XbCursor& cursor) override;
    long next(XbCursor& cursor) override;
    long previous(XbCursor& cursor) override;
    bool lookAhead(long recNo, int direction, long count, std::vector<long>& recNos) override;

    // The engine's seeks on the cursor: 0 found, r4after positioned on the
    // next greater key, r4eof at the end of file, or an error code.
    int seek(const QByteArray& key);
    int seekNext(const QByteArray& key);

  private:
    // Puts the tag position at the cursor's record (or where it would be).
    bool locate(XbCursor& cursor, bool& exact);
    // `step`: the position moved on by one entry from the cursor's record.
    int moveTo(CdxCursor::SeekResult result, bool step = false);
    template <typename F> long guarded(XbCursor& cursor, F&& f);

    XbCursor& m_cursor;
    CdxIndexTag& m_tag;
    CdxCursor m_position;
};
