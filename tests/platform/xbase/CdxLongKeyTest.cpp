// Tags with long keys (two entries fill an interior node) stay shallow and
// sound at table scale, whatever the order of the keys.
#include "platform/xbase/CdxFile.h"
#include "platform/xbase/CdxTag.h"

#include <QProcess>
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
    const Case cases[] = {{"descending", 240, 100000}, {"random", 200, 100000}, {"ascending", 159, 20000}};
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

// Keys of 200 to 240 bytes that share little: a node holds one or two of
// them, so only splits that first fill a neighbour keep the tree near the
// depth of a bulk build of the same keys.
TEST(CdxLongKeyTest, RandomOrderStaysNearTheDepthOfABulkBuild)
{
    QTemporaryDir dir;
    std::mt19937 random(11);
    for (const int keyLength : {200, 240}) {
        SCOPED_TRACE(keyLength);
        constexpr uint32_t kCount = 20000;
        std::vector<QByteArray> keys;
        for (uint32_t n = 0; n < kCount; ++n) {
            QByteArray key(keyLength, ' ');
            for (int i = 0; i < keyLength - int(random() % 8); ++i)
                key[i] = char('A' + random() % 26);
            keys.push_back(key);
        }
        auto cdx = CdxFile::create(dir.filePath(QStringLiteral("depth%1.cdx").arg(keyLength)));
        const CdxTagSpec grownTag{"GROWN", keyLength, CdxKey::Type::Character, "PADR(VALUE,240)", "",
                              false,   false};
        CdxTag& grown = cdx->addTag(grownTag);
        for (uint32_t n = 0; n < kCount; ++n)
            ASSERT_TRUE(grown.insert(keys[n], n + 1));
        for (uint32_t n = 0; n < kCount; n += 4)
            ASSERT_TRUE(grown.remove(keys[n], n + 1));
        std::vector<uint8_t> flat;
        std::vector<uint32_t> recnos;
        for (uint32_t n = 0; n < kCount; ++n) {
            if (n % 4 == 0)
                continue;
            flat.insert(flat.end(), keys[n].begin(), keys[n].end());
            recnos.push_back(n + 1);
        }
        CdxTagSpec bulkTag = grownTag;
        bulkTag.name = "BUILT";
        CdxTag& built = cdx->addTag(bulkTag);
        built.build(flat.data(), recnos.data(), recnos.size());
        ASSERT_EQ(grown.check(), recnos.size());
        ASSERT_EQ(built.check(), recnos.size());
        // Nodes of one or two entries, about half full on average beyond
        // the bulk build's: a third deeper at most (it was more than half).
        EXPECT_LE(grown.depth(), built.depth() * 4 / 3 + 1) << "bulk build " << built.depth();
    }
}

} // namespace

namespace
{

// Leaf entries decoded by an independent reader (Perl's XBase::Index) give
// the keys the engine wrote. Keys that extend the one before past its
// padding ("SMITH", "SMITH JOHN") are the case readers rebuild differently
// when an entry takes duplicate bytes from the previous key's padding.
TEST(CdxLongKeyTest, IndependentReaderSeesTheSameKeys)
{
    if (QProcess::execute(QStringLiteral("perl"),
                          {QStringLiteral("-MXBase::Index"), QStringLiteral("-e1")}) != 0)
        GTEST_SKIP() << "Perl's XBase modules are not installed";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("names.cdx"));
    std::vector<QByteArray> names = {"SMITH", "SMITH JOHN", "SMITHERS", "SMIT", "AB", "AB C", "AB CD E", "A"};
    std::mt19937 random(11);
    for (int i = 0; i < 400; ++i) {
        QByteArray name = QByteArray(1 + int(random() % 3), char('A' + random() % 3));
        if (random() % 2)
            name += ' ' + QByteArray(1 + int(random() % 4), char('A' + random() % 3));
        names.push_back(name);
    }
    {
        auto cdx = CdxFile::create(path);
        CdxTag& tag = cdx->addTag({"NAME", 20, CdxKey::Type::Character, "NAME", "", false, false});
        for (size_t i = 0; i < names.size(); ++i)
            ASSERT_TRUE(tag.insert(names[i].leftJustified(20, ' '), uint32_t(i + 1)));
        cdx->close();
    }
    std::vector<std::pair<QByteArray, uint32_t>> expected;
    for (size_t i = 0; i < names.size(); ++i)
        expected.emplace_back(names[i].leftJustified(20, ' '), uint32_t(i + 1));
    std::sort(expected.begin(), expected.end());

    QProcess perl;
    perl.start(
        QStringLiteral("perl"),
        {QStringLiteral("-MXBase::Index"), QStringLiteral("-e"),
         QStringLiteral(
             "my $i = XBase::Index->new($ARGV[0], tag => 'NAME', type => 'C') or die XBase::Index->errstr;"
             "$i->prepare_select; while (my ($k, $v) = $i->fetch) { print \"$k\\t$v\\n\" }"),
         path});
    ASSERT_TRUE(perl.waitForFinished(30000));
    ASSERT_EQ(perl.exitCode(), 0) << perl.readAllStandardError().constData();
    const QList<QByteArray> lines = perl.readAllStandardOutput().split('\n');
    std::vector<std::pair<QByteArray, uint32_t>> seen;
    for (const QByteArray& line : lines) {
        const int tab = line.indexOf('\t');
        if (tab >= 0)
            seen.emplace_back(line.left(tab).leftJustified(20, ' '), line.mid(tab + 1).toUInt());
    }
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < seen.size(); ++i)
        ASSERT_EQ(seen[i], expected[i])
            << "entry " << i << ": \"" << seen[i].first.toPercentEncoding().constData() << "\"";
}

} // namespace
