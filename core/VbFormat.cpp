#include "core/VbFormat.h"

#include "core/ArbouError.h"

#include <cmath>
#include <limits>

namespace VbFormat {
namespace {

struct Picture {
    QString prefix;
    QString suffix;
    int minIntegerDigits = 0;
    bool grouped = false;
    int minDecimals = 0;
    int maxDecimals = 0;
};

bool isPlaceholder(QChar c)
{
    return c == QLatin1Char('0') || c == QLatin1Char('#');
}

// Splits a numeric picture into literal prefix, the digit pattern and a
// literal suffix.
Picture parsePicture(const QString& picture)
{
    Picture p;
    qsizetype begin = 0;
    while (begin < picture.size() && !isPlaceholder(picture[begin]) && picture[begin] != QLatin1Char('.') &&
           picture[begin] != QLatin1Char(','))
        ++begin;
    qsizetype end = picture.size();
    while (end > begin && !isPlaceholder(picture[end - 1]) && picture[end - 1] != QLatin1Char('.') &&
           picture[end - 1] != QLatin1Char(','))
        --end;
    p.prefix = picture.left(begin);
    p.suffix = picture.mid(end);
    bool inDecimals = false;
    for (qsizetype i = begin; i < end; ++i) {
        const QChar c = picture[i];
        if (c == QLatin1Char('.')) {
            inDecimals = true;
        } else if (c == QLatin1Char(',')) {
            if (!inDecimals)
                p.grouped = true;
        } else if (c == QLatin1Char('0')) {
            if (inDecimals) {
                ++p.minDecimals;
                ++p.maxDecimals;
            } else {
                ++p.minIntegerDigits;
            }
        } else if (c == QLatin1Char('#')) {
            if (inDecimals)
                ++p.maxDecimals;
        }
    }
    return p;
}

// The decimal digits of |value| rounded half away from zero to `decimals`
// places, taken from its 15 significant digits as the run time shows them
// (so 1.005 rounds to 1.01, not to the binary neighbour's 1.00).
void roundedDigits(double value, int decimals, QString& integerPart, QString& fractionPart)
{
    const QByteArray sci = QByteArray::number(std::fabs(value), 'e', 14); // d.dddddddddddddde±XX
    QByteArray digits = sci.left(1) + sci.mid(2, 14);
    const int exponent = sci.mid(sci.indexOf('e') + 1).toInt();
    // digits represent 0.d1d2... × 10^(exponent+1)
    int pointPos = exponent + 1; // digits before the decimal point
    if (pointPos < 0) {
        digits.prepend(QByteArray(-pointPos, '0'));
        pointPos = 0;
    }
    const int keep = pointPos + decimals;
    if (keep < digits.size()) {
        const bool roundUp = keep >= 0 && digits[keep] >= '5';
        digits.truncate(std::max(keep, 0));
        if (roundUp) {
            int i = digits.size() - 1;
            while (i >= 0 && digits[i] == '9') {
                digits[i] = '0';
                --i;
            }
            if (i >= 0) {
                digits[i] = static_cast<char>(digits[i] + 1);
            } else {
                digits.prepend('1');
                ++pointPos;
            }
        }
    }
    while (digits.size() < pointPos + decimals)
        digits.append('0');
    integerPart = QString::fromLatin1(digits.left(pointPos));
    fractionPart = QString::fromLatin1(digits.mid(pointPos, decimals));
    // Strip leading zeros of the whole part; the picture adds its own.
    qsizetype lead = 0;
    while (lead < integerPart.size() && integerPart[lead] == QLatin1Char('0'))
        ++lead;
    integerPart = integerPart.mid(lead);
}

QString group(const QString& digits, const QString& separator)
{
    if (separator.isEmpty() || digits.size() <= 3)
        return digits;
    QString out;
    out.reserve(digits.size() + digits.size() / 3 * separator.size());
    const qsizetype first = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
    out += digits.left(first);
    for (qsizetype i = first; i < digits.size(); i += 3) {
        out += separator;
        out += digits.mid(i, 3);
    }
    return out;
}

QString assemble(bool negative, QString integerPart, QString fractionPart, const Picture& p,
                 const QLocale& locale)
{
    while (integerPart.size() < p.minIntegerDigits)
        integerPart.prepend(QLatin1Char('0'));
    // Optional decimals ("#") drop their trailing zeros.
    while (fractionPart.size() > p.minDecimals && fractionPart.endsWith(QLatin1Char('0')))
        fractionPart.chop(1);
    QString separator;
    if (p.grouped && !(locale.numberOptions() & QLocale::OmitGroupSeparator))
        separator = locale.groupSeparator();
    QString out = p.prefix + group(integerPart, separator);
    if (p.maxDecimals > 0 && (!fractionPart.isEmpty() || p.minDecimals > 0))
        out += locale.decimalPoint() + fractionPart;
    out += p.suffix;
    // The run time keeps the sign of a negative number that rounds to zero
    // ("-0").
    if (negative)
        out.prepend(QLatin1Char('-'));
    return out;
}

} // namespace

QString Format(double value, const QString& picture, const QLocale& locale)
{
    const Picture p = parsePicture(picture);
    QString integerPart, fractionPart;
    roundedDigits(value, p.maxDecimals, integerPart, fractionPart);
    return assemble(value < 0, integerPart, fractionPart, p, locale);
}

QString Format(qint64 value, const QString& picture, const QLocale& locale)
{
    const Picture p = parsePicture(picture);
    const quint64 magnitude = value < 0 ? 0 - static_cast<quint64>(value) : static_cast<quint64>(value);
    QString integerPart = magnitude == 0 ? QString() : QString::number(magnitude);
    return assemble(value < 0, integerPart, QString(p.minDecimals, QLatin1Char('0')), p, locale);
}

QString FormatCount(qint64 value, const QLocale& locale)
{
    return Format(value, QStringLiteral("#,###,###,##0"), locale);
}

QString FormatDateTime(const QDateTime& when, const QString& picture)
{
    struct Token {
        QChar kind; // y, m, d, h, n, s, or 0 for literal text
        int width;
        QString text;
    };
    QList<Token> tokens;
    for (qsizetype i = 0; i < picture.size();) {
        const QChar c = picture[i].toLower();
        if (QStringLiteral("ymdhns").contains(c)) {
            qsizetype j = i;
            while (j < picture.size() && picture[j].toLower() == c)
                ++j;
            tokens.append({c, static_cast<int>(j - i), QString()});
            i = j;
        } else {
            if (tokens.isEmpty() || !tokens.last().kind.isNull())
                tokens.append({QChar(), 0, QString()});
            tokens.last().text += picture[i];
            ++i;
        }
    }
    // "m" right after an hour or right before a second means minutes.
    QChar previous;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        Token& t = tokens[i];
        if (t.kind.isNull())
            continue;
        if (t.kind == QLatin1Char('m')) {
            QChar next;
            for (qsizetype j = i + 1; j < tokens.size() && next.isNull(); ++j)
                next = tokens[j].kind;
            if (previous == QLatin1Char('h') || next == QLatin1Char('s'))
                t.kind = QLatin1Char('n');
        }
        previous = t.kind;
    }
    const QDate date = when.date();
    const QTime time = when.time();
    auto number = [](int value, int width) {
        return QString::number(value).rightJustified(std::min(width, 2), QLatin1Char('0'));
    };
    QString out;
    for (const Token& t : tokens) {
        switch (t.kind.unicode()) {
        case 0: out += t.text; break;
        case 'y':
            out += t.width >= 3 ? QString::number(date.year()).rightJustified(4, QLatin1Char('0'))
                                : number(date.year() % 100, 2);
            break;
        case 'm': out += number(date.month(), t.width); break;
        case 'd': out += number(date.day(), t.width); break;
        case 'h': out += number(time.hour(), t.width); break;
        case 'n': out += number(time.minute(), t.width); break;
        case 's': out += number(time.second(), t.width); break;
        }
    }
    return out;
}

