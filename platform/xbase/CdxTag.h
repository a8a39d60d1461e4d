#pragma once

#include "platform/xbase/CdxKey.h"
#include "platform/xbase/CdxNode.h"
#include "platform/xbase/CdxPageMap.h"

#include <QByteArray>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

class CdxFile;
class CdxKeySorter;

// What a new tag is made of.
struct CdxTagSpec {
    QByteArray name; // up to 10 characters; stored upper-cased
    int keyLength = 10;
    CdxKey::Type keyType = CdxKey::Type::Character;
    QByteArray keyExpression;
    QByteArray forExpression; // empty: no filter
    bool unique = false;
    bool descending = false;
};

// One tag of a compound index file: its header and its B-tree of
// (key, record number) entries. Entries are ordered by key bytes (reversed
// for a descending tag, record numbers included), so a descending tag walks
// exactly backwards from the ascending tag of the same entries.
//
// A unique tag holds one entry per key: inserting a key it already holds is
// refused (returns false) and leaves the tag unchanged.
//
// Every read of the file is checked; damage raises the engine's index error
// (CdxFile::kErrorIndex) naming the page. Writes on a file that cannot be
// written (read-only, foreign collation) raise the same error before
// anything changes.
class CdxTag
{
  public:
    // A point in tag order to search from: the key (or a prefix of it,
    // `length` bytes) and where among the entries of equal key (or prefix)
    // it lies: before all of them, after all of them, or at one record.
    struct Target {
        enum Edge { Before, Exact, After };
        const uint8_t* key = nullptr;
        int length = 0;
        Edge edge = Before;
        uint32_t recno = 0;
    };

    // A place in the leaf level: a decoded leaf and an entry index in it.
    //
    // A seek reads its entry off the leaf page without decoding the whole
    // leaf: `pageOnly` is then that leaf's offset (`leaf` is stale) and
    // key() / recno() give the entry. next() reads the entries after it off
    // the page as well; the leaf is decoded when the position leaves the
    // page or moves back (previous()), which the tag must not have changed
    // before (a cursor seeks again when it has).
    struct Position {
        CdxNode leaf;
        int index = -1;
        // The tag's change count when the leaf was decoded: a seek that lands
        // on the same leaf of an unchanged tag uses it again.
        uint64_t decodedAt = ~uint64_t(0);
        uint32_t pageOnly = 0;
        std::vector<uint8_t> found;
        uint32_t foundRecno = 0;
        // Where the entry's stored key bytes start on the page, and the
        // tag's change count when it was read there: next() reads on from it.
        int foundKeyPos = 0;
        uint64_t foundAt = ~uint64_t(0);

        // The entry; only after a move that returned true.
        const uint8_t* key() const { return pageOnly ? found.data() : leaf.key(index); }
        uint32_t recno() const { return pageOnly ? foundRecno : leaf.recno(index); }
    };

    CdxTag(CdxFile& file, uint32_t headerOffset, const QByteArray& name);
    ~CdxTag();
    CdxTag(const CdxTag&) = delete;
    CdxTag& operator=(const CdxTag&) = delete;

    const QByteArray& name() const { return m_name; }
    uint32_t headerOffset() const { return m_headerOffset; }
    int keyLength() const { return m_keyLength; }
    bool isUnique() const { return m_unique; }
    bool isDescending() const { return m_descending; }
    const QByteArray& keyExpression() const { return m_keyExpression; }
    const QByteArray& forExpression() const { return m_forExpression; }
    // The collating sequence named in the header ("" for machine order).
    const QByteArray& collation() const { return m_collation; }
    bool hasMachineCollation() const;
    CdxKey::Type keyType() const { return m_keyType; }
    // The file does not record the key's type; the owner sets it from the
    // key expression before reading keys (character is assumed until then).
    void setKeyType(CdxKey::Type type);
    uint8_t fill() const { return m_fill; }
    // Grows with every change of the tree; cursors compare it to know when
    // their cached leaf is stale.
    uint64_t changeCount() const { return m_changeCount; }

    // Reads the root again after the file put its pages back (CdxFile::undoChange).
    void reload();

