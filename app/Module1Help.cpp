/*
 * Decides whether a help page comes from the local help folder or from a configured web host, and
 * hands the result to the shell to open.
 */
#include "app/Module1Help.h"

#include "app/Module1Main.h"
#include "core/FileSystem.h"
#include "core/Module1.h"
#include "core/ProgramFolders.h"
#include "settings/Preferences.h"
#include "settings/ProgramIniFile.h"
#include "settings/windows/UtilityWidgets.h"

#include <QUrl>

namespace Module1
{

QString LocalHelpPath(const QString& page)
{
    return Module1::FileSystem().ResolvePath(ProgramFolders::DataFolder() + QStringLiteral("/help/") + page);
}

QString HelpTarget(const QString& page)
{
    const QString host = Preferences::GetIniString(ProgramIniFile::Path(), ProgramIniFile::AdvancedSection,
                                                   HelpHostKey, QString())
                             .trimmed();
    // A beta run uses the local page even when a host is set.
    if (IsBeta || host.isEmpty())
        return LocalHelpPath(page);
    // Encoding keeps the page a single path segment: "a b.htm" becomes "a%20b.htm".
    return QStringLiteral("https://") + host + QStringLiteral("/arboutil/") +
           QString::fromUtf8(QUrl::toPercentEncoding(page));
}

void ShowHelp(const QString& page)
{
    Utility::ShellOpen(HelpTarget(page), QString());
}

} // namespace Module1
