#pragma once

// The project database's windows: frmArboDataSetID, frmArboFlagValue and the
// boxes behind its user hooks.
namespace ProjectDbDialogs
{

// Points ProjectDbHooks at the program's boxes and dialogs: errors in
// frmErrorMessage (Module1::ShowErrorMessage), messages in a message box
// captioned with the program's title, the data set question in
// frmArboDataSetID over the active window. The main window calls it once at
// start-up; ProjectDbHooks::Reset undoes it.
void Install();

} // namespace ProjectDbDialogs
