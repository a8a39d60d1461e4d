/*
 * Reads and writes the length-prefixed memos of a memo file and decides which blocks a new or
 * changed memo takes. A write runs through plan(), which picks and reserves blocks in memory, then
 * store(), which writes the memo and moves the next free block on, then dropReservations(). Reads
 * are served by the page cache or by a private window, which is dropped before a store or an undo
 * writes. Stores between beginChange() and endChange() can be taken back by undoChange().
 */
#include "platform/xbase/XbMemoFile.h"

#include "platform/xbase/XbError.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>

using namespace XbFptLayout;

namespace
{
int openResultToError(XbFile::Result result)
{
    switch (result) {
    case XbFile::Ok:
        return 0;
    case XbFile::Held:
        return XbError::e4access;
    case XbFile::Missing:
        return XbError::e4memo;
    default:
        return XbError::e4open;
    }
}
} // namespace

XbMemoFile::~XbMemoFile() = default;

std::unique_ptr<XbMemoFile> XbMemoFile::open(const QString& path, int denyMode, int& error, QString& detail)
{
    std::unique_ptr<XbMemoFile> memo(new XbMemoFile);
    const XbFile::Result result = memo->m_file.open(path, XbFile::Access::ReadWrite, denyMode);
    if (result != XbFile::Ok) {
        error = openResultToError(result);
        detail = result == XbFile::Missing ? QStringLiteral("memo file %1 not found").arg(path)
                                           : QStringLiteral("memo file %1 cannot be opened").arg(path);
        return nullptr;
    }
    error = memo->readHeader(detail);
    if (error != 0)
        return nullptr;
    return memo;
}

std::unique_ptr<XbMemoFile> XbMemoFile::create(const QString& path, int blockSize, bool replace, int denyMode,
                                               int& error, QString& detail)
{
    std::unique_ptr<XbMemoFile> memo(new XbMemoFile);
    const XbFile::Result result = memo->m_file.create(path, replace, denyMode);
    if (result != XbFile::Ok) {
        error = result == XbFile::Held ? XbError::e4access : XbError::e4create;
        detail = QStringLiteral("memo file %1 cannot be created").arg(path);
        return nullptr;
    }
    memo->m_blockSize = blockSize;
    // The header is counted as if it were a memo of 504 bytes behind an 8-byte block header:
    // blocks of 64 bytes give (512 + 63) / 64 = 8, so the first memo goes to block 8.
    memo->m_nextFree = quint32(memo->blocksFor(kHeaderSize - kBlockHeaderSize));
    char header[kHeaderSize] = {};
    qToBigEndian<quint32>(memo->m_nextFree, header + kNextFreeOffset);
    qToBigEndian<quint16>(quint16(blockSize), header + kBlockSizeOffset);
    if (!memo->m_file.writeAt(0, header, kHeaderSize)) {
        error = XbError::e4write;
        detail = QStringLiteral("writing memo header of %1").arg(path);
        return nullptr;
    }
    error = 0;
    return memo;
}

// Rounds up to whole blocks, block header included. With 64-byte blocks, 56 bytes of data fill one
// block exactly and 57 need two; a length of 0 still counts as one.
qint64 XbMemoFile::blocksFor(qint64 length) const
{
    return (kBlockHeaderSize + length + m_blockSize - 1) / m_blockSize;
}

