#include "settings/Preferences.h"

#include "core/ArbouError.h"
#include "core/CStrings.h"
#include "core/Module1.h"
#include "core/VbFormat.h"
#include "platform/registry/Registry.h"
#include "settings/ProfileReader.h"
#include "settings/WinRegistry.h"

#include <QDir>

namespace
{

constexpr int kIniBufferSize = 255;

QString joinKey(const QString& baseKey, const QString& keyPart)
{
    if (keyPart.isEmpty())
        return baseKey;
    if (baseKey.isEmpty())
        return keyPart;
    return baseKey + QLatin1Char('\\') + keyPart;
}

// The value named by a setting path below HKEY_CURRENT_USER.
QVariant querySetting(const QString& baseKey, const QString& prefix, const QString& path, qint32 hive)
{
    QString keyPart, valueName;
    Preferences::SplitSettingPath(prefix, path, keyPart, valueName);
    return Preferences::QueryHiveValue(hive, joinKey(baseKey, keyPart), valueName);
}

void saveSetting(const QString& baseKey, const QString& prefix, const QString& path, const QVariant& value)
{
    QString keyPart, valueName;
    Preferences::SplitSettingPath(prefix, path, keyPart, valueName);
    Preferences::SaveUserValue(joinKey(baseKey, keyPart), valueName, value);
}

// A registry value read as a number: a stored number, or text that converts.
bool readsAsNumber(const QVariant& value, qint32* number)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
        *number = value.toInt();
        return true;
    case QMetaType::QString:
        try {
            *number = VbFormat::CLng(value.toString());
            return true;
        } catch (const ArbouError&) {
            return false;
        }
    default:
        return false;
    }
}

bool readsAsText(const QVariant& value, QString* text)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
        *text = QString::number(value.toInt());
        return true;
    case QMetaType::QString:
        *text = value.toString();
        return true;
    default:
        return false;
    }
}

bool endsWithSeparator(const QString& path)
{
    return path.endsWith(QLatin1Char('\\')) || path.endsWith(QLatin1Char('/'));
}

} // namespace

namespace Preferences
{

void SplitSettingPath(const QString& prefix, const QString& path, QString& keyPart, QString& valueName)
{
    const CStrings& strings = Module1::Strings();
    keyPart = strings.GetFolder(path);
    valueName = strings.GetFileName(path);
    if (!prefix.isEmpty())
        keyPart = keyPart.isEmpty() ? prefix : prefix + QLatin1Char('\\') + keyPart;
}

QVariant QueryHiveValue(qint32 rootKey, const QString& key, const QString& valueName)
{
    try {
        WinRegistry registry;
        registry.OpenKey(rootKey, key, WinRegistry::KEY_READ);
        return registry.QueryValue(valueName);
    } catch (const ArbouError&) {
        return QVariant();
    }
}

QVariant QueryUserValue(const QString& key, const QString& valueName)
{
    return QueryHiveValue(WinRegistry::HKEY_CURRENT_USER, key, valueName);
}

void SaveUserValue(const QString& key, const QString& valueName, const QVariant& value)
{
    WinRegistry registry;
    registry.CreateKey(WinRegistry::HKEY_CURRENT_USER, key, WinRegistry::KEY_ALL_ACCESS, false);
    registry.SaveValue(valueName, value);
}

qint32 GetRegLong(const QString& baseKey, const QString& prefix, const QString& path, qint32 defaultValue)
{
    qint32 number = 0;
    if (readsAsNumber(querySetting(baseKey, prefix, path, WinRegistry::HKEY_CURRENT_USER), &number))
        return number;
    return defaultValue;
}

void SaveRegLong(const QString& baseKey, const QString& prefix, const QString& path, qint32 value)
{
    saveSetting(baseKey, prefix, path, QVariant(value));
}

QString GetRegString(const QString& baseKey, const QString& prefix, const QString& path,
                     const QString& defaultValue)
{
    QString text;
    if (readsAsText(querySetting(baseKey, prefix, path, WinRegistry::HKEY_CURRENT_USER), &text))
        return text;
    return defaultValue;
}

QString GetRegStringUserOrMachine(const QString& baseKey, const QString& prefix, const QString& path,
                                  const QString& defaultValue)
{
    QVariant value = querySetting(baseKey, prefix, path, WinRegistry::HKEY_CURRENT_USER);
    if (!value.isValid())
        value = querySetting(baseKey, prefix, path, WinRegistry::HKEY_LOCAL_MACHINE);
    QString text;
    if (readsAsText(value, &text))
        return text;
    return defaultValue;
}

void SaveRegString(const QString& baseKey, const QString& prefix, const QString& path, const QString& value)
{
    saveSetting(baseKey, prefix, path, QVariant(value));
}

QString GetIniString(const QString& file, const QString& section, const QString& key,
                     const QString& defaultValue)
{
    return ProfileReader::GetPrivateProfileString(section, key, defaultValue, kIniBufferSize, file);
}

qint32 GetIniLong(const QString& file, const QString& section, const QString& key, qint32 defaultValue)
{
    const QString text = GetIniString(file, section, key, QString());
    if (text.isEmpty())
        return defaultValue;
    try {
        return VbFormat::CLng(text);
    } catch (const ArbouError&) {
        return defaultValue;
    }
}

QString GetIniFolder(const QString& file, const QString& section, const QString& key,
                     const QString& defaultValue, const QString& baseFolder)
{
    const CStrings& strings = Module1::Strings();
    QString folder = GetIniString(file, section, key, defaultValue);
    if (strings.IsRelativePath(folder, baseFolder))
        folder = strings.MakeAbsolutePath(folder, baseFolder);
    if (!endsWithSeparator(folder))
        folder += QDir::separator();
    return folder;
}

bool GetIniBoolean(const QString& file, const QString& section, const QString& key, bool defaultValue)
{
    const QString text = GetIniString(file, section, key, QString()).toUpper();
    if (text.isEmpty())
        return defaultValue;
    static const QStringList trueTexts = {QStringLiteral("-1"),   QStringLiteral("1"), QStringLiteral("T"),
                                          QStringLiteral("TRUE"), QStringLiteral("Y"), QStringLiteral("YES")};
    return trueTexts.contains(text);
}

QString SettingsFileWarning()
{
    const QString damaged = Registry::DamagedHive();
    if (damaged.isEmpty())
        return QString();
    return QStringLiteral("Your settings could not be read from this file:\r\n") + damaged +
           QStringLiteral("\r\n\r\nUntil the file is repaired or removed, every setting takes its default "
                          "and no setting can be saved. The file is left as it is.");
}

} // namespace Preferences
