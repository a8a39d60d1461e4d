#include "platform/xbase/XbField.h"

#include "platform/xbase/XbContext.h"
#include "platform/xbase/XbCursor.h"
#include "platform/xbase/XbError.h"
#include "platform/xbase/XbTable.h"

#include <QtEndian>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

// Days from the epoch of the Julian day numbers to a YYYYMMDD text; 0 for
// a blank or impossible date.
long julianDay(const char* p)
{
    int parts[3] = {0, 0, 0};
    const int widths[3] = {4, 2, 2};
    int pos = 0;
    for (int k = 0; k < 3; ++k) {
        for (int i = 0; i < widths[k]; ++i, ++pos) {
            if (p[pos] < '0' || p[pos] > '9')
                return 0;
            parts[k] = parts[k] * 10 + (p[pos] - '0');
        }
    }
    const int y = parts[0], m = parts[1], d = parts[2];
    if (m < 1 || m > 12 || d < 1 || d > 31)
        return 0;
    const int a = (14 - m) / 12;
    const long yy = y + 4800 - a;
    const long mm = m + 12 * a - 3;
    return d + (153 * mm + 2) / 5 + 365 * yy + yy / 4 - yy / 100 + yy / 400 - 32045;
}

// Parses the leading number of a bounded text as the engine does: blanks,
// a sign, digits and one decimal point.
double parseNumber(const char* p, int length)
{
    char buffer[64];
    int n = 0;
    int i = 0;
    while (i < length && (p[i] == ' ' || p[i] == '\0'))
        ++i;
    for (; i < length && n < int(sizeof buffer) - 1; ++i) {
        const char c = p[i];
        if ((c >= '0' && c <= '9') || c == '.' || ((c == '-' || c == '+') && n == 0))
            buffer[n++] = c;
        else
            break;
    }
    buffer[n] = '\0';
    return std::strtod(buffer, nullptr);
}

long parseLong(const char* p, int length)
{
    const char* end = p + length;
    while (p < end && (*p == ' ' || *p == '\0'))
        ++p;
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+'))
        negative = *p++ == '-';
    // More digits than a long holds saturate at its limit.
    constexpr unsigned long long kLimit = static_cast<unsigned long long>(LONG_MAX);
    unsigned long long value = 0;
    for (; p < end; ++p) {
        const unsigned digit = unsigned(static_cast<unsigned char>(*p)) - '0';
        if (digit > 9)
            break;
        value = value > (kLimit - digit) / 10 ? kLimit : value * 10 + digit;
    }
    const long result = long(value);
    return negative ? -result : result;
}

// A binary double as a 32-bit number: the fraction dropped, values beyond
// the range saturate at its limits, NaN reads as 0.
long doubleToLong(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return 2147483647L;
    if (value <= -2147483648.0)
        return -2147483647L - 1;
    return long(value);
}

// Right-justified number text of exactly `length` bytes; asterisks when it
// does not fit.
void formatNumber(char* out, int length, int decimals, double value)
{
    char buffer[96];
    const int n = std::snprintf(buffer, sizeof buffer, "%*.*f", length, decimals, value);
    if (n < 0 || n > length) {
        memset(out, '*', size_t(length));
        return;
    }
    memcpy(out, buffer, size_t(length));
}

// formatNumber for a whole number, without going through a double and
// printf: the same bytes ("%*.*f" of an integer is its digits, then a point
// and `decimals` zeros). False when the number is too large for a double
// to hold exactly, where formatNumber decides.
bool formatWholeNumber(char* out, int length, int decimals, long value)
{
    constexpr long kExact = 1L << 53;
    if (value >= kExact || value <= -kExact || decimals < 0 || decimals > 60)
        return false;
    char digits[24];
    int n = 0;
    unsigned long magnitude =
        value < 0 ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    do {
        digits[n++] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    const int width = n + (value < 0 ? 1 : 0) + (decimals > 0 ? decimals + 1 : 0);
    if (width > length) {
        memset(out, '*', size_t(length));
        return true;
    }
    char* p = out;
    memset(p, ' ', size_t(length - width));
    p += length - width;
    if (value < 0)
        *p++ = '-';
    while (n > 0)
        *p++ = digits[--n];
    if (decimals > 0) {
        *p++ = '.';
        memset(p, '0', size_t(decimals));
    }
    return true;
}

} // namespace

XbField::XbField(XbCursor& cursor, int index)
    : m_cursor(cursor), m_index(index), m_info(&cursor.table().field(index))
{
}

int XbField::length() const
{
    return info().length;
}

