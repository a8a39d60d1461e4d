#include "platform/xbase/CdxTag.h"

#include "core/ArbouError.h"
#include "platform/xbase/CdxFile.h"
#include "platform/xbase/CdxKeySorter.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <limits>

using namespace CdxLayout;

namespace
{

bool isPage(uint32_t offset)
{
    return offset != kNoPage && offset != 0;
}

QByteArray poolText(const uint8_t* header, int pos, int length, bool* ok)
{
    if (pos + length > kHeaderPoolSize) {
        *ok = false;
        return {};
    }
    const char* text = reinterpret_cast<const char*>(header + kHeaderPool + pos);
    int n = 0;
    while (n < length && text[n] != '\0')
        ++n;
    return QByteArray(text, n).trimmed();
}

// The published layout leaves bytes 16..501 of a tag header reserved and
// does not say where a collating sequence is named; 486 is where we read it.
// A sequence name that the FoxPro documentation lists (SET COLLATE), standing
// as a word anywhere in the reserved bytes, is taken as the tag's collation
// too, so that an index in a foreign order is never written in machine order.
QByteArray namedCollation(const uint8_t* header)
{
    static const char* const kNames[] = {"ARABIC", "CZECH",   "DUTCH",   "GENERAL",  "GERMAN",  "GREEK",
                                         "HEBREW", "HUNGARY", "ICELAND", "JAPANESE", "KOREAN",  "NORDAN",
                                         "PINYIN", "POLISH",  "RUSSIAN", "SLOVAK",   "SPANISH", "STROKE",
                                         "SWEFIN", "THAI",    "TURKISH", "UNIQWT"};
    constexpr int kFirst = kHeaderSignature + 1;
    constexpr int kEnd = kHeaderDescending;
    auto isGap = [&](int at) { return at < kFirst || at >= kEnd || header[at] == 0 || header[at] == ' '; };
    for (const char* name : kNames) {
        const int length = int(std::strlen(name));
        for (int at = kFirst; at + length <= kEnd; ++at) {
            if (header[at] == uint8_t(name[0]) && std::memcmp(header + at, name, size_t(length)) == 0 &&
                isGap(at - 1) && isGap(at + length))
                return QByteArray(name);
        }
    }
    return {};
}

} // namespace

CdxTag::CdxTag(CdxFile& file, uint32_t headerOffset, const QByteArray& name)
    : m_file(file), m_headerOffset(headerOffset), m_name(name)
{
    const uint8_t* h = file.readHeader(headerOffset);
    m_root = getU32(h + kHeaderRoot);
    m_keyLength = getU16(h + kHeaderKeyLength);
    if (m_keyLength < 1 || m_keyLength > kMaxKeyLength)
        file.corrupt(headerOffset,
                     QStringLiteral("tag header gives an impossible key length (%1)").arg(m_keyLength));
    m_unique = h[kHeaderOptions] & kOptionUnique;
    m_descending = getU16(h + kHeaderDescending) != 0;
    bool ok = true;
    // The FOR expression follows the key expression in the pool, whatever
    // the writer put in the bytes at 504 and 508.
    const int keyLength = getU16(h + kHeaderKeyExprLength);
    m_keyExpression = poolText(h, 0, keyLength, &ok);
    m_forExpression = poolText(h, keyLength, getU16(h + kHeaderForLength), &ok);
    if (!ok)
        file.corrupt(headerOffset, QStringLiteral("tag expressions lie outside the expression pool"));
    const char* coll = reinterpret_cast<const char*>(h + kHeaderCollation);
    int n = 0;
    while (n < kHeaderCollationLength && coll[n] != '\0')
        ++n;
    m_collation = QByteArray(coll, n).trimmed().toUpper();
    if (m_collation.isEmpty())
        m_collation = namedCollation(h);
}

bool CdxTag::hasMachineCollation() const
{
    return m_collation.isEmpty() || m_collation == "MACHINE" || m_collation == "ASCII";
}

void CdxTag::setKeyType(CdxKey::Type type)
{
    m_keyType = type;
    m_fill = uint8_t(CdxKey::fillByte(type));
    ++m_structure;
    touch();
}

void CdxTag::reload()
{
    m_root = getU32(m_file.readHeader(m_headerOffset) + kHeaderRoot);
    ++m_structure;
    touch();
}

int CdxTag::maxDepth() const
{
    // A path from the root never visits a page twice, so no tree the file
    // can hold is deeper than its page count; deeper means a loop.
    return int(std::min<uint32_t>(m_file.size() / kPageSize, 1u << 20));
}

void CdxTag::touch()
{
    ++m_changeCount;
}

// ---------------------------------------------------------------- reading

void CdxTag::loadNode(uint32_t offset, CdxNode& node) const
{
    const uint8_t* page = m_file.readPage(offset, "tree node");
    QString error;
    if (!node.decode(page, offset, m_keyLength, m_fill, &error))
        m_file.corrupt(offset, QStringLiteral("tag %1: %2").arg(QString::fromLatin1(m_name), error));
}

void CdxTag::loadNodeForChange(uint32_t offset, CdxNode& node, bool take) const
{
    if (!m_kept.empty()) {
        if (take) {
            if (takeKept(offset, node))
                return;
        } else if (auto it = m_kept.find(offset); it != m_kept.end()) {
            node = it->second.node;
            return;
        }
    }
    const uint8_t* page = m_file.readPage(offset, "tree node");
    DecodedPage& slot = m_decoded[(offset / kPageSize) % m_decoded.size()];
    if (slot.offset == offset && slot.keyLength == m_keyLength && slot.fill == m_fill &&
        std::memcmp(slot.bytes.data(), page, kPageSize) == 0) {
        // Taken rather than copied: a change writes the node back (and
        // writeNode() puts it here again).
        std::swap(node, slot.node);
        slot.offset = 0;
        return;
    }
    loadNode(offset, node);
}

void CdxTag::rememberNode(const uint8_t* page, const CdxNode& node) const
{
    DecodedPage& slot = m_decoded[(node.offset / kPageSize) % m_decoded.size()];
    slot.offset = node.offset;
    slot.keyLength = m_keyLength;
    slot.fill = m_fill;
    slot.bytes.assign(page, page + kPageSize);
    slot.node = node;
}

CdxNode CdxTag::spareNode() const
{
    if (m_spareNodes.empty())
        return CdxNode(m_keyLength);
    CdxNode node = std::move(m_spareNodes.back());
    m_spareNodes.pop_back();
    node.reset(m_keyLength);
    return node;
}

void CdxTag::recycleNode(CdxNode&& node) const
{
    if (m_spareNodes.size() < kSpareNodes)
        m_spareNodes.push_back(std::move(node));
}

int CdxTag::compare(const uint8_t* key, uint32_t recno, const Target& target) const
{
    int c = CdxNode::compareBytes(key, target.key, target.length);
    if (c == 0) {
        if (target.edge == Target::Before)
            return 1;
        if (target.edge == Target::After)
            return -1;
        c = recno < target.recno ? -1 : recno > target.recno ? 1 : 0;
    }
    return m_descending ? -c : c;
}

CdxTag::Target CdxTag::exact(const uint8_t* key, uint32_t recno) const
{
    Target t;
    t.key = key;
    t.length = m_keyLength;
    t.edge = Target::Exact;
    t.recno = recno;
    return t;
}

