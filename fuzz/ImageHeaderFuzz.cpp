// fuzz-deps: platform_image
// Any bytes, read as an image header under each extension that breaks ties
// and as a PNG's text chunks, must give an answer or nothing, never a read
// outside what was read from the file.
#include "platform/image/ImageHeader.h"
#include "platform/image/PngText.h"

#include <QBuffer>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    for (const char* suffix : {"", "tga", "ico", "wbmp", "pcx"}) {
        ImageHeader header;
        if (header.Read(buffer, QString::fromLatin1(suffix)))
            (void)header.Width;
    }
    PngText texts;
    texts.Read(buffer);
    return 0;
}
