#include "platform/xbase/CdxNode.h"

#include <algorithm>
#include <bit>
#include <cstring>

using namespace CdxLayout;

namespace
{

struct LeafWidths {
    int recnoBits;
    int dupBits;
    int trailBits;
    int bytes;
};

LeafWidths leafWidths(int keyLength, uint32_t maxRecno)
{
    LeafWidths w;
    w.dupBits = w.trailBits = CdxNode::bitsFor(uint32_t(keyLength));
    int needed = std::max(CdxNode::bitsFor(maxRecno), 1) + w.dupBits + w.trailBits;
    w.bytes = std::max((needed + 7) / 8, 2);
    w.recnoBits = std::min(w.bytes * 8 - w.dupBits - w.trailBits, 32);
    return w;
}

} // namespace

int CdxNode::duplicateCount(const uint8_t* previous, int previousTrail, const uint8_t* key, int trail,
                            int keyLength)
{
    // Only bytes the previous entry stores count: its trailing fill bytes are
    // not on the page, and readers rebuild them differently.
    return sharedPrefix(previous, key, keyLength - std::max(trail, previousTrail));
}

int CdxNode::leafEntryBytes(int keyLength, uint32_t maxRecno)
{
    return leafWidths(keyLength, maxRecno).bytes;
}

int CdxNode::bitsFor(uint32_t value)
{
    int bits = 0;
    while (value) {
        ++bits;
        value >>= 1;
    }
    return bits;
}

int CdxNode::trailCount(const uint8_t* key, int keyLength, uint8_t fill)
{
    // Eight bytes at a time: long keys are mostly padding.
    const uint64_t pattern = uint64_t(fill) * 0x0101010101010101ull;
    int n = 0;
    while (n + 8 <= keyLength) {
        uint64_t word;
        std::memcpy(&word, key + keyLength - n - 8, 8);
        if (word != pattern)
            break;
        n += 8;
    }
    while (n < keyLength && key[keyLength - 1 - n] == fill)
        ++n;
    return n;
}

void CdxNode::clear()
{
    m_keys.clear();
    m_recnos.clear();
    m_children.clear();
    m_trail.clear();
    m_dup.clear();
    m_dropped = 0;
    m_maxRecno = 0;
    m_maxKnown = true;
}

void CdxNode::reset(int keyLength)
{
    offset = 0;
    attributes = 0;
    left = kNoPage;
    right = kNoPage;
    m_keyLength = keyLength;
    m_keys.clear();
    m_recnos.clear();
    m_children.clear();
    m_trail.clear();
    m_dup.clear();
    m_layoutValid = false;
    m_layoutFill = 0;
    m_dropped = 0;
    m_maxRecno = 0;
    m_maxKnown = false;
}

void CdxNode::sumLayout() const
{
    int dropped = 0;
    for (size_t i = 0; i < m_trail.size(); ++i)
        dropped += int(m_trail[i]) + int(m_dup[i]);
    m_dropped = dropped;
}

void CdxNode::reserve(int entries)
{
    m_keys.reserve(size_t(entries) * size_t(m_keyLength));
    m_recnos.reserve(size_t(entries));
    if (!isLeaf())
        m_children.reserve(size_t(entries));
}

void CdxNode::ensureLayout(uint8_t fill) const
{
    if (m_layoutValid && m_layoutFill == fill)
        return;
    const int n = count();
    m_trail.resize(size_t(n));
    m_dup.resize(size_t(n));
    for (int i = 0; i < n; ++i) {
        m_trail[size_t(i)] = uint8_t(trailCount(key(i), m_keyLength, fill));
        m_dup[size_t(i)] = i == 0 ? 0
                                  : uint8_t(duplicateCount(key(i - 1), m_trail[size_t(i - 1)], key(i),
                                                           m_trail[size_t(i)], m_keyLength));
    }
    m_layoutValid = true;
    m_layoutFill = fill;
    sumLayout();
}

void CdxNode::layoutDup(int i)
{
    const uint8_t dup = i == 0 ? 0
                               : uint8_t(duplicateCount(key(i - 1), m_trail[size_t(i - 1)], key(i),
                                                        m_trail[size_t(i)], m_keyLength));
    m_dropped += int(dup) - int(m_dup[size_t(i)]);
    m_dup[size_t(i)] = dup;
}

void CdxNode::holdChildren(int entries)
{
    if (m_children.empty())
        m_children.assign(size_t(entries < 0 ? count() : entries), 0);
}