int CdxTag::lowerBound(const CdxNode& node, const Target& target) const
{
    // compare() < 0, worked out inline (as in searchInterior()).
    const int tl = target.length;
    auto before = [&](int i) {
        int c = CdxNode::compareBytes(node.key(i), target.key, tl);
        if (c == 0) {
            if (target.edge != Target::Exact)
                return target.edge == Target::After;
            const uint32_t r = node.recno(i);
            c = r < target.recno ? -1 : r > target.recno ? 1 : 0;
        }
        return m_descending ? c > 0 : c < 0;
    };
    int lo = 0, hi = node.count();
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        if (before(mid))
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

void CdxTag::descend(const Target& target, Path& path, CdxNode& leaf, int& index, bool* kept) const
{
    uint32_t offset = m_root;
    for (int depth = 0;; ++depth) {
        // A kept leaf's page may be behind it (or not written at all yet).
        if (!m_kept.empty() && takeKept(offset, leaf, true)) {
            *kept = true;
            if (depth > 0 && leaf.isRoot())
                m_file.corrupt(offset, QStringLiteral("interior node points back to a root node"));
            index = lowerBound(leaf, target);
            return;
        }
        const uint8_t* page = m_file.readPage(offset, "tree node");
        for (uint32_t line = 0; line < kPageSize; line += 64)
            __builtin_prefetch(page + line);
        const uint16_t attributes = getU16(page + kNodeAttributes);
        if (depth > 0 && (attributes & kAttrRoot) && attributes <= (kAttrRoot | kAttrLeaf))
            m_file.corrupt(offset, QStringLiteral("interior node points back to a root node"));
        if ((attributes & kAttrLeaf) || attributes > (kAttrRoot | kAttrLeaf)) {
            loadNodeForChange(offset, leaf);
            index = lowerBound(leaf, target);
            return;
        }
        if (depth >= maxDepth())
            m_file.corrupt(offset, QStringLiteral("tree deeper than possible (loop between pages)"));
        uint32_t child = 0;
        const int i = searchInterior(page, offset, target, child);
        // The step's node is decoded only when a change must reach it.
        path.push(offset, i);
        offset = child;
    }
}

void CdxTag::decodeStep(PathStep& step) const
{
    if (step.decoded)
        return;
    loadNodeForChange(step.offset, step.node);
    step.decoded = true;
}

int CdxTag::searchInterior(const uint8_t* page, uint32_t offset, const Target& target, uint32_t& child) const
{
    const int entryBytes = m_keyLength + kInteriorPointerBytes;
    const int n = getU16(page + kNodeKeyCount);
    if (n == 0 || n * entryBytes > kInteriorSpace)
        m_file.corrupt(offset, QStringLiteral("tag %1: interior node holds an impossible number of keys (%2)")
                                   .arg(QString::fromLatin1(m_name))
                                   .arg(n));
    const uint8_t* entries = page + kInteriorEntries;
    // compare() < 0, worked out inline: the edges stand outside the tag's
    // direction, record numbers inside it.
    const int tl = target.length;
    auto before = [&](const uint8_t* e) {
        int c = CdxNode::compareBytes(e, target.key, tl);
        if (c == 0) {
            if (target.edge != Target::Exact)
                return target.edge == Target::After;
            const uint32_t r = getU32BE(e + m_keyLength);
            c = r < target.recno ? -1 : r > target.recno ? 1 : 0;
        }
        return m_descending ? c > 0 : c < 0;
    };
    int lo = 0, hi = n;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (before(entries + mid * entryBytes))
            lo = mid + 1;
        else
            hi = mid;
    }
    const int i = std::min(lo, n - 1);
    child = getU32BE(entries + i * entryBytes + m_keyLength + 4);
    return i;
}

void CdxTag::descendToLeaf(const Target& target, Position& pos) const
{
    CdxNode& leaf = pos.leaf;
    // Interior entries hold whole keys at fixed places: they are searched
    // on the page itself, and only the leaf is decoded (into `leaf`'s room).
    uint32_t offset = m_root;
    for (int depth = 0;; ++depth) {
        const uint8_t* page = m_file.readPage(offset, "tree node");
        // A search reads the page at several places that depend on each
        // other (a binary search, a leaf's entries from the front and keys
        // from the back): all its cache lines are asked for at once.
        for (uint32_t line = 0; line < kPageSize; line += 64)
            __builtin_prefetch(page + line);
        const uint16_t attributes = getU16(page + kNodeAttributes);
        if ((attributes & kAttrLeaf) || attributes > (kAttrRoot | kAttrLeaf)) {
            pos.pageOnly = 0;
            if (pos.decodedAt != m_changeCount || leaf.offset != offset || leaf.keyLength() != m_keyLength) {
                if (attributes <= (kAttrRoot | kAttrLeaf) && !(depth > 0 && (attributes & kAttrRoot))) {
                    // Most seeks need one entry: it is read off the page, and
                    // the leaf decoded only when the walk goes on from it.
                    const int i = searchLeafPage(page, target, pos);
                    if (i >= 0 && i < getU16(page + kNodeKeyCount)) {
                        pos.pageOnly = offset;
                        pos.foundAt = m_changeCount;
                        pos.index = i;
                        return;
                    }
                }
                pos.decodedAt = ~uint64_t(0);
                loadNode(offset, leaf);
                pos.decodedAt = m_changeCount;
            }
            if (depth > 0 && leaf.isRoot())
                m_file.corrupt(offset, QStringLiteral("interior node points back to a root node"));
            pos.index = lowerBound(leaf, target);
            return;
        }
        if (depth > 0 && (attributes & kAttrRoot))
            m_file.corrupt(offset, QStringLiteral("interior node points back to a root node"));
        if (depth >= maxDepth())
            m_file.corrupt(offset, QStringLiteral("tree deeper than possible (loop between pages)"));
        uint32_t child = 0;
        searchInterior(page, offset, target, child);
        offset = child;
    }
}

namespace
{

// The widths of a leaf page's entries, checked as CdxNode::decode checks
// them; false when they are impossible.
struct LeafEntries {
    int count;
    int bytes;
    int recnoBits;
    int dupBits;
    uint64_t recnoMask;
    uint32_t dupMask;
    uint32_t trailMask;
    int entryEnd;

    bool read(const uint8_t* page)
    {
        count = getU16(page + kNodeKeyCount);
        recnoBits = page[kLeafRecnoBits];
        dupBits = page[kLeafDupBits];
        const int trailBits = page[kLeafTrailBits];
        bytes = page[kLeafEntryBytes];
        if (bytes < 1 || bytes > kMaxLeafEntryBytes || recnoBits > 32 || dupBits > 8 || trailBits > 8 ||
            recnoBits + dupBits + trailBits > bytes * 8 || count * bytes > kLeafSpace)
            return false;
        recnoMask = recnoBits >= 32 ? 0xFFFFFFFFull : (1ull << recnoBits) - 1;
        dupMask = (1u << dupBits) - 1;
        trailMask = (1u << trailBits) - 1;
        entryEnd = kLeafEntries + count * bytes;
        return true;
    }

    // Entry i, as a little-endian number.
    uint64_t entry(const uint8_t* page, int i) const
    {
        const uint8_t* e = page + kLeafEntries + i * bytes;
        if (e + 8 <= page + kPageSize) {
            uint64_t v;
            std::memcpy(&v, e, 8);
            if constexpr (std::endian::native == std::endian::big)
                v = __builtin_bswap64(v);
            return bytes == 8 ? v : v & ((1ull << (8 * bytes)) - 1);
        }
        uint64_t v = 0;
        for (int b = 0; b < bytes; ++b)
            v |= uint64_t(e[b]) << (8 * b);
        return v;
    }
};

} // namespace

int CdxTag::searchLeafPage(const uint8_t* page, const Target& target, Position& pos) const
{
    // The checks of CdxNode::decode, made as far as the search reads; a page
    // failing one goes to the full decode, which names the damage.
    if (getU16(page + kNodeKeyCount) == 0)
        return 0;
    LeafEntries e;
    if (!e.read(page))
        return -1;
    const int n = e.count;
    const uint8_t* t = target.key;
    const int tl = target.length;
    int keyPos = int(kPageSize);
    // Keys are not rebuilt while searching: `match` counts the leading bytes
    // the key before has in common with the target. A key sharing more than
    // that with the key before differs from the target where that one did,
    // in the same way (so it comes before the target too); any other key
    // starts with `dup` bytes of the target, and only its stored bytes and
    // fill are compared.
    int match = 0;
    for (int i = 0; i < n; ++i) {
        const uint64_t v = e.entry(page, i);
        const uint32_t rec = uint32_t(v & e.recnoMask);
        const int dup = int((v >> e.recnoBits) & e.dupMask);
        const int trail = int((v >> (e.recnoBits + e.dupBits)) & e.trailMask);
        if (dup + trail > m_keyLength || (i == 0 && dup != 0))
            return -1;
        const int stored = m_keyLength - dup - trail;
        keyPos -= stored;
        if (keyPos < e.entryEnd)
            return -1;
        const uint8_t* bytes = page + keyPos;
        const int previousMatch = match;
        if (dup > match) {
            if (match < tl)
                continue; // same leading bytes as the key before, which came first
        } else {
            match = dup + CdxNode::sharedPrefix(bytes, t + dup, std::min(stored, tl - dup));
            if (match == dup + stored)
                while (match < tl && t[match] == m_fill)
                    ++match;
        }
        // As compare(): the edges stand outside the tag's direction.
        int c;
        if (match < tl) {
            const uint8_t keyByte = match < dup + stored ? bytes[match - dup] : m_fill;
            c = keyByte < t[match] ? -1 : 1;
        } else if (target.edge != Target::Exact) {
            c = target.edge == Target::Before ? 1 : -1;
        } else {
            c = rec < target.recno ? -1 : rec > target.recno ? 1 : 0;
        }
        if (m_descending && !(match >= tl && target.edge != Target::Exact))
            c = -c;
        if (c >= 0) {
            // The key's leading bytes are the target's as far as the key
            // before matched it; beyond that (a prefix target) they are not
            // known here.
            if (dup > previousMatch)
                return -1;
            pos.found.resize(size_t(m_keyLength));
            uint8_t* key = pos.found.data();
            std::memcpy(key, t, size_t(dup));
            std::memcpy(key + dup, bytes, size_t(stored));
            std::memset(key + dup + stored, m_fill, size_t(trail));
            pos.foundRecno = rec;
            pos.foundKeyPos = keyPos;
            return i;
        }
    }
    return n;
}

