#pragma once

#include "platform/xbase/XbFile.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <utility>
#include <vector>

// The FoxPro .fpt memo file, all integers big-endian.
//
// Header (512 bytes)
//   offset size meaning
//   0      4    next free block number
//   4      2    unused
//   6      2    block size in bytes
//   8      504  unused (zero)
// Memo blocks, numbered from the start of the file (block n starts at
// n * block size; the header occupies the first blocks):
//   0      4    type: 0 picture/binary, 1 text, 2 object
//   4      4    length of the data
//   8      ...  data, then padding up to the next block boundary
// A record's memo field holds the first block number of its memo; 0 (or
// blanks) means no memo.
namespace XbFptLayout
{
constexpr int kHeaderSize = 512;
constexpr int kNextFreeOffset = 0;
constexpr int kBlockSizeOffset = 6;
constexpr int kBlockHeaderSize = 8;
constexpr quint32 kTypePicture = 0;
constexpr quint32 kTypeText = 1;
constexpr int kDefaultBlockSize = 64;
// Memo files stay below 2 GB, under the share-lock bytes of XbFile.
constexpr qint64 kMaxFileBytes = 0x7FFFFF00LL;
} // namespace XbFptLayout

class XbMemoFile
{
  public:
    ~XbMemoFile();

    // Opens an existing memo file; null with an engine code and a detail
    // message when it is missing, held or damaged.
    static std::unique_ptr<XbMemoFile> open(const QString& path, int denyMode, int& error, QString& detail);
    // Creates an empty memo file with the given block size.
    static std::unique_ptr<XbMemoFile> create(const QString& path, int blockSize, bool replace, int denyMode,
                                              int& error, QString& detail);

    const QString& path() const { return m_file.path(); }
    int blockSize() const { return m_blockSize; }
    bool isWritable() const { return m_file.isWritable(); }

    // Reads the memo starting at `block` (0: empty). 0 or an engine code,
    // with `detail` saying where a damaged block is.
    int read(quint32 block, QByteArray& content, QString& detail);
    // A hint that the memo at `block` is read soon: the processor fetches
    // its first bytes where the page cache holds them.
    void prefetch(quint32 block)
    {
        if (block != 0 && m_file.isCached())
            m_file.prefetch(qint64(block) * m_blockSize, kPrefetchBytes);
    }
    // Stores `content` in place of the memo at `oldBlock` (0: none):
    // overwritten where it fits in the old blocks (or the old memo is the
    // last one of the file), else placed at the end of the file. Empty
    // content gives block 0. 0 or an engine code.
    // Where a memo of `length` bytes replacing the one at `oldBlock` goes:
    // in place when it fits (or is the last memo of the file), else at the
    // end, reserved so that further plans do not overlap it. A record names
    // the block before store() writes the memo; dropReservations() forgets
    // plans that were not stored.
    // A placement of block 0 for content that is not empty is refused: the
    // file's next free block lies beyond its end or the memo would pass the
    // format's limit; `problem` says which.
    struct Placement {
        quint32 block = 0;
        bool inPlace = false;
        QString problem;
    };
    Placement plan(quint32 oldBlock, qint64 length);
    int store(const Placement& placement, const QByteArray& content, quint32 type, QString& detail);
    void dropReservations();
    int write(quint32 oldBlock, const QByteArray& content, quint32 type, quint32& newBlock, QString& detail);

    // The raw bytes at `offset` (memo blocks, headers included) read from
    // the file alone, past the page cache and the read window: at most
    // `length`, fewer at the end of the file. Returns how many, -1 on error.
    qint64 readRaw(qint64 offset, char* out, qint64 length);
    // Moves on with every write of this program (and whenever what is known
    // of the file is dropped): copies of memos taken at one generation are
    // what the file holds while it stays the same.
    quint64 generation() const { return m_generation; }

    int flush() { return m_file.flush() ? 0 : -120; }
    // See XbFile::setCache.
    void setCache(XbPageCache* cache) { m_file.setCache(cache); }

    // Between programs sharing the file: holds the header's lock from the
    // plans of a record write to its stores, and takes up the next free
    // block another program may have moved on.
    bool lockAllocation();
    void unlockAllocation();

    // Stores of one record write are bracketed so that a later failure (the
    // record itself not written) can put the memo file back: the bytes a
    // store overwrites inside the file are kept until endChange(); blocks
    // added past the end are cut off again by undoChange().
    void beginChange();
    // 0, or an engine code with `detail` when the file could not be put back.
    int undoChange(QString& detail);
    void endChange();

  private:
    static constexpr qint64 kPrefetchBytes = 256;
    XbMemoFile() = default;
    int readHeader(QString& detail);
    // Reads through a window of the file kept from the last read: a walk
    // reads memos in file order, so most reads need no system call. The
    // file's size is kept too; both are dropped by every write.
    bool readCached(qint64 offset, char* out, qint64 length);
    qint64 fileSize();
    void dropCache();
    qint64 blocksFor(qint64 length) const;

    XbFile m_file;
    QByteArray m_window;
    qint64 m_windowOffset = -1;
    qint64 m_knownSize = -1;
    quint64 m_generation = 0;
    int m_blockSize = XbFptLayout::kDefaultBlockSize;
    quint32 m_nextFree = 0;
    quint32 m_reserved = 0;

    struct Change {
        bool active = false;
        qint64 size = 0;
        quint32 nextFree = 0;
        std::vector<std::pair<qint64, QByteArray>> overwritten;
    } m_change;
};
