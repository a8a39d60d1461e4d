#pragma once

#include <QString>

// Where the program's files live.
namespace ProgramFolders
{

// The read-only files the program ships (ini files, the capitalization
// lists, XML, help, rules): the folder of the executable, or the folder named
// by the environment variable ARBOU_DATA_DIR when that is set (tests point it
// at their own files). No trailing separator.
QString DataFolder();

// The user's own files (logs, rules): "Arbo Utility" in the Documents folder.
// Not created here.
QString UserFolder();

// A per-user folder the program may write to (temporary tables that would
// otherwise lie beside the program). Not created here.
QString WritableFolder();

} // namespace ProgramFolders
