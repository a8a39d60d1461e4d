#pragma once

#include "platform/xbase/XbCursor.h"
#include "platform/xbase/XbTable.h"

#include <QByteArray>

// A field handle (FIELD4): one field of one cursor, so its value is that
// cursor's current record.
class XbField
{
  public:
    XbField(XbCursor& cursor, int index);

    XbCursor& cursor() const { return m_cursor; }
    int index() const { return m_index; }
    const XbFieldInfo& info() const { return *m_info; }

    // The field's bytes in the current record (full width).
    const char* ptr() const { return m_cursor.recordPtr() + m_info->offset; }
    int length() const;

    long asLong() const;
    double asDouble() const;
    bool asTrue() const;

    // Assignments mark the record changed; they return 0 or an engine code
    // (a cursor not on a record, a read-only table).
    int assignBytes(const char* data, long length); // padded with blanks or cut
    int assignLong(long value);
    int assignDouble(double value);
    int assignChar(int code);
    int assignMemo(const QByteArray& content); // memo fields; others padded or cut

  private:
    char* editable();

    XbCursor& m_cursor;
    int m_index;
    const XbFieldInfo* m_info; // the table's field list is fixed while open
};
