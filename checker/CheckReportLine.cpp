/*
 * Formats the report's lines, with the error form built on the general one so that both start
 * their text in the same column.
 */
#include "checker/CheckReportLine.h"

namespace
{
constexpr int kLabelWidth = 32;
}

QString CheckReportLine(const QString& label, const QString& value)
{
    // A 40-character label loses its last 8 characters, and a 10-character one gets 22 dots.
    const QString head = label.isEmpty()
                             ? QString(kLabelWidth, QLatin1Char(' '))
                             : label.left(kLabelWidth).leftJustified(kLabelWidth, QLatin1Char('.'));
    return head + value + QStringLiteral("\r\n");
}

QString CheckReportErrorLine(int number, const QString& description)
{
    return CheckReportLine(QString(), QStringLiteral("Error %1: %2").arg(number).arg(description));
}
