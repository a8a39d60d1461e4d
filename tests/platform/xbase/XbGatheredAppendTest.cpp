// Gathered appends (write optimisation on a work table): records appended
// are kept in memory and written in large blocks, the header's count once at
// flush, and the file ends up byte for byte as plain appends leave it.
#include "platform/xbase/CdxApi.h"
#include "platform/xbase/CodeBase.h"
#include "platform/xbase/XbError.h"
#include "platform/xbase/XbFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>

namespace
{

const FIELD4INFO kFields[] = {{"KEY", 'C', 64, 0, 0}, {"COL0", 'N', 10, 0, 0}, {nullptr, 0, 0, 0, 0}};

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray keyOf(int i)
{
    // Keys in an order other than the records', so that a tag walk jumps.
    return QByteArray::number((i * 7919) % 30011).rightJustified(10, '0');
}

int append(DATA4* data, int i)
{
    d4appendStart(data, 0);
    d4blank(data);
    const QByteArray key = keyOf(i);
    f4assignN(d4field(data, "KEY"), key.constData(), unsigned(key.size()));
    f4assignLong(d4field(data, "COL0"), i);
    return d4append(data);
}

// Counts every write of every engine file while it lives; fails the Nth
// when given.
class WriteCounter
{
  public:
    explicit WriteCounter(int failAt = 0)
    {
        XbFile::setWriteHook([this, failAt](const QString&, qint64, qint64) { return ++m_count != failAt; });
    }
    ~WriteCounter() { XbFile::setWriteHook({}); }
    int count() const { return m_count; }

  private:
    int m_count = 0;
};

class XbGatheredAppendTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        code = code4initVB();
        code4accessMode(code, OPEN4DENY_WRITE);
    }
    void TearDown() override { code4initUndo(code); }

    DATA4* create(const QString& name, bool gathered)
    {
        DATA4* data = d4create(code, dir.filePath(name).toLocal8Bit().constData(), kFields, nullptr);
        EXPECT_NE(data, nullptr);
        if (gathered) {
            EXPECT_EQ(d4optimizeWrite(data, 1), 0);
        }
        return data;
    }

    QTemporaryDir dir;
    CODE4* code = nullptr;
};

} // namespace

TEST_F(XbGatheredAppendTest, AppendsAreWrittenTogetherAtFlushAndReadMeanwhile)
{
    DATA4* data = create("gathered.dbf", true);
    {
        const WriteCounter writes;
        for (int i = 1; i <= 100; ++i)
            ASSERT_EQ(append(data, i), 0);
        EXPECT_EQ(writes.count(), 0);
        // Read back before anything is on file: by number and in a walk.
        EXPECT_EQ(d4recCount(data), 100);
        ASSERT_EQ(d4go(data, 37), 0);
        EXPECT_EQ(f4long(d4field(data, "COL0")), 37);
        long sum = 0;
        for (int rc = d4top(data); rc == 0 && !d4eof(data); rc = d4skip(data, 1))
            sum += f4long(d4field(data, "COL0"));
        EXPECT_EQ(sum, 5050);
        ASSERT_EQ(d4flush(data), 0);
        // The records with their end mark, then the header's count.
        EXPECT_EQ(writes.count(), 2);
    }
    d4close(data);
}

TEST_F(XbGatheredAppendTest, FileAndIndexAreThoseOfPlainAppends)
{
    // Enough records for several blocks and a remainder; the index is made
    // while the last ones are still in memory, as the subset sorter does.
    constexpr int kRecords = 40000;
    const TAG4INFO tags[] = {{"BYKEY", "KEY", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
    QList<long> orders[2];
    for (const bool gathered : {false, true}) {
        DATA4* data = create(gathered ? "gathered.dbf" : "plain.dbf", gathered);
        for (int i = 1; i <= kRecords; ++i)
            ASSERT_EQ(append(data, i), 0);
        INDEX4* index = i4create(
            data,
            (gathered ? dir.filePath("gathered.cdx") : dir.filePath("plain.cdx")).toLocal8Bit().constData(),
            tags);
        ASSERT_NE(index, nullptr);
        d4tagSelect(data, d4tag(data, "BYKEY"));
        for (int rc = d4top(data); rc == 0 && !d4eof(data); rc = d4skip(data, 1))
            orders[gathered].append(f4long(d4field(data, "COL0")));
        // A change after the index: the gathered rows go first.
        ASSERT_EQ(d4go(data, kRecords), 0);
        f4assignLong(d4field(data, "COL0"), -1);
        ASSERT_EQ(d4close(data), 0);
    }
    EXPECT_EQ(orders[0].size(), kRecords);
    EXPECT_EQ(orders[1], orders[0]);
    EXPECT_EQ(fileBytes(dir.filePath("gathered.dbf")), fileBytes(dir.filePath("plain.dbf")));
    EXPECT_EQ(fileBytes(dir.filePath("gathered.cdx")), fileBytes(dir.filePath("plain.cdx")));
}

TEST_F(XbGatheredAppendTest, FailedBlockLeavesTheTableAsBeforeIt)
{
    DATA4* data = create("gathered.dbf", true);
    for (int i = 1; i <= 3; ++i)
        ASSERT_EQ(append(data, i), 0);
    ASSERT_EQ(d4flush(data), 0);
    const QByteArray before = fileBytes(dir.filePath("gathered.dbf"));
    for (int i = 4; i <= 6; ++i)
        ASSERT_EQ(append(data, i), 0);
    int rc = 0;
    {
        const WriteCounter failFirst(1);
        rc = d4flush(data);
    }
    EXPECT_EQ(rc, XbError::e4append);
    EXPECT_EQ(code4errorCode(code, 0), XbError::e4append);
    EXPECT_EQ(d4recCount(data), 3);
    EXPECT_EQ(fileBytes(dir.filePath("gathered.dbf")), before);
    // The next append goes on after the records on file.
    ASSERT_EQ(append(data, 7), 0);
    ASSERT_EQ(d4close(data), 0);
    DATA4* reopened = d4open(code, dir.filePath("gathered.dbf").toLocal8Bit().constData());
    ASSERT_NE(reopened, nullptr);
    ASSERT_EQ(d4recCount(reopened), 4);
    ASSERT_EQ(d4go(reopened, 4), 0);
    EXPECT_EQ(f4long(d4field(reopened, "COL0")), 7);
    d4close(reopened);
}

TEST_F(XbGatheredAppendTest, TableWithAnIndexWritesEachAppend)
{
    const TAG4INFO tags[] = {{"BYKEY", "KEY", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
    DATA4* data = d4create(code, dir.filePath("kept.dbf").toLocal8Bit().constData(), kFields, tags);
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(d4optimizeWrite(data, 1), 0);
    const qint64 empty = fileBytes(dir.filePath("kept.dbf")).size();
    ASSERT_EQ(append(data, 1), 0);
    // On file at once: its index is kept in step with every write.
    EXPECT_GT(fileBytes(dir.filePath("kept.dbf")).size(), empty);
    d4close(data);
}
