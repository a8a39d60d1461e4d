#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <span>
#include <vector>

// Small stateless procedures used all over the program: error sources, text
// padding, index sorts, hexadecimal and image-information readers, rule
// argument unquoting and the system's text for an error code.
//
// Array arguments are spans over the caller's storage (std::vector or QList);
// an index outside that storage raises the subscript error 9, as every
// container of the program does.
namespace Utility
{

// ErrorSourceText: "[className.methodName]", followed by one blank and
// `extra` (the source of an error passed on) when extra is not empty.
QString ErrorSource(const QString& className, const QString& methodName, const QString& extra = QString());

// Characters of n written in decimal without grouping, a minus sign included.
qint32 DigitCount(qint32 n);

// The value of one "Tag:<TAB>value" line of image information text (text that
// starts with "EXIF V"), tag matched ignoring case with or without its colon.
// "" when absent, and when the entry is the last line without a line end.
QString GetExifValue(const QString& exifText, const QString& tag);

// The value of hexadecimal text; a character that is no hexadecimal digit
// counts as 0. Raises 6 (overflow) above 2147483647.
qint32 HexValue(const QString& hex);

// The text followed by blanks up to width characters; longer text unchanged.
QString PadRight(const QString& text, qint32 width);
// Exactly width characters: blank-padded or cut. A negative width raises 5.
QString FixedWidth(const QString& text, qint16 width);

// text0 for index 0, text1 for 1, text2 for any other index.
QString ChooseString(qint32 index, const QString& text0, const QString& text1, const QString& text2);

// Reorders index[low..high] so that the keys they point to ascend by exact
// character codes. Not stable; keys are never changed.
void QuickSortIndex(std::span<const QString> keys, std::span<qint32> index, qint32 low, qint32 high);

// Stable ascending sort of keys[low..high], the values moving along.
void InsertionSortByKey(std::span<qint32> values, std::span<qint32> keys, qint32 low, qint32 high);

// The larger of the two; a when equal.
qint32 MaxLong(qint32 a, qint32 b);

// Copies the source elements (a QVariantList or std::vector<QVariant>),
// converted to 32-bit integers with the run time's rules (13 type mismatch,
// 6 overflow), into target[0], target[1], ...; with redimension the target is
// first made exactly as long as the source, otherwise a target too short
// raises 9 after the elements that fit were copied. Returns the number of
// source elements.
qint32 CopyToLongArray(std::vector<qint32>& target, std::span<const QVariant> source, bool redimension);

// Removes a pair of enclosing double quotes or apostrophes. An opening quote
// without the same closing quote raises 321 "No trailing quote" (source
// "UnQuote") when strict, and is just dropped otherwise. A lone quote
// character is no pair.
QString UnQuote(const QString& text, bool strict);

// The system's message text for a Win32 error code the program meets, ending
// in CR LF as the system gives it; "" for a code without a text.
QString SystemErrorMessage(qint32 code);

} // namespace Utility
