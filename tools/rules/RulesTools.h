#pragma once

#include "tools/common/ControlName.h"
#include "tools/rules/RuleListItem.h"

#include <QString>

#include <vector>

class IMainWindowServices;
class QComboBox;
class frmRulesEditor;

// The part-editing tools: each registers its runner (ToolRegistry) and the
// handlers of its panel (PanelHandlers) here, once, when the main window is
// built; and what the three frames share.
namespace RulesTools
{

void RegisterAll();

// "Set Rules..." of frame index 0 (names), 1 (places) or 2 (citations): the
// rules editor over the frame's rules, modal; OK stores the edited rules in
// the frame's rules box and forgets the remembered user-variable answers,
// Cancel changes nothing.
void SetRules(IMainWindowServices& window, int index);

// The text of the rules box txtMoveRules(index) as a rule text (lines
// ending in CR LF, whatever line ends the box gives back); "" without it.
QString RulesBoxText(IMainWindowServices& window, int index);
// Prepares the rules editor for the mode of frame index 0, 1 or 2: the
// names and places editors offer the window's styles (loaded first when
// they need it) and tag types.
void InitEditor(IMainWindowServices& window, frmRulesEditor& editor, int index);
// The entries of a list of the panels with their item data; empty when the
// window has no such list.
std::vector<RuleListItem> ComboItems(IMainWindowServices& window, const ControlName<QComboBox>& name);

} // namespace RulesTools