void CdxNode::insert(int i, const uint8_t* key, uint32_t recno, uint32_t child)
{
    if (child != 0 || !m_children.empty()) {
        holdChildren();
        m_children.insert(m_children.begin() + i, child);
    }
    m_keys.insert(m_keys.begin() + ptrdiff_t(i) * m_keyLength, key, key + m_keyLength);
    m_recnos.insert(m_recnos.begin() + i, recno);
    if (m_maxKnown)
        m_maxRecno = std::max(m_maxRecno, recno);
    if (m_layoutValid) {
        const uint8_t trail = uint8_t(trailCount(this->key(i), m_keyLength, m_layoutFill));
        m_trail.insert(m_trail.begin() + i, trail);
        m_dropped += trail;
        m_dup.insert(m_dup.begin() + i, 0);
        layoutDup(i);
        if (i + 1 < count())
            layoutDup(i + 1);
    }
}

void CdxNode::set(int i, const uint8_t* key, uint32_t recno, uint32_t child)
{
    std::memmove(m_keys.data() + size_t(i) * size_t(m_keyLength), key, size_t(m_keyLength));
    if (m_maxKnown) {
        if (recno >= m_maxRecno)
            m_maxRecno = recno;
        else if (m_recnos[size_t(i)] == m_maxRecno)
            m_maxKnown = false;
    }
    m_recnos[size_t(i)] = recno;
    if (child != 0 || !m_children.empty()) {
        holdChildren();
        m_children[size_t(i)] = child;
    }
    if (m_layoutValid) {
        const uint8_t trail = uint8_t(trailCount(this->key(i), m_keyLength, m_layoutFill));
        m_dropped += int(trail) - int(m_trail[size_t(i)]);
        m_trail[size_t(i)] = trail;
        layoutDup(i);
        if (i + 1 < count())
            layoutDup(i + 1);
    }
}

void CdxNode::erase(int i)
{
    m_keys.erase(m_keys.begin() + ptrdiff_t(i) * m_keyLength,
                 m_keys.begin() + ptrdiff_t(i + 1) * m_keyLength);
    if (m_maxKnown && m_recnos[size_t(i)] == m_maxRecno)
        m_maxKnown = false;
    m_recnos.erase(m_recnos.begin() + i);
    if (!m_children.empty())
        m_children.erase(m_children.begin() + i);
    if (m_layoutValid) {
        m_dropped -= int(m_trail[size_t(i)]) + int(m_dup[size_t(i)]);
        m_trail.erase(m_trail.begin() + i);
        m_dup.erase(m_dup.begin() + i);
        if (i < count())
            layoutDup(i);
    }
}

void CdxNode::moveTail(int from, CdxNode& other)
{
    const int had = other.count();
    other.m_keys.insert(other.m_keys.end(), m_keys.begin() + ptrdiff_t(from) * m_keyLength, m_keys.end());
    other.m_recnos.insert(other.m_recnos.end(), m_recnos.begin() + from, m_recnos.end());
    if (!m_children.empty() || !other.m_children.empty()) {
        other.holdChildren(had);
        holdChildren();
        other.m_children.insert(other.m_children.end(), m_children.begin() + from, m_children.end());
    }
    if (m_layoutValid && (had == 0 || (other.m_layoutValid && other.m_layoutFill == m_layoutFill))) {
        other.m_trail.resize(size_t(had));
        other.m_dup.resize(size_t(had));
        other.m_trail.insert(other.m_trail.end(), m_trail.begin() + from, m_trail.end());
        other.m_dup.insert(other.m_dup.end(), m_dup.begin() + from, m_dup.end());
        other.m_layoutValid = true;
        other.m_layoutFill = m_layoutFill;
        if (had < other.count())
            other.layoutDup(had);
    } else {
        other.m_layoutValid = false;
    }
    m_keys.resize(size_t(from) * size_t(m_keyLength));
    m_recnos.resize(size_t(from));
    if (!m_children.empty())
        m_children.resize(size_t(from));
    if (m_layoutValid) {
        m_trail.resize(size_t(from));
        m_dup.resize(size_t(from));
        sumLayout();
    }
    if (other.m_layoutValid)
        other.sumLayout();
    m_maxKnown = false;
    other.m_maxKnown = false;
}

int CdxNode::encodedSize(uint8_t fill, int from, int to) const
{
    if (!isLeaf())
        return (to - from) * (m_keyLength + kInteriorPointerBytes);
    if (to <= from)
        return 0;
    ensureLayout(fill);
    if (from == 0 && to == count()) {
        // The whole node, from the sums kept up to date.
        if (!m_maxKnown) {
            m_maxRecno = *std::max_element(m_recnos.begin(), m_recnos.end());
            m_maxKnown = true;
        }
        const LeafWidths w = leafWidths(m_keyLength, m_maxRecno);
        return to * (w.bytes + m_keyLength) - m_dropped + m_dup[0];
    }
    uint32_t maxRecno = 0;
    const uint32_t* recnos = m_recnos.data();
    for (int i = from; i < to; ++i)
        maxRecno = std::max(maxRecno, recnos[i]);
    const uint8_t* trail = m_trail.data();
    const uint8_t* dup = m_dup.data();
    int dropped = 0;
    for (int i = from; i < to; ++i)
        dropped += int(trail[i]) + int(dup[i]);
    LeafWidths w = leafWidths(m_keyLength, maxRecno);
    // The first entry of the range shares nothing: it stores its whole key.
    return (to - from) * (w.bytes + m_keyLength) - dropped + dup[from];
}

