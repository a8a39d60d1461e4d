#pragma once

#include "platform/xbase/XbApi.h"

#include <QList>
#include <QString>

// The binding's helpers over the engine: text in and out of fields as
// QString (Windows-1252 on file), table creation and going to a record.
namespace CodeBase
{

struct FieldDefinition {
    QString name;
    QChar type; // C N F L D M I ...
    int width = 0;
    int decimals = 0;
};

// The field's text in the current record at its full width, trailing blanks
// kept; "" for a null handle (which sets e4parmNull).
QString FieldString(FIELD4* field);
// The memo text of the current record at its stored length; for a character
// field its text.
QString MemoString(FIELD4* field);
// Assigns text: a character field gets it padded with blanks or cut, a
// memo field gets it whole. 0 or an engine code.
int AssignField(FIELD4* field, const QString& text);
QString FieldName(FIELD4* field);
// Goes to a physical record; 0 on success.
int GoRecord(DATA4* data, long recNo);
// Creates a data file without index; null with the code set on failure.
DATA4* CreateTable(CODE4* code, const QString& fileName, const QList<FieldDefinition>& fields);

} // namespace CodeBase
