#pragma once

#include <QString>
#include <QVariant>

// The settings layer: single registry values named by a setting path, and
// readers of ini files.
//
// A setting path is a base key (below HKEY_CURRENT_USER), a prefix (a path
// below it, or empty) and a path "folder\value name" (or a bare value name);
// the value lives in base key\prefix\folder, empty parts dropping out.
//
// Readers never fail: a missing or unreadable registry value or ini key gives
// the caller's default. Writers raise what WinRegistry raises (sources
// "WinRegistry::CreateKey" and "WinRegistry::SaveValue").
//
// The option binding of form controls (LoadFormOptions, SaveFormOptions and
// the list states) works on widgets and lives beside the windows.
namespace Preferences
{

qint32 GetRegLong(const QString& baseKey, const QString& prefix, const QString& path, qint32 defaultValue);
void SaveRegLong(const QString& baseKey, const QString& prefix, const QString& path, qint32 value);
// A stored number reads as its decimal digits.
QString GetRegString(const QString& baseKey, const QString& prefix, const QString& path,
                     const QString& defaultValue);
// As GetRegString, falling back to the same key and value under
// HKEY_LOCAL_MACHINE when HKEY_CURRENT_USER has no value.
QString GetRegStringUserOrMachine(const QString& baseKey, const QString& prefix, const QString& path,
                                  const QString& defaultValue);
void SaveRegString(const QString& baseKey, const QString& prefix, const QString& path, const QString& value);

// keyPart: prefix and the path before its last "\"; valueName: the rest.
void SplitSettingPath(const QString& prefix, const QString& path, QString& keyPart, QString& valueName);

// The value of HKEY_CURRENT_USER\key as WinRegistry::QueryValue gives it;
// Empty (an invalid QVariant) when anything fails.
QVariant QueryUserValue(const QString& key, const QString& valueName);
QVariant QueryHiveValue(qint32 rootKey, const QString& key, const QString& valueName);
// Creates HKEY_CURRENT_USER\key when missing and writes the value by its kind.
void SaveUserValue(const QString& key, const QString& valueName, const QVariant& value);

// What to tell the user at start-up when a settings file cannot be read (it
// names the file and the line at fault); "" when all is well. While the file
// is damaged the readers give defaults and the writers raise.
QString SettingsFileWarning();

// The value of an ini key as the system's profile reader returns it with a
// buffer of 255 characters (at most 254), or the default when missing.
QString GetIniString(const QString& file, const QString& section, const QString& key,
                     const QString& defaultValue);
// An empty or missing value, or one that is no 32-bit number, gives the
// default; fractions round half to even.
qint32 GetIniLong(const QString& file, const QString& section, const QString& key, qint32 defaultValue);
// The value as a folder ending in a separator; a relative value is put below
// baseFolder when that is not empty.
QString GetIniFolder(const QString& file, const QString& section, const QString& key,
                     const QString& defaultValue, const QString& baseFolder);
// True for -1, 1, T, TRUE, Y and YES (any case), False for other text; the
// default for an empty or missing value.
bool GetIniBoolean(const QString& file, const QString& section, const QString& key, bool defaultValue);

} // namespace Preferences
