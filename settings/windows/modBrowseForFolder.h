#pragma once

#include <QString>
#include <QtGlobal>

class QWidget;

// Lets the user pick a folder, starting at a given one.
namespace modBrowseForFolder
{

// The chosen folder's path ("/" separators), or "" when the user cancels.
// The initial folder loses one trailing "\" first; flags (such as 0x40, the
// new dialog style) are accepted for the callers' sake and need nothing here.
QString BrowseForFolder(QWidget* owner, const QString& title, const QString& initialFolder, qint32 flags);

// The text without its last character when that is one "\"; other texts
// unchanged.
QString StripTrailingBackslash(const QString& text);

} // namespace modBrowseForFolder
