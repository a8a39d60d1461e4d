#include "settings/CRecentFiles.h"

#include "core/ArbouError.h"
#include "core/FileSystem.h"
#include "core/Module1.h"
#include "core/VbFormat.h"
#include "settings/Preferences.h"
#include "settings/WinRegistry.h"

#include <QDir>
#include <QFileInfo>

namespace
{

const QString kValuePrefix = QStringLiteral("File ");

[[noreturn]] void raiseList(qint32 number, const QString& description, const QString& source = QString())
{
    throw ArbouError(number, source, description);
}

// Runs a member body; an error leaves with the member's source and, when
// given, the member's name appended to its description.
template <typename F>
auto asMember(const QString& source, F&& body, const QString& descriptionSuffix = QString())
    -> decltype(body())
{
    try {
        return body();
    } catch (const ArbouError& e) {
        throw ArbouError(e.number(), source, e.description() + descriptionSuffix);
    }
}

bool isSeparator(QChar c)
{
    return c == u'\\' || c == u'/';
}


bool isNumber(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::SChar:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double:
        return true;
    case QMetaType::QString:
        try {
            VbFormat::CDbl(value.toString());
            return true;
        } catch (const ArbouError&) {
            return false;
        }
    default:
        return false;
    }
}

} // namespace

CRecentFiles::CRecentFiles(QObject* parent) : QObject(parent) {}

CRecentFiles::~CRecentFiles()
{
    try {
        SaveList();
    } catch (const ArbouError& e) {
        qWarning("recent-file list not saved: %s", e.what());
    }
}

void CRecentFiles::LoadFromKey(const QString& key)
{
    LoadList(key);
}

void CRecentFiles::LoadList(const QString& key)
{
    Clear();
    for (qint16 n = 1; n > 0; ++n) {
        const QString path =
            Preferences::GetRegString(key, QString(), kValuePrefix + QString::number(n), QString());
        if (path.isEmpty())
            break;
        InsertEntry(n, path);
    }
    emit Change();
}

void CRecentFiles::SaveList()
{
    if (m_regKey.isEmpty())
        return;
    try {
        WinRegistry registry;
        registry.OpenKey(WinRegistry::HKEY_CURRENT_USER, m_regKey, WinRegistry::KEY_ALL_ACCESS);
        registry.DeleteKey(QString());
    } catch (const ArbouError&) {
        // A key that is not there yet is what we want anyway.
    }
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        Preferences::SaveRegString(m_regKey, QString(), kValuePrefix + QString::number(i + 1),
                                   m_entries.at(i).Fullpath);
}

void CRecentFiles::SelectFile(const QVariant& PathOrItem)
{
    asMember(QStringLiteral("CRecentFiles::SelectFile"), [&] {
        if (isNumber(PathOrItem)) {
            const double index = PathOrItem.metaType().id() == QMetaType::QString
                                     ? VbFormat::CDbl(PathOrItem.toString())
                                     : PathOrItem.toDouble();
            SetTopItem(VbFormat::CInt(index));
        } else {
            const QString path = PathOrItem.toString();
            if (!FileSearchFinds(path))
                raiseList(ErrInvalidPath, QStringLiteral("The path is invalid."));
            qsizetype found = -1;
            for (qsizetype i = 0; i < m_entries.size() && found < 0; ++i) {
                if (m_entries.at(i).Fullpath == path)
                    found = i;
            }
            if (found >= 0) {
                SetTopItem(qint16(found + 1));
            } else {
                if (m_maxEntries > 0 && m_entries.size() == m_maxEntries)
                    m_entries.removeLast();
                m_entries.prepend(CRecentFile(path));
            }
        }
        ShortHand(1);
        emit Change();
    });
}

void CRecentFiles::SetTopItem(qint16 index)
{
    asMember(
        QStringLiteral("CRecentFiles::SetTopItem"),
        [&] {
            if (index < 1 || index > m_entries.size())
                raiseList(ErrInvalidIndex, QStringLiteral("Item index invalid or out of bounds"));
            m_entries.move(index - 1, 0);
        },
        QStringLiteral(" SetTopItem"));
}

void CRecentFiles::RemoveEntry(qint16 index)
{
    asMember(
        QStringLiteral("CRecentFiles::RemoveEntry"),
        [&] {
            if (index < 1 || index > m_entries.size())
                raiseList(ErrInvalidIndex, QStringLiteral("Collection item index is invalid"));
            m_entries.removeAt(index - 1);
            emit Change();
        },
        QStringLiteral(" RemoveEntry"));
}

const CRecentFile& CRecentFiles::Item(qint16 TheItem) const
{
    if (TheItem < 1 || TheItem > m_entries.size())
        raiseList(ErrInvalidIndex, QStringLiteral("Collection item index is invalid"),
                  QStringLiteral("CRecentFiles::Item"));
    return m_entries.at(TheItem - 1);
}