bool CdxTag::nextOnPage(Position& pos) const
{
    // The page is as the search found it while the tag is unchanged.
    if (pos.foundAt != m_changeCount)
        return false;
    const uint8_t* page = m_file.readPage(pos.pageOnly, "tree node");
    LeafEntries e;
    const int i = pos.index + 1;
    if (getU16(page + kNodeAttributes) > (kAttrRoot | kAttrLeaf) || !(page[kNodeAttributes] & kAttrLeaf) ||
        !e.read(page) || i >= e.count || int(pos.found.size()) != m_keyLength)
        return false;
    const uint64_t v = e.entry(page, i);
    const int dup = int((v >> e.recnoBits) & e.dupMask);
    const int trail = int((v >> (e.recnoBits + e.dupBits)) & e.trailMask);
    if (dup + trail > m_keyLength)
        return false;
    const int stored = m_keyLength - dup - trail;
    const int keyPos = pos.foundKeyPos - stored;
    if (keyPos < e.entryEnd)
        return false;
    // The first `dup` bytes stay from the entry before.
    uint8_t* key = pos.found.data();
    std::memcpy(key + dup, page + keyPos, size_t(stored));
    std::memset(key + dup + stored, m_fill, size_t(trail));
    pos.foundRecno = uint32_t(v & e.recnoMask);
    pos.foundKeyPos = keyPos;
    pos.index = i;
    return true;
}

void CdxTag::decodeFound(Position& pos) const
{
    const uint32_t offset = pos.pageOnly;
    pos.pageOnly = 0;
    if (pos.decodedAt != m_changeCount || pos.leaf.offset != offset || pos.leaf.keyLength() != m_keyLength) {
        pos.decodedAt = ~uint64_t(0);
        loadNode(offset, pos.leaf);
        pos.decodedAt = m_changeCount;
    }
    if (pos.index >= pos.leaf.count())
        pos.index = pos.leaf.count() - 1;
}

bool CdxTag::seek(const Target& target, Position& pos) const
{
    settleLeaves();
    descendToLeaf(target, pos);
    if (pos.pageOnly)
        return true;
    if (pos.index < pos.leaf.count())
        return true;
    pos.index = pos.leaf.count() - 1;
    return pos.leaf.count() > 0 && next(pos);
}

bool CdxTag::seekNear(const Target& target, Position& pos) const
{
    settleLeaves();
    const int near = seekInLeaf(target, pos);
    if (near >= 0)
        return near > 0;
    return seek(target, pos);
}

int CdxTag::searchNearLeaf(uint32_t offset, const Target& target, Position& pos) const
{
    // Only a pointer the descent could have followed as well: a leaf page
    // inside the file that is not the root.
    if (!isPage(offset) || offset < kTagHeaderSize || offset % kPageSize != 0 ||
        uint64_t(offset) + kPageSize > m_file.size())
        return -1;
    const uint8_t* page = m_file.readPage(offset, "tree node");
    if (getU16(page + kNodeAttributes) != kAttrLeaf)
        return -1;
    const int n = getU16(page + kNodeKeyCount);
    if (n == 0)
        return -1;
    const int i = searchLeafPage(page, target, pos);
    if (i < 0)
        return -1;
    if (i >= n)
        return -2;
    pos.pageOnly = offset;
    pos.foundAt = m_changeCount;
    pos.index = i;
    return i;
}

int CdxTag::seekInLeaf(const Target& target, Position& pos) const
{
    // The leaf is trusted as it was read only while the tag is unchanged
    // (every change of the tree, by any cursor, counts; a file put back
    // reloads its tags, which counts too). The entry sought is in it when an
    // entry of it comes before the target and one does not; in the next
    // leaf when all come before the target and one there does not. Only a
    // few entries are read on from the position: a target further off is
    // left to the descent, which costs no more than it did.
    constexpr int kNearEntries = 24;
    // Reads the entries after pos on its page as next() reads them, the
    // position kept on the last one read: 1 at the first not before the
    // target, -2 when the page ends first, -1 when it cannot tell.
    auto scan = [&](const uint8_t* page) {
        LeafEntries e;
        if (getU16(page + kNodeAttributes) != kAttrLeaf || !e.read(page) || pos.index >= e.count)
            return -1;
        uint8_t* key = pos.found.data();
        for (int read = 0; pos.index + 1 < e.count; ++read) {
            if (read == kNearEntries)
                return -1;
            const int i = pos.index + 1;
            const uint64_t v = e.entry(page, i);
            const int dup = int((v >> e.recnoBits) & e.dupMask);
            const int trail = int((v >> (e.recnoBits + e.dupBits)) & e.trailMask);
            if (dup + trail > m_keyLength || (i == 0 && dup != 0))
                return -1;
            const int stored = m_keyLength - dup - trail;
            const int keyPos = pos.foundKeyPos - stored;
            if (keyPos < e.entryEnd)
                return -1;
            std::memcpy(key + dup, page + keyPos, size_t(stored));
            std::memset(key + dup + stored, m_fill, size_t(trail));
            pos.foundRecno = uint32_t(v & e.recnoMask);
            pos.foundKeyPos = keyPos;
            pos.index = i;
            if (compare(key, pos.foundRecno, target) >= 0)
                return 1;
        }
        return -2;
    };
    uint32_t right = 0;
    if (pos.pageOnly) {
        if (pos.foundAt != m_changeCount || int(pos.found.size()) != m_keyLength || pos.index < 0)
            return -1;
        if (compare(pos.found.data(), pos.foundRecno, target) >= 0) {
            // At or past the target already: the entry sought is this one or
            // one before it, found from the start of the page.
            const int i = searchNearLeaf(pos.pageOnly, target, pos);
            return i > 0 ? 1 : -1;
        }
        const uint8_t* page = m_file.readPage(pos.pageOnly, "tree node");
        const int r = scan(page);
        if (r != -2)
            return r;
        right = getU32(page + kNodeRight);
    } else {
        const CdxNode& leaf = pos.leaf;
        if (pos.decodedAt != m_changeCount || leaf.offset == 0 || leaf.keyLength() != m_keyLength ||
            !leaf.isLeaf() || leaf.isRoot() || pos.index < 0 || pos.index >= leaf.count())
            return -1;
        const int i = lowerBound(leaf, target);
        if (i == 0 || (i == leaf.count() && leaf.count() - pos.index > kNearEntries))
            return -1;
        if (i < leaf.count()) {
            pos.index = i;
            return 1;
        }
        right = leaf.right;
    }
    // Every entry of the leaf comes before the target: the first entries of
    // the next leaf are read (a pointer the descent could have followed as
    // well: a leaf page inside the file that is not the root).
    if (!isPage(right) || right < kTagHeaderSize || right % kPageSize != 0 ||
        uint64_t(right) + kPageSize > m_file.size())
        return -1;
    pos.pageOnly = right;
    pos.foundAt = m_changeCount;
    pos.found.resize(size_t(m_keyLength));
    pos.foundKeyPos = int(kPageSize);
    pos.index = -1;
    return scan(m_file.readPage(right, "tree node")) == 1 ? 1 : -1;
}

bool CdxTag::first(Position& pos) const
{
    settleLeaves();
    pos.pageOnly = 0;
    CdxNode node(m_keyLength);
    loadNode(m_root, node);
    for (int depth = 0; !node.isLeaf(); ++depth) {
        if (depth >= maxDepth())
            m_file.corrupt(node.offset, QStringLiteral("tree deeper than possible (loop between pages)"));
        uint32_t child = node.child(0);
        loadNode(child, node);
    }
    pos.leaf = std::move(node);
    pos.index = -1;
    return next(pos);
}

bool CdxTag::last(Position& pos) const
{
    settleLeaves();
    pos.pageOnly = 0;
    CdxNode node(m_keyLength);
    loadNode(m_root, node);
    for (int depth = 0; !node.isLeaf(); ++depth) {
        if (depth >= maxDepth())
            m_file.corrupt(node.offset, QStringLiteral("tree deeper than possible (loop between pages)"));
        uint32_t child = node.child(node.count() - 1);
        loadNode(child, node);
    }
    pos.leaf = std::move(node);
    pos.index = pos.leaf.count();
    return previous(pos);
}

