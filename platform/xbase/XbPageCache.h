#pragma once

#include <QtGlobal>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

// Chunks of files read lately, shared by the files of one engine context
// under one memory budget; a clock sweep picks the chunk to give up.
//
// A file uses the cache only while no other program can change it (the
// table holds it with other writers denied): every write of this program
// goes through the same XbFile, which patches the cached chunks it covers,
// so a chunk always equals the file. Nothing here is ever written to disk,
// so a killed run loses nothing but the cache.
//
// One context is used from one thread at a time, like the rest of it.
class XbPageCache
{
  public:
    // Chunks are a memory page each; a miss may fill a run of them with one
    // read (see XbFile).
    static constexpr qint64 kChunkBytes = 4 * 1024;
    static constexpr qint64 kDefaultBudget = 128LL * 1024 * 1024;

    explicit XbPageCache(qint64 budget = kDefaultBudget);
    ~XbPageCache();
    XbPageCache(const XbPageCache&) = delete;
    XbPageCache& operator=(const XbPageCache&) = delete;

    // A file's handle in the cache; give it back with release(). When the
    // last file attached lets go, the cache gives its memory back.
    int attach();
    void release(int file);

    // A cached chunk: its bytes (fewer than kChunkBytes at the end of the
    // file). Valid until the next insert() or drop().
    struct View {
        const char* data = nullptr;
        qint64 size = 0;
    };
    // Chunk `index` of `file`; data null when not cached. Touches only the
    // file's chunk table and the chunk's use mark (both small and dense), so
    // that a chunk reached at random costs one memory access: its bytes.
    View find(int file, qint64 index)
    {
        const std::vector<qint32>& chunks = m_files[size_t(file)];
        if (index < 0 || index >= qint64(chunks.size()))
            return {};
        const qint32 chunk = chunks[size_t(index)];
        if (chunk < 0)
            return {};
        const int slot = chunk & kSlotMask;
        m_used[size_t(slot)] = 1;
        return {bytesOf(slot), chunk & kPartial ? m_slots[size_t(slot)].size : kChunkBytes};
    }
    // Asks the processor to bring `length` bytes at `offset` of `file` into
    // its caches, where the chunks holding them are cached; nothing else.
    // At most the first kPrefetchLines lines are asked for (a record or the
    // start of a memo): the processor's own prefetcher follows on from them.
    void prefetch(int file, qint64 offset, qint64 length)
    {
        if (length <= 0 || offset < 0)
            return;
        const qint64 last = offset + std::min(length, kPrefetchLines * kLine) - 1;
        const char* first = chunkByte(file, offset);
        if (!first)
            return;
        prefetchLine(first);
        if (last / kChunkBytes != offset / kChunkBytes) {
            if (const char* end = chunkByte(file, last))
                prefetchLine(end);
            return;
        }
        const qint64 lines = last / kLine - offset / kLine;
        if (lines >= 1)
            prefetchLine(first + kLine);
        if (lines >= 2)
            prefetchLine(first + 2 * kLine);
        if (lines >= 3)
            prefetchLine(first + 3 * kLine);
    }
    // Room for chunk `index` of `file` (kChunkBytes bytes) for the caller to
    // fill; setSize() then says how many bytes it holds. Chunks `keepFrom`
    // up to `index` of the same file stay: a run of chunks read together
    // never makes room for itself.
    char* insert(int file, qint64 index, qint64 keepFrom = -1);
    // Chunks a run read in one go may take at most: a fraction of the
    // budget, so that the run never pushes out itself.
    qint64 longestRun() const { return std::max<qint64>(1, m_budget / kChunkBytes / 4); }
    void setSize(int file, qint64 index, qint64 size);
    // A write of `length` bytes at `offset` reached the file: the cached
    // chunks it covers take the new bytes (a chunk the write would extend
    // past a gap is dropped instead).
    void written(int file, qint64 offset, const char* data, qint64 length);
    // Drops a file's chunks from `offset` on (all of them by default).
    void drop(int file, qint64 offset = 0);

    qint64 budget() const { return m_budget; }
    // A new budget, for chunks read from now on (tests use a small one).
    void setBudget(qint64 budget) { m_budget = std::max<qint64>(budget, kChunkBytes); }
    qint64 used() const { return qint64(m_slots.size() - m_freeSlots.size()) * kChunkBytes; }
    // Memory held for chunks, used or not.
    qint64 held() const { return qint64(m_arenas.size()) * kArenaChunks * kChunkBytes; }

  private:
    static constexpr qint64 kLine = 64;
    static constexpr qint64 kPrefetchLines = 4;
    // Asks the processor for the line holding `p`. GCC counts a prefetch as
    // no effect at all: a function that only prefetches is taken for a pure
    // one, and calls to it are dropped (with every prefetch in them). The
    // empty volatile statement is an effect the compiler must keep.
    static void prefetchLine(const char* p)
    {
        __builtin_prefetch(p);
#if defined(__GNUC__)
        asm volatile("" : : "r"(p));
#endif
    }
    // What a slot holds: chunk `index` of `file` (-1: free), `size` bytes.
    struct Slot {
        qint64 index = 0;
        int file = -1;
        int size = 0;
    };
    // A file's chunk table holds per chunk its slot, or -1 when it is not
    // cached; four bytes each, so that the table of a file the cache holds
    // mostly stays in the processor's cache. A chunk holding fewer than
    // kChunkBytes bytes (the file's last) is marked kPartial: its size is
    // in its slot.
    static constexpr qint32 kPartial = 0x40000000;
    static constexpr qint32 kSlotMask = kPartial - 1;
    // The byte at `offset` of `file` where its chunk is cached; null otherwise.
    const char* chunkByte(int file, qint64 offset) const
    {
        const std::vector<qint32>& chunks = m_files[size_t(file)];
        const qint64 index = offset / kChunkBytes;
        if (index >= qint64(chunks.size()) || chunks[size_t(index)] < 0)
            return nullptr;
        return bytesOf(chunks[size_t(index)] & kSlotMask) + (offset - index * kChunkBytes);
    }
    // A slot's bytes: slots are numbered through the arenas in order.
    char* bytesOf(int slot) const
    {
        return m_arenas[size_t(slot) / size_t(kArenaChunks)].get() +
               (size_t(slot) % size_t(kArenaChunks)) * size_t(kChunkBytes);
    }
    // The slot of chunk `index` of `file`; -1 when not cached.
    int slotOf(int file, qint64 index) const;
    void setSlotSize(int slot, qint64 size);
    void freeSlot(int slot);

    // Slots' memory comes in blocks of this many chunks (2 MB), aligned
    // so that the system may back each with one large page: chunks are
    // reached at random, and small pages would make most reaches miss the
    // processor's page table cache.
    static constexpr qint64 kArenaChunks = 512;
    struct ArenaFree {
        void operator()(char* p) const;
    };

    qint64 m_budget;
    std::vector<std::unique_ptr<char, ArenaFree>> m_arenas;
    std::vector<Slot> m_slots;
    // Per slot: read since the clock's hand last passed it.
    std::vector<uint8_t> m_used;
    std::vector<int> m_freeSlots;
    size_t m_hand = 0;
    // Per file handle: its chunk table (see kPartial).
    std::vector<std::vector<qint32>> m_files;
    std::vector<int> m_freeFiles;
};
