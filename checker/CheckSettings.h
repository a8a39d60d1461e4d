#pragma once

#include "checker/LocaleSettings.h"

#include <QString>

// What the check sequence needs to know about the running checker: its
// folder (where the maker's programs are looked for), its title and version,
// and the locale settings it reports.
struct CheckSettings {
    QString programFolder;
    QString title;
    int versionMajor = 0;
    int versionMinor = 0;
    int versionRevision = 0;
    LocaleSettings locales;

    // The running program's own: the executable's folder, the application
    // name, the version the build gave it and this system's locales.
    static CheckSettings FromProgram();
};
