/*
 * Holds a list of paths in memory between a load from the registry and a single save back to it.
 * Loading reads the maximum first and then feeds the numbered values through InsertEntry;
 * selecting and removing reorder m_entries, and Terminate, called by the owner or the destructor,
 * writes the result. An entry's Name follows its position, because saving uses it as the value
 * name. The flag m_loaded decides whether a save happens at all. Errors travel as ArbouError and
 * get the name of the outermost member on their way out.
 */
#include "checker/ClsFiles.h"

#include "core/ArbouError.h"
#include "core/FileSystem.h"
#include "core/Module1.h"
#include "core/VbFormat.h"
#include "platform/registry/Registry.h"
#include "settings/CRecentFiles.h"

#include <QDir>
#include <QFileInfo>

namespace
{

const QString kValuePrefix = QStringLiteral("File ");
const QString kMaxEntriesValue = QStringLiteral("RFL Max Entries");
const QString kOpenFailed = QStringLiteral("An error occurred opening the registry key - ");
const QString kSaveFailed = QStringLiteral("An error occurred saving a value to the registry - ");
const QString kDeleteFailed = QStringLiteral("An error occurred deleting a value from the registry - ");
// The longest text value the list reads, in characters.
constexpr Registry::DWORD kMaxValueChars = 255;

// The source may stay empty where a caller fills it in: asMember does so for the members it wraps,
// setRegKey for load and Terminate for save.
[[noreturn]] void raise(qint32 number, const QString& description, const QString& source = QString())
{
    throw ArbouError(number, source, description);
}

// Runs a member's body and throws its ArbouError again under the member's name, keeping the
// number. When wrapped members call each other the outer one throws last, so a bad position given
// to SelectFile is reported as ClsFiles::SelectFile although SetTopItem found it. Other exception
// types pass through untouched.
template <typename F> auto asMember(const QString& source, F&& body, const QString& suffix = QString())
{
    try {
        return body();
    } catch (const ArbouError& e) {
        throw ArbouError(e.number(), source, e.description() + suffix);
    }
}

// A text value of at most kMaxValueChars characters: 0 with the text, 2 when
// the value does not exist, or another platform code (234 for a longer one).
Registry::LONG readText(Registry::HKEY key, const QString& name, QString* text)
{
    // Two bytes for each UTF-16 unit: 255 characters and a terminator make 512 bytes.
    QByteArray buffer(int((kMaxValueChars + 1) * 2), '\0');
    Registry::DWORD size = Registry::DWORD(buffer.size());
    Registry::DWORD type = 0;
    const Registry::LONG rc =
        Registry::RegQueryValueEx(key, name, &type, reinterpret_cast<quint8*>(buffer.data()), &size);
    if (rc == Registry::ERROR_SUCCESS) {
        // The call has set size to the bytes it stored; without the cut the buffer's zero filling
        // would be decoded as text too.
        buffer.truncate(int(size));
        *text = Registry::DataText(buffer);
    }
    return rc;
}

Registry::LONG writeText(Registry::HKEY key, const QString& name, const QString& text)
{
    // The bytes need a named owner, since the call below reads them through a bare pointer.
    const QByteArray data = Registry::TextData(text);
    return Registry::RegSetValueEx(key, name, Registry::REG_SZ,
                                   reinterpret_cast<const quint8*>(data.constData()),
                                   Registry::DWORD(data.size()));
}

// Closes a registry key on every way out.
class OpenKey
{
  public:
    ~OpenKey() { close(); }
    void close()
    {
        if (handle)
            Registry::RegCloseKey(handle);
        // Clearing the handle lets close run twice, once by hand and once from the destructor,
        // without closing the key again.
        handle = 0;
    }
    Registry::HKEY handle = 0;
};

} // namespace

ClsFiles::ClsFiles(QObject* parent) : QObject(parent) {}

ClsFiles::~ClsFiles()
{
    // An exception leaving a destructor would end the program, so a failed save stops here.
    try {
        Terminate();
    } catch (const ArbouError& e) {
        qWarning("recent-file list not saved: %s", e.what());
    }
}

