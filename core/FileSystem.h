#pragma once

#include <QString>
#include <QStringList>

// The program's file-system object: the few file and folder services the
// program takes from the scripting runtime's FileSystemObject, with that
// object's error numbers (53 File not found, 76 Path not found, 70 Permission
// denied), raised as ArbouError.
//
// Windows file names ignore case and a project made there names its files
// "SAMPLE$.DBF" or "sample$.dbf" at will. ResolvePath is the one place that
// finds such a file on a case-sensitive file system; every member here goes
// through it, and so must every other open of a project or program file.
// Nothing is cached (each call looks at the disk as it is now) unless the
// thread has a FolderListingCache: then ResolvePath and FileExists answer from
// its listings, each folder listed once for that cache's life.
//
// Paths may use "\" or "/" as separators.
class FileSystem
{
  public:
    // The scripting runtime's text format codes for OpenTextFile.
    enum TextFormat : int {
        TristateUseDefault = -2, // the system's single-byte code page
        TristateTrue = -1,       // UTF-16
        TristateFalse = 0,       // the system's single-byte code page
    };

    // The path with "/" separators and every leading component that exists
    // on disk under a name differing only in case replaced by that name. An
    // exact match is preferred; among several case variants the first in
    // code order wins. Components that do not exist are kept as given, so a
    // new file is created with the name the caller spells. "" gives "".
    QString ResolvePath(const QString& path) const;

    // True when a file (not a folder) exists at the path.
    bool FileExists(const QString& path) const;
    // True when a folder exists at the path.
    bool FolderExists(const QString& path) const;

    // Deletes one file. Raises 53 when there is no such file, 76 when its
    // folder does not exist, and 70 when it cannot be removed; without force
    // a read-only file is refused with 70 as well.
    void DeleteFile(const QString& path, bool force = false) const;

    // The names (without folder) of the files of a folder, as its Files
    // collection lists them: hidden files included, sub-folders left out,
    // ordered by name ignoring case as a Windows volume lists them. Raises 76
    // when the folder does not exist.
    QStringList GetFolderFileNames(const QString& folder) const;

    // The whole text of a file opened for reading (OpenTextFile + ReadAll +
    // Close). The single-byte formats decode Windows-1252; TristateTrue
    // decodes UTF-16 (little-endian unless the file starts with FE FF), its
    // byte-order mark removed. An empty file gives "". Raises 53 for a
    // missing file, 76 for a missing folder, 70 when the file cannot be read.
    QString ReadAll(const QString& path, int format = TristateUseDefault) const;
};
