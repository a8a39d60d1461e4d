#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

// A named section of an ELF file (32- or 64-bit, either byte order), found
// through the section header table:
//
//   0x00  "\x7F" "ELF"; 0x04 class (1: 32-bit, 2: 64-bit); 0x05 data (1: LE, 2: BE)
//   64-bit: 0x28 u64 e_shoff, 0x3A u16 e_shentsize, 0x3C u16 e_shnum, 0x3E u16 e_shstrndx
//   32-bit: 0x20 u32 e_shoff, 0x2E u16 e_shentsize, 0x30 u16 e_shnum, 0x32 u16 e_shstrndx
//   section header, 64-bit: +0 u32 name, +4 u32 type, +24 u64 offset, +32 u64 size
//                   32-bit: +0 u32 name, +4 u32 type, +16 u32 offset, +20 u32 size
//
// Our own executables are ELF files; the build places their version resource
// (in the PE layout) in the section VersionSectionName.
namespace ElfImage
{

inline const char* const VersionSectionName = ".arbou_version";

// The bytes of the section, or nothing when the file is not ELF, has no such
// section (or only one without file contents), or is damaged on the way.
std::optional<QByteArrayView> FindSection(QByteArrayView image, const QByteArray& name);

} // namespace ElfImage