QString ClsFiles::RegistryErrorText(qint32 code)
{
    switch (code) {
    case 2:
        return QStringLiteral("Bad key or value name.");
    case 5:
        return QStringLiteral("Access denied.");
    case 14:
        return QStringLiteral("Out of memory.");
    case 87:
        return QStringLiteral("Invalid parameter.");
    case 1009:
        return QStringLiteral("Bad data buffer.");
    case 1010:
        return QStringLiteral("Bad key.");
    case 1011:
        return QStringLiteral("Cannot open.");
    case 1012:
        return QStringLiteral("Cannot read.");
    case 1013:
        return QStringLiteral("Cannot write.");
    // Codes without a case of their own end here, for example the 234 that readText gives for a
    // value that is too long.
    default:
        return QStringLiteral("Unrecognized error.");
    }
}

// Has to follow each insertion, move or removal that shifts positions, or save would write paths
// under the wrong value names. Dropping the last entry shifts nothing and needs no call.
void ClsFiles::renumber()
{
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        m_entries[i].Name = kValuePrefix + QString::number(i + 1);
}

void ClsFiles::SelectFile(const QVariant& pathOrPosition)
{
    asMember(QStringLiteral("ClsFiles::SelectFile"), [&] {
        const QMetaType::Type kind = QMetaType::Type(pathOrPosition.metaType().id());
        // A QString converts to double as well, so text is ruled out first; otherwise a file named
        // "3" would be taken for a position.
        if (kind != QMetaType::QString && pathOrPosition.canConvert<double>()) {
            SetTopItem(VbFormat::CInt(pathOrPosition.toDouble()));
            return;
        }
        const QString path = pathOrPosition.toString();
        if (!CRecentFiles::FileSearchFinds(path))
            raise(ErrInvalidPath, QStringLiteral("The path is invalid."));
        for (qsizetype i = 0; i < m_entries.size(); ++i) {
            if (m_entries.at(i).Fullpath == path) {
                SetTopItem(qint16(i + 1));
                // The position is an input of the shortening, and position 1 also sets the last
                // folder, so a moved entry has to be shortened again.
                ShortHand(1);
                emit Change();
                return;
            }
        }
        // A maximum of 0 sets no limit here. With a maximum of 4 and 4 entries the oldest one goes
        // first, so the count is 4 again after the new path is added.
        if (m_maxEntries > 0 && Count() == m_maxEntries)
            m_entries.removeLast();
        ClsFile entry;
        entry.Fullpath = path;
        m_entries.prepend(entry);
        renumber();
        ShortHand(1);
        emit Change();
    });
}

void ClsFiles::InsertEntry(qint16 level, const QString& path)
{
    asMember(QStringLiteral("ClsFiles::InsertEntry"), [&] {
        // Level Count() + 1 appends. That is how load builds the list: "File 1" goes to level 1 of
        // an empty list, "File 2" to level 2 of a list with one entry.
        if (level < 1 || level > Count() + 1)
            raise(ErrInvalidIndex, QStringLiteral("Invalid level parameter"));
        if (!m_entries.isEmpty() && Count() == m_maxEntries)
            m_entries.removeLast();
        if (level > m_maxEntries)
            raise(ErrInvalidIndex, QStringLiteral("Invalid level parameter"));
        ClsFile entry;
        entry.Fullpath = path;
        m_entries.insert(level - 1, entry);
        renumber();
        ShortHand(level);
    });
}

void ClsFiles::SetTopItem(qint16 position)
{
    asMember(
        QStringLiteral("ClsFiles::SetTopItem"),
        [&] {
            if (position < 1 || position > Count())
                raise(ErrInvalidIndex, QStringLiteral("Item index invalid or out of bounds"));
            // Positions count from 1 and list indexes from 0. Moving position 3 of A, B, C gives
            // C, A, B, with the order of the others kept.
            m_entries.move(position - 1, 0);
            renumber();
        },
        QStringLiteral("SetTopItem"));
}

void ClsFiles::RemoveEntry(qint16 position)
{
    asMember(
        QStringLiteral("ClsFiles::RemoveEntry"),
        [&] {
            if (position < 1 || position > Count())
                raise(ErrInvalidIndex, QStringLiteral("Collection item index is invalid"));
            m_entries.removeAt(position - 1);
            // With three entries, removing the second renames the third to "File 2"; save later
            // deletes the stored "File 3" that is left over.
            renumber();
        },
        QStringLiteral(" RemoveEntry"));
}

const ClsFile& ClsFiles::Item(qint16 position) const
{
    // Raises with its own source instead of using asMember, whose plain auto return type would
    // copy the entry and leave this member returning a reference to a temporary.
    if (position < 1 || position > Count())
        raise(ErrInvalidIndex, QStringLiteral("Collection item index is invalid"),
              QStringLiteral("ClsFiles::Item"));
    return m_entries.at(position - 1);
}

