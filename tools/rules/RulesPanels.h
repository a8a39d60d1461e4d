#pragma once

#include "tools/common/ControlName.h"

class QCheckBox;
class QPlainTextEdit;
class QPushButton;

// The option frames of the rule-driven part tools: Change Name Parts
// (element 0), Change Place Parts (element 1) and Change Citation Parts
// (element 2) share one layout (app/RulesToolPanels.cpp), each control array
// indexed by the element.
namespace PartsPanel
{
inline constexpr int NameFrame = 40;
inline constexpr int PlaceFrame = 47;
inline constexpr int CitationFrame = 48;
inline constexpr ControlArray<QPlainTextEdit> txtMoveRules{"txtMoveRules"};
inline constexpr ControlArray<QPushButton> cmdCPSetRules{"cmdCPSetRules"};
inline constexpr ControlArray<QCheckBox> chkCPMatchCase{"chkCPMatchCase"};
// Elements 0 (names) and 1 (places).
inline constexpr ControlArray<QCheckBox> chkCPShowAllFields{"chkCPShowAllFields"};
// Change Citation Parts' own.
inline constexpr ControlName<QCheckBox> chkCCPPrompt{"chkCCPPrompt"};
} // namespace PartsPanel
