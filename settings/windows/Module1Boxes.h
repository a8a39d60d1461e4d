#pragma once

#include <QString>

class ArbouError;
class IUserQuestions;
class QWidget;

// The program's own message, error and input boxes. Each is modal over its
// owner (the active window when none is given) and shows the normal arrow
// pointer while it is up.
namespace Module1
{

// The program title that captions its boxes and windows.
QString ProgramTitle();

// Shows the error in a new frmErrorMessage captioned "Arbo Utility Error":
// ErrorMessageText (core/Module1.h) of the error and subLoc, which is also
// kept in LastErrorText for the tool's log. Raises nothing.
void ShowErrorMessage(const ArbouError& error, int subLoc = 0, QWidget* owner = nullptr);

// Shows the text in a new frmErrorMessage captioned "Arbo Utility", without
// the icon.
void ShowMessage(const QString& text, QWidget* owner = nullptr);

// Asks in a new frmInputBox with that caption and prompt, the default text
// selected. left and top (twips) move it unless -1 (then it is centred on the
// owner). Returns the text; when the user cancels, sets cancelled and
// returns "" (after OK, cancelled keeps the caller's value).
QString ShowInputBox(const QString& prompt, const QString& caption, bool& cancelled, QWidget* owner,
                     const QString& defaultText = QString(), int left = -1, int top = -1);

// Tells the user, in a message captioned with the program title, that a
// settings file cannot be read (Preferences::SettingsFileWarning); returns
// whether there was anything to tell. The program calls it once at start-up,
// when its main window is up.
bool ShowSettingsFileWarning(IUserQuestions& questions, QWidget* owner = nullptr);

} // namespace Module1
