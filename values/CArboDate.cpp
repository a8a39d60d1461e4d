/*
 * Builds, reads, compares and formats dates stored as text. A regular value has 21 positions: "1",
 * year, month and day of date 1 (2 to 9), its dual-year flag (10), the qualifier (11), date 2 with
 * its flag (12 to 20) and a question-mark flag (21); a value without the leading "1" is irregular
 * text. Builders check that each part fits its width, and number fields that are cut short or hold
 * other characters are refused. The template formatters depend on the last ParseFormat, which
 * copies the word tables, and on separators derived from two style settings.
 */
#include "values/CArboDate.h"

#include "core/ArbouError.h"
#include "core/CStrings.h"
#include "core/Module1.h"
#include "core/Utility.h"
#include "core/VbFormat.h"
#include "projectdb/Arbo_Utilities.h"

#include <algorithm>

// Exact qualifier "3" with both dates zero. It is also the result BeforeDate gives for irregular
// or empty input.
const QString CArboDate::EmptyDate = QStringLiteral("100000000030000000000");

namespace
{

// Fills positions 12 to 21: a missing second date, its dual-year flag and the question-mark flag.
const QString kZeroDate2 = QStringLiteral("0000000000");

// The run time's Mid: 1-based, shorter (or empty) past the end.
QString mid(const QString& text, qsizetype position, qsizetype length = -1)
{
    if (position > text.size())
        return QString();
    return text.mid(position - 1, length);
}

// A number field of a stored value: exactly `width` digits. A blank, a sign,
// an exponent or a field cut short is a malformed value and raises 13, the
// run time's conversion error, rather than being read leniently as a number.
qint32 storedNumber(QStringView value, qsizetype position, qsizetype width)
{
    // Positions count from 1 here, so storedNumber("117760704030000000000", 6, 2) reads "07" and
    // gives 7. A start past the end becomes an empty view and fails the width test. The widest
    // field read is 8 digits, which a qint32 holds.
    const QStringView field = position > value.size() ? QStringView() : value.mid(position - 1, width);
    if (field.size() != width)
        RunTimeError::raise(RunTimeError::TypeMismatch);
    qint32 number = 0;
    for (const QChar c : field) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            RunTimeError::raise(RunTimeError::TypeMismatch);
        number = number * 10 + (c.unicode() - '0');
    }
    return number;
}

// A regular value is decoded only when it has all its positions: a shorter
// one would otherwise read its qualifier or flags as missing and give a
// plausible but wrong result.
void requireAllPositions(const QString& value)
{
    if (value.startsWith(QLatin1Char('1')) && value.size() < 21)
        RunTimeError::raise(RunTimeError::TypeMismatch);
}

// Word tables are indexed by qualifier code, month or weekday number.
void checkIndex(int index, int lowest, int highest)
{
    if (index < lowest || index > highest)
        RunTimeError::raise(RunTimeError::SubscriptOutOfRange);
}

// The number with at least `width` digits, as the picture "0000" writes it
// (a minus sign goes in front of the padded digits), appended to `text`;
// digits() gives it alone.
void appendDigits(QString& text, qint64 value, int width)
{
    if (value < 0)
        text += QLatin1Char('-');
    quint64 magnitude = value < 0 ? 0 - quint64(value) : quint64(value);
    char buffer[20];
    int n = 0;
    do {
        buffer[n++] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);
    for (int pad = width - n; pad > 0; --pad)
        text += QLatin1Char('0');
    // The digits were collected lowest first, so they are written backwards: 7 with width 4 gives
    // "0007" and -5 with width 3 gives "-005".
    while (n > 0)
        text += QLatin1Char(buffer[--n]);
}

QString digits(qint64 value, int width)
{
    QString text;
    appendDigits(text, value, width);
    return text;
}

// The qualifier code of a one-character text, -1 when it is none of "0"-"7".
int qualifierCode(QStringView qualifier)
{
    // Codes 0 to 4 go with one date and 5 to 7 with two; the callers' comparisons with 4 and 5
    // rest on this split.
    if (qualifier.size() != 1 || qualifier[0] < QLatin1Char('0') || qualifier[0] > QLatin1Char('7'))
        return -1;
    return qualifier[0].unicode() - '0';
}

// A calendar date from parts that may lie beyond their month or year: the
// excess rolls over into the following months and years.
QDate dateSerial(int year, int month, int day)
{
    // Starting from 1 January and adding keeps odd parts legal: 30 February 1900 becomes 2 March
    // 1900 and month 13 the next January. QDate has no year 0, which gives a null date.
    const QDate first(year, 1, 1);
    if (!first.isValid())
        return QDate();
    return first.addMonths(month - 1).addDays(day - 1);
}

int weekdayNumber(const QDate& date)
{
    // QDate counts Monday 1 to Sunday 7, so Sunday wraps to 1 and Saturday is 7. A null date
    // reports 0 and also gives 1, which keeps the result a usable index into m_weekdays.
    return date.dayOfWeek() % 7 + 1; // Sunday = 1
}

[[noreturn]] void cannotMake(const QString& method, const QString& description)
{
    throw ArbouError(-1, Utility::ErrorSource(QStringLiteral("CArboDate"), method), description);
}

void checkQualifier(const QString& method, const QString& qualifier)
{
    if (qualifierCode(qualifier) < 0)
        cannotMake(method, QStringLiteral("Can not make format ") + qualifier);
}

// A stored value has fixed widths: a part that does not fit would shift every
// later position and make the value longer than its field.
void checkPart(const QString& method, const char* part, int dateNumber, qint32 value, qint32 highest)
{
    if (value < 0 || value > highest)
        cannotMake(method, QStringLiteral("Can not make date: the %1 %2 of date %3 is out of range 0 to %4")
                               .arg(QLatin1String(part))
                               .arg(value)
                               .arg(dateNumber)
                               .arg(highest));
}

