// Damaged files and values a field or key cannot take: a reindex rebuilds
// whatever the old trees were, a damaged memo header never puts a memo over
// another, and numbers out of range give defined seeks and refused stores.
#include "platform/xbase/CdxApi.h"
#include "platform/xbase/CdxFile.h"
#include "platform/xbase/CodeBase.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <algorithm>
#include <map>
#include <set>
#include <vector>
#include <memory>
#include <string>

namespace
{

const FIELD4INFO kFields[] = {{"NAME", 'C', 10, 0, 0}, {"SEQ", 'N', 7, 0, 0}, {nullptr, 0, 0, 0, 0}};
const TAG4INFO kTags[] = {{"A", "NAME", nullptr, 0, 0},
                          {"B", "RIGHT(NAME,4)+LEFT(NAME,6)", nullptr, 0, 0},
                          {"C", "STR(SEQ,7)+NAME", nullptr, 0, 1},
                          {nullptr, nullptr, nullptr, 0, 0}};

QByteArray nameFor(int i)
{
    return QByteArray("N") + QByteArray::number((i * 7919) % 100000).rightJustified(6, '0');
}

class XbDamagedFilesTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        code = code4initVB();
        path = dir.filePath("people").toLocal8Bit();
    }
    void TearDown() override { code4initUndo(code); }

    void makeTable(int records)
    {
        DATA4* d = d4create(code, path.constData(), kFields, kTags);
        ASSERT_NE(d, nullptr) << code4errorCode(code, -5);
        for (int i = 1; i <= records; ++i) {
            d4appendStart(d, 0);
            d4blank(d);
            f4assignN(d4field(d, "NAME"), nameFor(i).constData(), unsigned(nameFor(i).size()));
            f4assignLong(d4field(d, "SEQ"), i);
            ASSERT_EQ(d4append(d), 0);
        }
        ASSERT_EQ(d4close(d), 0);
    }

    // The offsets of a tag's header and root in the closed .cdx.
    std::pair<uint32_t, uint32_t> headerAndRoot(const char* tagName)
    {
        DATA4* d = d4open(code, path.constData());
        const uint32_t header = d4tag(d, tagName)->tag().tag().headerOffset();
        d4close(d);
        QFile f(dir.filePath("people.cdx"));
        f.open(QIODevice::ReadOnly);
        f.seek(header);
        const QByteArray root = f.read(4);
        return {header, qFromLittleEndian<quint32>(root.constData())};
    }

    void patch(const QString& file, qint64 offset, const QByteArray& bytes)
    {
        QFile f(dir.filePath(file));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(offset);
        f.write(bytes);
    }

    static QByteArray le32(quint32 v)
    {
        QByteArray b(4, '\0');
        qToLittleEndian<quint32>(v, b.data());
        return b;
    }

    // Every tag passes the tree check and walks every record once, in the
    // order of the keys its expression gives the records.
    void expectWhole(int records)
    {
        DATA4* d = d4open(code, path.constData());
        ASSERT_NE(d, nullptr);
        for (const TAG4INFO* t = kTags; t->name; ++t) {
            TAG4* tag = d4tag(d, t->name);
            EXPECT_NO_THROW(EXPECT_EQ(tag->tag().tag().check(), size_t(records))) << t->name;
            d4tagSelect(d, tag);
            std::vector<std::pair<QByteArray, long>> walked;
            int rc = d4top(d);
            for (; rc == 0; rc = d4skip(d, 1))
                walked.emplace_back(tag->tag().key(d->recordPtr(), d4recNo(d)), d4recNo(d));
            EXPECT_GE(rc, 0) << t->name << " " << code4errorCode(code, -5);
            auto expected = walked;
            std::sort(expected.begin(), expected.end());
            if (t->descending)
                std::reverse(expected.begin(), expected.end());
            EXPECT_TRUE(walked == expected) << t->name << ": walk out of key order";
            std::set<long> recnos;
            for (const auto& entry : walked)
                recnos.insert(entry.second);
            EXPECT_EQ(recnos.size(), size_t(records)) << t->name;
            EXPECT_EQ(walked.size(), size_t(records)) << t->name;
        }
        code4errorCode(code, 0);
        d4close(d);
    }

    QTemporaryDir dir;
    QByteArray path;
    CODE4* code = nullptr;
};

// The reindex cases in both ways an index is held: read whole (tables shared
// with other writers) and read page by page on demand (tables held with
// other writers denied), there with few pages kept so that pages come and
// go while the rebuild runs.
class XbDamagedReindexTest : public XbDamagedFilesTest, public ::testing::WithParamInterface<int>
{
  protected:
    void SetUp() override
    {
        XbDamagedFilesTest::SetUp();
        code4accessMode(code, GetParam());
        if (GetParam() != 0)
            CdxFile::setPagesKept(16);
    }
    void TearDown() override
    {
        CdxFile::setPagesKept(8192);
        XbDamagedFilesTest::TearDown();
    }
};

