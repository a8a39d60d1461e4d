/*
 * Finds a section by name in an ELF image and returns a view of its bytes, which copies nothing
 * and so is good only as long as the caller's buffer. The header gives the place of the section
 * table, one entry of that table gives the name table, and each section's name is then looked up
 * there. The first section with the wanted name decides the result.
 */
#include "platform/version/ElfImage.h"

#include "platform/version/ByteView.h"

namespace ElfImage
{
namespace
{

constexpr quint8 kClass32 = 1;
constexpr quint8 kClass64 = 2;
constexpr quint8 kDataBigEndian = 2;
constexpr quint32 kSectionNoBits = 8;

struct SectionHeader {
    quint32 name;
    quint32 type;
    quint64 offset;
    quint64 size;
};

} // namespace

std::optional<QByteArrayView> FindSection(QByteArrayView bytes, const QByteArray& name)
{
    // The literal is split because E is a hex digit and would otherwise be taken into the \x7F
    // escape. The size check puts every header field read below inside the buffer.
    if (bytes.size() < 0x40 || bytes.first(4) != QByteArrayView("\x7F"
                                                                "ELF",
                                                                4))
        return std::nullopt;
    const quint8 elfClass = quint8(bytes[4]);
    if (elfClass != kClass32 && elfClass != kClass64)
        return std::nullopt;
    const bool is64 = elfClass == kClass64;
    const ByteView view(bytes, quint8(bytes[5]) == kDataBigEndian);

    // The 32-bit offset is widened so that both classes share the code below; 0 means there is no
    // section table.
    const auto tableOffset = is64 ? view.u64(0x28) : std::optional<quint64>(view.u32(0x20).value_or(0));
    const auto entrySize = view.u16(is64 ? 0x3A : 0x2E);
    const auto count = view.u16(is64 ? 0x3C : 0x30);
    const auto namesIndex = view.u16(is64 ? 0x3E : 0x32);
    // The smallest entry that still holds the size field: 32 + 8 bytes for 64-bit, 20 + 4 for
    // 32-bit.
    const quint16 minimumEntry = is64 ? 40 : 24;
    if (!tableOffset || *tableOffset == 0 || !entrySize || *entrySize < minimumEntry || !count ||
        !namesIndex || *namesIndex >= *count || !view.contains(*tableOffset, quint64(*count) * *entrySize))
        return std::nullopt;

    auto header = [&](quint16 index) -> std::optional<SectionHeader> {
        const quint64 at = *tableOffset + quint64(index) * *entrySize;
        const auto nameField = view.u32(at), type = view.u32(at + 4);
        const auto offset = is64 ? view.u64(at + 24) : std::optional<quint64>(view.u32(at + 16));
        const auto size = is64 ? view.u64(at + 32) : std::optional<quint64>(view.u32(at + 20));
        if (!nameField || !type || !offset || !size)
            return std::nullopt;
        return SectionHeader{*nameField, *type, *offset, *size};
    };

    const auto names = header(*namesIndex);
    if (!names || !view.contains(names->offset, names->size))
        return std::nullopt;
    const QByteArrayView nameTable = bytes.sliced(qsizetype(names->offset), qsizetype(names->size));
    for (quint16 i = 0; i < *count; ++i) {
        const auto section = header(i);
        // A section with a bad name offset is passed over, so it does not hide a good one further
        // on.
        if (!section || section->name >= quint64(nameTable.size()))
            continue;
        const QByteArrayView rest = nameTable.sliced(section->name);
        const qsizetype end = rest.indexOf('\0');
        if (end < 0 || rest.first(end) != QByteArrayView(name))
            continue;
        // Such a section takes up no bytes in the file, so its offset and size must not be used to
        // slice it.
        if (section->type == kSectionNoBits)
            return std::nullopt;
        return view.slice(section->offset, section->size);
    }
    return std::nullopt;
}

} // namespace ElfImage
