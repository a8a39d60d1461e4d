/*
 * Translates version texts to Windows names through a fixed table and applies that to the running
 * system's own name.
 */
#include "checker/CheckerUtility.h"

#include <QSysInfo>

namespace Utility
{

QString WindowsNameFor(const QString& versionText)
{
    static const struct {
        const char* text;
        const char* name;
    } names[] = {
        {"1.4.0", "Win 95"},   {"1.4.10", "Win 98"},  {"1.4.90", "Win ME"}, {"2.3.51", "Win NT 3"},
        {"2.4.0", "Win NT 4"}, {"2.5.0", "Win 2000"}, {"2.5.1", "Win XP"},  {"2.6.0", "Win Vista"},
        {"2.6.1", "Win 7"},    {"2.6.2", "Win 8"},    {"2.6.3", "Win 8.1"},
    };
    // The whole text must match: "2.6.10" is not taken for "2.6.1" and comes back unchanged.
    for (const auto& entry : names) {
        if (versionText == QLatin1String(entry.text))
            return QString::fromLatin1(entry.name);
    }
    return versionText;
}

QString GetWindowsName()
{
    return WindowsNameFor(QSysInfo::prettyProductName());
}

} // namespace Utility
