#pragma once

#include "platform/xbase/CdxLayout.h"
#include "platform/xbase/CdxTag.h"
#include "platform/xbase/XbFile.h"

#include <QString>
#include <algorithm>
#include <map>
#include <memory>
#include <vector>

// A compound index file (.cdx): its tag directory, its tags and its pages.
//
// Pages are held in memory while open; changed pages are written back by
// flush() (and close()). A file opened `onDemand` (its table held with
// other writers denied, so the file changes only through this object) reads
// its pages as they are first used and lets unchanged pages go again beyond
// a bound; any other file is read whole at open. A new file is written
// whole through a temporary file and renamed over the target, so a failure
// never leaves a half-written index behind.
//
// Changes made for one record write are bracketed: beginChange() keeps the
// first image of every page they touch, persistChange() writes the changed
// pages (pages past the old end of the file first, since only those can
// meet a full disk), undoChange() puts memory and disk back as they were at
// beginChange() (after damage found partway through, or when a later step
// of the record write fails), endChange() forgets the kept images. A file
// read on demand lets changed pages wait for flush() instead (why that is
// safe: persistChange()); once more than deferredPages() of them wait, or
// its tags keep too many decoded leaves, they are written or encoded as the
// next change begins, outside any change. A failed write then leaves it
// out of step with its table, which the table's write marker records, and
// fails the record write that began the change.
//
// Errors raise ArbouError whose number is the engine code: kErrorIndex for a
// damaged file or a refused write, kErrorOpen/kErrorCreate/kErrorWrite for
// the file system; the description says what and where.
class CdxFile
{
  public:
    static constexpr int kErrorCreate = -20;
    static constexpr int kErrorOpen = -60;
    static constexpr int kErrorRead = -100;
    static constexpr int kErrorWrite = -150;
    static constexpr int kErrorIndex = -310;
    static constexpr int kErrorTagName = -330;

    // Reads the file and its tag directory. A tag whose collating sequence is
    // not machine order makes the whole file read-only.
    static std::unique_ptr<CdxFile> open(const QString& path, bool readOnly = false, bool onDemand = false);
    // A file read from bytes already in memory, never written back (for
    // tests and fuzzing of the reader); `name` appears in error texts.
    static std::unique_ptr<CdxFile> openBytes(const QByteArray& data, const QString& name);
    // A new file without tags; it reaches the disk at the first flush.
    static std::unique_ptr<CdxFile> create(const QString& path);
    // Flushes; errors at this point are dropped (call close() to see them).
    ~CdxFile();

    CdxFile(const CdxFile&) = delete;
    CdxFile& operator=(const CdxFile&) = delete;

    const QString& path() const { return m_path; }
    bool isReadOnly() const { return m_readOnly; }
    // Why writes are refused ("" when they are not).
    const QString& readOnlyReason() const { return m_readOnlyReason; }
    // Read-only because a tag names a collating sequence other than machine
    // order: its keys cannot be made again here.
    bool refusesForCollation() const { return m_collationRefused; }

    // Tags in the order they were created (header order in the file).
    int tagCount() const { return int(m_tags.size()); }
    CdxTag& tag(int i) const { return *m_tags[size_t(i)]; }
    // The tag of that name, compared without case; nullptr when none.
    CdxTag* findTag(const QByteArray& name) const;
    // A new empty tag. Raises kErrorTagName for a bad or duplicate name and
    // kErrorIndex for an impossible key length or expressions too long.
    CdxTag& addTag(const CdxTagSpec& def);
    // The tag directory (tag names to header offsets).
    CdxTag& directory() const { return *m_directory; }
    // Starts a rebuild that trusts nothing of the file but its tag headers:
    // every other page becomes free (the old trees and free list are never
    // read), the directory is rebuilt from the tags' names and header
    // offsets, and every tag is left empty, to be filled by CdxTag::build().
    // Works on a file read on demand too (the pages it frees are read only
    // for the images an undo puts back); every tag's change count moves on,
    // so no leaf decoded before is used again. Raises kErrorIndex when tag
    // headers overlap.
    void resetTrees();

    void flush();
    void close();

