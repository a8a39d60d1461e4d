#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QtGlobal>

// The classic run time's number and date formatting and conversions, as the
// program uses them everywhere.
namespace VbFormat {

// A number formatted with a numeric picture such as "#,###,###,##0",
// "#,##0", "000", "0.00" or "#,##0.00": grouping and decimal characters come
// from `locale` (the user's regional settings by default); rounding of the
// shown decimals is half away from zero, as the run time's Format does.
QString Format(double value, const QString& picture, const QLocale& locale = QLocale());
QString Format(qint64 value, const QString& picture, const QLocale& locale = QLocale());

// A count as log lines write it: "#,###,###,##0" in the user's locale.
QString FormatCount(qint64 value, const QLocale& locale = QLocale());

// A date and time formatted with a picture of the run time's date tokens:
// yyyy, yy, mm (month, or minutes right after hh), dd, hh, nn, ss; other
// characters are copied. "yyyy-mm-dd hh:mm:ss" and "yyyymmdd-hhmmss" are the
// pictures the program uses.
QString FormatDateTime(const QDateTime& when, const QString& picture);

// Whole-number conversions with the run time's rounding (halves to the even
// neighbour) and errors: 6 (overflow) outside the target's range, 13 (type
// mismatch) for text that is not a number.
qint32 CLng(double value);
qint16 CInt(double value);
qint32 CLng(const QString& text);
double CDbl(const QString& text);

// The run time's Trim, LTrim and RTrim: blanks (code 32) only, never tabs
// or line ends.
QString Trim(const QString& text);
QString LTrim(const QString& text);
QString RTrim(const QString& text);

} // namespace VbFormat
