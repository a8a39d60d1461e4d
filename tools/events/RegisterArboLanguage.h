#pragma once

#include <QString>

class IMainWindowServices;

// Leaves Arbo a start-up file that announces a sentence language it does
// not know yet. Arbo's installation folder comes from its registry value
// "InstallPath" (v8, else v7); its "strings.dbf" has one column per known
// language ("C" and the name). A language Arbo lacks gets "autostart.lng"
// beside it: an empty table with the fields "Coriginal" and "C" + the
// language in lower case (xBase field names know no case: the engine
// stores them in capitals), which Arbo's File > Language > Customize
// command completes.
//
// Nothing happens without an installation, without "strings.dbf" or for a
// language already known ("ENGLISH" always is; the comparison is exact).
// While an earlier "autostart.lng" is pending the user is told so and
// nothing is written.
//
// The name becomes a field name in Arbo's folder: only 1 to 9 letters,
// digits or "_" are announced. For any other name that Arbo lacks the user
// is told what to do instead and nothing is written. Engine errors in
// reading "strings.dbf" or creating the table, and a start-up file that
// cannot be given its name, raise: the calling tool shows and logs them.
void RegisterArboLanguage(IMainWindowServices& window, const QString& language);
