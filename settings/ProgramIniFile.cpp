#include "settings/ProgramIniFile.h"

#include "core/ProgramFolders.h"

namespace ProgramIniFile
{

QString Path()
{
    return ProgramFolders::DataFolder() + QLatin1Char('/') + FileName;
}

} // namespace ProgramIniFile
