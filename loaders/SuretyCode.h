#pragma once

#include <QString>
#include <initializer_list>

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

// Checks a code about to be written, before anything is written: anything
// but five characters raises -1 with the source given, and so does a
// character at one of the written positions (0 to 4) that the project's code
// page cannot hold.
void RequireWritable(const QString& code, const QString& source, std::initializer_list<int> written);

} // namespace SuretyCode
