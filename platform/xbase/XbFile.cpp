#include "platform/xbase/XbFile.h"

#include "platform/xbase/XbFailure.h"
#include "platform/xbase/XbPageCache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <utility>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>
#endif

namespace
{
// Lock bytes far beyond any table or memo size (FoxPro files stay below
// 2 GB), one byte per share right.
constexpr qint64 kLockBase = 0x7FFFFF00LL;
constexpr qint64 kLockOpen = kLockBase + 0;
constexpr qint64 kLockWriting = kLockBase + 1;
constexpr qint64 kLockDenyRead = kLockBase + 2;
constexpr qint64 kLockDenyWrite = kLockBase + 3;

#ifdef Q_OS_UNIX
#if defined(F_OFD_SETLK)
constexpr int kSetLock = F_OFD_SETLK;
constexpr int kGetLock = F_OFD_GETLK;
#else
constexpr int kSetLock = F_SETLK;
constexpr int kGetLock = F_GETLK;
#endif

// True when another open holds the byte (a shared lock would conflict with
// our exclusive test).
bool heldByOther(int fd, qint64 offset)
{
    struct flock fl = {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = offset;
    fl.l_len = 1;
    if (fcntl(fd, kGetLock, &fl) != 0)
        return false;
    return fl.l_type != F_UNLCK;
}

bool holdShared(int fd, qint64 offset)
{
    struct flock fl = {};
    fl.l_type = F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = offset;
    fl.l_len = 1;
    return fcntl(fd, kSetLock, &fl) == 0;
}
#endif

XbFile::WriteHook& writeHook()
{
    static XbFile::WriteHook hook;
    return hook;
}

// Records why a write of `path` failed; returns false for the caller to pass on.
bool failed(const QString& path, const QString& reason)
{
    XbFailure::record(path, reason);
    return false;
}

bool failedWithErrno(const QString& path, int error)
{
    return failed(path, error != 0 ? QString::fromLocal8Bit(std::strerror(error))
                                   : QStringLiteral("the system wrote nothing"));
}

bool writeAllowed(const QString& path, qint64 offset, qint64 length)
{
    const XbFile::WriteHook& hook = writeHook();
    return !hook || hook(path, offset, length) || failedWithErrno(path, ENOSPC);
}
} // namespace

namespace XbFailure
{
namespace
{
Failure& last()
{
    thread_local Failure failure;
    return failure;
}
} // namespace

void record(const QString& path, const QString& reason)
{
    last() = {path, reason};
}

Failure take()
{
    return std::exchange(last(), Failure{});
}
} // namespace XbFailure

void XbFile::setWriteHook(WriteHook hook)
{
    writeHook() = std::move(hook);
}

XbFile::XbFile() = default;

XbFile::~XbFile()
{
    close();
}

QString XbFile::resolveCase(const QString& path)
{
    QFileInfo info(path);
    if (info.exists())
        return path;
    QDir dir = info.dir();
    if (!dir.exists())
        return path;
    const QString name = info.fileName();
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return path;
}

XbFile::Result XbFile::open(const QString& path, Access access, int denyMode)
{
    close();
    m_path = resolveCase(path);
    if (!QFileInfo(m_path).isFile())
        return Missing;
    m_file = std::make_unique<QFile>(m_path);
    m_writable = false;
    if (access == Access::ReadWrite && m_file->open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
        m_writable = true;
    } else if (!m_file->open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        m_file.reset();
        return Refused;
    }
    if (!takeShareLocks(m_writable, denyMode)) {
        close();
        return Held;
    }
    return Ok;
}

XbFile::Result XbFile::create(const QString& path, bool replace, int denyMode)
{
    close();
    m_path = resolveCase(path);
    if (QFileInfo::exists(m_path) && !replace)
        return Refused;
    if (QFileInfo::exists(m_path)) {
        // Another program holding the old file must not see it truncated.
        XbFile probe;
        if (probe.open(m_path, Access::ReadWrite, 2) == Held)
            return Held;
    }
    m_file = std::make_unique<QFile>(m_path);
    if (!m_file->open(QIODevice::ReadWrite | QIODevice::Truncate | QIODevice::Unbuffered)) {
        m_file.reset();
        return Failed;
    }
    m_writable = true;
    if (!takeShareLocks(true, denyMode)) {
        close();
        return Held;
    }
    return Ok;
}

void XbFile::setCache(XbPageCache* cache)
{
    if (m_cache)
        m_cache->release(m_cacheFile);
    m_cache = cache;
    m_cacheFile = cache ? cache->attach() : -1;
    m_knownSize = cache ? size() : 0;
    m_nextMiss = -1;
    m_recentReads = m_recentMisses = 0;
    m_singleJumps = false;
}

void XbFile::close()
{
    setCache(nullptr);
    if (m_file) {
        dropShareLocks();
        m_file->close();
        m_file.reset();
    }
    m_writable = false;
}

bool XbFile::isOpen() const
{
    return m_file != nullptr;
}

qint64 XbFile::size() const
{
    return m_file ? m_file->size() : 0;
}

qint64 XbFile::readAt(qint64 offset, char* out, qint64 length)
{
    if (!m_file || offset < 0 || length < 0)
        return -1;
    if (length == 0)
        return 0;
    // Long reads (walks in file order) go past the cache: they would only
    // push out the chunks that jumps come back to.
    if (m_cache && length <= kLongestCachedRead)
        return readThroughCache(offset, out, length);
    return readDirect(offset, out, length);
}

qint64 XbFile::readAtUncached(qint64 offset, char* out, qint64 length)
{
    if (!m_file || offset < 0 || length < 0)
        return -1;
    if (m_cache) {
        if (const char* held = cachedAt(offset, length)) {
            memcpy(out, held, size_t(length));
            return length;
        }
    }
    return readDirect(offset, out, length);
}

qint64 XbFile::readThroughCache(qint64 offset, char* out, qint64 length)
{
    constexpr qint64 kChunk = XbPageCache::kChunkBytes;
    // Recent reads and misses: halved now and then, so they follow the
    // current pattern of reads.
    if (++m_recentReads >= 8192) {
        m_recentReads /= 2;
        m_recentMisses /= 2;
    }
    qint64 done = 0;
    while (done < length) {
        const qint64 at = offset + done;
        const qint64 index = at / kChunk;
        XbPageCache::View chunk = m_cache->find(m_cacheFile, index);
        if (!chunk.data) {
            // A miss reads the chunks the rest of the read needs. A miss that
            // goes on from the last one (a walk onwards), one in a file no
            // larger than the cache, or one in a file whose reads mostly find
            // their chunks cached, reads the whole group of chunks around it
            // as well. Where most reads of a file larger than the cache miss
            // (it is reached at random), a jump reads no more: the next jump
            // lands elsewhere anyway.
            ++m_recentMisses;
            const qint64 last = (offset + length - 1) / kChunk;
            qint64 first = index;
            qint64 end = last + 1;
            if (m_singleJumps) {
                if (m_recentMisses * 10 < m_recentReads * 3)
                    m_singleJumps = false;
            } else if (m_recentReads >= 1024 && m_recentMisses * 10 > m_recentReads * 4) {
                m_singleJumps = true;
            }
            if (index == m_nextMiss || !m_singleJumps || m_knownSize <= m_cache->budget()) {
                const qint64 groupStart = index / kGroupChunks * kGroupChunks;
                while (first > groupStart && !m_cache->find(m_cacheFile, first - 1).data)
                    --first;
                end = std::max(end, groupStart + kGroupChunks);
            }
            const qint64 longest = m_cache->longestRun();
            if (last - index + 1 > longest) {
                const qint64 n = readDirect(at, out + done, length - done);
                return n < 0 ? -1 : done + n;
            }
            first = std::max(first, last + 1 - longest);
            end = std::min(end, first + longest);
            qint64 count = index + 1 - first;
            while (first + count < end &&
                   (first + count <= last || !m_cache->find(m_cacheFile, first + count).data))
                ++count;
            if (readRun(first, count) < 0)
                return -1;
            chunk = m_cache->find(m_cacheFile, index);
            if (!chunk.data)
                break; // past the end of the file
        }
        const qint64 inChunk = at - index * kChunk;
        const qint64 n = std::min(length - done, chunk.size - inChunk);
        if (n <= 0)
            break;
        memcpy(out + done, chunk.data + inChunk, size_t(n));
        done += n;
        if (chunk.size < kChunk)
            break; // the end of the file
    }
    return done;
}

const char* XbFile::cachedFrom(qint64 offset, qint64& available)
{
    constexpr qint64 kChunk = XbPageCache::kChunkBytes;
    available = 0;
    if (!m_cache || offset < 0)
        return nullptr;
    const qint64 index = offset / kChunk;
    const qint64 inChunk = offset - index * kChunk;
    const XbPageCache::View chunk = m_cache->find(m_cacheFile, index);
    if (!chunk.data || inChunk >= chunk.size)
        return nullptr;
    available = chunk.size - inChunk;
    return chunk.data + inChunk;
}

void XbFile::prefetchCached(qint64 offset, qint64 length)
{
    m_cache->prefetch(m_cacheFile, offset, length);
}

// Reads chunks first .. first + count - 1 into the cache with one call.
qint64 XbFile::readRun(qint64 first, qint64 count)
{
    constexpr qint64 kChunk = XbPageCache::kChunkBytes;
#ifdef Q_OS_UNIX
    constexpr int kMaxRun = 64;
    iovec parts[kMaxRun];
    count = std::min<qint64>(count, kMaxRun);
    for (qint64 i = 0; i < count; ++i) {
        parts[i].iov_base = m_cache->insert(m_cacheFile, first + i, first);
        parts[i].iov_len = size_t(kChunk);
    }
    qint64 n = 0;
    for (;;) {
        const ssize_t r = ::preadv(m_file->handle(), parts, int(count), off_t(first * kChunk));
        if (r < 0 && errno == EINTR)
            continue;
        n = r;
        break;
    }
    if (n > 0 && n < count * kChunk && first * kChunk + n < m_knownSize) {
        // A short read before the file's end as this open knows it: the
        // rest, one chunk at a time (the file's end ends it).
        qint64 i = n / kChunk;
        qint64 in = n % kChunk;
        while (i < count) {
            const qint64 r = readDirect((first + i) * kChunk + in, static_cast<char*>(parts[i].iov_base) + in,
                                        kChunk - in);
            if (r < 0) {
                n = -1;
                break;
            }
            n += r;
            if (in + r < kChunk)
                break;
            ++i;
            in = 0;
        }
    }
#else
    std::vector<char> buffer(size_t(count * kChunk));
    const qint64 n = readDirect(first * kChunk, buffer.data(), count * kChunk);
    for (qint64 i = 0; i < count && n > 0; ++i)
        memcpy(m_cache->insert(m_cacheFile, first + i, first), buffer.data() + i * kChunk,
               size_t(std::min(kChunk, n - i * kChunk)));
#endif
    for (qint64 i = 0; i < count; ++i)
        m_cache->setSize(m_cacheFile, first + i, n < 0 ? 0 : std::clamp<qint64>(n - i * kChunk, 0, kChunk));
    m_nextMiss = first + count;
    return n;
}

qint64 XbFile::readDirect(qint64 offset, char* out, qint64 length)
{
#ifdef Q_OS_UNIX
    qint64 done = 0;
    while (done < length) {
        const ssize_t n = ::pread(m_file->handle(), out + done, size_t(length - done), off_t(offset + done));
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += n;
    }
    return done;
#else
    if (!m_file->seek(offset))
        return -1;
    return m_file->read(out, length);
#endif
}

bool XbFile::writeAt(qint64 offset, const char* data, qint64 length)
{
    if (!m_file || offset < 0)
        return false;
    if (!m_writable)
        return failed(m_path, QStringLiteral("the file is open read-only"));
    if (!writeAllowed(m_path, offset, length))
        return false;
#ifdef Q_OS_UNIX
    qint64 done = 0;
    while (done < length) {
        const ssize_t n =
            ::pwrite(m_file->handle(), data + done, size_t(length - done), off_t(offset + done));
        if (n <= 0) {
            const int error = n < 0 ? errno : 0;
            if (m_cache)
                m_cache->drop(m_cacheFile, offset); // what reached the file is unknown
            return failedWithErrno(m_path, error);
        }
        done += n;
    }
#else
    if (!m_file->seek(offset) || m_file->write(data, length) != length) {
        if (m_cache)
            m_cache->drop(m_cacheFile, offset);
        return failed(m_path, m_file->errorString());
    }
#endif
    if (m_cache) {
        m_cache->written(m_cacheFile, offset, data, length);
        m_knownSize = std::max(m_knownSize, offset + length);
    }
    return true;
}

bool XbFile::truncate(qint64 size)
{
    if (!m_file || !m_writable || !writeAllowed(m_path, size, -1))
        return false;
    if (m_cache) {
        m_cache->drop(m_cacheFile, std::min(size, m_file->size()));
        m_knownSize = size;
    }
    return m_file->resize(size) || failed(m_path, m_file->errorString());
}

bool XbFile::flush()
{
    if (!m_file)
        return false;
    return m_file->flush() || failed(m_path, m_file->errorString());
}

bool XbFile::openedElsewhere() const
{
#ifdef Q_OS_UNIX
    return m_file && heldByOther(m_file->handle(), kLockOpen);
#else
    return false;
#endif
}

bool XbFile::lockRange(qint64 offset, qint64 length)
{
    if (!m_file)
        return false;
#ifdef Q_OS_UNIX
#if defined(F_OFD_SETLKW)
    constexpr int kWaitLock = F_OFD_SETLKW;
#else
    constexpr int kWaitLock = F_SETLKW;
#endif
    struct flock fl = {};
    fl.l_type = m_writable ? F_WRLCK : F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = offset;
    fl.l_len = length;
    while (fcntl(m_file->handle(), kWaitLock, &fl) != 0) {
        if (errno != EINTR)
            return false;
    }
#endif
    return true;
}

void XbFile::unlockRange(qint64 offset, qint64 length)
{
#ifdef Q_OS_UNIX
    if (!m_file)
        return;
    struct flock fl = {};
    fl.l_type = F_UNLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = offset;
    fl.l_len = length;
    fcntl(m_file->handle(), kSetLock, &fl);
#endif
}

bool XbFile::takeShareLocks(bool writable, int denyMode)
{
#ifdef Q_OS_UNIX
    const int fd = m_file->handle();
    if (heldByOther(fd, kLockDenyRead))
        return false;
    if (writable && heldByOther(fd, kLockDenyWrite))
        return false;
    if (denyMode >= 1 && heldByOther(fd, kLockWriting))
        return false;
    if (denyMode >= 2 && heldByOther(fd, kLockOpen))
        return false;
    bool ok = holdShared(fd, kLockOpen);
    if (ok && writable)
        ok = holdShared(fd, kLockWriting);
    if (ok && denyMode >= 1)
        ok = holdShared(fd, kLockDenyWrite);
    if (ok && denyMode >= 2)
        ok = holdShared(fd, kLockDenyRead);
    // A lock refused here means a conflicting exclusive lock appeared.
    return ok;
#else
    return true;
#endif
}

void XbFile::dropShareLocks()
{
    // Closing the descriptor releases open-file-description locks.
}
