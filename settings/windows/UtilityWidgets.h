#pragma once

#include <QString>
#include <QtGlobal>

class QComboBox;
class QListWidget;
class QWidget;

// The widget half of Utility: searches in list and combo boxes, filling and
// copying combo boxes, edit margins and styles, and the shell's Open.
namespace Utility
{

// Index of an item whose text equals text ignoring case, searching from item 1
// to the end and then item 0 (the system's exact-string search); -1 when none.
qint32 FindListBoxItem(const QListWidget* list, const QString& text);

// As FindListBoxItem on a combo box; with caseSensitive a hit that differs in
// case gives way to the first item equal code by code (-1 when none is).
qint32 FindComboItem(const QComboBox* combo, const QString& text, bool caseSensitive);

// Clears target, copies the source's items with their item data (Qt::UserRole)
// in order and selects the source's selected index.
void CopyComboItems(const QComboBox* source, QComboBox* target);

// Adds the first 512 items of the "||" list after the items the combo box
// already has, then selects listIndex taken as a 16-bit index (-1 selects
// nothing). An index outside the list raises 380 (invalid property value)
// after the items were added.
void FillCombo(QComboBox* combo, qint32 listIndex, const QString& list);

// Inner left and right margins, in pixels, of a line edit or a text edit;
// other controls are left alone.
void SetEditMargins(QWidget* control, qint16 left, qint16 right);

// The text-box styles of the system that a text box here can take: 0x2000
// (digits only), 0x0800 (read-only), 0x0008 (upper case) and 0x0010 (lower
// case). Bits are only added; other bits are remembered and have no effect.
inline constexpr qint32 ES_UPPERCASE = 0x0008;
inline constexpr qint32 ES_LOWERCASE = 0x0010;
inline constexpr qint32 ES_READONLY = 0x0800;
inline constexpr qint32 ES_NUMBER = 0x2000;
void AddTextBoxStyle(QWidget* textBox, qint32 style);
// The style bits added to the text box so far.
qint32 TextBoxStyle(const QWidget* textBox);

// Opens the file, folder or web address with the program associated with it.
// A relative file name is taken in folder. Returns 42 when the request was
// handed on and 2 (file not found) when it could not be; callers ignore it.
qint32 ShellOpen(const QString& file, const QString& folder);

} // namespace Utility
