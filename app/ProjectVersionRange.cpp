/*
 * Finds the project versions a program version supports, by searching the ini file downwards
 * through the revisions, and places a version against that range.
 */
#include "app/ProjectVersionRange.h"

#include "settings/Preferences.h"

namespace ProjectVersionRange
{

void Read(const QString& iniFile, qint32 major, qint32 minor, qint32 revision, QString& low, QString& high)
{
    // Revision 2 of 7.5 tries "007.005.002", then "007.005.001", then "007.005.000"; a section
    // with one key empty is passed over.
    for (qint32 current = revision; current >= 0; --current) {
        const QString section = QString::asprintf("%03d.%03d.%03d", major, minor, current);
        low = Preferences::GetIniString(iniFile, section, LowKey, QString());
        high = Preferences::GetIniString(iniFile, section, HighKey, QString());
        if (!low.isEmpty() && !high.isEmpty())
            return;
    }
    low = NoneLow;
    high = NoneHigh;
}

qint16 Check(const QString& version, const QString& low, const QString& high)
{
    // Testing high first decides the empty range: "007.005.000" is above "000.000.000", so the
    // result is 2, not 0.
    if (QString::compare(version, high, Qt::CaseSensitive) > 0)
        return 2;
    return QString::compare(version, low, Qt::CaseSensitive) >= 0 ? 1 : 0;
}

} // namespace ProjectVersionRange
