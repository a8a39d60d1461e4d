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
    // Chunk `index` of `file`; data null when not cached.
    View find(int file, qint64 index)
    {
        const std::vector<int>& chunkSlots = m_files[size_t(file)];
        if (index < 0 || index >= qint64(chunkSlots.size()) || chunkSlots[size_t(index)] < 0)
            return {};
        const int slot = chunkSlots[size_t(index)];
        Slot& s = m_slots[size_t(slot)];
        s.used = true;
        return {bytesOf(slot), s.size};
    }
    // Asks the processor to bring `length` bytes at `offset` of `file` into
    // its caches, where the chunks holding them are cached; nothing else.
    void prefetch(int file, qint64 offset, qint64 length)
    {
        constexpr qint64 kLine = 64;
        for (qint64 at = offset; at < offset + length;) {
            const qint64 index = at / kChunkBytes;
            const qint64 chunkEnd = (index + 1) * kChunkBytes;
            const std::vector<int>& chunkSlots = m_files[size_t(file)];
            const int slot = index < qint64(chunkSlots.size()) ? chunkSlots[size_t(index)] : -1;
            if (slot >= 0) {
                // The slot's bookkeeping too, for the read that follows.
                __builtin_prefetch(&m_slots[size_t(slot)]);
                const char* data = bytesOf(slot);
                const qint64 end = std::min(offset + length, chunkEnd);
                for (qint64 line = at & ~(kLine - 1); line < end; line += kLine)
                    __builtin_prefetch(data + (line - index * kChunkBytes));
            }
            at = chunkEnd;
        }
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
    struct Slot {
        qint64 index = 0;
        int size = 0;
        int file = -1; // -1: free
        bool used = false;
    };
    // A slot's bytes: slots are numbered through the arenas in order.
    char* bytesOf(int slot) const
    {
        return m_arenas[size_t(slot) / size_t(kArenaChunks)].get() +
               (size_t(slot) % size_t(kArenaChunks)) * size_t(kChunkBytes);
    }
    int slotOf(int file, qint64 index) const;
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
    std::vector<int> m_freeSlots;
    size_t m_hand = 0;
    // Per file handle: slot of each chunk index, -1 when not cached.
    std::vector<std::vector<int>> m_files;
    std::vector<int> m_freeFiles;
};
