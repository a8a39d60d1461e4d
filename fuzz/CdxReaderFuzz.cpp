// fuzz-deps: platform_xbase
// libFuzzer target over the compound index reader: any bytes opened as a
// .cdx file must either read or fail with an ArbouError, never crash, hang
// or read outside the buffer. Writes into whatever tree was read are tried
// too, since they decode pages the walks may not reach.
#include "core/ArbouError.h"
#include "platform/xbase/CdxCursor.h"
#include "platform/xbase/CdxFile.h"

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        auto cdx = CdxFile::openBytes(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)),
                                      QStringLiteral("fuzz.cdx"));
        for (int i = 0; i < cdx->tagCount(); ++i) {
            CdxTag& tag = cdx->tag(i);
            if (i % 2)
                tag.setKeyType(CdxKey::Type::Numeric);
            CdxCursor c(tag);
            size_t steps = 0;
            for (bool ok = c.first(); ok && steps < 100000; ok = c.next())
                ++steps;
            for (bool ok = c.last(); ok && steps < 200000; ok = c.previous())
                ++steps;
            c.seek(QByteArray("M"));
            tag.check();
            const QByteArray key(tag.keyLength(), 'K');
            tag.insert(key, 7);
            tag.remove(key, 7);
        }
    } catch (const ArbouError&) {
    }
    return 0;
}