    bool insert(const uint8_t* key, uint32_t recno);
    bool insert(const QByteArray& key, uint32_t recno);
    // Removes the entry; false when the tag does not hold it.
    bool remove(const uint8_t* key, uint32_t recno);
    bool remove(const QByteArray& key, uint32_t recno);
    bool contains(const QByteArray& key, uint32_t recno) const;
    // Replaces every entry: `keys` holds `count` keys of keyLength() bytes,
    // in any order. Sorts them and fills the leaves bottom-up. A unique tag
    // keeps the lowest record number of each key.
    void build(const uint8_t* keys, const uint32_t* recnos, size_t count);
    // The same from entries gathered in a sorter (which may have put them
    // on disk), read in order once.
    void build(CdxKeySorter& sorted);
    void clear() { build(nullptr, nullptr, 0); }
    // Drops the tree without reading it (its pages are the file's to free,
    // see CdxFile::resetTrees); the tag is unusable until build().
    void forgetTree();

    // < 0 when the entry comes before the target in tag order, > 0 after.
    int compare(const uint8_t* key, uint32_t recno, const Target& target) const;

    // Navigation; each returns false when there is no such entry.
    bool seek(const Target& target, Position& pos) const; // first entry at or after target
    // The same as seek(), for a position that stood on an entry of this tag:
    // when the leaf it stands on is current (the tag unchanged since it was
    // read) and the target lies within that leaf, or just after it in the
    // next leaf, the entry is found there without a descent from the root.
    bool seekNear(const Target& target, Position& pos) const;
    bool first(Position& pos) const;
    bool last(Position& pos) const;
    bool next(Position& pos) const;
    bool previous(Position& pos) const;

    // Kept leaves (see m_kept): writes every one the file has not seen yet
    // into its page; every read of the tree does this first.
    void settleLeaves() const
    {
        if (m_dirtyLeaves != 0)
            writeKeptLeaves();
    }
    // Forgets them all, written or not, and what an undo would put back
    // (the file drops its changes).
    void dropKept() const;
    // Forgets them all for a new tree (after writing them when `settle`);
    // an undo of the file's change brings back those not written.
    void forgetKept(bool settle);
    // Puts them back as they were when the file's change began; `restored`
    // holds the pages the file put back.
    void undoKept(const std::map<uint32_t, std::vector<uint8_t>>& restored);
    // All tags together keep more decoded leaves than they should.
    static bool overKeptBudget();

    // Walks the whole tree and raises the index error at the first broken
    // rule: entry order, interior keys equal to their child's last entry,
    // sibling chains, node types. Returns the number of entries.
    size_t check() const;
    // Offsets of the leaf pages, left to right.
    std::vector<uint32_t> leafPages() const;
    // Levels from the root to the leaves (1: the root is a leaf).
    int depth() const;

  private:
    // An interior node on the way down: decoded only when a change must
    // reach it (most changes stay in their leaf).
    struct PathStep {
        CdxNode node;
        int index = 0;
        uint32_t offset = 0;
        bool decoded = false;
    };
    // The steps of the change being made, top down. Steps popped or
    // cleared stay in place with their nodes' room, for the next path.
    class Path
    {
      public:
        bool empty() const { return m_size == 0; }
        size_t size() const { return m_size; }
        PathStep& back() { return m_steps[m_size - 1]; }
        void pop_back() { --m_size; }
        void clear() { m_size = 0; }
        PathStep& push(uint32_t offset, int index)
        {
            if (m_size == m_steps.size())
                m_steps.emplace_back();
            PathStep& step = m_steps[m_size++];
            step.offset = offset;
            step.index = index;
            step.decoded = false;
            return step;
        }
        const PathStep* begin() const { return m_steps.data(); }
        const PathStep* end() const { return m_steps.data() + m_size; }

      private:
        std::vector<PathStep> m_steps;
        size_t m_size = 0;
    };
    void decodeStep(PathStep& step) const;
    // The entry of an interior page that leads toward `target` (its index;
    // `child` receives the child's offset). Checks the page as it goes.
    int searchInterior(const uint8_t* page, uint32_t offset, const Target& target, uint32_t& child) const;

