#pragma once

#include <QString>

// Finds one settings file that may exist in a main folder and in an alternate
// folder, and reads ini values across both so that the alternate copy
// overrides the main one key by key.
//
// Set the folders and the extension first, then the base name or the file
// name: each of those searches. While Required is true (the default), a search
// that finds the file in neither folder raises -1 "File "<base>" not found in
// <main folder> or alternates." (source "[CFileChoice.SetCurrentFilePath]").
class CFileChoice
{
  public:
    CFileChoice() = default;

    QString BaseName() const { return m_baseName; }
    void setBaseName(const QString& baseName);
    // Without the dot. Setting it does not search again.
    QString Extension() const { return m_extension; }
    void setExtension(const QString& extension) { m_extension = extension; }
    // Base name, "." and extension.
    QString FileName() const;
    void setFileName(const QString& fileName);

    // Looks for the file in the main and then the alternate folder; the last
    // one found becomes current.
    void SetCurrentFilePath();

    // The first file matching the wildcard pattern in the alternate, then the
    // main folder (folder + name); "" when neither holds one.
    QString FindFile(const QString& pattern) const;
    // The base names of the files with that extension (case ignored) in the
    // alternate, then the main folder, each name once (case ignored), as a
    // DoubleBarList. Sets the extension without searching again. A folder
    // that cannot be read raises its error with the source
    // "[CFileChoice.GetFiles]".
    QString GetFiles(const QString& extension);
    // The ChoicesList of a list name read through GetIniString.
    QString GetChoices(const QString& listName) const;

    // Ini readers chained over the files found, main first: the alternate
    // copy's value wins, a key in neither gives the default.
    bool GetIniBoolean(const QString& section, const QString& key, bool defaultValue) const;
    QString GetIniFolder(const QString& section, const QString& key, const QString& defaultValue,
                         const QString& baseFolder) const;
    qint32 GetIniLong(const QString& section, const QString& key, qint32 defaultValue) const;
    QString GetIniString(const QString& section, const QString& key, const QString& defaultValue) const;

    QString MainFolder() const { return m_folders[0]; }
    // Trimmed, with a separator added when not empty; taken whether the
    // folder exists or not.
    void setMainFolder(const QString& folder);
    QString AlternateFolder() const { return m_folders[1]; }
    // Kept only when the folder exists; otherwise the alternate is cleared.
    void setAlternateFolder(const QString& folder);

    QString CurrentFilePath() const { return m_currentFilePath; }
    // The current file's folder, the base name, "." and the extension given.
    QString SiblingPath(const QString& extension) const;

    bool Required() const { return m_required; }
    void setRequired(bool required) { m_required = required; }

  private:
    QString filePath(int folder) const;

    QString m_baseName;
    QString m_extension;
    QString m_folders[2];
    bool m_found[2] = {false, false};
    QString m_currentFilePath;
    bool m_required = true;
};
