/*
 * Text and number helpers whose results depend on their arguments alone.
 */
#include "app/MainHelpers.h"

namespace MainHelpers
{

qint32 ParsePositiveNumber(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return -1;
    if (trimmed.contains(QLatin1Char('.')))
        return -2;
    bool ok = false;
    const qint32 number = trimmed.toInt(&ok, 10);
    // "+5" gives 5, while "-3", "0", "12a" and the overflowing "2147483648" all give -2.
    if (!ok || number <= 0)
        return -2;
    return number;
}

QString FormatPersonID(qint32 referenceId)
{
    return QStringLiteral("#") + QString::number(referenceId);
}

QString StatusText(const QString& text, bool projectOpen, const QString& projectFolder,
                   const QString& projectPrefix)
{
    // No separator is inserted, so the folder must end with its own.
    if (text.isEmpty() && projectOpen)
        return QStringLiteral("Project: ") + projectFolder + projectPrefix + QStringLiteral("_.pjc");
    return text;
}

QString GroupFilter(std::initializer_list<int> groups)
{
    QString filter;
    for (int group : groups) {
        // {4, 5} gives " Admin=4 .OR. Admin=5"; an empty list gives an empty filter.
        filter += filter.isEmpty() ? QStringLiteral(" Admin=") : QStringLiteral(" .OR. Admin=");
        filter += QString::number(group);
    }
    return filter;
}

} // namespace MainHelpers
