/*
 * Puts fcntl locks on byte 0 of an open file and compares inodes, so that a caller who waited for
 * a lock can tell whether the path still names the file it locked.
 */
#include "platform/xbase/XbMarkerLock.h"

#ifdef Q_OS_UNIX
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace
{
#if defined(F_OFD_SETLK)
constexpr int kSetLock = F_OFD_SETLK;
constexpr int kWaitLock = F_OFD_SETLKW;
constexpr int kGetLock = F_OFD_GETLK;
#else
constexpr int kSetLock = F_SETLK;
constexpr int kWaitLock = F_SETLKW;
constexpr int kGetLock = F_GETLK;
#endif
} // namespace

namespace XbMarkerLock
{
bool lockByte(int fd, short type, bool wait)
{
    // Open-file-description locks require l_pid to be 0, which the empty initialiser provides.
    struct flock fl = {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 1;
    while (fcntl(fd, wait ? kWaitLock : kSetLock, &fl) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

bool heldByOther(int fd)
{
    // Probing for a write lock conflicts with shared and exclusive locks alike; a query that fails
    // counts as held.
    struct flock fl = {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 1;
    return fcntl(fd, kGetLock, &fl) != 0 || fl.l_type != F_UNLCK;
}

bool stillAt(int fd, const QString& path)
{
    struct stat open = {}, named = {};
    return fstat(fd, &open) == 0 && ::stat(QFile::encodeName(path).constData(), &named) == 0 &&
           open.st_ino == named.st_ino && open.st_dev == named.st_dev;
}
} // namespace XbMarkerLock
#endif
