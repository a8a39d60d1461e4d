#pragma once

#include <QFile>
#include <QString>

// Opens files that must be regular files for reading. A FIFO, a socket or a
// device given as a path is refused without blocking: opening one for
// reading could wait forever, and reading one could never end.
class RegularFile
{
  public:
    // Opens the path into file (read only) when it names a regular file
    // (symbolic links followed); False otherwise, file left closed.
    static bool Open(const QString& path, QFile& file);
    // True when the path names a regular file of at most maxSize bytes.
    static bool IsReadable(const QString& path, qint64 maxSize);
};
