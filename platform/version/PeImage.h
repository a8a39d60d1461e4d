#pragma once

#include <QByteArrayView>

#include <optional>

// The version resource of a Windows PE image (an .exe or .dll), found through
// the published PE/COFF layout:
//
//   0x00  "MZ"; 0x3C: u32 file offset of the PE signature
//   sig   "PE\0\0", then the COFF header (20 bytes):
//         +2 u16 NumberOfSections, +16 u16 SizeOfOptionalHeader
//   opt   optional header: u16 magic 0x10B (PE32) or 0x20B (PE32+);
//         NumberOfRvaAndSizes at +92 / +108, data directories (8 bytes each:
//         u32 RVA, u32 size) from +96 / +112; directory 2 is the resources
//   sect  section table after the optional header, 40 bytes per section:
//         +8 VirtualSize, +12 VirtualAddress, +16 SizeOfRawData,
//         +20 PointerToRawData
//
// The resource tree has three levels of directories (type, name, language):
// a 16-byte header (+12 u16 named entries, +14 u16 ID entries) followed by
// 8-byte entries (u32 name or ID, u32 offset from the tree's start; the high
// bit of the offset marks a subdirectory). The version resource is type 16;
// the first entry of its name and language levels is taken, as the system's
// version library does. The leaf is a data entry: u32 RVA, u32 size.
namespace PeImage
{

// The bytes of the version resource, or nothing when the image is not a PE
// file, has no version resource, or is damaged anywhere on the way to it.
std::optional<QByteArrayView> FindVersionResource(QByteArrayView image);

} // namespace PeImage