int XbMemoFile::readHeader(QString& detail)
{
    char header[kBlockSizeOffset + 2];
    if (!m_file.readExact(0, header, sizeof header)) {
        detail = QStringLiteral("memo file %1: header is short").arg(m_file.path());
        return XbError::e4memoCorrupt;
    }
    m_nextFree = qFromBigEndian<quint32>(header + kNextFreeOffset);
    m_blockSize = qFromBigEndian<quint16>(header + kBlockSizeOffset);
    // Has to come before the first call of blocksFor(), which divides by the block size.
    if (m_blockSize <= 0) {
        detail = QStringLiteral("memo file %1: block size 0").arg(m_file.path());
        return XbError::e4memoCorrupt;
    }
    const quint32 headerBlocks = quint32(blocksFor(kHeaderSize - kBlockHeaderSize));
    // A next free block inside the header cannot be right, so it is derived from the file size,
    // rounded up to whole blocks. Only the member changes here; the header on disk keeps its value
    // until a store moves the pointer.
    if (m_nextFree < headerBlocks) {
        const qint64 used = (m_file.size() + m_blockSize - 1) / m_blockSize;
        m_nextFree = quint32(std::max<qint64>(headerBlocks, used));
    }
    return 0;
}

namespace
{
// Reading window: wide while memos are read in file order, narrow after a
// jump, since the next jump lands elsewhere.
constexpr qint64 kWindowBytes = 64 * 1024;
constexpr qint64 kJumpWindowBytes = 2 * 1024;
} // namespace

// Forgets the window and the known size together, since both describe the file as it was. The new
// generation tells holders of memo copies that these may be out of date.
void XbMemoFile::dropCache()
{
    ++m_generation;
    m_windowOffset = -1;
    m_window.clear();
    m_knownSize = -1;
}

// The length is cut to what the known file size leaves, so an offset at or past the end gives 0
// rather than an error.
qint64 XbMemoFile::readRaw(qint64 offset, char* out, qint64 length)
{
    const qint64 size = fileSize();
    if (offset < 0 || length < 0)
        return -1;
    const qint64 n = std::min(length, size - offset);
    if (n <= 0)
        return 0;
    return m_file.readAtUncached(offset, out, n);
}

qint64 XbMemoFile::fileSize()
{
    if (m_knownSize < 0)
        m_knownSize = m_file.size();
    return m_knownSize;
}

// A file attached to the page cache bypasses the window. Otherwise the window answers when it
// holds the whole range, and is refilled from `offset` when it does not.
bool XbMemoFile::readCached(qint64 offset, char* out, qint64 length)
{
    if (m_file.isCached())
        return m_file.readExact(offset, out, length);
    if (m_windowOffset >= 0 && offset >= m_windowOffset &&
        offset + length <= m_windowOffset + m_window.size()) {
        memcpy(out, m_window.constData() + (offset - m_windowOffset), size_t(length));
        return true;
    }
    // A read above 32 KB goes straight to the caller's buffer and leaves the window as it was, so
    // the small reads around it can still use it.
    if (length > kWindowBytes / 2)
        return m_file.readExact(offset, out, length);
    // Reading counts as onward from the window's start up to 64 KB past its end: a 2 KB window at
    // offset 1000 makes the next read wide for offsets below 68584. The first read has no window
    // and starts narrow.
    const bool onward = m_windowOffset >= 0 && offset >= m_windowOffset &&
                        offset < m_windowOffset + m_window.size() + kWindowBytes;
    const qint64 window = std::max(length, onward ? kWindowBytes : kJumpWindowBytes);
    m_window.resize(window);
    const qint64 n = m_file.readAt(offset, m_window.data(), window);
    // The old bytes were overwritten by this attempt, so the window must be invalidated, not kept.
    // A result shorter than the window but covering `length` is normal near the end of the file.
    if (n < length) {
        m_windowOffset = -1;
        m_window.clear();
        return false;
    }
    m_window.resize(qsizetype(n));
    m_windowOffset = offset;
    memcpy(out, m_window.constData(), size_t(length));
    return true;
}

