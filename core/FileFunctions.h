#pragma once

#include <QString>

// Stateless helpers for paths and files. Every look at the disk goes through
// Module1::FileSystem(), so names differing only in case are found the way a
// Windows volume finds them.
namespace FileFunctions
{

// The file's length in bytes; 0 when there is no such file or its length
// cannot be read. Lengths beyond the 32-bit range give 2147483647.
qint32 FileSize(const QString& path);

// False for the empty path and for folders; True when a file is there.
bool FileExists(const QString& path);

// The path trimmed of blanks, with the platform's separator added when it is
// not empty and does not already end in "/" or "\".
QString AddTrailingBackslash(const QString& path);

// The path trimmed of blanks, without one last "/" or "\".
QString RemoveTrailingSlash(const QString& path);

// The current user's folder for a shell special-folder code (5 = Documents,
// 0 and 16 Desktop, 13 Music, 14 Videos, 20 Fonts, 26 and 28 application data,
// 39 Pictures, 40 the profile); "" when the folder does not exist. Any other
// code raises the system's invalid-argument result with source
// "GetSpecialFolderPath" and description "Invalid Call".
QString GetSpecialFolderPath(qint32 folderCode);

// The sorted names (exact code order) of at most 64 files of the folder whose
// extension equals `extension` ignoring case (any file when it is empty),
// with or without that extension, joined by separator. "" when the folder
// does not exist; failures while listing reach the caller.
QString GetFileList(const QString& folder, bool withExtension, const QString& extension,
                    const QString& separator);

// The whole text of a file in the given FileSystem::TextFormat. A UTF-8 mark
// is removed (the rest stays single-byte characters); a file with a UTF-16
// mark is read again as UTF-16. "" when the file is missing, empty or
// unreadable; never raises.
QString ReadTextFile(const QString& path, int format = 0);

// The byte-order marks as they appear in text read in the single-byte code
// page: 239 187 191 for UTF-8, 255 254 or 254 255 for UTF-16.
bool HasUTF8BOM(const QString& text);
bool HasUnicodeBOM(const QString& text);
QString StripBOM(const QString& text);

// The text with blanks in front up to width characters; longer text unchanged.
QString RightJustify(const QString& text, qint32 width);

// The text without count characters from the 1-based position start; nothing
// is deleted when start or count is 0 or less.
QString DeleteChars(const QString& text, qint32 start, qint32 count);

} // namespace FileFunctions
