#include "core/ProgramFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace ProgramFolders
{

QString DataFolder()
{
    const QString fromEnvironment = qEnvironmentVariable("ARBOU_DATA_DIR");
    if (!fromEnvironment.isEmpty())
        return QDir::cleanPath(QDir::fromNativeSeparators(fromEnvironment));
    return QCoreApplication::applicationDirPath();
}

QString UserFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
           QStringLiteral("/Arbo Utility");
}

QString WritableFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

} // namespace ProgramFolders
