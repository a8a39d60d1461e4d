#pragma once

#include <QString>

#include <initializer_list>

// Small shared helpers of the main window that need no window.
namespace MainHelpers
{

// The reading of a number typed in a text box: -1 when the text trimmed of
// blanks is empty, -2 when it holds "." or is no 32-bit whole number above
// 0, otherwise the number. A sign is read; nothing else is.
qint32 ParsePositiveNumber(const QString& text);

// "#" and the person's reference ID ("#0" when there is none).
QString FormatPersonID(qint32 referenceId);

// What the first status-bar panel shows for a text: the text, or for the
// empty text while a project is open "Project: " and the project file.
QString StatusText(const QString& text, bool projectOpen, const QString& projectFolder,
                   const QString& projectPrefix);

// The tag-type filter of a list of groups: " Admin=" and the first number,
// then " .OR. Admin=" and each further number.
QString GroupFilter(std::initializer_list<int> groups);

} // namespace MainHelpers