// Content is cleared first and again after a failed data read, so an error never hands back part
// of a memo.
int XbMemoFile::read(quint32 block, QByteArray& content, QString& detail)
{
    content.clear();
    if (block == 0)
        return 0;
    const qint64 offset = qint64(block) * m_blockSize;
    qint64 size = fileSize();
    if (offset + kBlockHeaderSize > size) {
        // Another program sharing the file may have added to it.
        dropCache();
        size = fileSize();
    }
    // The lower bound rejects block numbers that point into the header: with 64-byte blocks, block
    // 7 starts at 448 and is refused, block 8 at 512 is the first accepted.
    if (offset < kHeaderSize || offset + kBlockHeaderSize > size) {
        detail = QStringLiteral("memo file %1: block %2 lies outside the file").arg(m_file.path()).arg(block);
        return XbError::e4memoCorrupt;
    }
    // A memo that lies inside one chunk of the page cache (most do) is
    // copied straight from it.
    qint64 available = 0;
    if (const char* cached = m_file.cachedFrom(offset, available); cached && available >= kBlockHeaderSize) {
        const quint32 length = qFromBigEndian<quint32>(cached + 4);
        // A memo that leaves the chunk, or whose length does not fit the file, falls through to
        // the general path, which reads across chunks and reports the damage. The QByteArray built
        // here copies the bytes, so it does not depend on the chunk staying in the cache.
        if (qint64(length) <= size - offset - kBlockHeaderSize &&
            kBlockHeaderSize + qint64(length) <= available) {
            content = QByteArray(cached + kBlockHeaderSize, qsizetype(length));
            return 0;
        }
    }
    char head[kBlockHeaderSize];
    if (!readCached(offset, head, kBlockHeaderSize))
        return XbError::e4read;
    const quint32 length = qFromBigEndian<quint32>(head + 4);
    // Compared in 64 bits and before the resize, so a damaged length cannot ask for up to 4 GB of
    // memory.
    if (qint64(length) > size - offset - kBlockHeaderSize) {
        detail = QStringLiteral("memo file %1: memo at block %2 runs past the end of the file")
                     .arg(m_file.path())
                     .arg(block);
        return XbError::e4memoCorrupt;
    }
    content.resize(qsizetype(length));
    if (!readCached(offset + kBlockHeaderSize, content.data(), length)) {
        content.clear();
        return XbError::e4read;
    }
    return 0;
}

// Writes nothing: the result is a promise held in m_reserved until store() makes it good. Tries
// the old blocks first, then growth of the last memo, then the end of the file. Length 0 gives
// block 0 without a problem text, which store() accepts for empty content.
XbMemoFile::Placement XbMemoFile::plan(quint32 oldBlock, qint64 length)
{
    Placement placement;
    if (length == 0)
        return placement;
    const qint64 blocks = blocksFor(length);
    // New blocks never go below the file's end: a next-free pointer inside
    // the blocks in use (a damaged header) would place this memo over
    // others, and would let a memo in the middle "grow in place".
    const qint64 endBlock = (fileSize() + m_blockSize - 1) / m_blockSize;
    if (qint64(m_nextFree) < endBlock && endBlock <= qint64(0xFFFFFFFFu))
        m_nextFree = quint32(endBlock);
    m_reserved = std::max(m_reserved, m_nextFree);
    const auto fits = [&](qint64 first) { return (first + blocks) * m_blockSize <= kMaxFileBytes; };
    if (oldBlock != 0) {
        const qint64 offset = qint64(oldBlock) * m_blockSize;
        char head[kBlockHeaderSize];
        if (offset >= kHeaderSize && offset + kBlockHeaderSize <= fileSize() &&
            readCached(offset, head, kBlockHeaderSize)) {
            const quint32 oldLength = qFromBigEndian<quint32>(head + 4);
            const qint64 oldBlocks = blocksFor(oldLength);
            // The room is reckoned from the stored length: with 64-byte blocks a memo of 100 bytes
            // holds two blocks, so a replacement of up to 120 bytes stays where it is.
            if (blocks <= oldBlocks) {
                placement.block = oldBlock;
                placement.inPlace = true;
                return placement;
            }
            // Growth is allowed only while no other plan is outstanding, since a reserved block
            // would start right behind this memo. For an old memo at block 20 with two blocks and
            // m_nextFree 22, five blocks move m_reserved to 25. inPlace stays false, so that
            // store() writes the padding and advances the pointer.
            if (oldBlock + oldBlocks == m_nextFree && m_reserved == m_nextFree && fits(oldBlock)) {
                // The last memo of the file grows in place.
                placement.block = oldBlock;
                m_reserved = quint32(oldBlock + blocks);
                return placement;
            }
        }
    }
    const qint64 fileBlocks = (fileSize() + m_blockSize - 1) / m_blockSize;
    if (qint64(m_nextFree) > fileBlocks) {
        placement.problem = QStringLiteral("memo file %1: next free block %2 lies beyond the end of the file "
                                           "(%3 blocks); the memo header is damaged")
                                .arg(m_file.path())
                                .arg(m_nextFree)
                                .arg(fileBlocks);
        return placement;
    }
    if (!fits(m_reserved)) {
        placement.problem = QStringLiteral("memo file %1: a memo of %2 bytes at block %3 would pass the "
                                           "format's limit of 2 GB")
                                .arg(m_file.path())
                                .arg(length)
                                .arg(m_reserved);
        return placement;
    }
    // Successive plans line up behind each other: with m_reserved at 30, memos of two and three
    // blocks get 30 and 32, and m_reserved ends at 35.
    placement.block = m_reserved;
    m_reserved = quint32(m_reserved + blocks);
    return placement;
}

