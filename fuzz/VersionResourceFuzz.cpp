// fuzz-deps: platform_version
// Any bytes, read as a PE image, an ELF image and a version resource, must
// give an answer or nothing, never a read outside the buffer.
#include "platform/version/ElfImage.h"
#include "platform/version/PeImage.h"
#include "platform/version/VersionResource.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (auto pe = PeImage::FindVersionResource(bytes))
        (void)pe->size();
    if (auto section = ElfImage::FindSection(bytes, ElfImage::VersionSectionName))
        (void)section->size();
    const QByteArray resource = bytes.toByteArray();
    for (const char* path : {"\\", "\\VarFileInfo\\Translation", "\\StringFileInfo\\040904E4\\CompanyName"}) {
        if (auto value = VersionResource::VerQueryValue(resource, QString::fromLatin1(path)))
            (void)value->text();
    }
    return 0;
}