INSTANTIATE_TEST_SUITE_P(XbAccessModes, XbDamagedReindexTest, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 0 ? std::string("Shared") : std::string("OnDemand");
                         });

// Trees that share pages: rebuilding one tag must not hand a shared page to
// the next tag through that tag's old tree (which then frees it again and
// writes its own node over the first tag's).
TEST_P(XbDamagedReindexTest, ReindexRebuildsTagsThatSharePages)
{
    constexpr int kRecords = 1020;
    makeTable(kRecords);
    DATA4* d = d4open(code, path.constData());
    ASSERT_NE(d, nullptr);
    const std::vector<uint32_t> leavesOfA = d4tag(d, "A")->tag().tag().leafPages();
    const uint32_t headerB = d4tag(d, "B")->tag().tag().headerOffset();
    d4close(d);
    // B's root is now the last leaf page of A: the page a rebuild of A
    // takes first for its new tree.
    patch("people.cdx", headerB, le32(*std::max_element(leavesOfA.begin(), leavesOfA.end())));

    d = d4open(code, path.constData());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d4reindex(d), 0) << code4errorCode(code, -5);
    d4close(d);
    expectWhole(kRecords);
}

// A child pointer back to its own node in a file of many pages: the rebuild
// never reads the loop, and nothing recurses as deep as the file is long.
TEST_P(XbDamagedReindexTest, ReindexRebuildsALoopingTreeInALargeFile)
{
    constexpr int kRecords = 600;
    makeTable(kRecords);
    const auto [header, root] = headerAndRoot("C");
    // The root is an interior node; its first child pointer (big-endian,
    // after key and record number) now names the root itself.
    QFile f(dir.filePath("people.cdx"));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.seek(root);
    const QByteArray node = f.read(512);
    ASSERT_EQ(qFromLittleEndian<quint16>(node.constData()) & 2, 0) << "root is a leaf";
    QByteArray self(4, '\0');
    qToBigEndian<quint32>(root, self.data());
    f.seek(root + 12 + 17 + 4);
    f.write(self);
    f.seek(f.size());
    f.write(QByteArray(60000 * 512, '\0'));
    f.close();

    DATA4* d = d4open(code, path.constData());
    ASSERT_NE(d, nullptr);
    // On a small stack, so that anything following the loop page by page
    // on the stack runs out of it.
    int rc = 1;
    std::unique_ptr<QThread> thread(QThread::create([&] { rc = d4reindex(d); }));
    thread->setStackSize(1024 * 1024);
    thread->start();
    thread->wait();
    EXPECT_EQ(rc, 0) << code4errorCode(code, -5);
    d4close(d);
    expectWhole(kRecords);
}

