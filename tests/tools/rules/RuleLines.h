#pragma once

#include <QString>
#include <QStringList>

// Rule lines for tests: fields joined by the no-break space.
inline QString ruleLine(const QStringList& fields)
{
    return fields.join(QChar(0x00A0));
}

// A rule text: each line followed by CR LF.
inline QString ruleText(const QList<QStringList>& lines)
{
    QString text;
    for (const QStringList& fields : lines)
        text += ruleLine(fields) + QStringLiteral("\r\n");
    return text;
}

// A quoted value as the editor writes it.
inline QString quoted(const QString& value)
{
    return QLatin1Char('"') + value + QLatin1Char('"');
}