bool CdxTag::next(Position& pos) const
{
    settleLeaves();
    if (pos.pageOnly) {
        // A walk going on from a seek reads the entries after the one found
        // off the page too, and decodes the leaf only to leave it.
        if (nextOnPage(pos))
            return true;
        decodeFound(pos);
    }
    if (pos.index + 1 < pos.leaf.count()) {
        ++pos.index;
        return true;
    }
    const bool haveLast = pos.leaf.count() > 0;
    uint32_t right = pos.leaf.right;
    uint32_t lastLeaf = pos.leaf.offset;
    for (uint32_t guard = m_file.size() / kPageSize + 1; isPage(right); --guard) {
        if (guard == 0)
            m_file.corrupt(pos.leaf.offset, QStringLiteral("leaf chain loops"));
        CdxNode node(m_keyLength);
        loadNode(right, node);
        lastLeaf = right;
        if (!node.isLeaf())
            m_file.corrupt(right, QStringLiteral("right neighbour of a leaf is not a leaf"));
        if (node.count() > 0) {
            // Each leaf must continue the order of the one before it; this also
            // stops a walk that would go round a loop of pages.
            if (haveLast) {
                const int li = pos.leaf.count() - 1;
                if (compare(node.key(0), node.recno(0), exact(pos.leaf.key(li), pos.leaf.recno(li))) <= 0)
                    m_file.corrupt(right, QStringLiteral("leaf chain out of order (loop between pages)"));
            }
            pos.leaf = std::move(node);
            pos.index = 0;
            return true;
        }
        right = node.right;
    }
    checkChainEnd(lastLeaf, true);
    pos.index = pos.leaf.count();
    return false;
}

bool CdxTag::previous(Position& pos) const
{
    settleLeaves();
    if (pos.pageOnly)
        decodeFound(pos);
    if (pos.index - 1 >= 0 && pos.index - 1 < pos.leaf.count()) {
        --pos.index;
        return true;
    }
    const bool haveFirst = pos.leaf.count() > 0;
    uint32_t left = pos.leaf.left;
    uint32_t lastLeaf = pos.leaf.offset;
    for (uint32_t guard = m_file.size() / kPageSize + 1; isPage(left); --guard) {
        if (guard == 0)
            m_file.corrupt(pos.leaf.offset, QStringLiteral("leaf chain loops"));
        CdxNode node(m_keyLength);
        loadNode(left, node);
        lastLeaf = left;
        if (!node.isLeaf())
            m_file.corrupt(left, QStringLiteral("left neighbour of a leaf is not a leaf"));
        if (node.count() > 0) {
            const int li = node.count() - 1;
            if (haveFirst &&
                compare(node.key(li), node.recno(li), exact(pos.leaf.key(0), pos.leaf.recno(0))) >= 0)
                m_file.corrupt(left, QStringLiteral("leaf chain out of order (loop between pages)"));
            pos.leaf = std::move(node);
            pos.index = li;
            return true;
        }
        left = node.left;
    }
    checkChainEnd(lastLeaf, false);
    pos.index = -1;
    return false;
}

uint32_t CdxTag::edgeLeaf(bool rightmost) const
{
    CdxNode node(m_keyLength);
    loadNode(m_root, node);
    for (int depth = 0; !node.isLeaf(); ++depth) {
        if (depth >= maxDepth())
            m_file.corrupt(node.offset, QStringLiteral("tree deeper than possible (loop between pages)"));
        if (node.count() == 0)
            m_file.corrupt(node.offset,
                           QStringLiteral("tag %1: interior node without entries").arg(QString::fromLatin1(m_name)));
        loadNode(node.child(rightmost ? node.count() - 1 : 0), node);
    }
    return node.offset;
}

void CdxTag::checkChainEnd(uint32_t lastLeaf, bool forward) const
{
    // A sibling pointer cut short (a damaged page) would otherwise end a
    // walk as if every entry had been seen. One descent from the root, at
    // the end of a walk only.
    const uint32_t edge = edgeLeaf(forward);
    if (lastLeaf != edge)
        m_file.corrupt(lastLeaf, QStringLiteral("tag %1: the leaf chain ends at this leaf, not at the %2 leaf "
                                                "(page %3) the tree leads to")
                                     .arg(QString::fromLatin1(m_name), forward ? QStringLiteral("last")
                                                                               : QStringLiteral("first"))
                                     .arg(edge));
}

bool CdxTag::contains(const QByteArray& key, uint32_t recno) const
{
    if (key.size() != m_keyLength)
        return false;
    Position pos;
    Target t = exact(reinterpret_cast<const uint8_t*>(key.constData()), recno);
    return seek(t, pos) && compare(pos.key(), pos.recno(), t) == 0;
}

// ---------------------------------------------------------------- writing

void CdxTag::writeNode(const CdxNode& node)
{
    if (node.isLeaf() && m_file.keepsLeaves()) {
        CdxNode copy = node;
        keepLeaf(std::move(copy));
        return;
    }
    if (!node.isLeaf())
        m_interiorWrites.push_back(node.offset);
    // The page gets the node's latest state: a kept copy would be older.
    unlogLeaf(node);
    if (!m_kept.empty())
        forgetKeptEntry(node.offset);
    uint8_t* page = m_file.writablePage(node.offset);
    node.encode(page, m_fill);
    // Decoding the page gives this node back.
    rememberNode(page, node);
}

void CdxTag::writeNode(CdxNode&& node)
{
    if (node.isLeaf() && m_file.keepsLeaves()) {
        keepLeaf(std::move(node));
        return;
    }
    writeNode(static_cast<const CdxNode&>(node));
}

// ---------------------------------------------------------------- kept leaves

size_t CdxTag::keptBytes(const CdxNode& node) const
{
    return sizeof(KeptNode) + 64 + size_t(node.count()) * size_t(m_keyLength + 10);
}

void CdxTag::addKeptBytes(ptrdiff_t bytes) const
{
    m_keptBytes = size_t(ptrdiff_t(m_keptBytes) + bytes);
    s_keptTotal += bytes;
}

CdxTag::KeptUndo* CdxTag::undoFor(uint32_t offset) const
{
    if (m_undoSerial != m_file.changeSerial()) {
        m_undoSerial = m_file.changeSerial();
        m_undoCount = 0;
    }
    for (size_t i = 0; i < m_undoCount; ++i)
        if (m_undo[i].offset == offset)
            return &m_undo[i];
    return nullptr;
}

void CdxTag::noteBeforeChange(uint32_t offset, const KeptNode* entry) const
{
    if (!m_file.inChange())
        return;
    if (KeptUndo* noted = undoFor(offset)) {
        // A logged leaf about to change otherwise (or to leave m_kept) gets
        // its copy from its state in m_kept.
        if (noted->logged && entry)
            settleUndo(*noted, entry->node);
        return;
    }
    if (m_undoCount == m_undo.size())
        m_undo.emplace_back();
    KeptUndo& undo = m_undo[m_undoCount++];
    undo.offset = offset;
    undo.logged = false;
    undo.opCount = 0;
    // Only a leaf its page is behind needs its state back (one written to
    // its page during this change was behind before it); any other is
    // dropped and read from its page again.
    undo.hadDirty = entry && (entry->dirty || entry->settledIn == m_undoSerial);
    if (undo.hadDirty)
        undo.node = entry->node;
}

namespace
{

// Takes back one noted entry change of a leaf.
void takeBack(CdxNode& node, bool inserted, int index, const uint8_t* key, uint32_t recno)
{
    if (inserted)
        node.erase(index);
    else
        node.insert(index, key, recno);
}

} // namespace

void CdxTag::settleUndo(KeptUndo& undo, const CdxNode& current) const
{
    undo.node = current;
    for (int k = undo.opCount - 1; k >= 0; --k) {
        const LeafOp& op = undo.ops[size_t(k)];
        takeBack(undo.node, op.inserted, op.index, undo.opKeys.data() + size_t(k) * size_t(m_keyLength),
                 op.recno);
    }
    undo.logged = false;
    undo.opCount = 0;
    if (m_loggedOut == undo.offset)
        m_loggedOut = 0;
}

