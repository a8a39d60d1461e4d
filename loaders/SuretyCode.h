#pragma once

#include <QString>

// The five-character surety code of a record that tools show, compare and
// edit: first principal, second principal, date, place, memo. A position
// shows the stored surety character, or "." where the value is empty or the
// record kind has no field; a code of five "." is the empty text.
namespace SuretyCode
{

constexpr int kLength = 5;

// The code from the five values (each a stored one-character value, or ""
// for a position without a field).
QString Build(const QString& p1, const QString& p2, const QString& date, const QString& place,
              const QString& memo);

// Checks a code about to be written: anything but five characters raises
// -1 with the source given, before anything is written.
void RequireWritable(const QString& code, const QString& source);

} // namespace SuretyCode
