#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

class QFile;
class XbPageCache;

// One open table or memo file, with the share rules between programs.
//
// Share rules are advisory byte-range locks far past any data (POSIX open
// file description locks; nothing on platforms without them), so they only
// bind programs that follow the same rules. An open holds "open" and, when
// writable, "writing"; a deny mode adds "denies writing" (1) or also "denies
// reading" (2). An open fails when another open holds what it would deny,
// or denies what it needs.
class XbFile
{
  public:
    enum class Access { ReadOnly, ReadWrite };
    enum Result { Ok = 0, Missing, Refused, Held, Failed };

    XbFile();
    ~XbFile();
    XbFile(const XbFile&) = delete;
    XbFile& operator=(const XbFile&) = delete;

    // denyMode: 0 none, 1 others may read only, 2 others may not open.
    // With Access::ReadWrite and a file the system will not let us write,
    // the open falls back to read-only (isWritable() false).
    Result open(const QString& path, Access access, int denyMode);
    // Creates or truncates; refuses an existing file when `replace` is false.
    Result create(const QString& path, bool replace, int denyMode);
    void close();

    bool isOpen() const;
    bool isWritable() const { return m_writable; }
    const QString& path() const { return m_path; }
    qint64 size() const;

    // Reads through `cache` from now on (null: straight from the file).
    // Only for a file no other program may change while it is open: see
    // XbPageCache. Its chunks go when the file closes or the cache changes.
    void setCache(XbPageCache* cache);
    bool isCached() const { return m_cache != nullptr; }

    // Bounded reads and writes at an offset; false on any shortfall.
    qint64 readAt(qint64 offset, char* out, qint64 length);
    bool readExact(qint64 offset, char* out, qint64 length) { return readAt(offset, out, length) == length; }
    // As readAt, except that bytes the cache does not hold are read from the
    // file alone, exactly those asked, and the cache stays as it was: for a
    // small read at random in a file much larger than the cache, whose
    // chunks would only push out chunks that are read again. (Writes go
    // through the cache to the file, so the file is never behind it.)
    qint64 readAtUncached(qint64 offset, char* out, qint64 length);
    bool writeAt(qint64 offset, const char* data, qint64 length);
    // The `length` bytes at `offset` where one cached chunk holds them all;
    // null otherwise (not cached, not in the cache, across chunks or past the
    // end). Valid until the next read or write of any file of the cache.
    const char* cachedAt(qint64 offset, qint64 length)
    {
        qint64 available = 0;
        const char* bytes = cachedFrom(offset, available);
        return bytes && length > 0 && length <= available ? bytes : nullptr;
    }
    // The bytes at `offset` where the cache holds its chunk, with how many
    // follow in that chunk (`available`); null otherwise. Valid as cachedAt().
    const char* cachedFrom(qint64 offset, qint64& available);
    // A hint that the bytes at `offset` are read soon: the processor fetches
    // what the cache holds of them. Nothing is read from the file.
    void prefetch(qint64 offset, qint64 length)
    {
        if (m_cache && offset >= 0)
            prefetchCached(offset, length);
    }
    bool truncate(qint64 size);
    bool flush();

    // True when another open of the file (another program, or another
    // open in this one) holds it open now, as its share locks show.
    bool openedElsewhere() const;

    // Record locks between programs that share a file: an exclusive
    // advisory lock on a byte range (waiting for other holders to let go),
    // and its release. Nothing on platforms without byte-range locks.
    bool lockRange(qint64 offset, qint64 length);
    void unlockRange(qint64 offset, qint64 length);

    // The path of an existing file, found without regard to the case of its
    // name when the exact name is absent; the path itself when none exists.
    static QString resolveCase(const QString& path);

    // Test seam: every writeAt() and truncate() on any XbFile first asks the
    // hook (path, offset, length; length -1 for a truncate); false makes that
    // call fail as a full disk would, with nothing written. An empty hook
    // (the default) lets every write through. Not thread-safe.
    using WriteHook = std::function<bool(const QString& path, qint64 offset, qint64 length)>;
    static void setWriteHook(WriteHook hook);

  private:
    bool takeShareLocks(bool writable, int denyMode);
    qint64 readDirect(qint64 offset, char* out, qint64 length);
    qint64 readThroughCache(qint64 offset, char* out, qint64 length);
    qint64 readRun(qint64 first, qint64 count);
    void prefetchCached(qint64 offset, qint64 length);
    void dropShareLocks();

    // Reads longer than this go straight to the file.
    static constexpr qint64 kLongestCachedRead = 32 * 1024;
    // Chunks a miss reads together, unless it is a jump in a file whose
    // reads mostly miss.
    static constexpr qint64 kGroupChunks = 4;

    std::unique_ptr<QFile> m_file;
    QString m_path;
    bool m_writable = false;
    XbPageCache* m_cache = nullptr;
    int m_cacheFile = -1;   // our handle in m_cache
    qint64 m_knownSize = 0; // the file's size as this open knows it (cached files only)
    qint64 m_nextMiss = -1; // the chunk after the last run read into the cache
    // Reads through the cache lately and how many missed; while most miss,
    // a jump reads only the chunks it needs.
    qint64 m_recentReads = 0;
    qint64 m_recentMisses = 0;
    bool m_singleJumps = false;
};