char* XbField::editable()
{
    return m_cursor.editRecord() + info().offset;
}

long XbField::asLong() const
{
    const XbFieldInfo& f = *m_info;
    const char* p = ptr();
    if (f.type == 'N')
        return parseLong(p, f.length);
    switch (f.type) {
    case 'I':
        return long(qFromLittleEndian<qint32>(p));
    case 'B':
        return doubleToLong(qFromLittleEndian<double>(p));
    case 'Y':
        return long(qFromLittleEndian<qint64>(p) / 10000);
    case 'L':
        return asTrue() ? 1 : 0;
    case 'D':
        return julianDay(p);
    default:
        return parseLong(p, f.length);
    }
}

double XbField::asDouble() const
{
    const XbFieldInfo& f = info();
    const char* p = ptr();
    switch (f.type) {
    case 'I':
        return qFromLittleEndian<qint32>(p);
    case 'B':
        return qFromLittleEndian<double>(p);
    case 'Y':
        return double(qFromLittleEndian<qint64>(p)) / 10000.0;
    case 'L':
        return asTrue() ? 1 : 0;
    case 'D':
        return julianDay(p);
    default:
        return parseNumber(p, f.length);
    }
}

bool XbField::asTrue() const
{
    const char c = *ptr();
    return c == 'T' || c == 't' || c == 'Y' || c == 'y';
}

int XbField::assignBytes(const char* data, long length)
{
    const XbFieldInfo& f = info();
    if (f.isMemo())
        return assignMemo(QByteArray(data, qsizetype(std::max<long>(length, 0))));
    char* p = editable();
    const long n = std::min<long>(std::max<long>(length, 0), f.length);
    memcpy(p, data, size_t(n));
    memset(p + n, ' ', size_t(f.length - n));
    return 0;
}

int XbField::assignLong(long value)
{
    const XbFieldInfo& f = info();
    switch (f.type) {
    case 'I':
        qToLittleEndian<qint32>(qint32(value), editable());
        return 0;
    case 'L':
        *editable() = value ? 'T' : 'F';
        return 0;
    case 'N':
    case 'F':
    case 'C':
        if (formatWholeNumber(editable(), f.length, f.type == 'C' ? 0 : f.decimals, value))
            return 0;
        return assignDouble(double(value));
    default:
        return assignDouble(double(value));
    }
}

int XbField::assignDouble(double value)
{
    const XbFieldInfo& f = info();
    switch (f.type) {
    case 'N':
    case 'F':
    case 'C':
        formatNumber(editable(), f.length, f.type == 'C' ? 0 : f.decimals, value);
        return 0;
    case 'I':
        if (!(value > -2147483648.5 && value < 2147483647.5))
            return m_cursor.context().setError(XbError::e4overflow,
                                               QStringLiteral("field %1 of type I cannot hold %2")
                                                   .arg(QString::fromLatin1(f.name))
                                                   .arg(value));
        qToLittleEndian<qint32>(qint32(std::lround(value)), editable());
        return 0;
    case 'B':
        qToLittleEndian<double>(value, editable());
        return 0;
    case 'Y': {
        // Currency is a 64-bit count of ten-thousandths: a value outside
        // its range (or no number at all) cannot be stored.
        const double scaled = value * 10000.0;
        if (!(std::fabs(scaled) < 9.2e18))
            return m_cursor.context().setError(XbError::e4overflow,
                                               QStringLiteral("field %1 of type Y cannot hold %2")
                                                   .arg(QString::fromLatin1(f.name))
                                                   .arg(value));
        qToLittleEndian<qint64>(qint64(std::llround(scaled)), editable());
        return 0;
    }
    case 'L':
        *editable() = value != 0 ? 'T' : 'F';
        return 0;
    default:
        return m_cursor.context().setError(XbError::e4fieldType,
                                           QStringLiteral("field %1 of type %2 takes no number")
                                               .arg(QString::fromLatin1(f.name))
                                               .arg(QChar(f.type)));
    }
}

int XbField::assignChar(int code)
{
    const XbFieldInfo& f = info();
    if (f.isMemo())
        return assignMemo(QByteArray(1, char(code)));
    char* p = editable();
    p[0] = char(code);
    memset(p + 1, ' ', size_t(f.length - 1));
    return 0;
}

int XbField::assignMemo(const QByteArray& content)
{
    const XbFieldInfo& f = info();
    if (!f.isMemo())
        return assignBytes(content.constData(), long(content.size()));
    return m_cursor.assignMemo(m_index, content);
}