QString calendarPart(const QString& method, const QDate& date, int dateNumber)
{
    // Month and day of a valid date fit two digits, so just the year needs the range check; a
    // negative year or one above 9999 is refused.
    if (!date.isValid())
        cannotMake(method, QStringLiteral("Can not make date: date %1 is not a valid date").arg(dateNumber));
    checkPart(method, "year", dateNumber, date.year(), 9999);
    return digits(date.year(), 4) + digits(date.month(), 2) + digits(date.day(), 2);
}

// The text of a dual year: the earlier year, "/" and the later year's last
// two digits without leading zeros (1751 -> "1750/51", 1705 -> "1704/5").
QString dualYearText(qint32 year)
{
    return QString::number(year - 1) + QLatin1Char('/') + QString::number(year % 100);
}

// The pair is shown only for dates before 25 March, the old year's end.
bool beforeNewYear(qint32 month, qint32 day)
{
    // An unknown month or day is 0 and counts as before the change, so a flagged year alone, 1750,
    // prints as "1749/50".
    return month < 3 || (month == 3 && day < 25);
}

} // namespace

// --- Construction ------------------------------------------------------------

CArboDate::CArboDate(const QLocale& locale)
{
    static const char* const qualifierWords[8] = {"before", "say",         "circa", "",
                                                  "after",  "between||bt", "",      "from||fr"};
    static const char* const infixes[8] = {"", "", "", "", "", "and||-", "or||or", "to||-"};
    for (int code = 0; code < 8; ++code) {
        SetQualifierWords(code, QString::fromLatin1(qualifierWords[code]));
        if (code >= 5)
            SetQualifierInfix(code, QString::fromLatin1(infixes[code]));
    }
    for (int day = 1; day <= 7; ++day) {
        // The first seven days of January 2000 cover each weekday once, which yields the locale's
        // names without assuming its first day of the week.
        const QDate date(2000, 1, day);
        m_weekdays[weekdayNumber(date)] = locale.dayName(date.dayOfWeek(), QLocale::LongFormat);
    }
    for (int month = 1; month <= 12; ++month) {
        m_shortMonths[month] = locale.monthName(month, QLocale::ShortFormat);
        m_longMonths[month] = locale.monthName(month, QLocale::LongFormat);
    }
    m_listSeparator = QStringLiteral("\r\n");
}

CArboDate& CArboDate::Instance()
{
    // Built on first use and shared by its callers, so a ParseFormat or style change through it
    // affects the others too.
    static CArboDate instance;
    return instance;
}

QString CArboDate::excluded(const QString& text) const
{
    // Texts in dates follow the program-wide exclusion mode like every other
    // shown value.
    QString copy = text;
    return Arbo_Utilities::ApplyExclusions(copy);
}

// --- Word tables -------------------------------------------------------------

void CArboDate::SplitWordPair(std::array<QString, 2>& parts, const QString& pair, int n)
{
    QStringList pieces(2);
    // With "||" the pair gives both words, "between||bt" to "between" and "bt"; without it the
    // short word is the first n letters, "say" with n = 1 to "s".
    const int count = Module1::Strings().Split(pair, pieces, QStringLiteral("||"), 2, true);
    parts[0] = VbFormat::Trim(pieces[0]);
    parts[1] = count >= 2 ? VbFormat::Trim(pieces[1]) : parts[0].left(n);
}

void CArboDate::SetQualifierWords(int code, const QString& pair)
{
    std::array<QString, 2> parts;
    checkIndex(code, 0, 7);
    SplitWordPair(parts, pair, 1);
    // The blank is stored with the word, so the formatters can join words and dates directly and
    // an absent word leaves no gap. Words already copied by ParseFormat stay until the next parse.
    m_longWords.at(code) = parts[0].isEmpty() ? QString() : parts[0] + QLatin1Char(' ');
    m_shortWords.at(code) = parts[1].isEmpty() ? QString() : parts[1] + QLatin1Char(' ');
}

void CArboDate::SetQualifierInfix(int code, const QString& pair)
{
    std::array<QString, 2> parts;
    checkIndex(code, 0, 7);
    SplitWordPair(parts, pair, 1);
    m_longInfixes.at(code) = parts[0].isEmpty() ? QString() : QLatin1Char(' ') + parts[0] + QLatin1Char(' ');
    m_shortInfixes.at(code) = parts[1].isEmpty() ? QString() : QLatin1Char(' ') + parts[1] + QLatin1Char(' ');
}

void CArboDate::SetMonthName(int month, const QString& pair)
{
    std::array<QString, 2> parts;
    checkIndex(month, 1, 12);
    SplitWordPair(parts, pair, 3);
    m_longMonths.at(month) = parts[0];
    m_shortMonths.at(month) = parts[1];
}

void CArboDate::SetWeekdayName(int day, const QString& pair)
{
    std::array<QString, 2> parts;
    checkIndex(day, 1, 7);
    SplitWordPair(parts, pair, 3);
    m_weekdays.at(day) = parts[0];
}

QString CArboDate::MonthName(int month) const
{
    checkIndex(month, 1, 12);
    return m_longMonths[month];
}

QString CArboDate::WeekdayName(int day) const
{
    checkIndex(day, 1, 7);
    return m_weekdays[day];
}

// --- Building a value ----------------------------------------------------------

QString CArboDate::ArboValue(const QString& qualifier, const QDate& date1, const QDate& date2) const
{
    const QString method = QStringLiteral("ArboValue");
    checkQualifier(method, qualifier);
    // Exact 4 July 1776 gives "1", "17760704", "0", "3" and ten zeros. The dual-year flag stays 0
    // here; ArboValuePartial is the way to set it.
    QString value = QLatin1Char('1') + calendarPart(method, date1, 1) + QLatin1Char('0') + qualifier;
    // For a one-date qualifier date2 is not looked at, so it may be a null date.
    if (qualifierCode(qualifier) <= 4)
        return value + kZeroDate2;
    return value + calendarPart(method, date2, 2) + QStringLiteral("00");
}

