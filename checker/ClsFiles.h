#pragma once

#include "checker/ClsFile.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

// The checker's recent-file list: full paths, most recent first (positions
// from 1), kept under a key of HKEY_CURRENT_USER in the main program's layout
// ("File 1", "File 2", ... as text values) plus "RFL Max Entries", the
// list's maximum size as decimal text.
//
// Writing RegKey loads the list (creating the key first when CreateKey is
// set); Terminate saves it back, and only after a successful load, so a list
// that never loaded writes nothing. Releasing the object terminates it when
// the owner has not; an error there is only reported as a warning.
//
// Errors carry the object-error base (0x80040000) plus 522 (bad position),
// 524 (not positive), 525 (bad key, or a key that cannot be opened), 526 (a
// failed read while loading, any failure while saving) or 527 (no such path)
// and the source "ClsFiles::" and the member.
class ClsFiles : public QObject
{
    Q_OBJECT

  public:
    static constexpr qint32 ObjectErrorBase = qint32(0x80040000u);
    static constexpr qint32 ErrInvalidIndex = ObjectErrorBase + 522;
    static constexpr qint32 ErrNotPositive = ObjectErrorBase + 524;
    static constexpr qint32 ErrKey = ObjectErrorBase + 525;
    static constexpr qint32 ErrRegistry = ObjectErrorBase + 526;
    static constexpr qint32 ErrInvalidPath = ObjectErrorBase + 527;

    explicit ClsFiles(QObject* parent = nullptr);
    ~ClsFiles() override;

    // A number moves that entry to the top; a path (which must name an
    // existing file) becomes the top entry or moves there.
    void SelectFile(const QVariant& pathOrPosition);
    void RemoveEntry(qint16 position);
    const ClsFile& Item(qint16 position) const;
    void Clear();

    qint16 MaxEntries() const { return m_maxEntries; }
    void setMaxEntries(qint16 value);
    bool CreateKey() const { return m_createKey; }
    void setCreateKey(bool value) { m_createKey = value; }
    bool SaveMaxEntries() const { return m_saveMaxEntries; }
    void setSaveMaxEntries(bool value) { m_saveMaxEntries = value; }
    QString LastFolder() const { return m_lastFolder; }
    void setLastFolder(const QString& folder);
    qint32 Count() const { return qint32(m_entries.size()); }
    // The key of the last successful load.
    QString RegKey() const { return m_regKey; }
    void setRegKey(const QString& key);
    qint16 MaxLength() const { return m_maxLength; }
    void setMaxLength(qint16 value);

    // Saves the list when the last load succeeded, once; later calls do
    // nothing.
    void Terminate();

    // The registry's error text for a platform code, as the list reports it.
    static QString RegistryErrorText(qint32 code);

    QList<ClsFile>::const_iterator begin() const { return m_entries.cbegin(); }
    QList<ClsFile>::const_iterator end() const { return m_entries.cend(); }

  signals:
    void Change();

  private:
    void InsertEntry(qint16 level, const QString& path);
    void SetTopItem(qint16 position);
    void ShortHand(qint32 position);
    void renumber();
    void load(const QString& key);
    void save();

    QList<ClsFile> m_entries;
    qint16 m_maxEntries = 0;
    qint16 m_maxLength = 60;
    bool m_createKey = false;
    bool m_saveMaxEntries = true;
    QString m_lastFolder;
    QString m_regKey;
    bool m_loaded = false;
    bool m_terminated = false;
};
