#include "values/CDateParser.h"

#include "core/ArbouError.h"
#include "core/CStrings.h"
#include "core/Module1.h"

#include <QStringList>
#include <limits>

namespace
{

const QString kMonths = QStringLiteral("JAN FEB MAR APR MAY JUN JUL AUG SEP OCT NOV DEC ");
const QString kMonthNames =
    QStringLiteral(" JANUARY FEBRUARY MARCH APRIL MAY JUNE JULY AUGUST SEPTEMBER OCTOBER NOVEMBER DECEMBER ");

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

bool isNumber(const QString& token)
{
    if (token.isEmpty())
        return false;
    for (const QChar c : token)
        if (!isAsciiDigit(c))
            return false;
    return true;
}

qint32 toNumber(const QString& token)
{
    bool ok = false;
    const qlonglong value = token.toLongLong(&ok);
    if (!ok || value > std::numeric_limits<qint32>::max())
        RunTimeError::raise(RunTimeError::Overflow);
    return static_cast<qint32>(value);
}

// Gregorian for every year, as the stored dates count them.
qint32 daysInMonth(qint32 month, qint32 year)
{
    static const qint32 days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

[[noreturn]] void invalid(const char* what, const QString& text)
{
    throw ArbouError(-1, QStringLiteral("CDateParser.ParseGregorian"),
                     QLatin1String(what) + text + QLatin1Char(')'));
}

// The text after the first word: from the first non-blank character after
// the first blank. A word with nothing after it is an invalid call, as it was
// for the run time's Mid with position 0.
QString textAfterWord(const QString& text)
{
    const CStrings& strings = Module1::Strings();
    const int blank = strings.FindSpace(text, 1);
    const int next = blank == 0 ? 0 : strings.FindNonSpace(text, blank + 1);
    if (next == 0)
        RunTimeError::raise(RunTimeError::InvalidProcedureCall);
    return text.mid(next - 1);
}

// Qualifier words and their codes.
int qualifierCode(const QString& word)
{
    static const struct {
        const char* word;
        int code;
    } words[] = {{"BEFORE", 0}, {"BEF", 0},   {"EST", 1}, {"SAY", 1},   {"ABOUT", 2},
                 {"ABT", 2},    {"CIRCA", 2}, {"CA", 2},  {"AFTER", 4}, {"AFT", 4}};
    for (const auto& entry : words)
        if (word == QLatin1String(entry.word))
            return entry.code;
    return -1;
}

} // namespace

void CDateParser::Reset()
{
    DateType = 3;
    Year1 = Month1 = Day1 = 0;
    Year2 = Month2 = Day2 = 0;
    IsRegular = false;
    IsDualYear = false;
}

bool CDateParser::Parse(const QString& text)
{
    Reset();
    if (text.isEmpty()) {
        IsRegular = true;
        return true;
    }
    if (isAsciiDigit(text[0])) {
        ParseGregorian(text, 1);
        DateType = 3;
        return IsRegular;
    }
    if (!isAsciiLetter(text[0]))
        return false;

    const QString word = Module1::Strings().GetLetters(text, 1).toUpper();
    if (word.size() == 3 && kMonths.split(QLatin1Char(' '), Qt::SkipEmptyParts).contains(word)) {
        ParseGregorian(text, 1);
        DateType = 3;
        return IsRegular;
    }
    const int code = qualifierCode(word);
    if (code >= 0) {
        Parse(textAfterWord(text));
        DateType = code;
        return IsRegular;
    }
    // "Janu", "Sept" and "September" all name a month.
    if (word.size() >= 3 && kMonthNames.contains(QLatin1Char(' ') + word)) {
        Parse(word.left(3) + QLatin1Char(' ') + textAfterWord(text));
        return IsRegular;
    }
    return false;
}

QString CDateParser::ParseGregorian(const QString& text, qint32 dateNumber)
{
    qint32 year = 0;
    qint32 month = 0;
    qint32 day = 0;

    QString cleaned = text;
    cleaned.remove(QLatin1Char('.'));
    cleaned = cleaned.toUpper();
    cleaned.replace(QLatin1Char(','), QLatin1Char(' '));

    // Runs of one character class: "12JAN1850" gives 12, JAN, 1850.
    const CStrings& strings = Module1::Strings();
    QStringList tokens;
    int slashes = 0;
    for (int position = 1; tokens.size() < 10;) {
        const int start = strings.FindNonSpace(cleaned, position);
        if (start == 0)
            break;
        const QString token = strings.GetSameClass(cleaned, start);
        tokens.append(token);
        if (token == QLatin1String("/"))
            ++slashes;
        position = start + static_cast<int>(token.size());
    }

    if (!tokens.isEmpty()) {
        if (tokens.last() == QLatin1String("BC"))
            return QString();
        if (tokens.last() == QLatin1String("AD"))
            tokens.removeLast();
    }

    if (slashes == 1) {
        const qsizetype n = tokens.size();
        const bool shapeOk = n >= 3 && tokens[n - 2] == QLatin1String("/") && isNumber(tokens[n - 3]) &&
                             isNumber(tokens[n - 1]);
        if (!shapeOk)
            invalid("Invalid / in date (", text);
        const QString first = tokens[n - 3];
        QString second = tokens[n - 1];
        // "1750/51": the later year takes its leading digits from the first.
        if (second.size() < first.size())
            second = first.left(first.size() - second.size()) + second;
        if (toNumber(second) != static_cast<qint64>(toNumber(first)) + 1)
            invalid("Invalid dual years in date (", text);
        IsDualYear = true;
        tokens.resize(n - 2);
    } else if (slashes > 1) {
        tokens.removeAll(QStringLiteral("/"));
    }

    QString yearToken, monthToken, dayToken;
    switch (tokens.size()) {
    case 1:
        yearToken = tokens[0];
        break;
    case 2:
        monthToken = tokens[0];
        yearToken = tokens[1];
        break;
    case 3:
        if (isNumber(tokens[0])) {
            dayToken = tokens[0];
            monthToken = tokens[1];
        } else {
            monthToken = tokens[0];
            dayToken = tokens[1];
        }
        yearToken = tokens[2];
        break;
    default:
        invalid("Invalid date or date format (", text);
    }

    if (!isNumber(yearToken))
        invalid("Invalid year in date (", text);
    year = toNumber(yearToken);
    if (tokens.size() >= 2) {
        // Looked up in the list as text, so month numbers are never taken.
        // Only a whole name counts: "N" or "E" found inside "JAN" or "FEB"
        // would turn a typed date silently into another one.
        const QString name = monthToken.left(3);
        const qsizetype at = name.size() == 3 ? kMonths.indexOf(name) : -1;
        if (at < 0 || at % 4 != 0)
            invalid("Invalid month in date (", text);
        month = static_cast<qint32>(at / 4 + 1);
    }
    if (tokens.size() == 3) {
        if (!isNumber(dayToken))
            invalid("Invalid day in date (", text);
        day = toNumber(dayToken);
        // A day the month does not have would be stored as typed but sort
        // and age as another day. A dual year's month lies in the later year.
        if (day < 1 || day > daysInMonth(month, year + (IsDualYear ? 1 : 0)))
            invalid("Invalid day in date (", text);
    }

    IsRegular = true;
    if (dateNumber == 1) {
        Year1 = year;
        Month1 = month;
        Day1 = day;
    } else {
        Year2 = year;
        Month2 = month;
        Day2 = day;
    }
    return QString();
}

QString CDateParser::DateTypeName() const
{
    static const char* const names[] = {"before", "say",     "circa", "exact",
                                        "after",  "between", "or",    "from/to"};
    if (DateType < 0 || DateType > 7)
        return QString();
    return QLatin1String(names[DateType]);
}
