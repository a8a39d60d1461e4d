#pragma once

#include <QtGlobal>
#include <memory>
#include <utility>
#include <vector>

class XbTable;

// Records read ahead for one cursor's walk in an index order over a table
// larger than the page cache holds well.
//
// Reached through a tag, a large table is read at random: a read call for
// almost every record. The walk's cursor gives this store the record numbers
// its order holds next (a window, found in the index alone); the store copies
// them in file order (a span of neighbouring records with one read call, or
// from a mapping of the file where the limits ask for it), and serves
// them as the walk comes to them. The walk still asks its order for
// every step, so changes made meanwhile keep the order exact: the store is
// only a source of record bytes, and a record it does not hold is read as
// before.
//
// The store is used only on a table no other program writes (not shared):
// every write of ours reaches it (written()), a write whose outcome is
// unknown drops it (clear()), and appended records are never in it (it holds
// record numbers that existed when it was filled). Reads go through the
// table's own reading path, so they see what the table sees.
//
// Windows start small and double on each fill up to the store's budget, so
// a short walk reads little ahead; moves that do not follow the window
// (seeks at random) make it wait longer each time before it reads ahead
// again. The budget is shared by every store of the process.
class XbReadAhead
{
  public:
    // When a walk uses a store and how it reads; tests make them small.
    struct Limits {
        // Most bytes of records one store holds. A window's records lie
        // scattered over the table: each fill costs about as much as going
        // over the whole table, so the larger the window, the less a record
        // costs.
        qint64 storeBytes = 32 * 1024 * 1024;
        // Most bytes all stores together hold.
        qint64 totalBytes = 48 * 1024 * 1024;
        // Tables smaller than this are walked as before; -1: half the page
        // cache's budget.
        qint64 minTableBytes = -1;
        // Steps a walk takes in one direction before it reads ahead.
        int minSteps = 32;
        // Records the first window holds.
        long firstWindow = 64;
        // Records this many bytes apart or closer are read with one call
        // (a read call costs about as much as copying this many bytes).
        qint64 gapBytes = 16 * 1024;
        // Longest single read.
        qint64 spanBytes = 512 * 1024;
    };
    static Limits& limits();

    explicit XbReadAhead(XbTable& table);
    ~XbReadAhead();
    XbReadAhead(const XbReadAhead&) = delete;
    XbReadAhead& operator=(const XbReadAhead&) = delete;

    // The record's bytes when the store holds it; null otherwise.
    const char* find(long recNo);
    // The memo at `block` as the store copied it with the window's records,
    // while the memo file has not changed since; null otherwise (`length`:
    // its bytes). A walk that asks for memos gets them copied with its
    // next windows; one that never asks copies none.
    const char* findMemo(quint32 block, qint64& length);
    // Whether `recNo` is the record the window holds for the walk's next
    // step.
    bool expects(long recNo) const { return m_next < m_walk.size() && m_walk[m_next].first == recNo; }
    // A miss: whether the window is used up (or keeps missing), so that the
    // walk should fill it again.
    bool wantsFill();
    // Records the next window may hold.
    long nextWindow() const;
    // Reads the records named (in any order, repeats allowed; at most
    // nextWindow() of them are taken) in place of what the store held. A
    // record that cannot be read is left out, for the walk's own read to
    // meet and report.
    void fill(std::vector<long>& recNos);
    // A record written through the table: its copy follows.
    void written(long recNo, const char* record);
    // Drops every record and gives back the memory (the back-off after
    // windows the moves did not follow stays).
    void clear();

    long size() const { return long(m_recNos.size()); }
    // Fills and records served since the store was made (tests).
    long fills() const { return m_fills; }
    long hits() const { return m_hits; }
    long memoHits() const { return m_memoHits; }
    long memoCopies() const { return long(m_memos.size()); }

  private:
    void release();
    void fillMemos();

    XbTable& m_table;
    std::vector<long> m_recNos; // ascending
    // m_recNos' records in the same order (room for m_recordRoom bytes,
    // never cleared before it is filled).
    std::unique_ptr<char[]> m_records;
    size_t m_recordRoom = 0;
    std::vector<char> m_span; // one read of neighbouring records
    // The window in walk order: record number and its place in the store
    // (-1 when it could not be read); m_next is the step the walk comes to.
    std::vector<std::pair<long, long>> m_walk;
    std::vector<std::pair<long, long>> m_byRecNo; // the window in file order (fill)
    size_t m_next = 0;
    qint64 m_held = 0; // bytes counted against the shared budget
    long m_window = 0;
    long m_served = 0;
    long m_misses = 0;
    long m_fills = 0;
    long m_hits = 0;
    // The memos the window's records name, copied in file order after them
    // (a walk reads a record's memos where it reads the record): block,
    // place in m_memoBytes and length, ascending by block; the memo file's
    // generation they were copied at.
    struct MemoCopy {
        quint32 block = 0;
        qint64 at = 0;
        qint64 length = 0;
    };
    std::vector<MemoCopy> m_memos;
    std::vector<char> m_memoBytes;
    quint64 m_memoGeneration = 0;
    long m_memoHits = 0;
    bool m_memoAsked = false; // since the last fill
    // After a window the moves did not follow: misses to let pass before
    // the next fill, doubling each time.
    long m_backoff = 0;
    long m_quiet = 0;
};