void CRecentFiles::Clear()
{
    m_entries.clear();
}

void CRecentFiles::InsertEntry(qint16 level, const QString& path)
{
    asMember(QStringLiteral("CRecentFiles::InsertEntry"), [&] {
        if (level > m_entries.size() + 1 || level < 1)
            raiseList(ErrInvalidIndex, QStringLiteral("Invalid level parameter"));
        if (!m_entries.isEmpty() && m_entries.size() == m_maxEntries)
            m_entries.removeLast();
        if (level > m_maxEntries)
            raiseList(ErrInvalidIndex, QStringLiteral("Invalid level parameter"));
        m_entries.insert(level - 1, CRecentFile(path));
        ShortHand(level);
    });
}

void CRecentFiles::setMaxEntries(qint16 value)
{
    if (value <= 0)
        raiseList(ErrNotPositive, QStringLiteral("Must be positive integer."),
                  QStringLiteral("CRecentFiles::LetMaxEntries"));
    while (m_entries.size() > value)
        m_entries.removeLast();
    if (value < m_maxEntries)
        emit Change();
    m_maxEntries = value;
}

void CRecentFiles::setLastFolder(const QString& folder)
{
    if (!FileSearchFinds(folder))
        raiseList(ErrInvalidPath, QStringLiteral("The path is invalid."),
                  QStringLiteral("CRecentFiles::LetLastFolder"));
    m_lastFolder = folder;
}

void CRecentFiles::setRegKey(const QString& NewKey)
{
    m_regKey = NewKey;
    LoadList(NewKey);
}

void CRecentFiles::setMaxLength(qint16 value)
{
    asMember(QStringLiteral("CRecentFiles::MaxLength"), [&] {
        if (value <= 0)
            raiseList(ErrNotPositive, QStringLiteral("Must be positive integer."));
        m_maxLength = value;
        for (qint32 position = 1; position <= Count(); ++position)
            ShortHand(position);
        emit Change();
    });
}

void CRecentFiles::ShortHand(qint32 position)
{
    if (position < 1 || position > Count())
        raiseList(ErrInvalidIndex, QStringLiteral("Invalid item index parameter."),
                  QStringLiteral("CRecentFiles::ShortHand"));
    CRecentFile& entry = m_entries[position - 1];
    const ShortForm form = ShortenPath(entry.Fullpath, m_maxLength, position, entry.ShortPath,
                                       QStringLiteral("CRecentFiles::Shorthand"));
    entry.ShortPath = form.shortPath;
    if (position == 1)
        m_lastFolder = form.folder;
}

// Fits a path into maxLength characters for the menu: the path itself when
// it fits; else as much of the folder as fits, "..." and the file name; else
// the file name alone with what room is left for dots; else the start of the
// file name and "...". Both "\" and "/" separate folders, so stored Windows
// paths and native paths shorten alike.
bool CRecentFiles::FileSearchFinds(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QString resolved = Module1::FileSystem().ResolvePath(path);
    if (isSeparator(path.back())) {
        const QDir dir(resolved);
        return dir.exists() && !dir.entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty();
    }
    const QFileInfo info(resolved);
    return info.exists() && !info.isDir();
}

CRecentFiles::ShortForm CRecentFiles::ShortenPath(const QString& path, qint16 maxLength, qint32 position,
                                                  const QString& current, const QString& errorSource)
{
    const qint32 length = qint32(path.size());
    QString shortPath = current;
    qint32 last = 0;
    if (length > maxLength || position == 1) {
        QList<qint32> separators; // 1-based positions
        for (qint32 i = 0; i < length; ++i) {
            if (isSeparator(path.at(i)))
                separators << i + 1;
        }
        if (separators.isEmpty())
            RunTimeError::raise(RunTimeError::SubscriptOutOfRange, errorSource);
        last = separators.last();
        const QChar separator = path.at(last - 1);
        const qint32 n = length - last;
        const QString name = path.mid(last);
        if (n > maxLength) {
            if (maxLength < 3)
                RunTimeError::raise(RunTimeError::InvalidProcedureCall, errorSource);
            shortPath = name.left(maxLength - 3) + QStringLiteral("...");
        } else if (n == maxLength) {
            shortPath = name;
        } else if (n == maxLength - 1) {
            shortPath = separator + name;
        } else if (n < maxLength - 6) {
            for (qsizetype i = separators.size() - 2; i >= 0; --i) {
                const qint32 p = separators.at(i);
                if (p + n + 4 <= maxLength) {
                    shortPath = path.left(p) + QStringLiteral("...") + separator + name;
                    break;
                }
            }
        } else {
            shortPath = QString(qMin(maxLength - n - 1, 3), QLatin1Char('.')) + separator + name;
        }
    }
    if (length <= maxLength)
        shortPath = path;
    return ShortForm{shortPath, path.left(last)};
}
