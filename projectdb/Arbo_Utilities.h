#pragma once

#include "platform/xbase/XbApi.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

// Conventions that Arbo's stored text values follow: the output exclusion
// markers, the nine-part packed name and place fields of older projects, and
// the codes and hidden text that must go before a value is shown or exported.
namespace Arbo_Utilities
{

// How the exclusion markers are applied (ExclusionMarkers): a leading "--" or
// "-" excludes a value from output, text in braces is private.
//   0  braced text removed; "--x", "-x" and "-" give ""
//   1  braced text removed; "--x" and "-" give "", "-x" gives "x"
//   2  braced text removed; "--x" and "-x" give "x", "-" stays
//   3  only the brace characters removed; markers as in 2
//   4  everything unchanged (the start-up value)
// Program-wide; a caller that changes it for a while puts the old value back.
extern qint16 ExclusionMode;

// The marker rule of ExclusionMode for one value. The brace step writes its
// result into `value`, so the caller's variable loses its private text even
// when the marker step then empties the result.
QString ApplyExclusions(QString& value);

// ApplyExclusions on each item of a DoubleBarList ("||"-joined, at most 64
// items; later ones are dropped). Excluded items leave their separators in
// place ("a||-b||c" in mode 0 gives "a||||c"); "" when no item is left. A
// value without "||" goes through ApplyExclusions, `value` included.
QString ApplyExclusionsToList(QString& value);

// The nine parts (indexes 0 to 8) of a PackedPartsField, each trimmed of
// blanks and followed by "|" or by the field delimiter "$!&". An array
// without the indexes 0 to 8 raises 9.
QString JoinParts(const QStringList& parts);
QString PackParts(const QStringList& parts);

// Fills parts 0 to 8 from a packed field: each part is the text up to the
// next "$!&"; parts beyond the last delimiter are empty and text behind it is
// ignored. An array without the indexes 0 to 8 raises 9 before anything is
// changed.
void UnpackParts(const QString& packed, QStringList& parts);

// The text without braced text, hidden text ("[HID:]" to the nearest
// "[:HID]" of the same line) and codes such as "[:CR:]" or "[ITAL:]",
// trimmed of blanks.
QString StripCodes(const QString& text);

// The text without braced text and hidden text, untrimmed. A passage marked
// for the web-site program ("[WL:]" ... "[:WL]") inside hidden text survives:
// its markers close the hidden text before it and reopen it behind it.
QString StripHiddenText(const QString& text);

// The number field's value at the last record of the table in the order of
// the named tag that is not deleted and, when a data set field is given (not
// null), belongs to the data set; new records are numbered on from it. When
// no record qualifies: the value at the table's last record in that order,
// so a data set without records continues the numbering of the whole table;
// 0 for an empty table. Leaves the tag selected and the table positioned
// where the walk stopped.
qint32 GetLastKeyValue(DATA4* table, FIELD4* field, const QString& tagName, FIELD4* dataSetField,
                       qint32 dataSet);

} // namespace Arbo_Utilities
