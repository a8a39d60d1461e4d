/*
 * Walks a PE image from its DOS header to the version resource and returns a view into the
 * caller's buffer, without copying. The headers give the section table and the address of the
 * resource directory; Image turns that address into a file offset, and directoryEntry then steps
 * through the tree one level at a time. The leaf holds an image address again, not a tree offset,
 * so it goes through Image a second time. A failed check at any step ends the search with nothing.
 */
#include "platform/version/PeImage.h"

#include "platform/version/ByteView.h"

namespace PeImage
{
namespace
{

constexpr quint64 kPeOffsetField = 0x3C;
constexpr quint64 kCoffHeaderSize = 20;
constexpr quint16 kMagicPe32 = 0x10B;
constexpr quint16 kMagicPe32Plus = 0x20B;
constexpr quint32 kResourceDirectory = 2;
constexpr quint64 kSectionHeaderSize = 40;
constexpr quint64 kResourceDirectoryHeaderSize = 16;
constexpr quint64 kResourceEntrySize = 8;
// Used on both fields of an entry: in the offset it marks a subdirectory, in the name field it
// marks a string name instead of a numeric ID.
constexpr quint32 kSubdirectoryBit = 0x80000000u;
constexpr quint32 kVersionResourceType = 16;

struct Section {
    quint32 virtualAddress;
    quint32 virtualSize;
    quint32 rawSize;
    quint32 rawOffset;
};

struct Image {
    ByteView view;
    quint64 sectionTable = 0;
    quint16 sectionCount = 0;

    // Does not check index against sectionCount; the loop in fileOffset keeps it in range.
    std::optional<Section> section(quint16 index) const
    {
        const quint64 at = sectionTable + index * kSectionHeaderSize;
        const auto vsize = view.u32(at + 8), vaddr = view.u32(at + 12), rsize = view.u32(at + 16),
                   roffset = view.u32(at + 20);
        if (!vsize || !vaddr || !rsize || !roffset)
            return std::nullopt;
        return Section{*vaddr, *vsize, *rsize, *roffset};
    }

