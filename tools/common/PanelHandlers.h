#pragma once

#include <QString>

#include <functional>

class IMainWindowServices;

// The handlers of the panel controls that are not run buttons, keyed by the
// control's name as the panels name it ("cmdFindOrReplace(0)",
// "cmbCRTags", "txtFind"): the other buttons of a panel (Find, Replace, Set
// Rules, list moves, file and folder choosers, ...) and the change handlers
// of option controls (a list refilled when another choice changes).
//
// The main window calls the handler of a button when it is clicked, of a
// combo box when its selection changes, of a check box when it is ticked or
// cleared, of an option button when it is selected and of a text box when
// its text changes; after the handler, the enabling rules are recomputed. A
// handler runs with the window enabled and the factory of shared loaders
// left as it is; an error it lets escape is shown in the error box.
//
// Each tool registers the handlers of its panel once, where it registers its
// runner (ToolRegistry); the lookup happens at each event, so a handler
// registered after the window was built is still found.
namespace PanelHandlers
{

using Handler = std::function<void(IMainWindowServices& window)>;

// Registers (or replaces) the handler of the control.
void Register(const QString& control, Handler handler);
// Removes the handler of the control; nothing when there is none.
void Unregister(const QString& control);
// The handler of the control; an empty function when there is none.
Handler Find(const QString& control);

} // namespace PanelHandlers
