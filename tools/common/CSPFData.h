#pragma once

#include <QString>

// One entry of the field list of Set Person Field: a field of the person
// table that the tool can set, its width and the value that clears it.
class CSPFData
{
  public:
    // The entry's text in the field list.
    QString Name;
    // "p." and the person table's field name; "" for the first entry.
    QString FieldName;
    // The field's width in characters; 0 for the first entry.
    qint32 MaxLength = 0;
    // What Clear Field writes, cut to the width; "" where Clear, Literal and
    // the case buttons are not offered.
    QString ClearValue;
};