QString CArboDate::ArboValuePartial(const QString& qualifier, qint32 year1, qint32 month1, qint32 day1,
                                    qint32 year2, qint32 month2, qint32 day2, qint16 dual1,
                                    qint16 dual2) const
{
    const QString method = QStringLiteral("ArboValuePartial");
    checkQualifier(method, qualifier);
    // Zero means unknown, so the parts are checked for width and not against the calendar: day 31
    // of month 2 is accepted. Parts of the second date are looked at for codes 5 to 7 alone.
    checkPart(method, "year", 1, year1, 9999);
    checkPart(method, "month", 1, month1, 99);
    checkPart(method, "day", 1, day1, 99);
    checkPart(method, "dual-year flag", 1, dual1, 1);
    QString value = QLatin1Char('1') + digits(year1, 4) + digits(month1, 2) + digits(day1, 2) +
                    QString::number(dual1) + qualifier;
    if (qualifierCode(qualifier) <= 4)
        return value + kZeroDate2;
    checkPart(method, "year", 2, year2, 9999);
    checkPart(method, "month", 2, month2, 99);
    checkPart(method, "day", 2, day2, 99);
    checkPart(method, "dual-year flag", 2, dual2, 1);
    return value + digits(year2, 4) + digits(month2, 2) + digits(day2, 2) + QString::number(dual2) +
           QLatin1Char('0');
}

QString CArboDate::IrregularValue(const QString& text)
{
    // The marker and at most 29 characters make a value of up to 30; longer text is cut without
    // notice.
    return QLatin1Char('0') + text.left(29);
}

// --- Reading a value -------------------------------------------------------------

bool CArboDate::IsRegular(const QString& value)
{
    return value.startsWith(QLatin1Char('1'));
}

bool CArboDate::IsIrregular(const QString& value)
{
    return !IsRegular(value);
}

bool CArboDate::IsEmpty(const QString& value)
{
    const QString trimmed = VbFormat::Trim(value);
    if (IsRegular(value) && trimmed == EmptyDate)
        return true;
    // Nothing or a lone marker character counts as empty as well. An all-zero date with another
    // qualifier than "3" does not.
    return trimmed.size() <= 1;
}

bool CArboDate::IsDualYear(const QString& value)
{
    if (value.isEmpty())
        return false;
    // The length rule covers regular values alone, so check IsIrregular first: in free text
    // position 10 may be no digit, which raises 13.
    requireAllPositions(value);
    return storedNumber(value, 10, 1) == 1;
}

QString CArboDate::GetQualifier(const QString& value)
{
    // Irregular text reports "0", the same as a before-date, so a caller that must tell them apart
    // asks IsRegular.
    return IsRegular(value) ? mid(value, 11, 1) : QStringLiteral("0");
}

QDate CArboDate::ToDate(const QString& value)
{
    if (IsIrregular(value))
        return QDate(100, 1, 1);
    requireAllPositions(value);
    // A range is represented by its second date: from 1850 to 1860 gives 1 January 1860. An
    // unknown month or day becomes 1 and an unknown year 100, while irregular text or an unknown
    // qualifier gives 1 January 100, so the result is a valid date to calculate with.
    const int code = qualifierCode(mid(value, 11, 1));
    QString eight;
    if (code >= 0 && code <= 4)
        eight = mid(value, 2, 8);
    else if (code >= 5)
        eight = mid(value, 12, 8);
    else
        eight = QStringLiteral("01000101");
    qint32 year = storedNumber(eight, 1, 4);
    qint32 month = storedNumber(eight, 5, 2);
    qint32 day = storedNumber(eight, 7, 2);
    if (year == 0)
        year = 100;
    if (month == 0)
        month = 1;
    if (day == 0)
        day = 1;
    return dateSerial(year, month, day);
}

qint32 CArboDate::GetYear(const QString& value)
{
    if (IsIrregular(value))
        return 0;
    requireAllPositions(value);
    return storedNumber(value, 2, 4);
}

qint32 CArboDate::GetMonth(const QString& value)
{
    if (IsIrregular(value))
        return 0;
    requireAllPositions(value);
    return storedNumber(value, 6, 2);
}

qint32 CArboDate::GetDay(const QString& value)
{
    if (IsIrregular(value))
        return 0;
    requireAllPositions(value);
    return storedNumber(value, 8, 2);
}

bool CArboDate::IsExactFullDate(const QString& value)
{
    if (IsIrregular(value))
        return false;
    requireAllPositions(value);
    if (mid(value, 11, 1) != QLatin1String("3"))
        return false;
    return GetDay(value) > 0 && GetMonth(value) > 0 && GetYear(value) > 0;
}

void CArboDate::SplitRange(const QString& value, QString& first, QString& second)
{
    // From 1850 to 1860 becomes two exact values, "118500000" and "118600000", each followed by
    // "03" and ten zeros; dual-year and question-mark flags are dropped. One-date and irregular
    // values are returned twice unchanged. The outputs must not be the same string as the input,
    // as first is written before date 2 is read.
    if (qualifierCode(GetQualifier(value)) >= 5) {
        const QString exact = QStringLiteral("03") + kZeroDate2;
        first = QLatin1Char('1') + mid(value, 2, 8) + exact;
        second = QLatin1Char('1') + mid(value, 12, 8) + exact;
    } else {
        first = value;
        second = value;
    }
}