TEST_F(XbDamagedFilesTest, MemoNextFreeInsideUsedBlocksNeverOverwritesOtherMemos)
{
    const FIELD4INFO fields[] = {{"ID", 'N', 4, 0, 0}, {"NOTE", 'M', 10, 0, 0}, {nullptr, 0, 0, 0, 0}};
    auto text = [](int id, int length) { return QByteArray(length, char('a' + id)); };
    struct Case {
        const char* what;
        bool afterFirstMemo; // else: at the first memo block
        int grow;            // record whose memo grows
    };
    const Case cases[] = {{"next free at the first memo", false, 2},
                          {"next free at the end of the first memo", true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        code4safety(code, 0);
        DATA4* d = d4create(code, path.constData(), fields, nullptr);
        ASSERT_NE(d, nullptr);
        for (int id = 1; id <= 3; ++id) {
            d4appendStart(d, 0);
            d4blank(d);
            f4assignLong(d4field(d, "ID"), id);
            f4memoAssign(d4field(d, "NOTE"), text(id, 700).constData());
            ASSERT_EQ(d4append(d), 0);
        }
        d4go(d, 1);
        const long firstBlock = f4long(d4field(d, "NOTE"));
        d4go(d, 2);
        const long secondBlock = f4long(d4field(d, "NOTE"));
        ASSERT_EQ(d4close(d), 0);
        QByteArray next(4, '\0');
        qToBigEndian<quint32>(quint32(c.afterFirstMemo ? secondBlock : firstBlock), next.data());
        patch("people.fpt", 0, next);

        d = d4open(code, path.constData());
        ASSERT_NE(d, nullptr);
        std::map<int, QByteArray> expected = {{1, text(1, 700)}, {2, text(2, 700)}, {3, text(3, 700)}};
        ASSERT_EQ(d4go(d, c.grow), 0);
        expected[c.grow] = text(c.grow, 3000);
        f4memoAssign(d4field(d, "NOTE"), expected[c.grow].constData());
        ASSERT_EQ(d4flush(d), 0);
        d4appendStart(d, 0);
        d4blank(d);
        f4assignLong(d4field(d, "ID"), 4);
        expected[4] = text(4, 1500);
        f4memoAssign(d4field(d, "NOTE"), expected[4].constData());
        ASSERT_EQ(d4append(d), 0);
        ASSERT_EQ(d4close(d), 0);

        d = d4open(code, path.constData());
        ASSERT_NE(d, nullptr);
        for (int rc = d4top(d); rc == 0; rc = d4skip(d, 1)) {
            const int id = int(f4long(d4field(d, "ID")));
            const QByteArray memo(f4memoPtr(d4field(d, "NOTE")));
            EXPECT_TRUE(memo == expected[id]) << "record " << id << " holds " << memo.size() << " bytes of "
                                              << memo.left(1).constData();
        }
        d4close(d);
    }
}

// Seeks with numbers no key holds give a defined place: before or after
// every key, with no error.
TEST_F(XbDamagedFilesTest, SeekDoubleBeyondAnyKeyIsDefined)
{
    const FIELD4INFO fields[] = {
        {"NUM", 'N', 10, 2, 0}, {"DAY", 'D', 8, 0, 0}, {"NAME", 'C', 10, 0, 0}, {nullptr, 0, 0, 0, 0}};
    const TAG4INFO tags[] = {{"BYNUM", "NUM", nullptr, 0, 0},
                             {"BYDAY", "DAY", nullptr, 0, 0},
                             {"BYNAME", "NAME", nullptr, 0, 0},
                             {nullptr, nullptr, nullptr, 0, 0}};
    DATA4* d = d4create(code, path.constData(), fields, tags);
    ASSERT_NE(d, nullptr);
    for (int i = 1; i <= 20; ++i) {
        d4appendStart(d, 0);
        d4blank(d);
        f4assignDouble(d4field(d, "NUM"), i * 1.5);
        f4assignN(d4field(d, "DAY"), "20240115", 8);
        f4assignN(d4field(d, "NAME"), nameFor(i).constData(), 7);
        ASSERT_EQ(d4append(d), 0);
    }
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* tag;
        double key;
        int expected; // -1: any place, as long as no error
    };
    const Case cases[] = {
        {"BYNUM", 1e300, XbError::r4eof}, {"BYNUM", -1e300, XbError::r4after}, {"BYNUM", inf, XbError::r4eof},
        {"BYNUM", -inf, XbError::r4after}, {"BYNUM", nan, -1},                 {"BYDAY", 1e300, XbError::r4eof},
        {"BYDAY", -1e300, XbError::r4after}, {"BYDAY", nan, -1},               {"BYDAY", inf, XbError::r4eof},
        {"BYNAME", 1e300, -1},            {"BYNAME", -1e300, -1},              {"BYNAME", nan, -1},
        {"BYNAME", inf, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " " + std::to_string(c.key));
        code4errorCode(code, 0);
        ASSERT_EQ(d4tagSelect(d, d4tag(d, c.tag)), 0);
        const int rc = d4seekDouble(d, c.key);
        EXPECT_GE(rc, 0);
        EXPECT_EQ(code4errorCode(code, -5), 0);
        if (c.expected >= 0) {
            EXPECT_EQ(rc, c.expected);
        }
    }
    d4close(d);
}

