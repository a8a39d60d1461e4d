/*
 * Keeps chunks of several files in memory within one shared budget. Each attached file has a table
 * from chunk index to slot, and each slot notes its file and index, so both directions must change
 * together. To fill a chunk, insert() supplies the buffer and setSize() then states how many bytes
 * are valid; written() carries later file writes into chunks already held. When the budget is used
 * up, a clock hand over the slots picks the chunk to give up.
 */
#include "platform/xbase/XbPageCache.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

// The budget is raised to at least one chunk, so that insert() can create a slot.
XbPageCache::XbPageCache(qint64 budget) : m_budget(std::max<qint64>(budget, kChunkBytes)) {}

XbPageCache::~XbPageCache() = default;

void XbPageCache::ArenaFree::operator()(char* p) const
{
    std::free(p);
}

int XbPageCache::attach()
{
    if (!m_freeFiles.empty()) {
        const int file = m_freeFiles.back();
        m_freeFiles.pop_back();
        return file;
    }
    m_files.emplace_back();
    return int(m_files.size() - 1);
}

void XbPageCache::release(int file)
{
    // The chunks go first, because freeSlot() writes into the file's table, which the next line
    // empties. The number is then free for attach() to hand out again.
    drop(file);
    m_files[size_t(file)] = {};
    m_freeFiles.push_back(file);
    if (m_freeFiles.size() == m_files.size()) {
        // No file left to read through the cache: a long-lived context
        // keeps no chunks for the files it closed.
        m_files.clear();
        m_freeFiles.clear();
        std::vector<Slot>().swap(m_slots);
        std::vector<uint8_t>().swap(m_used);
        std::vector<int>().swap(m_freeSlots);
        decltype(m_arenas)().swap(m_arenas);
        m_hand = 0;
    }
}

int XbPageCache::slotOf(int file, qint64 index) const
{
    const std::vector<qint32>& chunks = m_files[size_t(file)];
    return index >= 0 && index < qint64(chunks.size()) && chunks[size_t(index)] >= 0
               ? chunks[size_t(index)] & kSlotMask
               : -1;
}

// The table entry holds the slot number together with a flag for a chunk that is not full;
// slotOf() masks the flag away.
void XbPageCache::setSlotSize(int slot, qint64 size)
{
    Slot& s = m_slots[size_t(slot)];
    s.size = int(size);
    m_files[size_t(s.file)][size_t(s.index)] = qint32(slot) | (size < kChunkBytes ? kPartial : 0);
}

void XbPageCache::freeSlot(int slot)
{
    Slot& s = m_slots[size_t(slot)];
    m_files[size_t(s.file)][size_t(s.index)] = -1;
    s.file = -1;
    s.size = 0;
    m_used[size_t(slot)] = 0;
    m_freeSlots.push_back(slot);
}

// Returns the buffer for a chunk, reusing its slot if it has one. Chunks of the same file from
// keepFrom up to index are spared by the sweep: index 7 with keepFrom 5 protects 5 and 6. A
// keepFrom that is negative or above index protects none.
char* XbPageCache::insert(int file, qint64 index, qint64 keepFrom)
{
    if (keepFrom < 0 || keepFrom > index)
        keepFrom = index;
    int slot = slotOf(file, index);
    if (slot < 0) {
        if (m_freeSlots.empty() && qint64(m_slots.size() + 1) * kChunkBytes <= m_budget) {
            // Slots are carved from arenas in order, so a new arena is due whenever the slot count
            // is a multiple of kArenaChunks.
            const size_t inArena = m_slots.size() % size_t(kArenaChunks);
            if (inArena == 0) {
                constexpr size_t kArenaBytes = size_t(kArenaChunks * kChunkBytes);
                char* arena = static_cast<char*>(std::aligned_alloc(kArenaBytes, kArenaBytes));
                if (!arena)
                    throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
                madvise(arena, kArenaBytes, MADV_HUGEPAGE);
#endif
                m_arenas.emplace_back(arena);
            }
            m_slots.emplace_back();
            m_used.push_back(0);
            m_freeSlots.push_back(int(m_slots.size() - 1));
        }
        if (m_freeSlots.empty()) {
            // Clock sweep: a chunk read since the hand last passed gets one more round.
            for (;;) {
                m_hand = (m_hand + 1) % m_slots.size();
                const Slot& s = m_slots[m_hand];
                if (s.file < 0)
                    break;
                if (s.file == file && s.index >= keepFrom && s.index < index)
                    continue;
                if (!m_used[m_hand]) {
                    freeSlot(int(m_hand));
                    break;
                }
                m_used[m_hand] = 0;
            }
        }
        slot = m_freeSlots.back();
        m_freeSlots.pop_back();
        std::vector<qint32>& chunks = m_files[size_t(file)];
        if (index >= qint64(chunks.size()))
            chunks.resize(size_t(index + 1), -1);
        m_slots[size_t(slot)].file = file;
        m_slots[size_t(slot)].index = index;
    }
    // Size 0 enters the slot in the file's table while marking none of its bytes as valid,
    // whatever the buffer held before.
    setSlotSize(slot, 0);
    m_used[size_t(slot)] = 1;
    return bytesOf(slot);
}

void XbPageCache::setSize(int file, qint64 index, qint64 size)
{
    const int slot = slotOf(file, index);
    if (slot < 0)
        return;
    // A fill that brought nothing gives the slot back.
    if (size <= 0)
        freeSlot(slot);
    else
        setSlotSize(slot, std::min(size, kChunkBytes));
}

void XbPageCache::written(int file, qint64 offset, const char* data, qint64 length)
{
    if (length <= 0)
        return;
    for (qint64 index = offset / kChunkBytes; index * kChunkBytes < offset + length; ++index) {
        const int slot = slotOf(file, index);
        if (slot < 0)
            continue;
        const int size = m_slots[size_t(slot)].size;
        const qint64 chunkStart = index * kChunkBytes;
        const qint64 from = std::max(offset, chunkStart);
        const qint64 to = std::min(offset + length, chunkStart + kChunkBytes);
        // A write starting past the valid bytes would leave a gap of unknown content: with 100
        // bytes valid, one at 150 drops the chunk, while one at 100 extends it.
        if (from - chunkStart > size) {
            freeSlot(slot);
            continue;
        }
        std::memcpy(bytesOf(slot) + (from - chunkStart), data + (from - offset), size_t(to - from));
        // A write in the middle must not shorten the chunk, hence the larger of the old size and
        // the write's end.
        setSlotSize(slot, std::max<qint64>(size, to - chunkStart));
    }
}

// An offset inside a chunk drops that chunk whole, including the bytes before the offset.
void XbPageCache::drop(int file, qint64 offset)
{
    const std::vector<qint32>& chunks = m_files[size_t(file)];
    for (qint64 index = std::max<qint64>(0, offset / kChunkBytes); index < qint64(chunks.size()); ++index) {
        if (chunks[size_t(index)] >= 0)
            freeSlot(chunks[size_t(index)] & kSlotMask);
    }
}
