#pragma once

#include "settings/CRecentFile.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

// The list of recently opened files offered by the File menu: full paths,
// most recent first (positions from 1), each with a shortened form that fits
// a menu line.
//
// Stored under HKEY_CURRENT_USER\<RegKey> as the text values "File 1",
// "File 2", ... (RecentFileListValues): read when RegKey is set, written when
// the list is released (or by SaveList). Paths are compared exactly.
//
// Errors carry the object-error base (0x80040000) plus 522, 524 or 527 and
// the source of the member called, as "CRecentFiles::SelectFile".
class CRecentFiles : public QObject
{
    Q_OBJECT

  public:
    static constexpr qint32 ObjectErrorBase = qint32(0x80040000u);
    static constexpr qint32 ErrInvalidIndex = ObjectErrorBase + 522;
    static constexpr qint32 ErrNotPositive = ObjectErrorBase + 524;
    static constexpr qint32 ErrInvalidPath = ObjectErrorBase + 527;

    explicit CRecentFiles(QObject* parent = nullptr);
    // Writes the list to RegKey; a failure is only reported as a warning
    // (call SaveList first to see it).
    ~CRecentFiles() override;

    // Loads the list from another key; RegKey is not changed.
    void LoadFromKey(const QString& key);
    // Makes the file top entry: an entry index (a number, or text that reads
    // as one) or a path, which must name an existing file.
    void SelectFile(const QVariant& PathOrItem);
    void RemoveEntry(qint16 index);
    const CRecentFile& Item(qint16 TheItem) const;
    // Empties the list without notice.
    void Clear();

    qint16 MaxEntries() const { return m_maxEntries; }
    void setMaxEntries(qint16 value);
    // The folder of the top entry, ending in its separator.
    QString LastFolder() const { return m_lastFolder; }
    void setLastFolder(const QString& folder);
    qint32 Count() const { return qint32(m_entries.size()); }
    QString RegKey() const { return m_regKey; }
    // Stores the key and loads the list from it.
    void setRegKey(const QString& NewKey);
    qint16 MaxLength() const { return m_maxLength; }
    void setMaxLength(qint16 value);

    // Writes the list to RegKey (the whole key is replaced); nothing happens
    // while RegKey is empty.
    void SaveList();

    // The short form of an entry's path for a list of maxLength characters
    // (see ShortHand); current is the entry's short form so far, which some
    // paths keep. For position 1, folder is the path up to and including its
    // last separator. Errors leave with errorSource.
    struct ShortForm {
        QString shortPath;
        QString folder;
    };
    static ShortForm ShortenPath(const QString& path, qint16 maxLength, qint32 position,
                                 const QString& current, const QString& errorSource);
    // The file search the list checks a path with: a file (hidden, system and
    // read-only files included, folders not), or, for a path ending in a
    // separator, a folder holding at least one file.
    static bool FileSearchFinds(const QString& path);

    // The entries in order, for range-for loops.
    QList<CRecentFile>::const_iterator begin() const { return m_entries.cbegin(); }
    QList<CRecentFile>::const_iterator end() const { return m_entries.cend(); }

  signals:
    // The list or its short forms changed.
    void Change();

  private:
    void LoadList(const QString& key);
    void InsertEntry(qint16 level, const QString& path);
    void SetTopItem(qint16 index);
    void ShortHand(qint32 position);

    QList<CRecentFile> m_entries;
    qint16 m_maxEntries = 0;
    qint16 m_maxLength = 60;
    QString m_lastFolder;
    QString m_regKey;
};
