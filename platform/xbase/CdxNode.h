#pragma once

#include "platform/xbase/CdxLayout.h"

#include <QString>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

// One tree node of a tag, decoded from its 512-byte page into full keys,
// record numbers and (interior nodes) child offsets, and encoded back. See
// CdxLayout.h for the page layout.
//
// Entries are kept in tag order; interior entries carry the highest key and
// record number of their child's subtree.
class CdxNode
{
  public:
    explicit CdxNode(int keyLength = 0) : m_keyLength(keyLength) {}

    uint32_t offset = 0;
    uint16_t attributes = 0;
    uint32_t left = CdxLayout::kNoPage;
    uint32_t right = CdxLayout::kNoPage;

    int keyLength() const { return m_keyLength; }
    bool isLeaf() const { return attributes & CdxLayout::kAttrLeaf; }
    bool isRoot() const { return attributes & CdxLayout::kAttrRoot; }
    int count() const { return int(m_recnos.size()); }
    bool empty() const { return m_recnos.empty(); }

    const uint8_t* key(int i) const { return m_keys.data() + size_t(i) * size_t(m_keyLength); }
    uint32_t recno(int i) const { return m_recnos[size_t(i)]; }
    // A leaf's entries have no children (0): its node holds none.
    uint32_t child(int i) const { return m_children.empty() ? 0 : m_children[size_t(i)]; }

    void clear();
    // Makes the node what CdxNode(keyLength) makes, keeping the room its
    // entries had (a node used again needs no allocation).
    void reset(int keyLength);
    // Room for `entries` entries without reallocating.
    void reserve(int entries);
    void insert(int i, const uint8_t* key, uint32_t recno, uint32_t child = 0);
    void append(const uint8_t* key, uint32_t recno, uint32_t child = 0)
    {
        insert(count(), key, recno, child);
    }
    void set(int i, const uint8_t* key, uint32_t recno, uint32_t child);
    void erase(int i);
    // Moves entries [from, count()) to the end of `other`.
    void moveTail(int from, CdxNode& other);

    // Bytes the entries [from, to) take in the node's entry area.
    int encodedSize(uint8_t fill, int from, int to) const;
    int encodedSize(uint8_t fill) const { return encodedSize(fill, 0, count()); }
    int capacity() const { return isLeaf() ? CdxLayout::kLeafSpace : CdxLayout::kInteriorSpace; }
    bool fits(uint8_t fill) const { return encodedSize(fill) <= capacity(); }

    // Writes the node into a page; the node must fit.
    void encode(uint8_t* page, uint8_t fill) const;

    // Reads a page. Returns false with a description of the damage when the
    // page cannot be a node of this key length; every read stays inside the
    // page.
    bool decode(const uint8_t* page, uint32_t pageOffset, int keyLength, uint8_t fill, QString* error);

    static int trailCount(const uint8_t* key, int keyLength, uint8_t fill);
    // Leading bytes a and b have in common, at most `limit`.
    static int sharedPrefix(const uint8_t* a, const uint8_t* b, int limit)
    {
        // Eight bytes at a time: the first differing byte is the lowest set
        // byte of the difference, read as little-endian words.
        int n = 0;
        while (n + 8 <= limit) {
            uint64_t x, y;
            std::memcpy(&x, a + n, 8);
            std::memcpy(&y, b + n, 8);
            if (x != y) {
                if constexpr (std::endian::native == std::endian::little)
                    return n + std::countr_zero(x ^ y) / 8;
                break;
            }
            n += 8;
        }
        while (n < limit && a[n] == b[n])
            ++n;
        return n;
    }
    // As memcmp() (sign only) without the call: keys are short.
    static int compareBytes(const uint8_t* a, const uint8_t* b, int length)
    {
        const int n = sharedPrefix(a, b, length);
        return n == length ? 0 : a[n] < b[n] ? -1 : 1;
    }
    // Leading bytes of a leaf key an entry takes from the entry before it
    // (given both keys' trailing fill counts): never any of that entry's
    // trailing fill, which is not on the page.
    static int duplicateCount(const uint8_t* previous, int previousTrail, const uint8_t* key, int trail,
                              int keyLength);
    // Bytes of one leaf entry (record number, duplicate and trailing counts)
    // for this key length and highest record number.
    static int leafEntryBytes(int keyLength, uint32_t maxRecno);
    static int bitsFor(uint32_t value);

  private:
    // A leaf entry's trailing fill count and the leading bytes it shares with
    // the entry before it, as encode() stores them. A decoded leaf has them
    // from its page and keeps them up to date through each change, so that
    // sizing and encoding a changed leaf read only the entries next to the
    // change; a node filled otherwise works them out once when first needed.
    void ensureLayout(uint8_t fill) const;
    // Makes m_children hold one child per entry (of `entries`, count() when
    // negative) when it held none: while every child is 0 it stays empty.
    void holdChildren(int entries = -1);
    void layoutDup(int i);

    int m_keyLength;
    std::vector<uint8_t> m_keys;
    std::vector<uint32_t> m_recnos;
    std::vector<uint32_t> m_children;
    mutable std::vector<uint8_t> m_trail;
    mutable std::vector<uint8_t> m_dup;
    mutable bool m_layoutValid = false;
    mutable uint8_t m_layoutFill = 0;
    // While the layout is valid: the sum of all trailing and shared counts,
    // so that the size of the whole node needs no pass over its entries;
    // and the highest record number while m_maxKnown.
    mutable int m_dropped = 0;
    mutable uint32_t m_maxRecno = 0;
    mutable bool m_maxKnown = false;
    void sumLayout() const;
};
