#pragma once

#include <QString>
#include <QtGlobal>

// Reads one date typed as free text: an optional qualifier word (before,
// est/say, about/circa, after and their abbreviations), then day-month-year or
// month-day-year with month names, month and year, or a year alone; dual years
// such as "1750/51". The results are the public fields; the caller turns a
// regular result into a stored date with CArboDate::ArboValuePartial.
//
// A month must be one of the twelve names (its first three letters whole) and
// a day one the month has in that year (Gregorian leap years); anything else
// raises, so the caller keeps the text as typed. The year is not limited
// here: ArboValuePartial refuses one that does not fit a stored date.
class CDateParser
{
  public:
    qint32 DateType = 3; // qualifier code: 0 before, 1 say, 2 circa, 3 exact, 4 after
    qint32 Year1 = 0;    // with a dual year, the earlier year
    qint32 Month1 = 0;
    qint32 Day1 = 0;
    qint32 Year2 = 0; // set only by ParseGregorian with date number 2
    qint32 Month2 = 0;
    qint32 Day2 = 0;
    bool IsRegular = false;
    bool IsDualYear = false;

    void Reset();
    // True when the text was read as a date (also for empty text). Raises -1
    // from "CDateParser.ParseGregorian" for a malformed date, and the
    // run-time error 5 when a qualifier or month word has no text after it.
    bool Parse(const QString& text);
    // Reads one date into date 1 (dateNumber 1) or date 2; returns "".
    QString ParseGregorian(const QString& text, qint32 dateNumber);
    // "before" ... "from/to" for DateType 0 to 7, "" otherwise.
    QString DateTypeName() const;
};