    void loadNode(uint32_t offset, CdxNode& node) const;
    // The same for changes, which come back to the same few nodes (keys
    // added in order all land in the last leaf): a node written lately is
    // taken from a small cache while its page still holds the bytes it was
    // encoded into.
    // `take`: the change writes the node back whatever happens (a kept leaf
    // leaves m_kept meanwhile); otherwise a kept leaf is copied.
    void loadNodeForChange(uint32_t offset, CdxNode& node, bool take = true) const;
    void writeNode(const CdxNode& node);
    void writeNode(CdxNode&& node);
    void writeHeaderRoot();
    int lowerBound(const CdxNode& node, const Target& target) const;
    Target exact(const uint8_t* key, uint32_t recno) const;
    // `kept` is set when the leaf came from m_kept (and must go back there
    // should the change end without writing it).
    void descend(const Target& target, Path& path, CdxNode& leaf, int& index, bool* kept) const;
    // The path of an insert or remove: the last one's nodes given back,
    // then down to the leaf of the target (see descend).
    void descendForChange(const Target& target, CdxNode& leaf, int& index, bool& kept);
    // The path a descent to one of the last two leaves changed took, taken
    // again without reading the nodes on it: true when the target lies in
    // that leaf, kept decoded, and neither the root (m_structure) nor any
    // node on that path changed since.
    bool hintedDescent(const Target& target, CdxNode& leaf, int& index);
    // The same without the path, for reading.
    void descendToLeaf(const Target& target, Position& pos) const;
    // The first entry of a leaf page at or after `target`, found by reading
    // the page's entries in order and rebuilding each key into pos.found
    // (pos.foundRecno receives its record number); the entry count when
    // none is, -1 when the page needs the full decode (which reports any
    // damage, or rebuilds a key whose leading bytes the target lacks).
    int searchLeafPage(const uint8_t* page, const Target& target, Position& pos) const;
    // seekNear() within the position's leaf and the next: 1 found there,
    // 0 no entry at or after the target, -1 not decided there.
    int seekInLeaf(const Target& target, Position& pos) const;
    // The first entry at or after `target` on the leaf page at `offset`
    // (not the root), left on the page in pos; its index. -2 when every
    // entry comes before the target, -1 when the page does not tell (pos
    // then unchanged).
    int searchNearLeaf(uint32_t offset, const Target& target, Position& pos) const;
    // Decodes the leaf a seek left on its page (see Position).
    void decodeFound(Position& pos) const;
    // Moves a position left on its page to the entry after it, read off the
    // page; false when it cannot (the last entry of the page, a changed tag,
    // or damage, which the full decode then names).
    bool nextOnPage(Position& pos) const;
    // Writes a changed node and carries the change up the path; `changed`
    // is the index of the entry that changed (where a split leaves room).
    void propagate(Path& path, CdxNode node, int changed);
    void propagateNode(Path& path, CdxNode& node, int changed);
    std::vector<CdxNode> split(CdxNode& node, int changed);
    // Moves entries of an overfull node to a neighbour under the same parent
    // that has room for them; true when it did (the parent's entry for the
    // neighbour then changed).
    bool shiftToNeighbour(PathStep& parent, CdxNode& node);
    void unlink(const CdxNode& node);
    void setSibling(uint32_t offset, int field, uint32_t value);
    // Every page of the tree under `offset`; the index error on a page
    // reached twice.
    void collectPages(uint32_t offset, std::vector<uint32_t>& pages) const;
    size_t checkNode(uint32_t offset, int depth, int& leafDepth, const CdxNode* parentBound,
                     uint32_t parentRecno, std::vector<uint32_t>& leaves) const;
    void touch();
    int maxDepth() const;
    // The offset of the last (rightmost) or first leaf the root leads to.
    uint32_t edgeLeaf(bool rightmost) const;
    // The index error when a walk's leaf chain ended at `lastLeaf` short of
    // the tree's last leaf (forward) or first leaf (backward).
    void checkChainEnd(uint32_t lastLeaf, bool forward) const;

    CdxFile& m_file;
    uint32_t m_headerOffset;
    QByteArray m_name;
    uint32_t m_root = 0;
    int m_keyLength = 0;
    bool m_unique = false;
    bool m_descending = false;
    QByteArray m_keyExpression;
    QByteArray m_forExpression;
    QByteArray m_collation;
    CdxKey::Type m_keyType = CdxKey::Type::Character;
    uint8_t m_fill = ' ';
    uint64_t m_changeCount = 0;

    struct DecodedPage {
        uint32_t offset = 0; // 0: empty
        int keyLength = 0;
        uint8_t fill = 0;
        std::vector<uint8_t> bytes;
        CdxNode node;
    };
    void rememberNode(const uint8_t* page, const CdxNode& node) const;
    // Nodes a change is done with, kept for the room of their entries: a
    // node decoded or filled again from here needs no allocation.
    static constexpr size_t kSpareNodes = 16;
    mutable std::vector<CdxNode> m_spareNodes;
    CdxNode spareNode() const;
    void recycleNode(CdxNode&& node) const;
    mutable std::array<DecodedPage, 4> m_decoded;