    void beginChange();
    void persistChange();
    void undoChange();
    void endChange();
    bool inChange() const { return m_change.active; }
    // Counts beginChange() calls.
    uint64_t changeSerial() const { return m_changeSerial; }
    // Changed leaves may wait decoded in their tags (CdxTag::m_kept) until
    // flush(): during a change of a file read on demand, whose changed pages
    // wait anyway.
    bool keepsLeaves() const { return m_change.active && m_onDemand && !m_isNew && !m_memoryOnly; }
    // Drops every change not yet flushed: a new file is then never written.
    // The object must not be used afterwards except to destroy it.
    void abandon();

    // Page layer used by the tags. A page pointer stays valid while fewer
    // than pagesKept() / 4 other pages are read.
    static uint32_t pagesKept() { return s_pagesKept; }
    // How many pages a file read on demand holds before it lets unchanged
    // ones go (at least 16; tests make it small).
    static void setPagesKept(uint32_t pages) { s_pagesKept = std::max<uint32_t>(pages, 16); }
    // Changed pages a file read on demand keeps waiting for flush(): as many
    // as it holds before letting unchanged ones go, so that a run changing
    // keys all over a tag of that many leaves writes each leaf once.
    static uint32_t deferredPages() { return s_pagesKept; }
    uint32_t size() const { return m_size; }
    const uint8_t* readPage(uint32_t offset, const char* what) const;
    // The 1024 bytes of a tag header, valid until the next readHeader().
    const uint8_t* readHeader(uint32_t offset) const;
    uint8_t* writablePage(uint32_t offset);
    // Counts the page as changed without changing its bytes yet (the next
    // flush writes it; a change undone forgets it again).
    void markChanged(uint32_t offset);
    uint32_t allocatePage();
    void releasePage(uint32_t offset);
    void checkWritable() const;
    [[noreturn]] void corrupt(uint32_t offset, const QString& what) const;

  private:
    explicit CdxFile(const QString& path);
    void loadDirectory();
    void load(const char* data, size_t size);
    // The page at a byte offset (a multiple of kPageSize inside the file),
    // read from the file when not held.
    uint8_t* page(uint32_t offset) const;
    uint8_t* newPage(uint32_t index) const;
    void forgetPages() const;
    uint32_t appendPages(int count);
    void markDirty(uint32_t offset, uint32_t length);
    void clearDirty();
    void keepPage(uint32_t offset);
    void writePages();
    bool openForWriting(QString& why);
    void reloadTags();
    void settleTags();
    void settleWaiting();

    static inline uint32_t s_pagesKept = 8192;

    QString m_path;
    uint32_t m_size = 0; // bytes, a whole number of pages
    // The pages held, by page number; null for one not read yet.
    mutable std::vector<std::unique_ptr<uint8_t[]>> m_pages;
    mutable std::vector<uint32_t> m_readOrder; // pages read from the file, oldest first
    mutable size_t m_readOrderStart = 0;
    mutable uint32_t m_pagesHeld = 0;
    mutable uint8_t m_header[CdxLayout::kTagHeaderSize] = {};
    mutable XbFile m_in; // reads pages on demand
    bool m_onDemand = false;
    std::vector<bool> m_dirty;         // per page
    std::vector<uint32_t> m_dirtyList; // the pages set in m_dirty, as marked
    bool m_anyDirty = false;
    bool m_isNew = false;
    uint64_t m_changeSerial = 0;
    bool m_memoryOnly = false;
    bool m_readOnly = false;
    QString m_readOnlyReason;
    bool m_collationRefused = false;
    std::unique_ptr<CdxTag> m_directory;
    std::vector<std::unique_ptr<CdxTag>> m_tags;

    // In-place writes after the file exists on disk.
    XbFile m_out;
    qint64 m_diskSize = 0;
    struct Change {
        bool active = false;
        bool persisted = false;
        size_t size = 0;
        qint64 diskSize = 0;
        size_t dirtyCount = 0;
        std::vector<uint32_t> dirtyList; // the first dirtyCount pages, kept when a flush came
        bool listKept = false;
        bool anyDirty = false;
        std::map<uint32_t, std::vector<uint8_t>> pages; // first image by page offset
    } m_change;
    // Entries of m_change.pages that ended with their change, for the next
    // ones (a record write keeps a few first images each time).
    static constexpr size_t kImagePoolSize = 64;
    std::vector<decltype(Change::pages)::node_type> m_imagePool;
    void recycleImages();
};
