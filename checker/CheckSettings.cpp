/*
 * Fills one settings value from the running application, the build's version numbers and the
 * system's locales.
 */
#include "checker/CheckSettings.h"

#include <QCoreApplication>

CheckSettings CheckSettings::FromProgram()
{
    CheckSettings settings;
    // Qt knows this folder only once the application object exists.
    settings.programFolder = QCoreApplication::applicationDirPath();
    settings.title = QCoreApplication::applicationName();
    settings.versionMajor = SYSVET_VERSION_MAJOR;
    settings.versionMinor = SYSVET_VERSION_MINOR;
    settings.versionRevision = SYSVET_VERSION_REVISION;
    settings.locales = LocaleSettings::FromSystem();
    return settings;
}
