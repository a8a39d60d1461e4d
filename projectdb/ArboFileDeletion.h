#pragma once

#include <QString>

// Deleting the files the program itself makes beside a project: its own index
// files and its temporary tables. Paths may use "/" or "\"; files are found
// the way a Windows volume finds them (names differing only in case).
namespace Arbo_Utilities
{

// Deletes the file, read-only or not, when it exists; a missing file is no
// error. A failure is raised again with its number, the source
// "DeleteFileIfExists [<source>]" and the description followed by
// " deleting file " and the path.
void DeleteFileIfExists(const QString& path);

// Deletes the ".dbf", ".fpt" and ".cdx" files of the table named by the
// path's folder and base name (its own extension plays no part), in that
// order, where present. A file that cannot be deleted raises the file
// system's error unchanged, and the files after it stay.
void DeleteTableFiles(const QString& path);

} // namespace Arbo_Utilities