void CdxTag::logLeafOp(const CdxNode& leaf, bool inserted, int index, const uint8_t* key, uint32_t recno)
{
    if (m_loggedOut == 0 || m_loggedOut != leaf.offset)
        return;
    KeptUndo* undo = undoFor(leaf.offset);
    if (!undo || !undo->logged) {
        m_loggedOut = 0;
        return;
    }
    if (undo->opCount == kLoggedOps) {
        // Too many to take back one by one: the state before them is copied.
        CdxNode before = leaf;
        takeBack(before, inserted, index, key, recno);
        settleUndo(*undo, before);
        return;
    }
    LeafOp& op = undo->ops[size_t(undo->opCount)];
    op.inserted = inserted;
    op.index = index;
    op.recno = recno;
    undo->opKeys.resize(size_t(undo->opCount + 1) * size_t(m_keyLength));
    std::memcpy(undo->opKeys.data() + size_t(undo->opCount) * size_t(m_keyLength), key, size_t(m_keyLength));
    ++undo->opCount;
}

void CdxTag::unlogLeaf(const CdxNode& leaf) const
{
    if (m_loggedOut == 0 || m_loggedOut != leaf.offset)
        return;
    if (KeptUndo* undo = undoFor(leaf.offset); undo && undo->logged)
        settleUndo(*undo, leaf);
    m_loggedOut = 0;
}

void CdxTag::keepLeaf(CdxNode&& node)
{
    const uint32_t offset = node.offset;
    // Marks the page changed now, though its bytes come later: the file's
    // bound on waiting pages counts this leaf too. The page's bytes stay as
    // they are (so no first image is needed for an undo until then).
    m_file.markChanged(offset);
    auto it = m_kept.find(offset);
    noteBeforeChange(offset, it == m_kept.end() ? nullptr : &it->second);
    if (it == m_kept.end()) {
        // A slot freed by takeKept() comes back with the room it kept.
        it = m_kept.try_emplace(offset).first;
        it->second.dirty = false;
        it->second.settledIn = 0;
    } else {
        addKeptBytes(-ptrdiff_t(keptBytes(it->second.node)));
        if (it->second.dirty)
            --m_dirtyLeaves;
    }
    if (!it->second.dirty)
        m_dirtyOffsets.push_back(offset);
    // The node the entry held before (or the room a spare entry kept) is
    // used again.
    std::swap(it->second.node, node);
    recycleNode(std::move(node));
    it->second.dirty = true;
    ++m_dirtyLeaves;
    // A logged leaf is back in m_kept, where its undo entry finds it.
    if (m_loggedOut == offset)
        m_loggedOut = 0;
    addKeptBytes(ptrdiff_t(keptBytes(it->second.node)));
}

bool CdxTag::takeKept(uint32_t offset, CdxNode& node, bool forLeafOp) const
{
    auto it = m_kept.find(offset);
    if (it == m_kept.end())
        return false;
    if (it->second.node.keyLength() != m_keyLength) {
        noteBeforeChange(offset, &it->second);
        m_kept.erase(it);
        return false;
    }
    if (m_file.inChange()) {
        KeptUndo* noted = forLeafOp ? undoFor(offset) : nullptr;
        if (forLeafOp && !noted && (it->second.dirty || it->second.settledIn == m_undoSerial)) {
            // Noted without a copy: logLeafOp() notes what the change does.
            if (m_undoCount == m_undo.size())
                m_undo.emplace_back();
            noted = &m_undo[m_undoCount++];
            noted->offset = offset;
            noted->hadDirty = true;
            noted->logged = true;
            noted->opCount = 0;
        }
        if (noted && noted->logged)
            m_loggedOut = offset;
        else
            noteBeforeChange(offset, &it->second);
        if (it->second.dirty)
            --m_dirtyLeaves;
    } else if (it->second.dirty) {
        // Outside a change nothing could put it back should the change
        // fail: its page is brought up to date first.
        it->second.node.encode(m_file.writablePage(offset), m_fill);
        --m_dirtyLeaves;
    }
    addKeptBytes(-ptrdiff_t(keptBytes(it->second.node)));
    // Swapped: the entry keeps the room of `node` for the leaf's return.
    std::swap(node, it->second.node);
    // The slot keeps that room for the leaf's return (keepLeaf()).
    m_kept.erase(it, true);
    return true;
}

void CdxTag::forgetKeptEntry(uint32_t offset)
{
    if (auto it = m_kept.find(offset); it != m_kept.end()) {
        noteBeforeChange(offset, &it->second);
        if (it->second.dirty)
            --m_dirtyLeaves;
        addKeptBytes(-ptrdiff_t(keptBytes(it->second.node)));
        m_kept.erase(it);
    }
}

void CdxTag::releaseNode(uint32_t offset)
{
    m_interiorWrites.push_back(offset);
    forgetKeptEntry(offset);
    m_file.releasePage(offset);
}

void CdxTag::writeKeptLeaves() const
{
    const uint64_t serial = m_file.inChange() ? m_file.changeSerial() : 0;
    for (const uint32_t offset : m_dirtyOffsets) {
        auto it = m_kept.find(offset);
        if (it == m_kept.end() || !it->second.dirty)
            continue;
        KeptNode& entry = it->second;
        entry.node.encode(m_file.writablePage(offset), m_fill);
        entry.dirty = false;
        // An undo of this change puts the page's older bytes back.
        entry.settledIn = serial;
    }
    m_dirtyOffsets.clear();
    m_dirtyLeaves = 0;
    // Leaves read from their pages again cost a decode each: the decoded
    // ones stay while all tags together keep few enough.
    if (s_keptTotal > ptrdiff_t(kKeptBudget)) {
        for (const auto& [offset, entry] : m_kept)
            if (entry.settledIn != 0 && entry.settledIn == serial)
                noteBeforeChange(offset, &entry);
        dropKeptLeaves();
    }
}

void CdxTag::dropKeptLeaves() const
{
    for (auto& [offset, entry] : m_kept) {
        if (m_spareNodes.size() >= kSpareNodes)
            break;
        recycleNode(std::move(entry.node));
    }
    m_kept.clear();
    addKeptBytes(-ptrdiff_t(m_keptBytes));
    m_dirtyLeaves = 0;
    m_dirtyOffsets.clear();
}

void CdxTag::dropKept() const
{
    dropKeptLeaves();
    m_undoCount = 0;
    m_loggedOut = 0;
}

void CdxTag::forgetKept(bool settle)
{
    // An undo of the change brings the leaves back whose pages were behind
    // them when it began (written since or not).
    for (const auto& [offset, entry] : m_kept)
        noteBeforeChange(offset, &entry);
    if (settle)
        settleLeaves();
    dropKeptLeaves();
}

bool CdxTag::overKeptBudget()
{
    return s_keptTotal > ptrdiff_t(kKeptBudget);
}

CdxTag::~CdxTag()
{
    addKeptBytes(-ptrdiff_t(m_keptBytes));
}

void CdxTag::undoKept(const std::map<uint32_t, std::vector<uint8_t>>& restored)
{
    if (m_undoSerial == m_file.changeSerial()) {
        for (size_t i = 0; i < m_undoCount; ++i) {
            KeptUndo& undo = m_undo[i];
            auto it = m_kept.find(undo.offset);
            if (undo.logged) {
                // Logged leaves are always back in m_kept by now.
                if (it != m_kept.end())
                    settleUndo(undo, it->second.node);
                else
                    undo.hadDirty = false;
            }
            if (it != m_kept.end()) {
                addKeptBytes(-ptrdiff_t(keptBytes(it->second.node)));
                m_kept.erase(it);
            }
            if (undo.hadDirty) {
                KeptNode& entry = m_kept[undo.offset];
                entry.node = std::move(undo.node);
                entry.dirty = true;
                addKeptBytes(ptrdiff_t(keptBytes(entry.node)));
            }
        }
    }
    m_undoCount = 0;
    // A leaf written to its page during the change without changing (a
    // flush) has its page put back to the older bytes: it waits again.
    m_dirtyLeaves = 0;
    m_dirtyOffsets.clear();
    for (auto& [offset, entry] : m_kept) {
        if (!entry.dirty && (entry.settledIn == m_file.changeSerial() || restored.count(offset)))
            entry.dirty = true;
        entry.settledIn = 0;
        m_dirtyLeaves += entry.dirty;
        if (entry.dirty)
            m_dirtyOffsets.push_back(offset);
    }
}

void CdxTag::writeHeaderRoot()
{
    putU32(m_file.writablePage(m_headerOffset) + kHeaderRoot, m_root);
}