qint32 CArboDate::PeriodStart(const QString& value, qint32 n)
{
    if (IsIrregular(value))
        return -1;
    requireAllPositions(value);
    const qint32 year = storedNumber(value, 2, 4);
    if (year <= 0)
        return -1;
    if (n == 0)
        RunTimeError::raise(RunTimeError::DivisionByZero);
    // With n = 10, 1855 gives 1850, before 1850 gives 1840 and after 1859 gives 1860. The shift
    // applies to a year alone, since a known month or day places the date inside its period. The
    // test n - 1 < year below keeps the result from falling under 0.
    const qint32 r = year % n;
    if (mid(value, 6, 4) != QLatin1String("0000"))
        return year - r;
    const QString qualifier = mid(value, 11, 1);
    // A year alone that starts a period still lies wholly in the period
    // before it when it is a before-date; likewise after-dates on a period's
    // last year belong to the next.
    if (qualifier == QLatin1String("0") && n - 1 < year && r == 0)
        return year - n;
    if (qualifier == QLatin1String("4") && r == n - 1)
        return year - r + n;
    return year - r;
}

QDate CArboDate::DateFromMDY(const QString& text)
{
    const qint32 month = VbFormat::CLng(mid(text, 1, 2));
    const qint32 day = VbFormat::CLng(mid(text, 4, 2));
    const qint32 year = VbFormat::CLng(mid(text, 7, 4));
    return dateSerial(year, month, day);
}

// --- Fixed display forms ----------------------------------------------------------

QString CArboDate::formatPlainPart(QStringView part, bool longForm) const
{
    // The part keeps the layout of a stored value's first positions, with one leading character
    // that is not read. Zero parts are left out: short "04 Jul 1776", long "4 July 1776", without
    // a day "Jul 1776".
    const qint32 day = storedNumber(part, 8, 2);
    const qint32 month = storedNumber(part, 6, 2);
    const qint32 year = storedNumber(part, 2, 4);
    QString text;
    text.reserve(32);
    if (day > 0) {
        appendDigits(text, day, longForm ? 1 : 2);
        text += QLatin1Char(' ');
    }
    if (month >= 1 && month <= 12) {
        text += (longForm ? m_longMonths : m_shortMonths)[month];
        text += QLatin1Char(' ');
    }
    if (part.size() >= 10 && part[9] == QLatin1Char('1') && beforeNewYear(month, day))
        text += dualYearText(year);
    else if (year > 0)
        appendDigits(text, year, 4);
    return VbFormat::Trim(text);
}

QString CArboDate::FormatPlainPart(const QString& part) const
{
    return formatPlainPart(part, false);
}

QString CArboDate::formatFixed(const QString& value, Form form) const
{
    if (IsIrregular(value))
        return VbFormat::Trim(excluded(value.mid(1)));
    requireAllPositions(value);
    const bool longForm = form == Form::Long;
    // Standard pairs long qualifier words with short month names, Long uses long forms for both
    // and Short short ones: from 1850 to 1860 is "from 1850 to 1860" in Standard and "fr 1850 -
    // 1860" in Short.
    const Words& words = form == Form::Short ? m_shortWords : m_longWords;
    const Words& infixes = form == Form::Short ? m_shortInfixes : m_longInfixes;
    // Every position is there (requireAllPositions): the parts are views.
    const QStringView stored(value);
    const QString date1 = formatPlainPart(stored.mid(0, 11), longForm);
    const int code = qualifierCode(stored.mid(10, 1));
    QString text;
    if (code < 0) {
        text = date1;
    } else if (code <= 4) {
        text.reserve(words[code].size() + date1.size() + 1);
        text += words[code];
        text += date1;
    } else {
        // The slice starts at the qualifier, one place before date 2, so year, month, day and flag
        // fall on the same offsets as in date 1 and one routine serves both.
        const QString date2 = formatPlainPart(stored.mid(10, 10), longForm);
        text.reserve(words[code].size() + date1.size() + infixes[code].size() + date2.size() + 2);
        text += words[code];
        text += date1;
        // The standard form has always shown "or" ranges with an extra blank
        // before the infix; logs written by it are compared with old ones.
        if (form == Form::Standard && code == 6)
            text += QLatin1Char(' ');
        text += infixes[code];
        text += date2;
    }
    if (stored.size() > 20 && stored[20] == QLatin1Char('1'))
        text += QLatin1Char('?');
    return text;
}

QString CArboDate::FormatDate(const QString& value) const
{
    return formatFixed(value, Form::Standard);
}

QString CArboDate::FormatDateLong(const QString& value) const
{
    return formatFixed(value, Form::Long);
}

QString CArboDate::FormatDateShort(const QString& value) const
{
    return formatFixed(value, Form::Short);
}

QString CArboDate::FormatDateLongWithWeekday(const QString& value) const
{
    // The weekday comes from ToDate, so a range is named after its second date and a year alone
    // after 1 January.
    return m_weekdays[weekdayNumber(ToDate(value))] + QStringLiteral(", ") + FormatDateLong(value);
}

QString CArboDate::FormatSpanShort(const QString& value1, const QString& value2) const
{
    const QString first = FormatDateShort(value1);
    const QString second = FormatDateShort(value2);
    if (first.isEmpty() && second.isEmpty())
        return QString();
    // A missing first date keeps the dash, "( - 1860)", while a missing second gives "(1850)".
    QString text = QLatin1Char('(') + first;
    if (!second.isEmpty())
        text += QStringLiteral(" - ") + second;
    return text + QLatin1Char(')');
}

QString CArboDate::FormatYears(const QString& value) const
{
    if (IsIrregular(value))
        return QString();
    requireAllPositions(value);
    const qint32 year1 = storedNumber(value, 2, 4);
    if (year1 <= 0)
        return QString();
    QString text = digits(year1, 4);
    const int code = qualifierCode(mid(value, 11, 1));
    // Between 1850 and 1860 gives "1850-1860" and 1850 or 1851 gives "1850|1851"; a second year
    // that is zero or equal is left out. One-date qualifiers are not shown.
    if (code >= 5) {
        const qint32 year2 = storedNumber(value, 12, 4);
        if (year2 != 0 && year2 != year1)
            text += (code == 6 ? QLatin1Char('|') : QLatin1Char('-')) + digits(year2, 4);
    }
    if (mid(value, 21, 1) == QLatin1String("1"))
        text += QLatin1Char('?');
    return text;
}