    // The file offset of length bytes at a relative virtual address, when
    // they lie within the raw data of one section and within the file.
    std::optional<quint64> fileOffset(quint32 rva, quint32 length) const
    {
        for (quint16 i = 0; i < sectionCount; ++i) {
            const auto s = section(i);
            if (!s)
                return std::nullopt;
            // The larger size decides which section owns the address, while only rawSize bytes are
            // present in the file. With virtual size 0x1800 and raw size 0x1000, an address 0x1200
            // into the section belongs to it but has no file bytes, so the lookup fails instead of
            // trying later sections.
            const quint64 extent = qMax(s->virtualSize, s->rawSize);
            if (rva < s->virtualAddress || quint64(rva) - s->virtualAddress >= extent)
                continue;
            const quint64 delta = quint64(rva) - s->virtualAddress;
            if (delta + length > s->rawSize)
                return std::nullopt;
            // For a section at address 0x3000 with raw data at 0x1200, address 0x3010 gives delta
            // 0x10 and file offset 0x1210.
            const quint64 offset = quint64(s->rawOffset) + delta;
            if (!view.contains(offset, length))
                return std::nullopt;
            return offset;
        }
        return std::nullopt;
    }
};

// The offset field of the entry of a resource directory (at dir from the
// tree's start) whose ID is `id`, or of its first entry when id is empty.
std::optional<quint32> directoryEntry(const ByteView& view, quint64 dir, std::optional<quint32> id)
{
    const auto named = view.u16(dir + 12), ids = view.u16(dir + 14);
    if (!named || !ids)
        return std::nullopt;
    // Named and ID entries form one run, so a single loop covers both. A count larger than the
    // tree has room for ends at the first entry that cannot be read.
    const quint32 count = quint32(*named) + *ids;
    for (quint32 i = 0; i < count; ++i) {
        const quint64 entry = dir + kResourceDirectoryHeaderSize + i * kResourceEntrySize;
        const auto name = view.u32(entry), offset = view.u32(entry + 4);
        if (!name || !offset)
            return std::nullopt;
        // Without an ID the first entry wins, whether it is named or numbered.
        if (!id || (!(*name & kSubdirectoryBit) && *name == *id))
            return offset;
    }
    return std::nullopt;
}

} // namespace

std::optional<QByteArrayView> FindVersionResource(QByteArrayView bytes)
{
    const ByteView view(bytes);
    if (bytes.size() < 2 || bytes[0] != 'M' || bytes[1] != 'Z')
        return std::nullopt;
    const auto peOffset = view.u32(kPeOffsetField);
    // sliced() requires its range to lie inside the buffer, so contains() has to come first.
    if (!peOffset || !view.contains(*peOffset, 4) ||
        bytes.sliced(*peOffset, 4) != QByteArrayView("PE\0\0", 4))
        return std::nullopt;
    const quint64 coff = quint64(*peOffset) + 4;
    const auto sectionCount = view.u16(coff + 2), optionalSize = view.u16(coff + 16);
    if (!sectionCount || !optionalSize)
        return std::nullopt;
    const quint64 optional = coff + kCoffHeaderSize;
    const auto magic = view.u16(optional);
    if (!magic || (*magic != kMagicPe32 && *magic != kMagicPe32Plus))
        return std::nullopt;
    const quint64 countField = optional + (*magic == kMagicPe32 ? 92 : 108);
    const quint64 directories = optional + (*magic == kMagicPe32 ? 96 : 112);
    const auto directoryCount = view.u32(countField);
    // The optional header must reach past the third directory slot: at least 96 + 24 = 120 bytes
    // for PE32 and 112 + 24 = 136 for PE32+. The directory count is checked as well, since a
    // header may declare fewer slots.
    if (!directoryCount || *directoryCount <= kResourceDirectory ||
        directories + (kResourceDirectory + 1) * 8 > optional + *optionalSize)
        return std::nullopt;
    const auto resourceRva = view.u32(directories + kResourceDirectory * 8);
    const auto resourceSize = view.u32(directories + kResourceDirectory * 8 + 4);
    if (!resourceRva || !resourceSize || *resourceRva == 0 || *resourceSize == 0)
        return std::nullopt;

    // The section table starts where the declared optional header size ends, not after a fixed
    // length.
    Image image{view, optional + *optionalSize, *sectionCount};
    // The whole directory has to lie in one section's raw data, which also makes the slice below
    // valid.
    const auto root = image.fileOffset(*resourceRva, *resourceSize);
    if (!root)
        return std::nullopt;
    // The tree is read only inside the resource directory's own bytes.
    const ByteView tree(bytes.sliced(*root, *resourceSize));

    // Type, then name, then language: exactly three levels, so a damaged
    // offset can make the walk fail but never loop.
    const auto typeEntry = directoryEntry(tree, 0, kVersionResourceType);
    // The first two levels must lead to subdirectories and the third to a data entry; the bit is
    // masked off before the rest serves as an offset.
    if (!typeEntry || !(*typeEntry & kSubdirectoryBit))
        return std::nullopt;
    const auto nameEntry = directoryEntry(tree, *typeEntry & ~kSubdirectoryBit, std::nullopt);
    if (!nameEntry || !(*nameEntry & kSubdirectoryBit))
        return std::nullopt;
    const auto languageEntry = directoryEntry(tree, *nameEntry & ~kSubdirectoryBit, std::nullopt);
    if (!languageEntry || (*languageEntry & kSubdirectoryBit))
        return std::nullopt;
    const auto dataRva = tree.u32(*languageEntry), dataSize = tree.u32(quint64(*languageEntry) + 4);
    if (!dataRva || !dataSize || *dataSize == 0)
        return std::nullopt;
    // Looked up in the whole image, so the data may lie outside the resource directory's own
    // range.
    const auto data = image.fileOffset(*dataRva, *dataSize);
    if (!data)
        return std::nullopt;
    return bytes.sliced(qsizetype(*data), qsizetype(*dataSize));
}

} // namespace PeImage
