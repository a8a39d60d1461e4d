#pragma once

#include <cstdint>
#include <cstring>

// Byte layout of a FoxPro compound index file (.cdx), as the published
// compact index documentation describes it.
//
// The file is a sequence of 512-byte pages; every pointer in it is a byte
// offset of a page from the start of the file. Multi-byte numbers are
// little-endian except the record number and child pointer of interior node
// entries, which are big-endian.
//
// File
//   0     1024  directory header: a tag header whose tree indexes the tag
//               names (key length 10, blank-padded, upper case); the
//               "record number" of each directory entry is the offset of
//               that tag's header.
//   1024  ...   tag headers (1024 bytes each) and tree nodes (512 bytes each),
//               in any order; freed nodes are chained from the directory
//               header's free-list pointer.
//
// Tag header (1024 bytes)
//   0     u32   offset of the root node
//   4     u32   offset of the first free node, 0xFFFFFFFF (or 0) when none;
//               kept in the directory header only
//   8     u32   change counter
//   12    u16   key length (1..240)
//   14    u8    options: 0x01 unique, 0x08 has FOR clause, 0x20 compact,
//               0x40 compound, 0x80 tag directory
//   15    u8    signature (1)
//   486   8     collating sequence name ("MACHINE", blank or NUL for machine)
//   502   u16   0 ascending, 1 descending
//   504   u16   total length of the expressions in the pool (FoxPro 2; the
//               Visual FoxPro documentation calls it reserved)
//   506   u16   FOR expression length (NUL included)
//   508   u16   reserved (0)
//   510   u16   key expression length (NUL included)
//   512   512   expression pool: key expression, NUL, FOR expression, NUL;
//               the FOR expression starts right after the key expression
//
// Node (512 bytes), common part
//   0     u16   attributes: 0 interior, 1 root, 2 leaf (sums: 3 root leaf)
//   2     u16   number of keys
//   4     u32   left sibling on the same level, 0xFFFFFFFF when none
//   8     u32   right sibling on the same level, 0xFFFFFFFF when none
//
// Interior node
//   12    500   entries of (key length + 8) bytes: the key (the highest key
//               of the child's subtree, in full), the record number of that
//               entry (u32 big-endian) and the child's offset (u32
//               big-endian)
//
// Leaf node (compact)
//   12    u16   free bytes in the entry area
//   14    u32   record number mask
//   18    u8    duplicate count mask
//   19    u8    trailing count mask
//   20    u8    bits of the record number
//   21    u8    bits of the duplicate count
//   22    u8    bits of the trailing count
//   23    u8    bytes per entry
//   24    488   entry area. From its start, one little-endian entry per key
//               with, from the lowest bit up, the record number, the number
//               of leading bytes shared with the previous key of the node
//               and the number of trailing fill bytes dropped (blanks for
//               character keys, NULs for the others). The remaining bytes of
//               each key are stored from the end of the node backwards, the
//               first key last in the node.
//
// Sharing (our rule, not the format's): every open keeps pages of the file
// in memory (under access mode 0 the whole file, read at open; under modes
// 1 and 2 the pages it has used, read as needed), so it is written only by
// an open that has its table alone for writing: access mode 1 and 2 keep
// other writers out, and under mode 0 an index write is refused while
// another open has the table (its share locks show it). An index file
// therefore never changes under an open that holds it, and what an open
// keeps of it in memory stays true while it is open. A write stopped midway
// is repaired at the next open of the table (see the write marker in
// XbDbfLayout.h). Under modes 1 and 2 changed pages wait in memory until
// the open flushes or closes (bounded; CdxFile::persistChange() says why
// that is as safe), and changed leaves wait decoded in their tag until a
// read of the tag or a flush encodes them (CdxTag::m_kept).
//
// Keys compare as unsigned bytes (machine collation). Numeric and date keys
// are 8-byte big-endian doubles with the sign bit flipped for values >= 0
// and every bit inverted for negative values, so they compare as bytes too.
namespace CdxLayout
{

constexpr uint32_t kPageSize = 512;
constexpr uint32_t kTagHeaderSize = 1024;
constexpr uint32_t kNoPage = 0xFFFFFFFFu;
constexpr int kMaxKeyLength = 240;
constexpr int kTagNameLength = 10;

// Tag header
constexpr int kHeaderRoot = 0;
constexpr int kHeaderFreeList = 4;
constexpr int kHeaderCounter = 8;
constexpr int kHeaderKeyLength = 12;
constexpr int kHeaderOptions = 14;
constexpr int kHeaderSignature = 15;
constexpr int kHeaderCollation = 486;
constexpr int kHeaderCollationLength = 8;
constexpr int kHeaderDescending = 502;
constexpr int kHeaderExpressionTotal = 504;
constexpr int kHeaderForLength = 506;
constexpr int kHeaderReserved508 = 508;
constexpr int kHeaderKeyExprLength = 510;
constexpr int kHeaderPool = 512;
constexpr int kHeaderPoolSize = 512;

constexpr uint8_t kOptionUnique = 0x01;
constexpr uint8_t kOptionFor = 0x08;
constexpr uint8_t kOptionCompact = 0x20;
constexpr uint8_t kOptionCompound = 0x40;
constexpr uint8_t kOptionDirectory = 0x80;
constexpr uint8_t kSignature = 1;

// Nodes
constexpr int kNodeAttributes = 0;
constexpr int kNodeKeyCount = 2;
constexpr int kNodeLeft = 4;
constexpr int kNodeRight = 8;

constexpr uint16_t kAttrRoot = 0x01;
constexpr uint16_t kAttrLeaf = 0x02;
constexpr uint16_t kAttrFree = 0xFFFF; // our mark on a page in the free list

constexpr int kInteriorEntries = 12;
constexpr int kInteriorSpace = 500;
constexpr int kInteriorPointerBytes = 8;

constexpr int kLeafFreeSpace = 12;
constexpr int kLeafRecnoMask = 14;
constexpr int kLeafDupMask = 18;
constexpr int kLeafTrailMask = 19;
constexpr int kLeafRecnoBits = 20;
constexpr int kLeafDupBits = 21;
constexpr int kLeafTrailBits = 22;
constexpr int kLeafEntryBytes = 23;
constexpr int kLeafEntries = 24;
constexpr int kLeafSpace = 488;
constexpr int kMaxLeafEntryBytes = 8;

inline uint16_t getU16(const uint8_t* p)
{
    return uint16_t(p[0] | (p[1] << 8));
}
inline uint32_t getU32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline uint32_t getU32BE(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
inline void putU16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
inline void putU32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}
inline void putU32BE(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (24 - 8 * i));
}

} // namespace CdxLayout