// --- Comparison, ages and sort dates ------------------------------------------------

QString CArboDate::BeforeDate(const QString& value) const
{
    if (IsIrregular(value) || IsEmpty(value))
        return EmptyDate;
    // Date 1 and its flag pass into the result: a malformed one is refused
    // here rather than stored as a sort date.
    requireAllPositions(value);
    storedNumber(value, 2, 8);
    storedNumber(value, 10, 1);
    // Replacing the qualifier by "0" makes the value sort just ahead of the same date with another
    // qualifier, since the texts are equal up to position 11. Date 2 and the question-mark flag
    // are zeroed, and anything beyond position 21 is kept.
    QString qualifier = mid(value, 11, 1);
    if (qualifierCode(qualifier) >= 1)
        qualifier = QStringLiteral("0");
    return value.left(10) + qualifier + kZeroDate2 + value.mid(21);
}

QString CArboDate::FollowingDate(const QString& value) const
{
    if (IsIrregular(value) || IsEmpty(value))
        return value;
    requireAllPositions(value);
    const qint32 day = storedNumber(value, 8, 2);
    const qint32 month = storedNumber(value, 6, 2);
    const qint32 year = storedNumber(value, 2, 4);
    QDate date;
    if (day > 0 && month > 0 && year > 0) {
        // 31 December 1850 becomes exact 1 January 1851. ToDate takes a range's second date, so a
        // range is followed by the day after its end.
        date = ToDate(value).addDays(1);
    } else {
        // The first day of the period sorts right after the period alone.
        date = QDate(year == 0 ? 100 : year, month == 0 ? 1 : month, day == 0 ? 1 : day);
        if (!date.isValid())
            date = QDate(100, 1, 1);
    }
    // ArboValue writes the dual-year flag as 0, so it is put back at index 9, which is position
    // 10. It also refuses a following day in year 10000, which 31 December 9999 would need.
    QString following = ArboValue(QStringLiteral("3"), date, date);
    if (IsDualYear(value))
        following[9] = QLatin1Char('1');
    return following;
}

qint16 CArboDate::Precision(const QString& value)
{
    // Grades how much of an exact date is known: 0 for no year or another qualifier, 1 year, 2
    // month, 3 full day. A day without a month still counts as 1, because the month is tested
    // first.
    if (IsIrregular(value) || mid(value, 11, 1) != QLatin1String("3") ||
        mid(value, 2, 4) == QLatin1String("0000"))
        return 0;
    if (mid(value, 6, 2) == QLatin1String("00"))
        return 1;
    if (mid(value, 8, 2) != QLatin1String("00"))
        return 3;
    return 2;
}

qint16 CArboDate::CompareApprox(const QString& value1, const QString& value2)
{
    // An estimate stands for a span of years: the first value is moved to the
    // span's start and the second to its end, so only clear orders count.
    auto widened = [](const QString& value, int direction, QString& copy) {
        if (IsIrregular(value))
            return false;
        requireAllPositions(value);
        const QString qualifier = mid(value, 11, 1);
        int shift = 0;
        if (qualifier == QLatin1String("1"))
            shift = 10;
        else if (qualifier == QLatin1String("2"))
            shift = 5;
        else if (qualifier != QLatin1String("3"))
            return false;
        const qint32 year = storedNumber(value, 2, 4);
        if (year == 0)
            return false;
        copy = value.left(1) + digits(year + direction * shift, 4) + value.mid(5);
        return true;
    };
    QString first, second;
    // -2 means that one value is irregular, has no year or has another qualifier. Say shifts by 10
    // years and circa by 5: circa 1860 against circa 1845 compares 1855 with 1850 and gives 1,
    // while circa 1854 against circa 1845 compares 1849 with 1850 and gives -1, so 1 is the result
    // that proves an order.
    if (!widened(value1, -1, first) || !widened(value2, 1, second))
        return -2;
    const int order = QString::compare(first, second, Qt::CaseInsensitive);
    return static_cast<qint16>(order < 0 ? -1 : order > 0 ? 1 : 0);
}

qint16 CArboDate::AgeInYears(const QString& first, const QString& second)
{
    const qint16 precision1 = Precision(first);
    const qint16 precision2 = Precision(second);
    if (precision1 < 2 || precision2 < 2)
        return -1;
    // Without days, two dates in the same month cannot tell whether the
    // anniversary has passed.
    if ((precision1 == 2 || precision2 == 2) && GetMonth(first) == GetMonth(second))
        return -1;
    const QDate from = ToDate(first);
    const QDate to = ToDate(second);
    int years = to.year() - from.year();
    // 15 August 1800 to 4 July 1850 is 50 by the years, but the anniversary on 15 August 1850 is
    // still ahead, so 49. A 29 February anniversary rolls to 1 March in a common year.
    if (dateSerial(to.year(), from.month(), from.day()) > to)
        --years;
    return static_cast<qint16>(years);
}