bool XbMemoFile::lockAllocation()
{
    if (!m_file.lockRange(kNextFreeOffset, 4))
        return false;
    // What was known of the file dates from before the lock, when another program could still
    // write, so it is dropped before the pointer is compared with the size.
    dropCache();
    char head[4];
    if (m_file.readExact(kNextFreeOffset, head, 4)) {
        const quint32 next = qFromBigEndian<quint32>(head);
        // The pointer on disk is taken up only when it moves forward and stays within the file's
        // blocks: a file of 1930 bytes with 64-byte blocks has 31, so 31 is accepted and 32 is
        // not.
        if (next > m_nextFree && qint64(next) * m_blockSize <= m_file.size() + m_blockSize - 1)
            m_nextFree = next;
        m_reserved = std::max(m_reserved, m_nextFree);
    }
    return true;
}

void XbMemoFile::unlockAllocation()
{
    m_file.unlockRange(kNextFreeOffset, 4);
}

// Stored memos already lie below m_nextFree, so only plans above it are given up.
void XbMemoFile::dropReservations()
{
    m_reserved = m_nextFree;
}

// The order matters: overwritten bytes are saved, the caches dropped, the memo written, and the
// header pointer moved last. Were the pointer moved first and the memo write to fail, it could lie
// beyond the end of the file, which plan() refuses.
int XbMemoFile::store(const Placement& placement, const QByteArray& content, quint32 type, QString& detail)
{
    if (content.isEmpty())
        return 0;
    if (placement.block == 0) {
        detail = placement.problem.isEmpty()
                     ? QStringLiteral("memo file %1: no place for the memo").arg(m_file.path())
                     : placement.problem;
        return XbError::e4memoCorrupt;
    }
    if (!m_file.isWritable()) {
        detail = QStringLiteral("memo file %1 is read-only").arg(m_file.path());
        return XbError::e4write;
    }
    const qint64 offset = qint64(placement.block) * m_blockSize;
    const qint64 blocks = blocksFor(content.size());
    if (offset + blocks * m_blockSize > kMaxFileBytes) {
        detail = QStringLiteral("memo file %1: block %2 passes the format's limit")
                     .arg(m_file.path())
                     .arg(placement.block);
        return XbError::e4memoCorrupt;
    }
    // Zero-filled to whole blocks, so that a memo added at the end leaves the file ending on a
    // block boundary, where the next free block starts.
    QByteArray data(qsizetype(blocks * m_blockSize), '\0');
    qToBigEndian<quint32>(type, data.data());
    qToBigEndian<quint32>(quint32(content.size()), data.data() + 4);
    memcpy(data.data() + kBlockHeaderSize, content.constData(), size_t(content.size()));
    // A memo rewritten in place leaves the padding of its last block alone.
    const qint64 toWrite = placement.inPlace ? kBlockHeaderSize + content.size() : data.size();
    // Only bytes that existed when the change began need saving; the rest is cut off by
    // truncation. With a starting size of 2000, a write of 128 bytes at 1920 keeps 80.
    if (m_change.active && offset < m_change.size) {
        QByteArray old(qsizetype(std::min(toWrite, m_change.size - offset)), Qt::Uninitialized);
        if (!m_file.readExact(offset, old.data(), old.size())) {
            detail = QStringLiteral("memo file %1: reading block %2 before replacing it")
                         .arg(m_file.path())
                         .arg(placement.block);
            return XbError::e4read;
        }
        m_change.overwritten.emplace_back(offset, std::move(old));
    }
    // Done before the write, so that even a write failing halfway leaves no old bytes in the
    // window.
    dropCache();
    if (!m_file.writeAt(offset, data.constData(), toWrite)) {
        detail = QStringLiteral("writing memo file %1").arg(m_file.path());
        return XbError::e4write;
    }
    const quint32 next = quint32(placement.block + blocks);
    // The pointer only moves forward here, so stores may come in another order than their plans.
    if (!placement.inPlace && next > m_nextFree) {
        char head[4];
        qToBigEndian<quint32>(next, head);
        if (!m_file.writeAt(kNextFreeOffset, head, 4)) {
            detail = QStringLiteral("writing memo header of %1").arg(m_file.path());
            return XbError::e4write;
        }
        m_nextFree = next;
        m_reserved = std::max(m_reserved, m_nextFree);
    }
    return 0;
}

