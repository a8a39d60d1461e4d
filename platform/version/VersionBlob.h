#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// Builds, at compile time, the version resource of one of our executables in
// the layout VersionResource reads (see VersionResource.h): the fixed file
// information, one string table for US English and Unicode (040904B0) and
// its translation. The build places the bytes in the executable's section
// ElfImage::VersionSectionName (arbou_embed_version in CMakeLists.txt).
namespace VersionBlob
{

struct Info {
    std::uint16_t major = 0, minor = 0, patch = 0, build = 0;
    std::uint32_t fileType = 1; // 1: application
    std::u16string_view companyName, fileDescription, fileVersion, internalName, legalCopyright,
        originalFilename, productName, productVersion;
};

inline constexpr std::uint16_t kLanguage = 0x0409;
inline constexpr std::uint16_t kCodePage = 1200;

// A growing buffer with room for any resource this file builds.
struct Writer {
    std::array<std::uint8_t, 4096> bytes{};
    std::size_t size = 0;

    constexpr void u16(std::uint16_t v)
    {
        bytes[size++] = std::uint8_t(v & 0xFF);
        bytes[size++] = std::uint8_t(v >> 8);
    }
    constexpr void u32(std::uint32_t v)
    {
        u16(std::uint16_t(v & 0xFFFF));
        u16(std::uint16_t(v >> 16));
    }
    constexpr void text(std::u16string_view s)
    {
        for (char16_t c : s)
            u16(std::uint16_t(c));
        u16(0);
    }
    constexpr void align()
    {
        while (size % 4 != 0)
            bytes[size++] = 0;
    }
    // Writes a block header and key; returns where the block starts so that
    // end() can fill in its length.
    constexpr std::size_t begin(std::u16string_view key, std::uint16_t valueLength, std::uint16_t type)
    {
        align();
        const std::size_t start = size;
        u16(0);
        u16(valueLength);
        u16(type);
        text(key);
        align();
        return start;
    }
    constexpr void end(std::size_t start)
    {
        const std::size_t length = size - start;
        bytes[start] = std::uint8_t(length & 0xFF);
        bytes[start + 1] = std::uint8_t(length >> 8);
    }
    constexpr void stringValue(std::u16string_view key, std::u16string_view value)
    {
        const std::size_t start = begin(key, std::uint16_t(value.size() + 1), 1);
        text(value);
        end(start);
    }
};

constexpr Writer write(const Info& info)
{
    Writer w;
    const std::size_t root = w.begin(u"VS_VERSION_INFO", 52, 0);
    w.u32(0xFEEF04BDu);                                  // signature
    w.u32(0x00010000u);                                  // structure version 1.0
    w.u32(std::uint32_t(info.major) << 16 | info.minor); // file version, high half
    w.u32(std::uint32_t(info.patch) << 16 | info.build); // file version, low half
    w.u32(std::uint32_t(info.major) << 16 | info.minor); // product version
    w.u32(std::uint32_t(info.patch) << 16 | info.build);
    w.u32(0x3F);          // flags mask
    w.u32(0);             // flags
    w.u32(0x40004);       // NT-Win32, the only target the version layout names for 32 bits
    w.u32(info.fileType); // file type
    w.u32(0);             // subtype
    w.u32(0);             // date, high
    w.u32(0);             // date, low

    const std::size_t strings = w.begin(u"StringFileInfo", 0, 1);
    const std::size_t table = w.begin(u"040904B0", 0, 1);
    w.stringValue(u"CompanyName", info.companyName);
    w.stringValue(u"FileDescription", info.fileDescription);
    w.stringValue(u"FileVersion", info.fileVersion);
    w.stringValue(u"InternalName", info.internalName);
    w.stringValue(u"LegalCopyright", info.legalCopyright);
    w.stringValue(u"OriginalFilename", info.originalFilename);
    w.stringValue(u"ProductName", info.productName);
    w.stringValue(u"ProductVersion", info.productVersion);
    w.end(table);
    w.end(strings);

    const std::size_t vars = w.begin(u"VarFileInfo", 0, 1);
    const std::size_t translation = w.begin(u"Translation", 4, 0);
    w.u32(std::uint32_t(kCodePage) << 16 | kLanguage);
    w.end(translation);
    w.end(vars);
    w.end(root);
    return w;
}

// The resource cut to its exact length.
template <std::size_t N> constexpr std::array<std::uint8_t, N> trimmed(const Writer& w)
{
    std::array<std::uint8_t, N> out{};
    for (std::size_t i = 0; i < N; ++i)
        out[i] = w.bytes[i];
    return out;
}

} // namespace VersionBlob
