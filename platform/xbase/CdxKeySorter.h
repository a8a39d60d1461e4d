#pragma once

#include <QTemporaryFile>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// Puts the entries of one tag (key bytes and record number) into the tag's
// order for a bulk build, within a bounded amount of memory.
//
// Entries are added in any order, then finish() is called once and next()
// gives them back one by one: keys in machine order (ascending, or
// descending for a descending tag), equal keys by record number in the same
// direction; a unique tag gives only the lowest record number of each key.
// While the entries fit the memory budget they are sorted in place; beyond
// it, each full batch is sorted and written to a temporary file as a sorted
// run, and next() merges the runs, holding one small buffer per run. Both
// ways give the same sequence.
//
// A temporary file that cannot be written or read back raises e4write or
// e4read; the file goes with the object.
class CdxKeySorter
{
  public:
    // Memory for the keys of one tag before batches go to disk.
    static constexpr size_t kDefaultBudget = size_t(64) << 20;

    CdxKeySorter(int keyLength, uint8_t fill, bool descending, bool unique, size_t budget = kDefaultBudget);
    ~CdxKeySorter();
    CdxKeySorter(const CdxKeySorter&) = delete;
    CdxKeySorter& operator=(const CdxKeySorter&) = delete;

    // Room for the entries expected (or one batch, when fewer), so that the
    // gathering does not copy what it holds as it grows.
    void reserve(size_t expected);
    // `key` holds keyLength bytes. Only before finish().
    void add(const uint8_t* key, uint32_t recno);
    void finish();
    // The next entry in order; false at the end. `key` stays valid until
    // the next call.
    bool next(const uint8_t*& key, uint32_t& recno);

    // Entries added (before any unique filtering).
    size_t added() const { return m_added; }
    // Sorted runs written to disk (0 when everything fit in memory).
    size_t runCount() const { return m_runs.size(); }

  private:
    // A key's first 16 bytes and how many bytes precede its trailing fill,
    // so that most comparisons never touch the key bytes.
    struct Item {
        uint64_t prefix;
        uint64_t prefix2;
        uint32_t recno;
        uint32_t index;
        uint32_t used;
    };
    struct Run {
        int64_t offset = 0;   // next unread byte in the file
        size_t remaining = 0; // entries not yet read into the buffer
        std::vector<uint8_t> buffer;
        size_t at = 0;     // next entry's byte in the buffer
        size_t filled = 0; // bytes held in the buffer
    };

    void sortBatch();
    void spillBatch();
    bool nextRaw(const uint8_t*& key, uint32_t& recno);
    bool refill(Run& run);
    // Tag order between two entries of the merge: < 0 when a comes first.
    int order(const uint8_t* a, uint32_t ra, const uint8_t* b, uint32_t rb) const;
    const uint8_t* runEntry(size_t run) const;
    // Whether run a's current entry comes after run b's (the merge heap's
    // order, first entry on top).
    bool later(size_t a, size_t b) const;

    const size_t m_keyLength;
    const uint8_t m_fill;
    const bool m_descending;
    const bool m_unique;
    const size_t m_batchEntries;
    bool m_finished = false;
    size_t m_added = 0;

    std::vector<uint8_t> m_keys;
    std::vector<Item> m_items;
    size_t m_next = 0; // next item given back from memory
    std::vector<uint8_t> m_shortKey;

    std::unique_ptr<QTemporaryFile> m_file;
    int64_t m_fileSize = 0;
    std::vector<Run> m_runs;
    std::vector<size_t> m_heap; // runs with entries left, first in order on top

    // Unique filtering: the entry last given (ascending) or the one held
    // back until its group ends (descending).
    std::vector<uint8_t> m_lastKey;
    bool m_haveLast = false;
    std::vector<uint8_t> m_heldKey;
    uint32_t m_heldRecno = 0;
    bool m_haveHeld = false;
    std::vector<uint8_t> m_outKey;
};