void CArboDate::AgeParts(const QString& first, const QString& second, qint16& years, qint16& months,
                         qint16& days)
{
    years = months = days = -1;
    // The less precise date limits the answer: years for 1, months too for 2, days too for 3; what
    // is not reached stays -1. Missing months and days count as 1 in ToDate, so two year-only
    // dates give the plain difference of the years.
    const qint16 depth = std::min(Precision(first), Precision(second));
    if (depth == 0)
        return;
    const QDate from = ToDate(first);
    const QDate to = ToDate(second);
    int wholeYears = to.year() - from.year();
    QDate anniversary = dateSerial(to.year(), from.month(), from.day());
    if (anniversary > to) {
        --wholeYears;
        anniversary = dateSerial(to.year() - 1, from.month(), from.day());
    }
    years = static_cast<qint16>(wholeYears);
    if (depth < 2)
        return;
    // 20 November 1800 to 5 March 1850 has its last anniversary on 20 November 1849, so 12 + 3 -
    // 11 = 4 months, less one because the 5th is before the 20th. With 49 years and 3 months
    // counted, the days run from 20 February to 5 March, 13.
    int wholeMonths = (to.year() - anniversary.year()) * 12 + to.month() - anniversary.month();
    if (to.day() < from.day())
        --wholeMonths;
    months = static_cast<qint16>(wholeMonths);
    if (depth < 3)
        return;
    days = static_cast<qint16>(anniversary.addMonths(wholeMonths).daysTo(to));
}

QString CArboDate::ChooseByPrecision(const QString& value, const QString& ifDay, const QString& ifMonth,
                                     const QString& ifYear)
{
    // Decides by date 1, for exact and "or" dates; other values return one blank, not an empty
    // string.
    const QString qualifier = mid(value, 11, 1);
    if (IsRegular(value) && (qualifier == QLatin1String("3") || qualifier == QLatin1String("6"))) {
        if (GetDay(value) > 0)
            return ifDay;
        if (GetMonth(value) > 0)
            return ifMonth;
        return ifYear;
    }
    return QStringLiteral(" ");
}

// --- Display template ----------------------------------------------------------------

template <std::size_t N>
void CArboDate::CopyWords(const std::array<QString, N>& source, std::array<QString, N>& target)
{
    target = source;
}

template <std::size_t N>
void CArboDate::CopyWordsLower(const std::array<QString, N>& source, std::array<QString, N>& target)
{
    for (std::size_t i = 0; i < N; ++i)
        target[i] = source[i].toLower();
}

template <std::size_t N>
void CArboDate::CopyWordsUpper(const std::array<QString, N>& source, std::array<QString, N>& target)
{
    for (std::size_t i = 0; i < N; ++i)
        target[i] = source[i].toUpper();
}

bool CArboDate::ParseFormat(const QString& picture)
{
    // A picture such as "Aaa d Mmm yyyy" is read in two steps: the scan collects the letters of
    // each element, their order and the text around them, then each element's spelling is checked
    // and turned into the settings the formatters use. False means the order or a spelling is not
    // supported. Month names and qualifier words are copied here, so changes to those tables take
    // effect at the next parse.
    Texts before, separators, after;
    int count = 0;
    bool beforeMode = false;
    bool afterMode = false;
    QString order, wordPicture, dayPicture, monthPicture, yearPicture;

    // count is the number of the last element begun, so index 1 is the first one. Text in square
    // brackets belongs to the coming element, in braces to the last one, and other text separates
    // it from the next. Each of the four letters is counted once, which keeps count at 4 or less.
    auto appendText = [&](QChar c) {
        if (beforeMode) {
            // Text that would stand before a fifth element has no place.
            if (count + 1 >= static_cast<int>(before.size()))
                RunTimeError::raise(RunTimeError::SubscriptOutOfRange);
            before[count + 1] += c;
        } else if (afterMode) {
            after[count] += c;
        } else {
            separators[count] += c;
        }
    };

    for (qsizetype i = 0; i < picture.size(); ++i) {
        const QChar c = picture[i];
        QString* kind = nullptr;
        switch (c.toLower().unicode()) {
        case 'a':
            kind = &wordPicture;
            break;
        case 'd':
            kind = &dayPicture;
            break;
        case 'm':
            kind = &monthPicture;
            break;
        case 'y':
            kind = &yearPicture;
            break;
        default:
            break;
        }
        // Inside brackets or braces element letters are plain text; outside, a backslash makes the
        // next character plain, as in "\d". A backslash at the very end stands for itself.
        if (kind == nullptr || beforeMode || afterMode) {
            if (c == QLatin1Char('\\')) {
                if (i + 1 < picture.size())
                    ++i;
                appendText(picture[i]);
            } else if (c == QLatin1Char('[')) {
                beforeMode = true;
            } else if (c == QLatin1Char(']')) {
                beforeMode = false;
            } else if (c == QLatin1Char('{')) {
                afterMode = true;
            } else if (c == QLatin1Char('}')) {
                afterMode = false;
            } else {
                appendText(c);
            }
            continue;
        }
        // The first letter of an element opens it; repeats lengthen its picture and so select the
        // form, "d" or "dd".
        if (kind->isEmpty()) {
            order += c;
            ++count;
        }
        *kind += c;
    }

    // m_order is the place in this list and FormatTemplatePart switches on it, so the two must
    // change together. The qualifier word comes first and the year is required in each.
    static const char* const orders[] = {"admy", "amdy", "aymd", "aym", "amy", "ay"};
    const QString lowerOrder = order.toLower();
    const auto found = std::find_if(std::begin(orders), std::end(orders),
                                    [&](const char* o) { return lowerOrder == QLatin1String(o); });
    if (found == std::end(orders))
        return false;
    m_order = static_cast<int>(found - std::begin(orders));
    if (dayPicture.isEmpty())
        dayPicture = QStringLiteral("d");
    if (monthPicture.isEmpty())
        monthPicture = QStringLiteral("m");

    // Qualifier words.
    const bool longWords = wordPicture.size() == 4;
    const Words& words = longWords ? m_longWords : m_shortWords;
    const Words& infixes = longWords ? m_longInfixes : m_shortInfixes;
    if (wordPicture == QLatin1String("aaa") || wordPicture == QLatin1String("aaaa")) {
        CopyWordsLower(words, m_templateWords);
        CopyWordsLower(infixes, m_templateInfixes);
    } else if (wordPicture == QLatin1String("AAA") || wordPicture == QLatin1String("AAAA")) {
        CopyWordsUpper(words, m_templateWords);
        CopyWordsUpper(infixes, m_templateInfixes);
    } else if (wordPicture == QLatin1String("Aaa") || wordPicture == QLatin1String("Aaaa")) {
        CopyWords(words, m_templateWords);
        CopyWords(infixes, m_templateInfixes);
    } else {
        return false;
    }

    // Day: capital letters print a place holder for a missing day.
    if (dayPicture.compare(QLatin1String("d"), Qt::CaseInsensitive) != 0 &&
        dayPicture.compare(QLatin1String("dd"), Qt::CaseInsensitive) != 0)
        return false;
    if (dayPicture != dayPicture.toLower() && dayPicture != dayPicture.toUpper())
        return false;
    m_dayTwoDigits = dayPicture.size() == 2;
    // "D" gives "_" and "DD" gives "__" for an unknown day; with small letters the day is left
    // out.
    m_dayMissing =
        dayPicture[0] == QLatin1Char('D') ? QString(dayPicture.size(), QLatin1Char('_')) : QString();

    // Month: numbers as the day, or names in the picture's case.
    m_monthNumeric = monthPicture.size() < 3;
    if (m_monthNumeric) {
        if (monthPicture != QLatin1String("m") && monthPicture != QLatin1String("mm") &&
            monthPicture != QLatin1String("M") && monthPicture != QLatin1String("MM"))
            return false;
        m_monthTwoDigits = monthPicture.size() == 2;
        m_monthMissing =
            monthPicture[0] == QLatin1Char('M') ? QString(monthPicture.size(), QLatin1Char('_')) : QString();
    } else {
        const Months& names = monthPicture.size() == 4 ? m_longMonths : m_shortMonths;
        if (monthPicture == QLatin1String("mmm") || monthPicture == QLatin1String("mmmm"))
            CopyWordsLower(names, m_templateMonths);
        else if (monthPicture == QLatin1String("MMM") || monthPicture == QLatin1String("MMMM"))
            CopyWordsUpper(names, m_templateMonths);
        else if (monthPicture == QLatin1String("Mmm") || monthPicture == QLatin1String("Mmmm"))
            CopyWords(names, m_templateMonths);
        else
            return false;
        m_monthMissing.clear();
    }

    // Year.
    if (yearPicture != QLatin1String("yyy") && yearPicture != QLatin1String("yyyy") &&
        yearPicture != QLatin1String("YYY") && yearPicture != QLatin1String("YYYY"))
        return false;
    // The picture length is the minimum width: the year 850 is "850" with "yyy" and "0850" with
    // "yyyy".
    m_yearDigits = static_cast<int>(yearPicture.size());
    m_yearMissing =
        yearPicture[0] == QLatin1Char('Y') ? QString(yearPicture.size(), QLatin1Char('_')) : QString();

    // Text after the last element belongs to it.
    if (!separators[count].isEmpty() && after[count].isEmpty()) {
        // A separator is printed only when another element follows, so text at the end of the
        // picture, like the dot in "yyyy.", would be lost unless it moves to the last element.
        after[count] = separators[count];
        separators[count].clear();
    }
    m_before = before;
    m_separators = separators;
    m_after = after;
    return true;
}

