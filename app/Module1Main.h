#pragma once

#include "core/Module1.h"
#include "tools/common/Module1Help.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QDialog;
class frmMain;

// The start-up of the main program and the program-wide values it sets.
namespace Module1
{

// What the start-up shows before any window exists, replaceable by tests.
struct StartUpHooks {
    // Opens a help page with the system's default handler.
    std::function<void(const QString& page)> OpenPage;
    // A warning message box (title, text), modal, before any window.
    std::function<void(const QString& title, const QString& text)> Warning;
    // The regular-expression self-test.
    std::function<bool()> SelfTest;
    // Shows one of the main window's own modal dialogs (the About box).
    std::function<void(QDialog& dialog)> ShowModal;
};
StartUpHooks& Hooks();
// Puts the program's own hooks back.
void ResetHooks();

// Reads the beta flag from the program ini file.
bool ReadBetaFlag();

// The regular-expression self-test: True when it passes. On failure it opens
// the help page "help/windowsscript.htm" of the program's folder, then shows
// the "Windows Script Error" warning, and gives False: the caller ends the
// program without showing a window.
bool CheckWindowsScript();

// The whole start-up up to the shown main window: the program-wide objects,
// the beta flag, the self-test, the exclusion mode, the capitalization
// tables, the dialogs behind the lower layers' hooks, then the main window
// loaded and shown, the settings-file warning when a settings file cannot be
// read. Null when the start-up ended the program (the self-test
// failed, or an exception table overflowed, which is shown first).
std::unique_ptr<frmMain> StartUp(const QStringList& arguments);

// The process entry: StartUp, then the event loop until the main window
// closes. The exit code.
int Main(const QStringList& arguments);

} // namespace Module1
