#include "core/FileSystem.h"

#include "core/ArbouError.h"
#include "core/FolderListingCache.h"
#include "core/Windows1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace
{

QString withForwardSlashes(const QString& path)
{
    QString result = path;
    result.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return result;
}

// The entry of `folder` whose name equals `name` ignoring case; "" when none.
// Several case variants can exist side by side on a case-sensitive volume; the
// first in code order is taken so the choice does not depend on the order the
// directory happens to list them. A run that keeps its folder listings has
// each folder listed once.
QString findCaseVariant(const QString& folder, const QString& name)
{
    if (FolderListingCache* cache = FolderListingCache::Active())
        return cache->CaseVariant(folder, name);
    const QStringList entries = QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    QString first;
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0 && (first.isNull() || entry < first))
            first = entry;
    }
    return first;
}

// ResolvePath from the kept listing of the path's folder, when the path is
// absolute, names an entry of a folder that exists, and the listing can tell:
// what the look at the disk below would give, from the listing. `listed`
// tells whether the folder holds the name in some case.
bool resolveFromListing(FolderListingCache& cache, const QString& given, QString& resolved, bool& listed)
{
    const qsizetype slash = given.lastIndexOf(QLatin1Char('/'));
    if (slash <= 0)
        return false;
    const QString folder = given.left(slash);
    const QString name = given.mid(slash + 1);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    const FolderListingCache::Listing* listing = cache.Folder(folder);
    if (!listing || !listing->exists)
        return false;
    const QString first = listing->firstByFoldedName.value(name.toCaseFolded());
    listed = !first.isEmpty();
    // The name as given when no case of it is there, when it is there as
    // given, or when the disk finds it as given (a volume that ignores case);
    // else the first case of it.
    if (!listed || first == name || QFileInfo::exists(given))
        resolved = given;
    else
        resolved = folder + QLatin1Char('/') + first;
    return true;
}

bool isFile(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

// The error the scripting runtime gives for a path it cannot find: "Path not
// found" when even the folder is missing, "File not found" otherwise.
[[noreturn]] void raiseNotFound(const QFileInfo& info)
{
    if (!info.dir().exists())
        RunTimeError::raise(RunTimeError::PathNotFound);
    RunTimeError::raise(RunTimeError::FileNotFound);
}

QString decodeUtf16(const QByteArray& bytes)
{
    qsizetype start = 0;
    bool bigEndian = false;
    if (bytes.size() >= 2) {
        const auto b0 = static_cast<unsigned char>(bytes[0]);
        const auto b1 = static_cast<unsigned char>(bytes[1]);
        if (b0 == 0xFF && b1 == 0xFE) {
            start = 2;
        } else if (b0 == 0xFE && b1 == 0xFF) {
            start = 2;
            bigEndian = true;
        }
    }
    // Code units are taken as they are, unpaired surrogates included, as the
    // runtime's reader does; an odd last byte is not a whole unit and is dropped.
    const qsizetype units = (bytes.size() - start) / 2;
    QString text(units, Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = 0; i < units; ++i) {
        const auto first = static_cast<unsigned char>(bytes[start + 2 * i]);
        const auto second = static_cast<unsigned char>(bytes[start + 2 * i + 1]);
        out[i] = bigEndian ? QChar(static_cast<char16_t>((first << 8) | second))
                           : QChar(static_cast<char16_t>((second << 8) | first));
    }
    return text;
}

} // namespace

