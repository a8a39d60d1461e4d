#pragma once

#include <vector>

class XbCursor;

// An order of walking a table other than record order (an index tag).
// A cursor with an order set asks it where to go for top, bottom and skip;
// without one it walks in record order.
//
// Each call returns a record number (1 or more) to go to, 0 when the walk
// ends there (end of file for first/next, beginning for last/previous), or a
// negative engine error code (the order sets it on the context itself).
// `next` and `previous` are called with the cursor positioned on a record
// whose changes are already written, so cursor.recNo() and
// cursor.recordPtr() are the record's current values.
class XbRecordOrder
{
  public:
    virtual ~XbRecordOrder() = default;

    virtual long first(XbCursor& cursor) = 0;
    virtual long last(XbCursor& cursor) = 0;
    virtual long next(XbCursor& cursor) = 0;
    virtual long previous(XbCursor& cursor) = 0;

    // Just after next() (direction 1) or previous() (-1) returned `recNo`:
    // that record and up to `count` - 1 more the order would give after it
    // in that direction as things stand, found without reading records.
    // False when the order cannot tell; nothing is set on the context.
    virtual bool lookAhead(long recNo, int direction, long count, std::vector<long>& recNos)
    {
        (void)recNo, (void)direction, (void)count, (void)recNos;
        return false;
    }
};