void CdxTag::setSibling(uint32_t offset, int field, uint32_t value)
{
    if (auto it = m_kept.find(offset); it != m_kept.end()) {
        if (it->second.dirty) {
            noteBeforeChange(offset, &it->second);
            (field == kNodeLeft ? it->second.node.left : it->second.node.right) = value;
            return;
        }
        forgetKeptEntry(offset);
    }
    const uint8_t* page = m_file.readPage(offset, "sibling node");
    if (getU16(page + kNodeAttributes) > (kAttrRoot | kAttrLeaf))
        m_file.corrupt(offset, QStringLiteral("sibling pointer leads to a page that is not a tree node"));
    putU32(m_file.writablePage(offset) + field, value);
}

void CdxTag::unlink(const CdxNode& node)
{
    if (isPage(node.left))
        setSibling(node.left, kNodeRight, node.right);
    if (isPage(node.right))
        setSibling(node.right, kNodeLeft, node.left);
}

bool CdxTag::insert(const QByteArray& key, uint32_t recno)
{
    if (key.size() != m_keyLength)
        m_file.corrupt(m_headerOffset, QStringLiteral("key of %1 bytes given to tag %2 of key length %3")
                                           .arg(key.size())
                                           .arg(QString::fromLatin1(m_name))
                                           .arg(m_keyLength));
    return insert(reinterpret_cast<const uint8_t*>(key.constData()), recno);
}

bool CdxTag::remove(const QByteArray& key, uint32_t recno)
{
    if (key.size() != m_keyLength)
        return false;
    return remove(reinterpret_cast<const uint8_t*>(key.constData()), recno);
}

bool CdxTag::insert(const uint8_t* key, uint32_t recno)
{
    m_file.checkWritable();
    if (m_unique) {
        Target before;
        before.key = key;
        before.length = m_keyLength;
        before.edge = Target::Before;
        Position pos;
        if (seek(before, pos) && std::memcmp(pos.key(), key, size_t(m_keyLength)) == 0)
            return false;
    }
    const Target t = exact(key, recno);
    Path& path = m_path;
    CdxNode leaf = spareNode();
    int i = 0;
    bool kept = false;
    descendForChange(t, leaf, i, kept);
    if (i < leaf.count() && compare(leaf.key(i), leaf.recno(i), t) == 0) {
        if (kept)
            keepLeaf(std::move(leaf));
        return false;
    }
    leaf.insert(i, key, recno);
    logLeafOp(leaf, true, i, key, recno);
    touch();
    propagate(path, std::move(leaf), i);
    return true;
}

void CdxTag::descendForChange(const Target& target, CdxNode& leaf, int& index, bool& kept)
{
    m_path.clear();
    if (hintedDescent(target, leaf, index)) {
        kept = true;
        return;
    }
    try {
        descend(target, m_path, leaf, index, &kept);
    } catch (...) {
        unlogLeaf(leaf);
        throw;
    }
    // The way to this leaf, for the next change that lands in it.
    PathHint& hint = m_hints[m_hints[0].used <= m_hints[1].used ? 0 : 1];
    hint.leaf = leaf.offset;
    hint.structure = m_structure;
    hint.used = ++m_hintClock;
    hint.steps.clear();
    for (const PathStep& step : m_path)
        hint.steps.emplace_back(step.offset, step.index);
}

bool CdxTag::hintedDescent(const Target& target, CdxNode& leaf, int& index)
{
    if (m_kept.empty())
        return false;
    // The one used longer ago first: a record write takes its old key out
    // of one leaf and puts its new key into another, and the next write
    // takes the next old key out near where this one did.
    const int older = m_hints[0].used <= m_hints[1].used ? 0 : 1;
    for (const int h : {older, 1 - older}) {
        PathHint& hint = m_hints[size_t(h)];
        if (hint.leaf == 0 || hint.structure != m_structure)
            continue;
        const auto it = m_kept.find(hint.leaf);
        if (it == m_kept.end())
            continue;
        const CdxNode& node = it->second.node;
        // The target lies in this leaf when it comes after the entry before
        // its first (the previous leaf's last) and not after its last: it
        // is at or after its first entry and at or before its last.
        if (node.keyLength() != m_keyLength || node.count() == 0 ||
            compare(node.key(0), node.recno(0), target) > 0 ||
            compare(node.key(node.count() - 1), node.recno(node.count() - 1), target) < 0)
            continue;
        if (!takeKept(hint.leaf, leaf, true))
            return false;
        for (const auto& [offset, i] : hint.steps)
            m_path.push(offset, i);
        hint.used = ++m_hintClock;
        index = lowerBound(leaf, target);
        return true;
    }
    return false;
}

bool CdxTag::remove(const uint8_t* key, uint32_t recno)
{
    m_file.checkWritable();
    const Target t = exact(key, recno);
    Path& path = m_path;
    CdxNode leaf = spareNode();
    int i = 0;
    bool kept = false;
    descendForChange(t, leaf, i, kept);
    if (i >= leaf.count() || compare(leaf.key(i), leaf.recno(i), t) != 0) {
        if (kept)
            keepLeaf(std::move(leaf));
        return false;
    }
    leaf.erase(i);
    logLeafOp(leaf, false, i, key, recno);
    touch();
    propagate(path, std::move(leaf), i);
    return true;
}

std::vector<CdxNode> CdxTag::split(CdxNode& node, int changed)
{
    const int n = node.count();
    const int cap = node.capacity();
    std::vector<int> cuts; // first entry of each piece after the first
    // Most even split in two: the first cut where the left part outweighs
    // the right, or the one before it. Of two even cuts the one that leaves
    // the changed entry in the smaller piece wins: keys arriving in order
    // then land where there is room, rather than splitting a full node again
    // (with long keys, where a node holds two entries, that would add a
    // level with every key).
    int lo = 1, hi = n - 1;
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        if (node.encodedSize(m_fill, 0, mid) < node.encodedSize(m_fill, mid, n))
            lo = mid + 1;
        else
            hi = mid;
    }
    int best = -1;
    int bestScore = 0;
    for (int s : {lo, lo - 1, lo + 1}) {
        if (s < 1 || s >= n)
            continue;
        const int left = node.encodedSize(m_fill, 0, s);
        const int right = node.encodedSize(m_fill, s, n);
        if (left > cap || right > cap)
            continue;
        // Evenness first, then room beside the changed entry.
        const int score = std::abs(left - right) * 4 + (changed < s ? left : right);
        if (best < 0 || score < bestScore) {
            best = s;
            bestScore = score;
        }
    }
    if (best >= 0)
        cuts.push_back(best);
    if (cuts.empty()) {
        // Entry widths grow with the record numbers in a node, so two may not
        // do: fill pieces one after another.
        int start = 0;
        while (start < n) {
            int end = start + 1;
            while (end < n && node.encodedSize(m_fill, start, end + 1) <= cap)
                ++end;
            if (start > 0)
                cuts.push_back(start);
            start = end;
        }
    }
    std::vector<CdxNode> pieces;
    pieces.reserve(cuts.size() + 1);
    pieces.emplace_back(m_keyLength);
    for (size_t j = 0; j < cuts.size(); ++j)
        pieces.push_back(spareNode());
    for (size_t j = cuts.size(); j > 0; --j)
        node.moveTail(cuts[j - 1], pieces[j]);
    const uint32_t oldRight = node.right;
    pieces[0] = std::move(node);
    pieces[0].attributes &= uint16_t(~kAttrRoot);
    for (size_t j = 1; j < pieces.size(); ++j) {
        pieces[j].attributes = pieces[0].attributes;
        pieces[j].offset = m_file.allocatePage();
        pieces[j].left = pieces[j - 1].offset;
        pieces[j - 1].right = pieces[j].offset;
    }
    pieces.back().right = oldRight;
    if (isPage(oldRight))
        setSibling(oldRight, kNodeLeft, pieces.back().offset);
    return pieces;
}

void CdxTag::propagate(Path& path, CdxNode node, int changed)
{
    m_interiorWrites.clear();
    try {
        propagateNode(path, node, changed);
        // A way to a leaf that passes a node above the leaves written or
        // freed by this change is no longer trusted.
        for (PathHint& hint : m_hints)
            for (const auto& step : hint.steps)
                if (std::find(m_interiorWrites.begin(), m_interiorWrites.end(), step.first) !=
                    m_interiorWrites.end()) {
                    hint.leaf = 0;
                    break;
                }
    } catch (...) {
        ++m_structure;
        // A logged leaf still out of m_kept (the error came before it went
        // back) gets its undo copy from what it is now.
        unlogLeaf(node);
        throw;
    }
    recycleNode(std::move(node));
}

