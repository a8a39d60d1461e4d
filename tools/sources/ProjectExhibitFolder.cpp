/*
 * Reads the setting as plain text first and asks for it as a folder only when that text is not
 * blank.
 */
#include "tools/sources/ProjectExhibitFolder.h"

#include "projectdb/CArboDB.h"

QString ProjectExhibitFolder(CArboDB& db)
{
    const QString section = QStringLiteral("Advanced");
    const QString key = QStringLiteral("ImageDirectory");
    if (db.GetProjectSettingString(section, key, QString()).trimmed().isEmpty())
        return QString();
    return db.GetProjectSettingFolder(section, key, QString());
}
