// fuzz-deps: platform_image
// Any bytes, read as each of the four image headers and as a Photoshop file,
// must give an answer, a format error or a raised ArbouError, never a read
// outside what was read from the file, and never a loop that outlives the
// file's bytes.
#include "core/ArbouError.h"
#include "platform/image/CAdobeFileInfo.h"
#include "platform/image/CImageInfo.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The readers take a path: one file, rewritten for every input.
    static QTemporaryDir dir;
    static const QString path = dir.filePath(QStringLiteral("input"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    for (qint32 type = 1; type <= 4; ++type) {
        CImageInfo info;
        info.ReadImageInfo(path, type);
        (void)info.FormatError.size();
    }
    try {
        CAdobeFileInfo adobe;
        adobe.ReadPhotoshopFile(path);
    } catch (const ArbouError&) {
    }
    return 0;
}