void CdxTag::propagateNode(Path& path, CdxNode& node, int changed)
{
    for (;;) {
        if (path.empty()) {
            unlogLeaf(node);
            if (!node.isLeaf() && node.empty()) {
                node.attributes = kAttrRoot | kAttrLeaf;
                writeNode(node);
                return;
            }
            if (!node.isLeaf() && node.count() == 1) {
                // A root with one child gives way to the child.
                const uint32_t child = node.child(0);
                releaseNode(node.offset);
                node = CdxNode(m_keyLength);
                loadNodeForChange(child, node);
                node.attributes |= kAttrRoot;
                m_root = child;
                ++m_structure;
                writeHeaderRoot();
                continue;
            }
            node.attributes |= kAttrRoot;
            if (node.fits(m_fill)) {
                writeNode(node);
                return;
            }
            std::vector<CdxNode> pieces = split(node, changed);
            CdxNode root(m_keyLength);
            root.offset = m_file.allocatePage();
            root.attributes = kAttrRoot;
            for (CdxNode& piece : pieces) {
                writeNode(piece);
                root.append(piece.key(piece.count() - 1), piece.recno(piece.count() - 1), piece.offset);
            }
            writeNode(root);
            m_root = root.offset;
            ++m_structure;
            writeHeaderRoot();
            return;
        }

        PathStep& parent = path.back();
        if (!parent.decoded && !node.empty()) {
            // A node that stays in place, neither underfull nor overfull:
            // when its last entry is still what the parent holds for it,
            // the change ends here without decoding the parent.
            const int size = node.encodedSize(m_fill);
            if (size <= node.capacity() && size * 3 >= node.capacity() && node.count() > 1) {
                const uint8_t* entry = m_file.readPage(parent.offset, "tree node") + kInteriorEntries +
                                       parent.index * (m_keyLength + kInteriorPointerBytes);
                const int last = node.count() - 1;
                if (getU32BE(entry + m_keyLength + 4) == node.offset &&
                    getU32BE(entry + m_keyLength) == node.recno(last) &&
                    std::memcmp(entry, node.key(last), size_t(m_keyLength)) == 0) {
                    writeNode(std::move(node));
                    return;
                }
                // The node goes back whole, in place (a logged leaf stays
                // logged); the parent takes its new last entry.
                m_lastKey.assign(node.key(last), node.key(last) + m_keyLength);
                const uint32_t lastRecno = node.recno(last);
                const uint32_t nodeOffset = node.offset;
                writeNode(std::move(node));
                decodeStep(parent);
                parent.node.set(parent.index, m_lastKey.data(), lastRecno, nodeOffset);
                changed = parent.index;
                // Swapped: the popped step keeps the room of the node.
                std::swap(node, parent.node);
                path.pop_back();
                continue;
            }
        }
        // Anything else may split, join or move the node's entries.
        unlogLeaf(node);
        decodeStep(parent);
        if (node.empty()) {
            unlink(node);
            releaseNode(node.offset);
            parent.node.erase(parent.index);
            changed = parent.index;
            std::swap(node, parent.node);
            path.pop_back();
            continue;
        }

        // An underfull node joins a neighbour when the two fit in one. With
        // long keys a node holds only two or three entries, so a node of one
        // entry counts as underfull whatever its size: left alone, chains of
        // them would deepen the tree with every split.
        bool merged = false;
        const int size = node.encodedSize(m_fill);
        if ((size * 3 < node.capacity() || node.count() == 1) && size <= node.capacity() &&
            parent.node.count() > 1) {
            for (const int other : {parent.index + 1, parent.index - 1}) {
                if (other < 0 || other >= parent.node.count())
                    continue;
                CdxNode neighbour(m_keyLength);
                loadNodeForChange(parent.node.child(other), neighbour, false);
                if (neighbour.isLeaf() != node.isLeaf())
                    m_file.corrupt(neighbour.offset, QStringLiteral("nodes of one level differ in kind"));
                const int leftIndex = std::min(parent.index, other);
                // The neighbour is this loop's own copy: its entries move
                // (the node's are copied, since it stays should they not fit).
                const bool rightIsNeighbour = other > parent.index;
                const uint32_t rightOffset = rightIsNeighbour ? neighbour.offset : node.offset;
                const uint32_t rightRight = rightIsNeighbour ? neighbour.right : node.right;
                CdxNode joined = rightIsNeighbour ? node : std::move(neighbour);
                if (rightIsNeighbour) {
                    neighbour.moveTail(0, joined);
                } else {
                    CdxNode tail = node;
                    tail.moveTail(0, joined);
                }
                if (!joined.fits(m_fill))
                    continue;
                joined.right = rightRight;
                if (isPage(rightRight))
                    setSibling(rightRight, kNodeLeft, joined.offset);
                releaseNode(rightOffset);
                const int last = joined.count() - 1;
                parent.node.set(leftIndex, joined.key(last), joined.recno(last), joined.offset);
                parent.node.erase(leftIndex + 1);
                writeNode(std::move(joined));
                merged = true;
                break;
            }
        }
        if (merged) {
            changed = parent.index;
            std::swap(node, parent.node);
            path.pop_back();
            continue;
        }

        std::vector<CdxNode> pieces;
        bool neighbourChanged = false;
        bool fits = size <= node.capacity();
        if (!fits) {
            neighbourChanged = shiftToNeighbour(parent, node);
            fits = neighbourChanged && node.fits(m_fill);
        }
        if (fits)
            pieces.push_back(std::move(node));
        else
            pieces = split(node, changed);
        // The parent takes the pieces' last entries before the pieces go
        // (moved) to their pages.
        const CdxNode& firstPiece = pieces.front();
        const int last = firstPiece.count() - 1;
        const bool sameEntry =
            !neighbourChanged && pieces.size() == 1 && parent.node.child(parent.index) == firstPiece.offset &&
            parent.node.recno(parent.index) == firstPiece.recno(last) &&
            std::memcmp(parent.node.key(parent.index), firstPiece.key(last), size_t(m_keyLength)) == 0;
        if (!sameEntry) {
            parent.node.set(parent.index, firstPiece.key(last), firstPiece.recno(last), firstPiece.offset);
            for (size_t j = 1; j < pieces.size(); ++j) {
                const CdxNode& piece = pieces[j];
                const int pl = piece.count() - 1;
                parent.node.insert(parent.index + int(j), piece.key(pl), piece.recno(pl), piece.offset);
            }
        }
        for (CdxNode& piece : pieces)
            writeNode(std::move(piece));
        if (sameEntry)
            return;
        changed = parent.index;
        std::swap(node, parent.node);
        path.pop_back();
    }
}