void ClsFiles::Clear()
{
    // The load state is kept, so clearing a loaded list and then terminating deletes the stored
    // entries from "File 1" on.
    m_entries.clear();
}

void ClsFiles::setMaxEntries(qint16 value)
{
    if (value <= 0)
        raise(ErrNotPositive, QStringLiteral("Must be positive integer."),
              QStringLiteral("ClsFiles::LetMaxEntries"));
    // SelectFile tests the count for equality with the maximum, so the list must not stay longer
    // than the new limit. Entries go from the oldest end.
    while (Count() > value)
        m_entries.removeLast();
    if (value < m_maxEntries)
        emit Change();
    m_maxEntries = value;
}

void ClsFiles::setLastFolder(const QString& folder)
{
    if (!CRecentFiles::FileSearchFinds(folder))
        raise(ErrInvalidPath, QStringLiteral("The path is invalid."),
              QStringLiteral("ClsFiles::LetLastFolder"));
    // Holds only until an entry at position 1 is shortened again, which replaces it with that
    // entry's folder.
    m_lastFolder = folder;
}

void ClsFiles::setMaxLength(qint16 value)
{
    asMember(QStringLiteral("ClsFiles::MaxLength"), [&] {
        if (value <= 0)
            raise(ErrNotPositive, QStringLiteral("Must be positive integer."));
        m_maxLength = value;
        // The counter is 32 bits wide because a qint16 could not step past 32767 to end the loop
        // on a full list.
        for (qint32 position = 1; position <= Count(); ++position)
            ShortHand(position);
        emit Change();
    });
}

void ClsFiles::ShortHand(qint32 position)
{
    if (position < 1 || position > Count())
        raise(ErrInvalidIndex, QStringLiteral("Invalid item index parameter."),
              QStringLiteral("ClsFiles::ShortHand"));
    ClsFile& entry = m_entries[position - 1];
    const auto form = CRecentFiles::ShortenPath(entry.Fullpath, m_maxLength, position, entry.ShortStr,
                                                QStringLiteral("ClsFiles::Shorthand"));
    entry.ShortStr = form.shortPath;
    // The last folder follows the top entry only; shortening other positions leaves it alone.
    if (position == 1)
        m_lastFolder = form.folder;
}

void ClsFiles::setRegKey(const QString& key)
{
    try {
        load(key);
    } catch (const ArbouError& e) {
        // A failed load may have replaced part of the list. If the flag of an earlier load stayed
        // set, Terminate would write that partial list under the earlier key.
        m_loaded = false;
        throw ArbouError(e.number(), QStringLiteral("ClsFiles::LetRegKey"),
                         e.description() + QStringLiteral(" LetRegkey"));
    }
}

void ClsFiles::load(const QString& keyText)
{
    // The length is checked before the backslashes are removed, so they count towards the limit of
    // 255.
    if (keyText.isEmpty() || keyText.size() >= 256)
        raise(ErrKey, QStringLiteral("Subkey must be longer than 0 and shorther than 256"));
    QString key = keyText;
    if (key.startsWith(QLatin1Char('\\')))
        key.remove(0, 1);
    // One backslash is taken off at each end: "\Software\List\" becomes "Software\List".
    if (key.endsWith(QLatin1Char('\\')))
        key.chop(1);
    // A key text refused above leaves the entries as they were; a failure from here on leaves the
    // list empty or partly filled.
    Clear();

    OpenKey open;
    Registry::LONG rc =
        Registry::RegOpenKeyEx(Registry::HKEY_CURRENT_USER, key, 0, Registry::KEY_ALL_ACCESS, &open.handle);
    // Only a missing key is created. Other failures, such as denied access, are reported even when
    // CreateKey is set.
    if (rc == Registry::ERROR_FILE_NOT_FOUND && m_createKey) {
        Registry::DWORD disposition = 0;
        rc = Registry::RegCreateKeyEx(Registry::HKEY_CURRENT_USER, key, Registry::REG_OPTION_NON_VOLATILE,
                                      Registry::KEY_ALL_ACCESS, &open.handle, &disposition);
    }
    if (rc != Registry::ERROR_SUCCESS) {
        // Keeps the OpenKey destructor from closing a key that was never opened.
        open.handle = 0;
        raise(ErrKey, kOpenFailed + RegistryErrorText(rc), QStringLiteral("ClsFiles::RegKey"));
    }

    QString text;
    // The maximum has to be known before the entries are read, because InsertEntry checks each
    // level against it.
    rc = readText(open.handle, kMaxEntriesValue, &text);
    if (rc == Registry::ERROR_SUCCESS) {
        // A stored maximum that is not a positive number is ignored.
        bool ok = false;
        const int stored = text.trimmed().toInt(&ok);
        // The upper bound is the largest qint16: " 8 " sets 8, while "40000" leaves the current
        // maximum in place.
        if (ok && stored > 0 && stored <= 32767)
            m_maxEntries = qint16(stored);
    } else if (rc != Registry::ERROR_FILE_NOT_FOUND) {
        raise(ErrRegistry, kOpenFailed + RegistryErrorText(rc));
    }

    Clear();
    for (qint32 n = 1; n <= 32767; ++n) {
        rc = readText(open.handle, kValuePrefix + QString::number(n), &text);
        // The first missing number ends the list: with "File 1", "File 2" and "File 4" stored, two
        // entries are loaded.
        if (rc == Registry::ERROR_FILE_NOT_FOUND)
            break;
        if (rc != Registry::ERROR_SUCCESS)
            raise(ErrRegistry, kOpenFailed + RegistryErrorText(rc));
        InsertEntry(qint16(n), text);
    }
    // Key and flag are set only after every read has succeeded, so RegKey still names the earlier
    // key when a load fails.
    m_regKey = key;
    m_loaded = true;
    // Closed before the signal, so that connected slots run without the key held open.
    open.close();
    emit Change();
}