// Currency is a 64-bit count of ten-thousandths: what it cannot hold is
// refused and the field keeps its value; the same for a 32-bit integer.
TEST_F(XbDamagedFilesTest, NumbersABinaryFieldCannotHoldAreRefused)
{
    const FIELD4INFO fields[] = {{"PRICE", 'Y', 8, 4, 0}, {"COUNT", 'I', 4, 0, 0}, {nullptr, 0, 0, 0, 0}};
    DATA4* d = d4create(code, path.constData(), fields, nullptr);
    ASSERT_NE(d, nullptr);
    d4appendStart(d, 0);
    d4blank(d);
    FIELD4* price = d4field(d, "PRICE");
    FIELD4* count = d4field(d, "COUNT");
    ASSERT_EQ(f4assignDouble(price, 12.3456), 0);
    ASSERT_EQ(f4assignDouble(count, -2147483648.0), 0);
    const double inf = std::numeric_limits<double>::infinity();
    for (double v : {1e300, -1e300, inf, -inf, std::numeric_limits<double>::quiet_NaN(), 1e15}) {
        SCOPED_TRACE(v);
        code4errorCode(code, 0);
        EXPECT_EQ(f4assignDouble(price, v), XbError::e4overflow);
        EXPECT_DOUBLE_EQ(f4double(price), 12.3456);
    }
    for (double v : {3e9, -2147483649.0, 1e300, std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(v);
        code4errorCode(code, 0);
        EXPECT_EQ(f4assignDouble(count, v), XbError::e4overflow);
        EXPECT_EQ(f4long(count), -2147483648L);
    }
    code4errorCode(code, 0);
    ASSERT_EQ(f4assignDouble(price, -900000000000000.0), 0);
    EXPECT_DOUBLE_EQ(f4double(price), -900000000000000.0);
    ASSERT_EQ(d4append(d), 0);
    d4close(d);
}

// An open refused for a damaged table or a missing memo file writes
// nothing: not the record count, not the date.
TEST_F(XbDamagedFilesTest, ARefusedOpenLeavesTheTableAsItIs)
{
    const FIELD4INFO fields[] = {{"ID", 'N', 4, 0, 0}, {"NOTE", 'M', 10, 0, 0}, {nullptr, 0, 0, 0, 0}};
    auto bytes = [&] {
        QFile f(dir.filePath("people.dbf"));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    };
    enum Damage { CountBeyondTheFile, MemoFileGone };
    for (Damage damage : {CountBeyondTheFile, MemoFileGone}) {
        SCOPED_TRACE(int(damage));
        code4safety(code, 0);
        DATA4* d = d4create(code, path.constData(), fields, nullptr);
        ASSERT_NE(d, nullptr);
        for (int id = 1; id <= 3; ++id) {
            d4appendStart(d, 0);
            d4blank(d);
            f4assignLong(d4field(d, "ID"), id);
            ASSERT_EQ(d4append(d), 0);
        }
        ASSERT_EQ(d4close(d), 0);
        // An old date, so that a header written today shows.
        patch("people.dbf", 1, QByteArray("\x50\x01\x01", 3));
        if (damage == CountBeyondTheFile)
            patch("people.dbf", 4, le32(1000));
        else
            ASSERT_TRUE(QFile::remove(dir.filePath("people.fpt")));
        const QByteArray before = bytes();
        EXPECT_EQ(d4open(code, path.constData()), nullptr);
        EXPECT_LT(code4errorCode(code, 0), 0);
        EXPECT_TRUE(bytes() == before);
    }
}

} // namespace

// A leaf whose sibling pointer was cut (set to "no page") in the middle of
// the chain: a walk in tag order that reaches it fails with the index error
// naming the file and the tag, forward and backward, instead of ending as
// if every entry had been seen. An intact tag walks to its end quietly.
TEST_F(XbDamagedFilesTest, LeafChainCutShortFailsTheWalk)
{
    constexpr int kRecords = 3000;
    makeTable(kRecords);
    expectWhole(kRecords);
    struct Case {
        const char* what;
        int field;     // the sibling pointer cut
        int direction; // the walk's
    };
    const QByteArray cdx = QFile::encodeName(dir.filePath("people.cdx"));
    const QByteArray pristine = [&] {
        QFile f(dir.filePath("people.cdx"));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    for (const Case& c : {Case{"right pointer, forward walk", 8, 1}, Case{"left pointer, backward walk", 4, -1}}) {
        SCOPED_TRACE(c.what);
        patch("people.cdx", 0, pristine);
        DATA4* d = d4open(code, path.constData());
        ASSERT_NE(d, nullptr);
        const std::vector<uint32_t> leaves = d4tag(d, "A")->tag().tag().leafPages();
        ASSERT_GE(leaves.size(), 4u);
        d4close(d);
        patch("people.cdx", qint64(leaves[leaves.size() / 2]) + c.field, le32(0xFFFFFFFFu));

        d = d4open(code, path.constData());
        ASSERT_NE(d, nullptr);
        ASSERT_EQ(d4tagSelect(d, d4tag(d, "A")), 0);
        long walked = 0;
        int rc = c.direction > 0 ? d4top(d) : d4bottom(d);
        for (; rc == 0; rc = d4skip(d, c.direction))
            ++walked;
        EXPECT_LT(walked, kRecords);
        EXPECT_EQ(rc, XbError::e4index);
        const QString detail = code->errorDetail();
        EXPECT_EQ(code4errorCode(code, 0), XbError::e4index);
        EXPECT_TRUE(detail.contains(dir.filePath("people.cdx"))) << qPrintable(detail);
        EXPECT_TRUE(detail.contains(QStringLiteral("tag A: the leaf chain ends"))) << qPrintable(detail);

        // The other tags are whole: their walks end quietly.
        ASSERT_EQ(d4tagSelect(d, d4tag(d, "B")), 0);
        walked = 0;
        for (rc = d4top(d); rc == 0; rc = d4skip(d, 1))
            ++walked;
        EXPECT_EQ(rc, XbError::r4eof);
        EXPECT_EQ(walked, kRecords);
        d4close(d);
        code4errorCode(code, 0);
    }
}
