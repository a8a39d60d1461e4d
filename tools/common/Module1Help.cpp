/*
 * Works out where a help page lives, on disk or on the configured host, and hands that target to
 * the desktop opener.
 */
#include "tools/common/Module1Help.h"

#include "core/FileSystem.h"
#include "core/Module1.h"
#include "core/ProgramFolders.h"
#include "settings/Preferences.h"
#include "settings/ProgramIniFile.h"
#include "tools/common/Desktop.h"

#include <QUrl>

namespace Module1
{

bool IsBeta = false;

QString LocalHelpPath(const QString& page)
{
    return Module1::FileSystem().ResolvePath(ProgramFolders::DataFolder() + QStringLiteral("/help/") + page);
}

QString HelpTarget(const QString& page)
{
    // Read anew on each call, so a changed setting counts from the next page on; a host of blanks
    // trims to empty and means local.
    const QString host = Preferences::GetIniString(ProgramIniFile::Path(), ProgramIniFile::AdvancedSection,
                                                   HelpHostKey, QString())
                             .trimmed();
    if (IsBeta || host.isEmpty())
        return LocalHelpPath(page);
    // Encoding keeps the page one path segment: "a b.htm" becomes "a%20b.htm".
    return QStringLiteral("https://") + host + QStringLiteral("/arboutil/") +
           QString::fromUtf8(QUrl::toPercentEncoding(page));
}

qint32 ShowHelp(const QString& page)
{
    return Desktop::Open(HelpTarget(page), QString());
}

} // namespace Module1
