#pragma once

#include <QString>

class QCheckBox;
class QWidget;

// How the option controls of a tool panel read in a tool's log.
namespace OptionText
{

// The control's caption (a button's or check box's text, a frame's title, a
// label's text) with every "&" removed; "" for other controls.
QString CaptionText(const QWidget* control);

// "Checked" when the box is checked, else "Unchecked" (a partly checked box
// too).
QString CheckBoxText(const QCheckBox* box);

// The option line text of a check box: CaptionText, ": " and CheckBoxText.
QString FormatCheckBoxOption(const QCheckBox* box);

} // namespace OptionText
