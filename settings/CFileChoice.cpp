#include "settings/CFileChoice.h"

#include "core/ArbouError.h"
#include "core/CStrings.h"
#include "core/FileFunctions.h"
#include "core/FileSystem.h"
#include "core/Module1.h"
#include "core/Utility.h"
#include "settings/Preferences.h"

#include <QDir>
#include <QStringList>

namespace
{

constexpr int kMain = 0;
constexpr int kAlternate = 1;

} // namespace

void CFileChoice::setBaseName(const QString& baseName)
{
    m_baseName = baseName;
    SetCurrentFilePath();
}

QString CFileChoice::FileName() const
{
    return m_baseName + QLatin1Char('.') + m_extension;
}

void CFileChoice::setFileName(const QString& fileName)
{
    const CStrings& strings = Module1::Strings();
    m_baseName = strings.GetBaseName(fileName);
    m_extension = strings.GetExtension(fileName);
    SetCurrentFilePath();
}

QString CFileChoice::filePath(int folder) const
{
    return m_folders[folder] + m_baseName + QLatin1Char('.') + m_extension;
}

void CFileChoice::SetCurrentFilePath()
{
    m_currentFilePath.clear();
    for (int folder : {kMain, kAlternate}) {
        m_found[folder] = false;
        if (m_folders[folder].isEmpty())
            continue;
        m_found[folder] = Module1::FileSystem().FileExists(filePath(folder));
        if (m_found[folder])
            m_currentFilePath = filePath(folder);
    }
    if (m_currentFilePath.isEmpty() && m_required) {
        throw ArbouError(
            -1, Utility::ErrorSource(QStringLiteral("CFileChoice"), QStringLiteral("SetCurrentFilePath")),
            QStringLiteral("File \"") + m_baseName + QStringLiteral("\" not found in ") + m_folders[kMain] +
                QStringLiteral(" or alternates."));
    }
}

QString CFileChoice::FindFile(const QString& pattern) const
{
    for (int folder : {kAlternate, kMain}) {
        const QString& path = m_folders[folder];
        if (path.isEmpty() || !Module1::FileSystem().FolderExists(path))
            continue;
        const QDir dir(Module1::FileSystem().ResolvePath(path));
        const QStringList names = dir.entryList(
            QStringList{pattern}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
        if (!names.isEmpty())
            return path + names.first();
    }
    return QString();
}

QString CFileChoice::GetFiles(const QString& extension)
{
    m_extension = extension;
    const CStrings& strings = Module1::Strings();
    QStringList names;
    for (int folder : {kAlternate, kMain}) {
        const QString& path = m_folders[folder];
        if (path.isEmpty())
            continue;
        QStringList files;
        try {
            files = Module1::FileSystem().GetFolderFileNames(path);
        } catch (const ArbouError& e) {
            throw ArbouError(e.number(),
                             Utility::ErrorSource(QStringLiteral("CFileChoice"), QStringLiteral("GetFiles")),
                             e.description() + QStringLiteral(" reading folder ") + path);
        }
        for (const QString& file : files) {
            if (strings.GetExtension(file).compare(extension, Qt::CaseInsensitive) != 0)
                continue;
            const QString base = strings.GetBaseName(file);
            if (!names.contains(base, Qt::CaseInsensitive))
                names << base;
        }
    }
    return names.join(QStringLiteral("||"));
}

QString CFileChoice::GetChoices(const QString& listName) const
{
    QStringList values;
    for (int n = 1;; ++n) {
        const QString value =
            GetIniString(listName + QStringLiteral("Choices"), listName + QString::number(n), QString());
        if (value.isEmpty())
            break;
        values << value;
    }
    return values.join(QStringLiteral("||"));
}

bool CFileChoice::GetIniBoolean(const QString& section, const QString& key, bool defaultValue) const
{
    bool result = defaultValue;
    for (int folder : {kMain, kAlternate}) {
        if (m_found[folder])
            result = Preferences::GetIniBoolean(filePath(folder), section, key, result);
    }
    return result;
}

QString CFileChoice::GetIniFolder(const QString& section, const QString& key, const QString& defaultValue,
                                  const QString& baseFolder) const
{
    QString result = defaultValue;
    for (int folder : {kMain, kAlternate}) {
        if (m_found[folder])
            result = Preferences::GetIniFolder(filePath(folder), section, key, result, baseFolder);
    }
    return result;
}

qint32 CFileChoice::GetIniLong(const QString& section, const QString& key, qint32 defaultValue) const
{
    qint32 result = defaultValue;
    for (int folder : {kMain, kAlternate}) {
        if (m_found[folder])
            result = Preferences::GetIniLong(filePath(folder), section, key, result);
    }
    return result;
}

QString CFileChoice::GetIniString(const QString& section, const QString& key,
                                  const QString& defaultValue) const
{
    QString result = defaultValue;
    for (int folder : {kMain, kAlternate}) {
        if (m_found[folder])
            result = Preferences::GetIniString(filePath(folder), section, key, result);
    }
    return result;
}

void CFileChoice::setMainFolder(const QString& folder)
{
    m_folders[kMain] = FileFunctions::AddTrailingBackslash(folder);
}

void CFileChoice::setAlternateFolder(const QString& folder)
{
    m_folders[kAlternate].clear();
    if (!folder.isEmpty() && Module1::FileSystem().FolderExists(folder))
        m_folders[kAlternate] = FileFunctions::AddTrailingBackslash(folder);
}

QString CFileChoice::SiblingPath(const QString& extension) const
{
    return Module1::Strings().GetFolder(m_currentFilePath) + QDir::separator() + m_baseName +
           QLatin1Char('.') + extension;
}
