#pragma once

#include <QByteArray>
#include <cstdint>

// Key bytes of a compound index tag. Keys compare as unsigned bytes, so
// every kind of value is encoded into an order-preserving byte string.
namespace CdxKey
{

// Kind of a tag's key; it decides the fill byte that leaf pages drop from the
// end of a key (blanks for character keys, NULs for the 8-byte encodings).
enum class Type { Character, Numeric, Date, Logical };

constexpr int kNumericLength = 8;

char fillByte(Type type);

// A double as 8 big-endian bytes: the sign bit flipped for values >= 0 (and
// -0.0), every bit inverted for negative values.
QByteArray fromDouble(double value);
void fromDouble(double value, uint8_t* out);
double toDouble(const uint8_t* key);

// A date key is its Julian day number as a numeric key; a blank date is 0.
QByteArray fromJulianDay(long julianDay);
// Julian day number of a Gregorian date (1 January 4713 BC proleptic Julian
// is day 0); 0 for a blank or invalid "YYYYMMDD" text.
long julianDay(const QByteArray& yyyymmdd);

// Logical keys are one character, "T" or "F".
QByteArray fromLogical(bool value);

// Character keys are the bytes blank-padded (or cut) to the key length.
QByteArray fromCharacter(const QByteArray& bytes, int keyLength);

} // namespace CdxKey
