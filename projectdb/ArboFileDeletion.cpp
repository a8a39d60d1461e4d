#include "projectdb/ArboFileDeletion.h"

#include "core/ArbouError.h"
#include "core/CStrings.h"
#include "core/FileFunctions.h"
#include "core/FileSystem.h"
#include "core/Module1.h"

namespace Arbo_Utilities
{

void DeleteFileIfExists(const QString& path)
{
    try {
        ::FileSystem& fs = Module1::FileSystem();
        if (fs.FileExists(path))
            fs.DeleteFile(path, true);
    } catch (const ArbouError& error) {
        throw ArbouError(error.number(), QStringLiteral("DeleteFileIfExists [") + error.source() + u']',
                         error.description() + QStringLiteral(" deleting file ") + path);
    }
}

void DeleteTableFiles(const QString& path)
{
    const CStrings& strings = Module1::Strings();
    const QString stem =
        FileFunctions::AddTrailingBackslash(strings.GetFolder(path)) + strings.GetBaseName(path);
    ::FileSystem& fs = Module1::FileSystem();
    for (const char* extension : {".dbf", ".fpt", ".cdx"}) {
        const QString file = stem + QLatin1String(extension);
        if (fs.FileExists(file))
            fs.DeleteFile(file);
    }
}

} // namespace Arbo_Utilities
