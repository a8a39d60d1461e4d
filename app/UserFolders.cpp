/*
 * Creates a data folder under the documents folder and then its log and rules folders, taking over
 * an older log folder and copying shipped rules where the new ones do not exist yet. Create sets
 * each path before the step that uses it, since MoveOldLogFolder and CopyRulesFolder read the
 * members. The helpers raise ArbouError, and each step catches its own, so one failure is reported
 * and the next step still runs.
 */
#include "app/UserFolders.h"

#include "core/ArbouError.h"
#include "core/FileFunctions.h"
#include "core/FileSystem.h"
#include "core/Module1.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace
{

QString withSlash(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QString withoutSlash(const QString& folder)
{
    return FileFunctions::RemoveTrailingSlash(folder);
}

[[noreturn]] void raisePath(const QString& what, const QString& path)
{
    throw ArbouError(RunTimeError::PathNotFound, QString(), what + QStringLiteral(": ") + path);
}

// Copies a folder with its contents, overwriting what is there.
void copyFolder(const QString& from, const QString& to)
{
    if (!QDir().mkpath(to))
        raisePath(QStringLiteral("Path not found"), to);
    // Hidden entries are asked for by name because the iterator leaves them out otherwise. Without
    // NoDotAndDotDot the recursion would enter the folder itself and its parent.
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        const QString target = to + QLatin1Char('/') + entry.fileName();
        if (entry.isDir()) {
            copyFolder(entry.filePath(), target);
        } else {
            // QFile::copy refuses to write over an existing file, so the target is removed first.
            // A target that cannot be removed makes the copy fail and is reported there.
            QFile::remove(target);
            if (!QFile::copy(entry.filePath(), target))
                throw ArbouError(RunTimeError::PermissionDenied, QString(),
                                 QStringLiteral("Permission denied: ") + target);
        }
    }
}

} // namespace

void UserFolders::show(const QString& text) const
{
    if (ShowMessage)
        ShowMessage(text);
}

bool UserFolders::EnsureFolder(const QString& folder)
{
    // A plain file of the same name is not a folder, so it passes this test and the creation below
    // raises the error.
    if (QFileInfo(withoutSlash(folder)).isDir())
        return false;
    if (!QDir().mkpath(withoutSlash(folder)))
        raisePath(QStringLiteral("Path not found"), folder);
    return true;
}

void UserFolders::Create(const QString& documents, const QString& programFolder)
{
    const QString docs = withSlash(documents);
    DataFolder = docs + QStringLiteral("Arbo Utility/");
    try {
        EnsureFolder(DataFolder);
    } catch (const ArbouError& error) {
        // Without it neither Logs nor Rules can be made; say so once here.
        show(QStringLiteral("Error creating user folder:\r\n") + error.description());
    }
    LogsFolder = DataFolder + QStringLiteral("Logs/");
    // The data folder must have been tried by now: a rename does not create the missing parent of
    // its target.
    MoveOldLogFolder(docs);
    RulesFolder = DataFolder + QStringLiteral("Rules/");
    CopyRulesFolder(programFolder);
}

void UserFolders::MoveOldLogFolder(const QString& documents)
{
    const QString oldFolder = withSlash(documents) + QStringLiteral("Arbo Utility Logs/");
    try {
        // The old folder is moved only when it exists and the new one does not. With both present
        // the new one is used and the old one stays untouched; with neither, an empty one is made.
        if (QFileInfo(withoutSlash(LogsFolder)).isDir() || !QFileInfo(withoutSlash(oldFolder)).isDir()) {
            EnsureFolder(LogsFolder);
        } else if (!QDir().rename(withoutSlash(oldFolder), withoutSlash(LogsFolder))) {
            throw ArbouError(RunTimeError::PermissionDenied, QString(),
                             QStringLiteral("Permission denied: ") + withoutSlash(oldFolder));
        }
    } catch (const ArbouError& error) {
        show(QStringLiteral("Error creating or moving log folder:\r\n") + error.description());
    }
}

void UserFolders::CopyRulesFolder(const QString& programFolder)
{
    const QString shipped =
        Module1::FileSystem().ResolvePath(withSlash(programFolder) + QStringLiteral("Rules"));
    try {
        // An existing Rules folder is never copied over, so rules the user has changed survive
        // later starts. Without a shipped folder the user gets an empty one.
        if (QFileInfo(withoutSlash(RulesFolder)).isDir() || !QFileInfo(shipped).isDir())
            EnsureFolder(RulesFolder);
        else
            copyFolder(shipped, withoutSlash(RulesFolder));
    } catch (const ArbouError& error) {
        show(QStringLiteral("Error creating Rules folder:\r\n") + error.description());
    }
}