void ClsFiles::Terminate()
{
    if (m_terminated)
        return;
    // Set before saving, so that a failed save is not tried again by the destructor. Nothing
    // resets it: a list loaded after this point is not saved.
    m_terminated = true;
    if (!m_loaded)
        return;
    try {
        save();
    } catch (const ArbouError& e) {
        throw ArbouError(e.number(), QStringLiteral("ClsFiles::Terminate"), e.description());
    }
}

void ClsFiles::save()
{
    OpenKey open;
    Registry::LONG rc;
    // Creating also opens a key that already exists, so this branch covers both a present key and
    // one deleted since the load.
    if (m_createKey) {
        Registry::DWORD disposition = 0;
        rc =
            Registry::RegCreateKeyEx(Registry::HKEY_CURRENT_USER, m_regKey, Registry::REG_OPTION_NON_VOLATILE,
                                     Registry::KEY_ALL_ACCESS, &open.handle, &disposition);
    } else {
        rc = Registry::RegOpenKeyEx(Registry::HKEY_CURRENT_USER, m_regKey, 0, Registry::KEY_ALL_ACCESS,
                                    &open.handle);
    }
    if (rc != Registry::ERROR_SUCCESS) {
        open.handle = 0;
        raise(ErrRegistry, kOpenFailed + RegistryErrorText(rc));
    }
    // A value that already reads as its entry is left as it is, whatever its
    // type: writing back an unchanged list changes nothing.
    auto unchanged = [&](const QString& name, const QString& text) {
        QString stored;
        return readText(open.handle, name, &stored) == Registry::ERROR_SUCCESS && stored == text;
    };
    for (const ClsFile& entry : m_entries) {
        if (unchanged(entry.Name, entry.Fullpath))
            continue;
        rc = writeText(open.handle, entry.Name, entry.Fullpath);
        if (rc != Registry::ERROR_SUCCESS)
            raise(ErrRegistry, kSaveFailed + RegistryErrorText(rc));
    }
    // Deletes what a longer stored list left behind. If five entries were loaded and three remain,
    // "File 4" and "File 5" go, and the missing "File 6" ends the loop.
    for (qint32 n = Count() + 1;; ++n) {
        rc = Registry::RegDeleteValue(open.handle, kValuePrefix + QString::number(n));
        if (rc == Registry::ERROR_FILE_NOT_FOUND)
            break;
        if (rc != Registry::ERROR_SUCCESS)
            raise(ErrRegistry, kDeleteFailed + RegistryErrorText(rc));
    }
    if (m_saveMaxEntries && !unchanged(kMaxEntriesValue, QString::number(m_maxEntries))) {
        rc = writeText(open.handle, kMaxEntriesValue, QString::number(m_maxEntries));
        if (rc != Registry::ERROR_SUCCESS)
            raise(ErrRegistry, kSaveFailed + RegistryErrorText(rc));
    }
    // Reached only when everything was written; after a failure the entries stay in memory.
    m_entries.clear();
}