void CdxNode::encode(uint8_t* page, uint8_t fill) const
{
    std::memset(page, 0, kPageSize);
    putU16(page + kNodeAttributes, attributes);
    putU16(page + kNodeKeyCount, uint16_t(count()));
    putU32(page + kNodeLeft, left);
    putU32(page + kNodeRight, right);
    const int n = count();
    if (!isLeaf()) {
        uint8_t* p = page + kInteriorEntries;
        for (int i = 0; i < n; ++i) {
            std::memcpy(p, key(i), size_t(m_keyLength));
            putU32BE(p + m_keyLength, recno(i));
            putU32BE(p + m_keyLength + 4, child(i));
            p += m_keyLength + kInteriorPointerBytes;
        }
        return;
    }
    uint32_t maxRecno = n ? *std::max_element(m_recnos.begin(), m_recnos.end()) : 0;
    LeafWidths w = leafWidths(m_keyLength, maxRecno);
    putU32(page + kLeafRecnoMask, w.recnoBits >= 32 ? 0xFFFFFFFFu : (1u << w.recnoBits) - 1);
    page[kLeafDupMask] = uint8_t((1u << w.dupBits) - 1);
    page[kLeafTrailMask] = uint8_t((1u << w.trailBits) - 1);
    page[kLeafRecnoBits] = uint8_t(w.recnoBits);
    page[kLeafDupBits] = uint8_t(w.dupBits);
    page[kLeafTrailBits] = uint8_t(w.trailBits);
    page[kLeafEntryBytes] = uint8_t(w.bytes);
    ensureLayout(fill);
    int keyPos = int(kPageSize);
    uint8_t* entry = page + kLeafEntries;
    const int entryEnd = kLeafEntries + n * w.bytes;
    for (int i = 0; i < n; ++i) {
        const int trail = m_trail[size_t(i)];
        const int dup = i == 0 ? 0 : m_dup[size_t(i)];
        int stored = m_keyLength - trail - dup;
        keyPos -= stored;
        // Words copied back from the end of the stored bytes: the last may
        // start up to seven bytes early, below this key, where the keys after
        // it go (or the free space, cleared below).
        const uint8_t* from = key(i) + dup;
        const int early = ((stored + 7) & ~7) - stored;
        if (keyPos - early >= entryEnd && size_t(i) * size_t(m_keyLength) + size_t(dup) >= size_t(early)) {
            for (int j = stored; j > 0; j -= 8)
                std::memcpy(page + keyPos + j - 8, from + j - 8, 8);
        } else {
            std::memcpy(page + keyPos, from, size_t(stored));
        }
        uint64_t v = uint64_t(recno(i)) | (uint64_t(dup) << w.recnoBits) |
                     (uint64_t(trail) << (w.recnoBits + w.dupBits));
        for (int b = 0; b < w.bytes; ++b)
            entry[b] = uint8_t(v >> (8 * b));
        entry += w.bytes;
    }
    std::memset(entry, 0, size_t(page + keyPos - entry));
    putU16(page + kLeafFreeSpace, uint16_t(keyPos - (entry - page)));
}

