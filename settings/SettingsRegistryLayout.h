#pragma once

#include <QString>

// Where the main program keeps its settings: every key below HKEY_CURRENT_USER
// "Software\Pellmoor\Arbo Utility" (the program key).
//
//   Windows\Main\Window                 Left, Top, Width, Height, WindowState (numbers)
//   Windows\Area Editor\Window          the same five, for the image-map editor
//   File List                           File 1, File 2, ... (text): the recent-file list
//   File Preferences\<prefix>\<tool>    one value per option of a tool, per project prefix
//   File Preferences\<prefix>\AddMarriedNames   SurnameField (number)
//   File Preferences\<prefix>\Tags      the Set Sort Dates tag list state
namespace SettingsRegistryLayout
{

inline const QString ProgramKey = QStringLiteral("Software\\Pellmoor\\Arbo Utility");
inline const QString MainWindowKey = QStringLiteral("Windows\\Main");
inline const QString AreaEditorWindowKey = QStringLiteral("Windows\\Area Editor");
inline const QString WindowFolder = QStringLiteral("Window");
inline const QString FileListKey = QStringLiteral("File List");
inline const QString FilePreferencesKey = QStringLiteral("File Preferences");
inline const QString AddMarriedNamesFolder = QStringLiteral("AddMarriedNames");
inline const QString SurnameFieldValue = QStringLiteral("SurnameField");
inline const QString TagsListName = QStringLiteral("Tags");

// "File Preferences\" + the project prefix: the prefix of a project's options.
inline QString ProjectPrefix(const QString& projectPrefix)
{
    return FilePreferencesKey + QLatin1Char('\\') + projectPrefix;
}

} // namespace SettingsRegistryLayout