QString CArboDate::formatElements(const QString& part, std::initializer_list<Element> elements,
                                  bool mdyRule) const
{
    const qint32 day = storedNumber(part, 8, 2);
    const qint32 month = storedNumber(part, 6, 2);
    const qint32 year = storedNumber(part, 2, 4);
    const qint32 dual = storedNumber(part, 10, 1);
    QString text;
    // pending holds the separator after the last shown element and is written when another one
    // follows, so a missing part leaves no stray text: "Aaa d Mmm yyyy" without a day gives "Mar
    // 1850".
    QString pending;
    int k = 2; // element 1 is the qualifier word
    for (const Element element : elements) {
        QString elementText;
        bool shown = true;
        switch (element) {
        case Element::Day:
            if (day > 0)
                elementText = m_dayTwoDigits ? digits(day, 2) : QString::number(day);
            else if (!m_dayMissing.isEmpty())
                elementText = m_dayMissing;
            else
                shown = false;
            break;
        case Element::Month:
            if (month >= 1 && month <= 12) {
                if (m_monthNumeric)
                    elementText = m_monthTwoDigits ? digits(month, 2) : QString::number(month);
                else
                    elementText = m_templateMonths[month];
            } else if (!m_monthMissing.isEmpty()) {
                elementText = m_monthMissing;
            } else {
                shown = false;
            }
            break;
        case Element::Year:
            if (year > 0)
                elementText =
                    dual == 1 && beforeNewYear(month, day) ? dualYearText(year) : digits(year, m_yearDigits);
            else if (!m_yearMissing.isEmpty())
                elementText = m_yearMissing;
            else
                shown = false;
            break;
        }
        if (shown) {
            text += pending + m_before[k] + elementText + m_after[k];
            pending = m_separators[k];
        } else if (mdyRule && element == Element::Day && !text.isEmpty()) {
            // "Mar, 1850": the text after a missing middle day still parts
            // month and year.
            pending = m_separators[k];
        }
        ++k;
    }
    return text;
}

QString CArboDate::FormatPartDMY(const QString& part) const
{
    return formatElements(part, {Element::Day, Element::Month, Element::Year}, false);
}

QString CArboDate::FormatPartMDY(const QString& part) const
{
    return formatElements(part, {Element::Month, Element::Day, Element::Year}, true);
}

QString CArboDate::FormatPartYMD(const QString& part) const
{
    return formatElements(part, {Element::Year, Element::Month, Element::Day}, false);
}

QString CArboDate::FormatPartYM(const QString& part) const
{
    return formatElements(part, {Element::Year, Element::Month}, false);
}