bool CdxNode::decode(const uint8_t* page, uint32_t pageOffset, int keyLength, uint8_t fill, QString* error)
{
    m_keyLength = keyLength;
    clear();
    m_layoutValid = false;
    m_maxKnown = false;
    offset = pageOffset;
    attributes = getU16(page + kNodeAttributes);
    left = getU32(page + kNodeLeft);
    right = getU32(page + kNodeRight);
    const int n = getU16(page + kNodeKeyCount);
    if (attributes > (kAttrRoot | kAttrLeaf)) {
        *error = QStringLiteral("node attributes %1 are not a tree node").arg(attributes);
        return false;
    }
    // Room for a few more entries: a leaf decoded for a change grows by one.
    m_keys.reserve(size_t(n + 4) * size_t(keyLength));
    m_recnos.reserve(size_t(n + 4));
    m_children.clear();
    if (!isLeaf()) {
        m_children.reserve(size_t(n + 4));
        if (n == 0 || n * (keyLength + kInteriorPointerBytes) > kInteriorSpace) {
            *error = QStringLiteral("interior node holds an impossible number of keys (%1)").arg(n);
            return false;
        }
        const uint8_t* p = page + kInteriorEntries;
        m_keys.resize(size_t(n) * size_t(keyLength));
        m_recnos.resize(size_t(n));
        m_children.resize(size_t(n));
        for (int i = 0; i < n; ++i) {
            std::memcpy(m_keys.data() + size_t(i) * size_t(keyLength), p, size_t(keyLength));
            m_recnos[size_t(i)] = getU32BE(p + keyLength);
            m_children[size_t(i)] = getU32BE(p + keyLength + 4);
            p += keyLength + kInteriorPointerBytes;
        }
        return true;
    }
    const int recnoBits = page[kLeafRecnoBits];
    const int dupBits = page[kLeafDupBits];
    const int trailBits = page[kLeafTrailBits];
    const int bytes = page[kLeafEntryBytes];
    if (n == 0) {
        m_layoutValid = true;
        m_layoutFill = fill;
        return true;
    }
    if (bytes < 1 || bytes > kMaxLeafEntryBytes || recnoBits > 32 || dupBits > 8 || trailBits > 8 ||
        recnoBits + dupBits + trailBits > bytes * 8) {
        *error = QStringLiteral("leaf node has impossible entry widths");
        return false;
    }
    if (n * bytes > kLeafSpace) {
        *error = QStringLiteral("leaf node holds an impossible number of keys (%1)").arg(n);
        return false;
    }
    const uint64_t recnoMask = recnoBits >= 32 ? 0xFFFFFFFFull : (1ull << recnoBits) - 1;
    const uint32_t dupMask = (1u << dupBits) - 1;
    const uint32_t trailMask = (1u << trailBits) - 1;
    const int entryEnd = kLeafEntries + n * bytes;
    int keyPos = int(kPageSize);
    const uint8_t* entry = page + kLeafEntries;
    // Each key is rebuilt in place: its shared prefix is already there,
    // copied from the key before it. Keys are put together in a scratch
    // buffer with room past its end, so that bytes move a word at a time:
    // a word that runs past the part it copies lands where the next copy of
    // the same key, or the next key, writes anyway.
    const size_t total = size_t(n) * size_t(keyLength);
    thread_local std::vector<uint8_t> scratch;
    if (scratch.size() < total + 8)
        scratch.resize(total + 8);
    const bool words = keyLength >= 8;
    const uint64_t fillWord = uint64_t(fill) * 0x0101010101010101ull;
    m_recnos.resize(size_t(n));
    m_trail.reserve(size_t(n + 4));
    m_dup.reserve(size_t(n + 4));
    m_trail.resize(size_t(n));
    m_dup.resize(size_t(n));
    int previousTrail = keyLength;
    uint8_t* key = scratch.data();
    for (int i = 0; i < n; ++i, key += keyLength) {
        uint64_t v = 0;
        for (int b = 0; b < bytes; ++b)
            v |= uint64_t(entry[b]) << (8 * b);
        entry += bytes;
        uint32_t rec = uint32_t(v & recnoMask);
        int dup = int((v >> recnoBits) & dupMask);
        int trail = int((v >> (recnoBits + dupBits)) & trailMask);
        if (dup + trail > keyLength || (i == 0 && dup != 0)) {
            clear();
            *error = QStringLiteral("leaf entry %1 has impossible duplicate/trailing counts").arg(i);
            return false;
        }
        int stored = keyLength - dup - trail;
        keyPos -= stored;
        if (keyPos < entryEnd) {
            clear();
            *error = QStringLiteral("leaf keys overlap the entry table");
            return false;
        }
        if (words) {
            for (int j = 0; j < dup; j += 8)
                std::memcpy(key + j, key - keyLength + j, 8);
            if (keyPos + ((stored + 7) & ~7) <= int(kPageSize)) {
                for (int j = 0; j < stored; j += 8)
                    std::memcpy(key + dup + j, page + keyPos + j, 8);
            } else {
                std::memcpy(key + dup, page + keyPos, size_t(stored));
            }
            for (int j = keyLength - trail; j < keyLength; j += 8)
                std::memcpy(key + j, &fillWord, 8);
        } else {
            if (dup > 0)
                std::memcpy(key, key - keyLength, size_t(dup));
            std::memcpy(key + dup, page + keyPos, size_t(stored));
            std::memset(key + keyLength - trail, fill, size_t(trail));
        }
        m_recnos[size_t(i)] = rec;
        // What encode() stores again: never more shared bytes than its rule
        // allows (another writer may have shared fewer; that stays).
        m_trail[size_t(i)] = uint8_t(trail);
        m_dup[size_t(i)] = uint8_t(std::min(dup, keyLength - std::max(trail, previousTrail)));
        previousTrail = trail;
    }
    m_keys.assign(scratch.data(), scratch.data() + total);
    m_layoutValid = true;
    m_layoutFill = fill;
    sumLayout();
    m_maxKnown = false;
    return true;
}
