/*
 * Splits the text of a sentence file into lines and turns number fields into checked integers. The
 * functions keep no state; the caller supplies the line number and source that go into error
 * messages.
 */
#include "tools/events/SentenceFileLine.h"

#include "core/ArbouError.h"

#include <cmath>

namespace SentenceFileLine
{

QStringList Lines(const QString& text)
{
    // "a\r\nb\r\n" gives "a" and "b", and empty text gives no lines. Just one empty entry is
    // dropped at the end, so blank lines before it still count in the numbering.
    QStringList lines =
        QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(QLatin1Char('\n'));
    // The line end of the last line makes no further line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool IsComment(const QString& trimmedLine)
{
    return trimmedLine.isEmpty() || trimmedLine.startsWith(QLatin1Char('*'));
}

qint32 Number(const QString& field, int bits, qint32 lineNumber, const QString& source)
{
    bool ok = false;
    const double value = field.trimmed().toDouble(&ok);
    const QString where = QStringLiteral(" in line ") + QString::number(lineNumber);
    if (!ok || !std::isfinite(value))
        throw ArbouError(RunTimeError::TypeMismatch, source, QStringLiteral("Type mismatch") + where);
    // Halves go to the even number.
    const double rounded = std::nearbyint(value);
    // The range is tested after rounding: for 16 bits 32767.4 passes as 32767, while 32767.5
    // becomes 32768 and overflows. The lower bound is one further out, -32768.
    const double limit = bits == 16 ? 32767.0 : 2147483647.0;
    if (rounded > limit || rounded < -limit - 1)
        throw ArbouError(RunTimeError::Overflow, source, QStringLiteral("Overflow") + where);
    return qint32(rounded);
}

} // namespace SentenceFileLine
