#pragma once

#include <QString>

// The checker's own system helpers, beside the program-wide Utility
// procedures.
namespace Utility
{

// The name of a version text "platform.major.minor" of Windows ("2.6.1" gives
// "Win 7"); any other text is returned as it is.
QString WindowsNameFor(const QString& versionText);

// The name of this system: its version text passed through WindowsNameFor.
// The version text is this system's own (its product name and version), as
// no Windows version exists here.
QString GetWindowsName();

} // namespace Utility
