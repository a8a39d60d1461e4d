#pragma once

#include <QString>

// The advisory lock of a marker file (a table's write marker, a record
// group's marker): one byte at offset 0, held shared by live writers and
// exclusively by a repair or a removal. Open-file-description locks where
// the system has them, so that two opens in one process do not share one.
#ifdef Q_OS_UNIX
namespace XbMarkerLock
{
// Takes the lock (`type` F_RDLCK, F_WRLCK or F_UNLCK), waiting for it when
// `wait`; false when it cannot be had.
bool lockByte(int fd, short type, bool wait);
// True when another open holds a lock on the marker: its writer is alive.
bool heldByOther(int fd);
// The same file as the one at `path` (not removed, or replaced, meanwhile).
bool stillAt(int fd, const QString& path);
} // namespace XbMarkerLock
#endif
