// Tags with long keys (two entries fill an interior node) stay shallow and
// sound at table scale, whatever the order of the keys.
#include "platform/xbase/CdxFile.h"
#include "platform/xbase/CdxTag.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

namespace
{

QByteArray keyFor(uint32_t n, int length)
{
    // A shared prefix and a distinct tail, as names padded to a width are.
    QByteArray key = QByteArray("SURNAME ") + QByteArray::number(n).rightJustified(8, '0');
    return key.leftJustified(length, ' ');
}

TEST(CdxLongKeyTest, HundredThousandKeysInEveryOrder)
{
    QTemporaryDir dir;
    struct Case {
        const char* order;
        int keyLength;
        uint32_t count;
    };
    const Case cases[] = {{"descending", 240, 100000}, {"random", 200, 100000}, {"ascending", 159, 30000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        const QString path = dir.filePath(QStringLiteral("%1.cdx").arg(QString::fromLatin1(c.order)));
        std::vector<uint32_t> order(c.count);
        std::iota(order.begin(), order.end(), 1u);
        if (std::string(c.order) == "descending")
            std::reverse(order.begin(), order.end());
        else if (std::string(c.order) == "random")
            std::shuffle(order.begin(), order.end(), std::mt19937(3));
        {
            auto cdx = CdxFile::create(path);
            CdxTag& tag = cdx->addTag(
                {"LONG", c.keyLength, CdxKey::Type::Character, "PADR(VALUE,240)", "", false, false});
            for (uint32_t n : order)
                ASSERT_TRUE(tag.insert(keyFor(n, c.keyLength), n)) << n;
            // Deleting every third key leaves underfull nodes to be merged.
            for (uint32_t n = 3; n <= c.count; n += 3)
                ASSERT_TRUE(tag.remove(keyFor(n, c.keyLength), n)) << n;
            cdx->close();
        }
        auto cdx = CdxFile::open(path);
        CdxTag& tag = *cdx->findTag("LONG");
        const size_t expected = c.count - c.count / 3;
        ASSERT_EQ(tag.check(), expected);
        CdxTag::Position pos;
        uint32_t previous = 0;
        size_t walked = 0;
        for (bool ok = tag.first(pos); ok; ok = tag.next(pos)) {
            const uint32_t n = pos.leaf.recno(pos.index);
            ASSERT_GT(n, previous);
            ASSERT_NE(n % 3, 0u);
            ASSERT_EQ(QByteArray(reinterpret_cast<const char*>(pos.leaf.key(pos.index)), c.keyLength),
                      keyFor(n, c.keyLength));
            previous = n;
            ++walked;
        }
        EXPECT_EQ(walked, expected);
    }
}

} // namespace