QString FileSystem::ResolvePath(const QString& path) const
{
    const QString given = withForwardSlashes(path);
    if (FolderListingCache* cache = FolderListingCache::Active()) {
        QString resolved;
        bool listed = false;
        if (resolveFromListing(*cache, given, resolved, listed))
            return resolved;
    }
    if (given.isEmpty() || QFileInfo::exists(given))
        return given;

    // A folder that exists as given leaves only the name to look for (the
    // walk below would find every part before it as it is): a missing file in
    // a known folder costs one listing, not a check per part.
    const qsizetype slash = given.lastIndexOf(QLatin1Char('/'));
    if (slash > 0) {
        const QString folder = given.left(slash);
        const QString name = given.mid(slash + 1);
        if (!name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
            QFileInfo::exists(folder)) {
            const QString variant = findCaseVariant(folder, name);
            return folder + QLatin1Char('/') + (variant.isEmpty() ? name : variant);
        }
    }

    const QStringList parts = given.split(QLatin1Char('/'));
    QStringList resolved;
    bool resolving = true;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        if (!resolving || part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..")) {
            resolved.append(part);
            continue;
        }
        QString folder = resolved.join(QLatin1Char('/'));
        if (i == 0)
            folder = QStringLiteral(".");
        else if (folder.isEmpty())
            folder = QStringLiteral("/");
        QStringList candidate = resolved;
        candidate.append(part);
        if (QFileInfo::exists(candidate.join(QLatin1Char('/')))) {
            resolved.append(part);
            continue;
        }
        const QString variant = findCaseVariant(folder, part);
        if (variant.isEmpty()) {
            resolving = false;
            resolved.append(part);
        } else {
            resolved.append(variant);
        }
    }
    return resolved.join(QLatin1Char('/'));
}

bool FileSystem::FileExists(const QString& path) const
{
    if (path.isEmpty())
        return false;
    FolderListingCache* cache = FolderListingCache::Active();
    if (!cache)
        return isFile(ResolvePath(path));
    if (const std::optional<bool> known = cache->KnownFile(path))
        return *known;
    // A name its folder holds in no case is no file: no look at it is needed.
    // Answers about relative paths depend on the working folder: not kept.
    const QString given = withForwardSlashes(path);
    QString resolved;
    bool listed = false;
    const bool exists = resolveFromListing(*cache, given, resolved, listed) ? listed && isFile(resolved)
                                                                            : isFile(ResolvePath(path));
    if (QDir::isAbsolutePath(given))
        cache->KeepFile(path, exists);
    return exists;
}

bool FileSystem::FolderExists(const QString& path) const
{
    if (path.isEmpty())
        return false;
    return QFileInfo(ResolvePath(path)).isDir();
}

void FileSystem::DeleteFile(const QString& path, bool force) const
{
    const QString resolved = ResolvePath(path);
    const QFileInfo info(resolved);
    if (path.isEmpty() || !info.exists() || info.isDir())
        raiseNotFound(info);

    // The owner's write bit stands for the Windows read-only attribute; the
    // process's own access rights are no guide (root may write anything).
    const QFile::Permissions permissions = info.permissions();
    if (!(permissions & QFile::WriteOwner)) {
        if (!force)
            RunTimeError::raise(RunTimeError::PermissionDenied);
        QFile::setPermissions(resolved, permissions | QFile::WriteOwner | QFile::WriteUser);
    }
    if (!QFile::remove(resolved))
        RunTimeError::raise(RunTimeError::PermissionDenied);
}

QStringList FileSystem::GetFolderFileNames(const QString& folder) const
{
    const QString resolved = ResolvePath(folder);
    if (folder.isEmpty() || !QFileInfo(resolved).isDir())
        RunTimeError::raise(RunTimeError::PathNotFound);

    QStringList names = QDir(resolved).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int byName = a.compare(b, Qt::CaseInsensitive);
        return byName != 0 ? byName < 0 : a < b;
    });
    return names;
}

QString FileSystem::ReadAll(const QString& path, int format) const
{
    const QString resolved = ResolvePath(path);
    const QFileInfo info(resolved);
    if (path.isEmpty() || !info.exists() || info.isDir())
        raiseNotFound(info);

    QFile file(resolved);
    if (!file.open(QIODevice::ReadOnly))
        RunTimeError::raise(RunTimeError::PermissionDenied);
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        RunTimeError::raise(RunTimeError::DeviceIOError);
    file.close();

    if (format == TristateTrue)
        return decodeUtf16(bytes);
    return Windows1252::decode(bytes);
}
