/*
 * Scans texts in list order and stops at the first UTF-16 unit without a Windows-1252 code,
 * writing its number as at least four upper-case hex digits.
 */
#include "tools/people/StorableText.h"

#include "core/Windows1252.h"

namespace StorableText
{

QString FirstUnstorable(const QStringList& texts)
{
    for (const QString& text : texts)
        for (const QChar c : text)
            if (Windows1252::fromUnicode(c.unicode()) < 0)
                return QStringLiteral("\"") + c + QStringLiteral("\" (U+") +
                       QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper() +
                       QStringLiteral(")");
    return QString();
}

} // namespace StorableText
