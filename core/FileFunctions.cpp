#include "core/FileFunctions.h"

#include "core/ArbouError.h"
#include "core/VbFormat.h"
#include "core/CStrings.h"
#include "core/FileSystem.h"
#include "core/Module1.h"
#include "core/Utility.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <limits>
#include <vector>

namespace FileFunctions
{
namespace
{

bool endsWithSeparator(const QString& path)
{
    return path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\'));
}

// The shell's E_INVALIDARG, the answer to a folder code it does not know.
constexpr qint32 InvalidArgumentResult = static_cast<qint32>(0x80070057u);

constexpr qsizetype MaxListedFiles = 64;

} // namespace

qint32 FileSize(const QString& path)
{
    if (path.isEmpty())
        return 0;
    const QFileInfo info(Module1::FileSystem().ResolvePath(path));
    if (!info.exists() || info.isDir())
        return 0;
    const qint64 size = info.size();
    if (size > std::numeric_limits<qint32>::max())
        return std::numeric_limits<qint32>::max();
    return static_cast<qint32>(size);
}

bool FileExists(const QString& path)
{
    return !path.isEmpty() && Module1::FileSystem().FileExists(path);
}

QString AddTrailingBackslash(const QString& path)
{
    const QString trimmed = VbFormat::Trim(path);
    if (trimmed.isEmpty() || endsWithSeparator(trimmed))
        return trimmed;
    return trimmed + QDir::separator();
}

QString RemoveTrailingSlash(const QString& path)
{
    const QString trimmed = VbFormat::Trim(path);
    if (endsWithSeparator(trimmed))
        return trimmed.left(trimmed.size() - 1);
    return trimmed;
}

QString GetSpecialFolderPath(qint32 folderCode)
{
    QStandardPaths::StandardLocation location;
    switch (folderCode) {
    case 0x00: // the desktop
    case 0x10:
        location = QStandardPaths::DesktopLocation;
        break;
    case 0x05:
        location = QStandardPaths::DocumentsLocation;
        break;
    case 0x0D:
        location = QStandardPaths::MusicLocation;
        break;
    case 0x0E:
        location = QStandardPaths::MoviesLocation;
        break;
    case 0x14:
        location = QStandardPaths::FontsLocation;
        break;
    case 0x1A:
        location = QStandardPaths::GenericConfigLocation;
        break;
    case 0x1C:
        location = QStandardPaths::GenericDataLocation;
        break;
    case 0x27:
        location = QStandardPaths::PicturesLocation;
        break;
    case 0x28:
        location = QStandardPaths::HomeLocation;
        break;
    default:
        throw ArbouError(InvalidArgumentResult, QStringLiteral("GetSpecialFolderPath"),
                         QStringLiteral("Invalid Call"));
    }
    const QString folder = QStandardPaths::writableLocation(location);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return QString();
    return folder;
}

QString GetFileList(const QString& folder, bool withExtension, const QString& extension,
                    const QString& separator)
{
    FileSystem& fileSystem = Module1::FileSystem();
    if (!fileSystem.FolderExists(folder))
        return QString();

    const CStrings& strings = Module1::Strings();
    const QString wanted = strings.LowerCase(extension);
    QStringList kept;
    for (const QString& name : fileSystem.GetFolderFileNames(folder)) {
        if (!wanted.isEmpty() && strings.LowerCase(strings.GetExtension(name)) != wanted)
            continue;
        kept.append(withExtension ? strings.GetFileName(name) : strings.GetBaseName(name));
        if (kept.size() == MaxListedFiles)
            break;
    }
    if (kept.isEmpty())
        return QString();

    std::vector<qint32> order(static_cast<size_t>(kept.size()));
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<qint32>(i);
    Utility::QuickSortIndex(kept, order, 0, static_cast<qint32>(order.size()) - 1);

    QString list;
    for (const qint32 i : order) {
        if (!list.isEmpty())
            list += separator;
        list += kept.at(i);
    }
    return list;
}

QString ReadTextFile(const QString& path, int format)
{
    FileSystem& fileSystem = Module1::FileSystem();
    if (!FileExists(path))
        return QString();
    QString text;
    try {
        text = fileSystem.ReadAll(path, format);
        if (text.isEmpty())
            return QString();
        if (HasUTF8BOM(text))
            return text.mid(3);
        if (HasUnicodeBOM(text))
            text = fileSystem.ReadAll(path, FileSystem::TristateTrue);
    } catch (const ArbouError&) {
        // Reading reports failure through its result: what was read so far.
    }
    return text;
}

bool HasUTF8BOM(const QString& text)
{
    return text.size() >= 3 && text.at(0).unicode() == 239 && text.at(1).unicode() == 187 &&
           text.at(2).unicode() == 191;
}

bool HasUnicodeBOM(const QString& text)
{
    if (text.size() < 2)
        return false;
    const char16_t first = text.at(0).unicode();
    const char16_t second = text.at(1).unicode();
    return (first == 255 && second == 254) || (first == 254 && second == 255);
}

QString StripBOM(const QString& text)
{
    if (HasUTF8BOM(text))
        return text.mid(3);
    if (HasUnicodeBOM(text))
        return text.mid(2);
    return text;
}

QString RightJustify(const QString& text, qint32 width)
{
    if (text.size() >= width)
        return text;
    return QString(width - text.size(), QLatin1Char(' ')) + text;
}

QString DeleteChars(const QString& text, qint32 start, qint32 count)
{
    if (count <= 0 || start <= 0)
        return text;
    const qint64 length = text.size();
    if (static_cast<qint64>(start) + count > length || start == 1) {
        if (start >= 2)
            return text.left(start - 1);
        return count >= length ? QString() : text.right(length - count);
    }
    return text.left(start - 1) + text.mid(static_cast<qsizetype>(start) + count - 1);
}

} // namespace FileFunctions