bool CdxTag::shiftToNeighbour(PathStep& parent, CdxNode& node)
{
    // Only where a node holds a handful of entries (long keys): a split
    // there leaves nodes of one entry, and with two entries to a node at
    // most, such nodes add a level where a neighbour still had room. Moving
    // entries to a neighbour with room first keeps the nodes full and the
    // tree as shallow as one built from sorted keys.
    constexpr int kFewEntries = 4;
    if (node.count() > kFewEntries + 1)
        return false;
    for (const int other : {parent.index - 1, parent.index + 1}) {
        if (other < 0 || other >= parent.node.count())
            continue;
        CdxNode neighbour(m_keyLength);
        loadNodeForChange(parent.node.child(other), neighbour, false);
        if (neighbour.isLeaf() != node.isLeaf())
            m_file.corrupt(neighbour.offset, QStringLiteral("nodes of one level differ in kind"));
        CdxNode moved = node;
        while (!moved.fits(m_fill) && moved.count() > 1) {
            if (other < parent.index) {
                neighbour.append(moved.key(0), moved.recno(0), moved.child(0));
                moved.erase(0);
            } else {
                const int last = moved.count() - 1;
                neighbour.insert(0, moved.key(last), moved.recno(last), moved.child(last));
                moved.erase(last);
            }
        }
        if (!moved.fits(m_fill) || !neighbour.fits(m_fill))
            continue;
        writeNode(neighbour);
        const int last = neighbour.count() - 1;
        parent.node.set(other, neighbour.key(last), neighbour.recno(last), neighbour.offset);
        node = std::move(moved);
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- bulk build

void CdxTag::collectPages(uint32_t offset, std::vector<uint32_t>& pages) const
{
    // Breadth first with a list, never recursion: a damaged file may chain
    // any number of pages. A page met twice means a loop (or two parents).
    std::vector<bool> seen(m_file.size() / kPageSize + 1, false);
    CdxNode node(m_keyLength);
    std::vector<uint32_t> pending{offset};
    while (!pending.empty()) {
        const uint32_t page = pending.back();
        pending.pop_back();
        loadNode(page, node);
        if (seen[page / kPageSize])
            m_file.corrupt(page, QStringLiteral("page reached twice in one tree (loop between pages)"));
        seen[page / kPageSize] = true;
        pages.push_back(page);
        if (!node.isLeaf())
            for (int i = 0; i < node.count(); ++i)
                pending.push_back(node.child(i));
    }
}

void CdxTag::forgetTree()
{
    forgetKept(false);
    m_root = kNoPage;
    ++m_structure;
    touch();
}

void CdxTag::build(const uint8_t* keys, const uint32_t* recnos, size_t count)
{
    // Everything is in memory already: the sorter is given room for it all.
    CdxKeySorter sorted(m_keyLength, m_fill, m_descending, m_unique, std::numeric_limits<size_t>::max());
    sorted.reserve(count);
    for (size_t i = 0; i < count; ++i)
        sorted.add(keys + i * size_t(m_keyLength), recnos[i]);
    build(sorted);
}

void CdxTag::build(CdxKeySorter& sorted)
{
    m_file.checkWritable();
    ++m_structure;
    touch();
    // The old tree is read to free its pages: its leaves are written out
    // first; none is kept past this point.
    forgetKept(true);
    std::vector<uint32_t> old;
    try {
        if (m_root != kNoPage)
            collectPages(m_root, old);
    } catch (const ArbouError&) {
        // A damaged tree is being replaced; its pages stay unused.
        old.clear();
    }
    std::sort(old.begin(), old.end());
    old.erase(std::unique(old.begin(), old.end()), old.end());
    for (uint32_t page : old)
        m_file.releasePage(page);
    sorted.finish();

    const size_t kl = size_t(m_keyLength);
    // One level of the tree at a time, left to right. Each node is written
    // once the next one is started, so its right neighbour is known.
    struct Upper {
        std::vector<uint8_t> keys;
        std::vector<uint32_t> recnos;
        std::vector<uint32_t> children;
    };
    Upper level;
    bool leafLevel = true;
    size_t levelCount = 0;
    for (;;) {
        Upper up;
        CdxNode cur(m_keyLength);
        cur.attributes = leafLevel ? kAttrLeaf : 0;
        cur.offset = m_file.allocatePage();
        // Room for the entries a node of this level usually holds (a leaf
        // entry takes two bytes at least; long keys seldom pack that well).
        const int roomFor = leafLevel ? std::min(kLeafSpace / 2, std::max(16, 16384 / m_keyLength))
                                      : kInteriorSpace / (m_keyLength + kInteriorPointerBytes);
        cur.reserve(roomFor);
        int sumStored = 0;
        int previousTrail = 0;
        uint32_t maxRecno = 0;
        const int perInterior = kInteriorSpace / (m_keyLength + kInteriorPointerBytes);
        auto finish = [&](CdxNode& node) {
            const int last = node.count() - 1;
            if (last >= 0) {
                up.keys.insert(up.keys.end(), node.key(last), node.key(last) + kl);
                up.recnos.push_back(node.recno(last));
                up.children.push_back(node.offset);
            }
        };
        for (size_t i = 0;; ++i) {
            const uint8_t* k;
            uint32_t r, child = 0;
            if (leafLevel) {
                if (!sorted.next(k, r))
                    break;
            } else {
                if (i >= levelCount)
                    break;
                k = level.keys.data() + i * kl;
                r = level.recnos[i];
                child = level.children[i];
            }
            bool fitsHere;
            int stored = 0;
            int trail = 0;
            if (leafLevel) {
                trail = CdxNode::trailCount(k, m_keyLength, m_fill);
                const int dup = cur.empty() ? 0
                                            : CdxNode::duplicateCount(cur.key(cur.count() - 1), previousTrail,
                                                                      k, trail, m_keyLength);
                stored = m_keyLength - trail - dup;
                const int bytes = CdxNode::leafEntryBytes(m_keyLength, std::max(maxRecno, r));
                fitsHere = (cur.count() + 1) * bytes + sumStored + stored <= kLeafSpace;
            } else {
                fitsHere = cur.count() < perInterior;
            }
            if (!fitsHere && !cur.empty()) {
                CdxNode next(m_keyLength);
                next.attributes = cur.attributes;
                next.offset = m_file.allocatePage();
                next.reserve(roomFor);
                next.left = cur.offset;
                cur.right = next.offset;
                writeNode(cur);
                finish(cur);
                cur = std::move(next);
                sumStored = 0;
                maxRecno = 0;
                if (leafLevel)
                    stored = m_keyLength - trail;
            }
            cur.append(k, r, child);
            previousTrail = trail;
            sumStored += stored;
            maxRecno = std::max(maxRecno, r);
        }
        if (up.children.empty()) {
            cur.attributes |= kAttrRoot;
            writeNode(cur);
            m_root = cur.offset;
            writeHeaderRoot();
            // The whole tree is new (m_structure moved on above).
            m_interiorWrites.clear();
            return;
        }
        writeNode(cur);
        finish(cur);
        level = std::move(up);
        levelCount = level.recnos.size();
        leafLevel = false;
    }
}

// ---------------------------------------------------------------- checking

size_t CdxTag::checkNode(uint32_t offset, int depth, int& leafDepth, const CdxNode* parent,
                         uint32_t parentIndex, std::vector<uint32_t>& leaves) const
{
    if (depth > maxDepth() || leaves.size() > m_file.size() / kPageSize)
        m_file.corrupt(offset, QStringLiteral("tree deeper than possible (loop between pages)"));
    CdxNode node(m_keyLength);
    loadNode(offset, node);
    if (node.isRoot() != (parent == nullptr))
        m_file.corrupt(offset, QStringLiteral("root flag is wrong"));
    for (int i = 1; i < node.count(); ++i)
        if (compare(node.key(i), node.recno(i), exact(node.key(i - 1), node.recno(i - 1))) <= 0)
            m_file.corrupt(offset, QStringLiteral("entries out of order at %1").arg(i));
    if (parent) {
        const int last = node.count() - 1;
        if (last < 0)
            m_file.corrupt(offset, QStringLiteral("empty node below the root"));
        if (node.recno(last) != parent->recno(int(parentIndex)) ||
            std::memcmp(node.key(last), parent->key(int(parentIndex)), size_t(m_keyLength)) != 0)
            m_file.corrupt(
                parent->offset,
                QStringLiteral("interior entry %1 does not match its child's last entry").arg(parentIndex));
    }
    if (node.isLeaf()) {
        if (leafDepth < 0)
            leafDepth = depth;
        else if (leafDepth != depth)
            m_file.corrupt(offset, QStringLiteral("leaves at different depths"));
        leaves.push_back(offset);
        return size_t(node.count());
    }
    size_t total = 0;
    for (int i = 0; i < node.count(); ++i)
        total += checkNode(node.child(i), depth + 1, leafDepth, &node, uint32_t(i), leaves);
    return total;
}

size_t CdxTag::check() const
{
    settleLeaves();
    std::vector<uint32_t> leaves;
    int leafDepth = -1;
    const size_t total = checkNode(m_root, 0, leafDepth, nullptr, 0, leaves);
    // The sibling chain must visit the same leaves, and walking it must see
    // every entry in order.
    uint32_t expectLeft = kNoPage;
    for (size_t i = 0; i < leaves.size(); ++i) {
        CdxNode node(m_keyLength);
        loadNode(leaves[i], node);
        const uint32_t expectRight = i + 1 < leaves.size() ? leaves[i + 1] : kNoPage;
        if (isPage(node.left) != isPage(expectLeft) || (isPage(expectLeft) && node.left != expectLeft) ||
            isPage(node.right) != isPage(expectRight) || (isPage(expectRight) && node.right != expectRight))
            m_file.corrupt(leaves[i], QStringLiteral("leaf sibling pointers disagree with the tree"));
        expectLeft = leaves[i];
    }
    size_t walked = 0;
    Position pos;
    for (bool ok = first(pos); ok; ok = next(pos))
        ++walked;
    if (walked != total)
        m_file.corrupt(m_root,
                       QStringLiteral("leaf walk sees %1 entries, the tree %2").arg(walked).arg(total));
    return total;
}

int CdxTag::depth() const
{
    settleLeaves();
    Position pos;
    CdxNode node(m_keyLength);
    loadNode(m_root, node);
    int levels = 1;
    for (; !node.isLeaf(); ++levels) {
        if (levels > maxDepth())
            m_file.corrupt(node.offset, QStringLiteral("tree deeper than possible (loop between pages)"));
        loadNode(node.child(0), node);
    }
    return levels;
}

std::vector<uint32_t> CdxTag::leafPages() const
{
    settleLeaves();
    std::vector<uint32_t> leaves;
    int leafDepth = -1;
    checkNode(m_root, 0, leafDepth, nullptr, 0, leaves);
    return leaves;
}