// Must run before the first store of the record write, as size and next free block are noted as
// they stand now. Starting again discards the bytes kept so far.
void XbMemoFile::beginChange()
{
    m_change.active = true;
    m_change.size = fileSize();
    m_change.nextFree = m_nextFree;
    m_change.overwritten.clear();
}

int XbMemoFile::undoChange(QString& detail)
{
    if (!m_change.active)
        return 0;
    dropCache();
    // Each step is attempted even after an earlier one failed, because the write stands to the
    // left of the &&; as much as possible is put back, and one failure is enough for the error.
    bool restored = true;
    // Newest first, so bytes written twice end as they were at the start.
    for (auto it = m_change.overwritten.rbegin(); it != m_change.overwritten.rend(); ++it)
        restored = m_file.writeAt(it->first, it->second.constData(), it->second.size()) && restored;
    if (m_nextFree != m_change.nextFree) {
        char head[4];
        qToBigEndian<quint32>(m_change.nextFree, head);
        restored = m_file.writeAt(kNextFreeOffset, head, 4) && restored;
        m_nextFree = m_change.nextFree;
    }
    // Asks the file itself, not fileSize(), so the size before truncation is not remembered as the
    // known one.
    if (m_file.size() > m_change.size)
        restored = m_file.truncate(m_change.size) && restored;
    m_reserved = m_nextFree;
    endChange();
    if (restored)
        return 0;
    detail =
        QStringLiteral("memo file %1 could not be put back after a failed write and may hold a changed memo")
            .arg(m_file.path());
    return XbError::e4write;
}

void XbMemoFile::endChange()
{
    m_change.active = false;
    m_change.overwritten.clear();
}

// Plans and stores a single memo. newBlock is 0 after a failure as well as for empty content, so
// the return code has to be checked. Neither the allocation lock nor a change bracket is taken
// here.
int XbMemoFile::write(quint32 oldBlock, const QByteArray& content, quint32 type, quint32& newBlock,
                      QString& detail)
{
    const Placement placement = plan(oldBlock, content.size());
    const int rc = store(placement, content, type, detail);
    dropReservations();
    newBlock = rc == 0 ? placement.block : 0;
    return rc;
}
