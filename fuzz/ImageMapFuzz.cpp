// fuzz-deps: tools_sources
// Any text, read as an image map and as an area tag, must give a map whose
// written text reads back to the same text, never a read outside the text.
#include "tools/sources/CImageMap.h"
#include "tools/sources/HtmlTokenizer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));

    HtmlTokenizer tokens;
    tokens.SetText(text);
    for (; !tokens.AtEnd(); tokens.Next()) {
        (void)tokens.Attribute(QStringLiteral("coords"));
        for (qint32 i = 0; i <= tokens.AttributeCount(); ++i) {
            (void)tokens.AttributeName(i);
            (void)tokens.AttributeValue(i);
        }
    }

    CImageMap map;
    map.SetPictureSize(640, 480);
    map.LoadMapHTML(text);
    const QString written = map.MapHTML();
    for (const CImageMap::Area& area : map.Areas()) {
        if (area.rect.left < 0 || area.rect.top < 0 || area.rect.right > 640 || area.rect.bottom > 480 ||
            area.rect.width() < CImageMap::MinimumSize || area.rect.height() < CImageMap::MinimumSize)
            std::abort();
    }

    CImageMap again;
    again.SetPictureSize(640, 480);
    again.LoadMapHTML(written);
    if (again.MapHTML() != written)
        std::abort();
    return 0;
}