    // Leaves changed under a file that keeps its changed pages until flush
    // (CdxFile::keepsLeaves()) stay decoded here: the next change of the
    // same leaf takes it without decoding it, and it is encoded once, when
    // the tree is read, the file flushes, or too many pages wait. A dirty
    // leaf's page is behind it (its page is marked changed in the file all
    // the same, so the file's bound and the write marker count it); a clean
    // one matches its page and may be dropped at any time. Within a change
    // of the file, the state a dirty leaf had before it is noted, so that
    // undoKept() can put it back.
    struct KeptNode {
        CdxNode node;
        bool dirty = false;
        // The file's change in which it was last written to its page.
        uint64_t settledIn = 0;
    };
    // One entry put into or taken out of a leaf, noted so that it can be
    // taken back (its key in KeptUndo::opKeys).
    struct LeafOp {
        bool inserted = false;
        int index = 0;
        uint32_t recno = 0;
    };
    static constexpr int kLoggedOps = 4;
    struct KeptUndo {
        uint32_t offset = 0;
        bool hadDirty = false;
        CdxNode node;
        // A leaf changed only by entries put in or taken out, in place, is
        // not copied: while `logged`, `node` is unused, and the leaf kept at
        // `offset` with `ops` taken back in reverse order is its state
        // before the change. Any other change of the leaf (or its leaving
        // m_kept) copies that state into `node` first (settleUndo()).
        bool logged = false;
        int opCount = 0;
        std::array<LeafOp, kLoggedOps> ops;
        std::vector<uint8_t> opKeys;
    };
    static constexpr size_t kKeptBudget = size_t(12) << 20;
    static inline std::atomic<ptrdiff_t> s_keptTotal = 0;
    size_t keptBytes(const CdxNode& node) const;
    void addKeptBytes(ptrdiff_t bytes) const;
    void writeKeptLeaves() const;
    // Forgets the kept leaves; the notes for an undo of the file's change
    // stay.
    void dropKeptLeaves() const;
    void keepLeaf(CdxNode&& node);
    // Frees a node's page; a kept leaf there is forgotten.
    void releaseNode(uint32_t offset);
    void forgetKeptEntry(uint32_t offset);
    // `forLeafOp`: the leaf is taken for one entry put in or taken out,
    // which logLeafOp() then notes (see KeptUndo::logged).
    bool takeKept(uint32_t offset, CdxNode& node, bool forLeafOp = false) const;
    void noteBeforeChange(uint32_t offset, const KeptNode* entry) const;
    KeptUndo* undoFor(uint32_t offset) const;
    // Copies the state before the change into a logged undo entry, from the
    // leaf's current state.
    void settleUndo(KeptUndo& undo, const CdxNode& current) const;
    void logLeafOp(const CdxNode& leaf, bool inserted, int index, const uint8_t* key, uint32_t recno);
    // A leaf taken out of m_kept whose undo entry is logged (m_loggedOut its
    // offset) is about to change otherwise, or an error leaves it out: the
    // entry gets its copy now.
    void unlogLeaf(const CdxNode& leaf) const;
    mutable uint32_t m_loggedOut = 0;
    // The path of the change being made (kept for its room).
    Path m_path;
    // Grows whenever the root or the tree as a whole may have changed.
    uint64_t m_structure = 1;
    // Pages of nodes above the leaves written or freed by the change being
    // made.
    std::vector<uint32_t> m_interiorWrites;
    struct PathHint {
        uint32_t leaf = 0;
        uint64_t structure = 0;
        uint64_t used = 0;
        std::vector<std::pair<uint32_t, int>> steps; // interior offset, entry index
    };
    std::array<PathHint, 2> m_hints;
    uint64_t m_hintClock = 0;
    std::vector<uint8_t> m_lastKey;
    // An entry taken out with its leaf keeps the room of the node swapped
    // in for it, for the next leaf kept (no allocation per change).
    mutable CdxPageMap<KeptNode> m_kept;
    mutable size_t m_keptBytes = 0;
    mutable size_t m_dirtyLeaves = 0;
    // Offsets of kept leaves made dirty since they were last written (an
    // offset may be there twice, or no longer dirty or kept): the leaves to
    // write without a pass over every leaf kept, at each read after a write.
    mutable std::vector<uint32_t> m_dirtyOffsets;
    mutable std::vector<KeptUndo> m_undo;
    mutable size_t m_undoCount = 0;
    mutable uint64_t m_undoSerial = 0;
};