namespace {
double roundHalfEven(double value)
{
    if (std::isnan(value))
        RunTimeError::raise(RunTimeError::Overflow);
    const double floor = std::floor(value);
    const double diff = value - floor;
    if (diff > 0.5)
        return floor + 1;
    if (diff < 0.5)
        return floor;
    return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
}

double parseNumber(const QString& text)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    double value = QLocale::c().toDouble(trimmed, &ok);
    if (!ok)
        value = QLocale().toDouble(trimmed, &ok);
    if (!ok || trimmed.isEmpty())
        RunTimeError::raise(RunTimeError::TypeMismatch);
    return value;
}
} // namespace

qint32 CLng(double value)
{
    const double r = roundHalfEven(value);
    if (r < std::numeric_limits<qint32>::min() || r > std::numeric_limits<qint32>::max())
        RunTimeError::raise(RunTimeError::Overflow);
    return static_cast<qint32>(r);
}

qint16 CInt(double value)
{
    const double r = roundHalfEven(value);
    if (r < std::numeric_limits<qint16>::min() || r > std::numeric_limits<qint16>::max())
        RunTimeError::raise(RunTimeError::Overflow);
    return static_cast<qint16>(r);
}

qint32 CLng(const QString& text)
{
    return CLng(parseNumber(text));
}

double CDbl(const QString& text)
{
    return parseNumber(text);
}

QString Trim(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == QLatin1Char(' '))
        ++begin;
    while (end > begin && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.mid(begin, end - begin);
}

QString LTrim(const QString& text)
{
    qsizetype begin = 0;
    while (begin < text.size() && text.at(begin) == QLatin1Char(' '))
        ++begin;
    return text.mid(begin);
}

QString RTrim(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.left(end);
}

} // namespace VbFormat