QString CArboDate::FormatPartMY(const QString& part) const
{
    return formatElements(part, {Element::Month, Element::Year}, false);
}

QString CArboDate::FormatPartY(const QString& part) const
{
    return formatElements(part, {Element::Year}, false);
}

QString CArboDate::FormatTemplatePart(const QString& part) const
{
    switch (m_order) {
    case 1:
        return FormatPartMDY(part);
    case 2:
        return FormatPartYMD(part);
    case 3:
        return FormatPartYM(part);
    case 4:
        return FormatPartMY(part);
    case 5:
        return FormatPartY(part);
    default:
        return FormatPartDMY(part);
    }
}

QString CArboDate::FormatTemplate(const QString& value) const
{
    if (IsIrregular(value))
        return FormatDate(value);
    requireAllPositions(value);
    const QString date1 = FormatTemplatePart(mid(value, 1, 11));
    const int code = qualifierCode(mid(value, 11, 1));
    QString text;
    if (code >= 0 && code <= 4) {
        text = m_templateWords[code] + date1;
    } else if (code >= 5) {
        // A year-only picture shows a range within one year as that year.
        if (mid(value, 2, 4) != mid(value, 12, 4) || m_order != 5)
            text = m_templateWords[code] + date1 + m_templateInfixes[code] +
                   FormatTemplatePart(mid(value, 11, 10));
        else
            text = date1;
    } else {
        text = date1;
    }
    if (mid(value, 21, 1) == QLatin1String("1"))
        text += QLatin1Char('?');
    return text;
}

QString CArboDate::FormatTemplateWithWeekday(const QString& value) const
{
    return m_weekdays[weekdayNumber(ToDate(value))] + QStringLiteral(", ") + FormatTemplate(value);
}

QString CArboDate::FormatTemplateYears(const QString& value) const
{
    if (IsIrregular(value))
        return QString();
    requireAllPositions(value);
    // Uses the picture's qualifier words and year width, so unlike FormatYears it keeps the words,
    // as in "circa 1850", and joins two different years with the infix. A range within one year
    // shows the year alone, without words.
    const QString date1 = FormatPartY(mid(value, 1, 11));
    const int code = qualifierCode(mid(value, 11, 1));
    QString text;
    if (code >= 0 && code <= 4)
        text = m_templateWords[code] + date1;
    else if (code >= 5 && mid(value, 2, 4) != mid(value, 12, 4))
        text = m_templateWords[code] + date1 + m_templateInfixes[code] + FormatPartY(mid(value, 11, 10));
    else
        text = date1;
    if (mid(value, 21, 1) == QLatin1String("1"))
        text += QLatin1Char('?');
    return text;
}

// --- Lifespans and lists ----------------------------------------------------------------

void CArboDate::SetSeparatorStyle(qint16 style)
{
    m_separatorStyle = style;
    UpdateSeparators();
}

void CArboDate::SetLifespanStyle(qint16 style)
{
    m_lifespanStyle = style;
    UpdateSeparators();
}

void CArboDate::UpdateSeparators()
{
    m_prefix.clear();
    m_joiner.clear();
    m_separator.clear();
    m_suffix.clear();
    // Style 3 divides the dates by the list separator, a line break, and overrides the lifespan
    // style, so parentheses and dashes are dropped.
    if (m_separatorStyle == 3) {
        m_separator = m_listSeparator;
        return;
    }
    switch (m_lifespanStyle) {
    case 0:
        m_separator = QStringLiteral(", ");
        break;
    case 1:
        m_prefix = QStringLiteral("(");
        m_joiner = QStringLiteral(" - ");
        m_suffix = QStringLiteral(")");
        break;
    case 2:
        m_prefix = QStringLiteral("(");
        m_joiner = QStringLiteral("-");
        m_suffix = QStringLiteral(")");
        break;
    default:
        break;
    }
}

QString CArboDate::FormatLifespan(const QString& label1, const QString& birth, const QString& label2,
                                  const QString& death) const
{
    QString birthText = IsEmpty(birth) ? QString() : excluded(FormatTemplate(birth));
    QString deathText = IsEmpty(death) ? QString() : excluded(FormatTemplate(death));
    if (m_lifespanStyle == 0) {
        if (!birthText.isEmpty())
            birthText = label1 + birthText;
        if (!deathText.isEmpty())
            deathText = label2 + deathText;
    }
    if (birthText.isEmpty() && deathText.isEmpty())
        return QString();
    // The separator is added between two dates alone, but the joiner always: style 1 gives "(1800
    // - 1850)" and, without a death date, "(1800 - )". Style 0 with labels "b. " and "d. " gives
    // "b. 1800, d. 1850".
    if (!birthText.isEmpty() && !deathText.isEmpty())
        birthText += m_separator;
    return m_prefix + birthText + m_joiner + deathText + m_suffix;
}

QString CArboDate::FormatDateList(const QStringList& labels, const QStringList& dates, int count) const
{
    if (count <= 0)
        return QString();
    // Labels are needed in style 0 alone, so a shorter or empty list of them is accepted
    // otherwise.
    if (count > dates.size() || (m_lifespanStyle == 0 && count > labels.size()))
        RunTimeError::raise(RunTimeError::SubscriptOutOfRange);
    QStringList kept;
    for (int i = 0; i < count; ++i) {
        if (IsEmpty(dates[i]))
            continue;
        const QString text = excluded(FormatTemplate(dates[i]));
        if (text.isEmpty())
            continue;
        kept.append(m_lifespanStyle == 0 ? labels[i] + text : text);
    }
    if (kept.isEmpty())
        return QString();
    // In each style at most one of separator and joiner is set, so their sum is the right divider.
    // One kept date has no dash here: style 1 gives "(1800)".
    return m_prefix + kept.join(m_separator + m_joiner) + m_suffix;
}
