#include "platform/xbase/CdxApi.h"
#include "platform/xbase/CodeBase.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

namespace
{

struct Row {
    QByteArray name; // upper case, up to 12
    double num = 0;
    bool deleted = false;
};

const FIELD4INFO kFields[] = {{"NAME", 'C', 12, 0, 0}, {"NUM", 'N', 10, 2, 0}, {nullptr, 0, 0, 0, 0}};
const TAG4INFO kTags[] = {{"BYNAME", "UPPER(NAME)", "", 0, 0},
                          {"BYNUM", "NUM", ".NOT. DELETED()", 0, 0},
                          {"NAMEDESC", "NAME", nullptr, 0, 1},
                          {nullptr, nullptr, nullptr, 0, 0}};

QByteArray pad(const QByteArray& s)
{
    return s.leftJustified(12, ' ', true);
}

std::vector<long> walk(DATA4* data, const char* tag, bool backwards = false)
{
    d4tagSelect(data, tag ? d4tag(data, tag) : nullptr);
    std::vector<long> recnos;
    for (int rc = backwards ? d4bottom(data) : d4top(data); rc == 0; rc = d4skip(data, backwards ? -1 : 1))
        recnos.push_back(d4recNo(data));
    return recnos;
}

class CdxTableTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        code = code4initVB();
        path = dir.filePath("people").toLocal8Bit();
    }
    void TearDown() override { code4initUndo(code); }

    void setRow(DATA4* data, const Row& row)
    {
        CodeBase::AssignField(d4field(data, "NAME"), QString::fromLatin1(row.name));
        f4assignDouble(d4field(data, "NUM"), row.num);
    }

    // The model's order of a tag: record numbers sorted by key then number.
    std::vector<long> modelOrder(int tag) const
    {
        std::vector<std::pair<QByteArray, long>> entries;
        for (long r = 1; r < long(rows.size()); ++r) {
            const Row& row = rows[size_t(r)];
            if (tag == 1 && row.deleted)
                continue;
            entries.emplace_back(tag == 1 ? CdxKey::fromDouble(row.num) : pad(row.name), r);
        }
        std::sort(entries.begin(), entries.end());
        if (tag == 2)
            std::reverse(entries.begin(), entries.end());
        std::vector<long> out;
        for (const auto& e : entries)
            out.push_back(e.second);
        return out;
    }

    void verify(DATA4* data, const char* when)
    {
        for (int t = 0; t < 3; ++t) {
            SCOPED_TRACE(std::string(when) + " " + kTags[t].name);
            std::vector<long> expected = modelOrder(t);
            ASSERT_EQ(walk(data, kTags[t].name), expected);
            std::reverse(expected.begin(), expected.end());
            ASSERT_EQ(walk(data, kTags[t].name, true), expected);
        }
        std::vector<long> all(rows.size() - 1);
        std::iota(all.begin(), all.end(), 1);
        EXPECT_EQ(walk(data, nullptr), all);

        // Seeks on character prefixes and on numbers, against the model.
        d4tagSelect(data, d4tag(data, "BYNAME"));
        const std::vector<long> byName = modelOrder(0);
        for (const char* probe : {"B", "BAKER", "JONES 1", "SMITH", "ZZZ", "A", "SMITHSON 2"}) {
            auto it = std::find_if(byName.begin(), byName.end(),
                                   [&](long r) { return pad(rows[size_t(r)].name) >= QByteArray(probe); });
            const int rc = d4seek(data, probe);
            if (it == byName.end()) {
                EXPECT_EQ(rc, 3) << probe;
                continue;
            }
            EXPECT_EQ(rc, pad(rows[size_t(*it)].name).startsWith(probe) ? 0 : 2) << probe;
            EXPECT_EQ(d4recNo(data), *it) << probe;
        }
        d4tagSelect(data, d4tag(data, "BYNUM"));
        const std::vector<long> byNum = modelOrder(1);
        for (double probe : {-1000.0, -3.25, 0.0, 7.5, 99.75, 1000.0}) {
            auto it = std::find_if(byNum.begin(), byNum.end(),
                                   [&](long r) { return rows[size_t(r)].num >= probe; });
            const int rc = d4seekDouble(data, probe);
            if (it == byNum.end()) {
                EXPECT_EQ(rc, 3) << probe;
                continue;
            }
            EXPECT_EQ(rc, rows[size_t(*it)].num == probe ? 0 : 2) << probe;
            EXPECT_EQ(d4recNo(data), *it) << probe;
            // Every record of an equal key, through seek-next.
            long count = 0;
            for (int r = rc; r == 0; r = d4seekNextDouble(data, probe))
                ++count;
            EXPECT_EQ(count, std::count_if(byNum.begin(), byNum.end(),
                                           [&](long x) { return rows[size_t(x)].num == probe; }));
        }
    }

    QTemporaryDir dir;
    QByteArray path;
    CODE4* code = nullptr;
    std::vector<Row> rows = std::vector<Row>(1);
};

} // namespace

// Thousands of appends, key changes and deletion marks through a table and
// its clone keep every tag of the production index in step, before and after
// reopening and after a rebuild.
TEST_F(CdxTableTest, RandomChangesKeepEveryTagInStep)
{
    DATA4* data = d4create(code, path.constData(), kFields, kTags);
    ASSERT_NE(data, nullptr) << code4errorCode(code, -5);
    DATA4* clone = d4openClone(data);
    ASSERT_NE(clone, nullptr);
    std::mt19937 rng(77);
    auto randomRow = [&] {
        static const char* stems[] = {"SMITH", "SMITHSON", "JONES", "BAKER", "B", ""};
        Row row;
        row.name = QByteArray(stems[rng() % 6]) + " " + QByteArray::number(int(rng() % 20));
        row.num = double(int(rng() % 801) - 400) / 4;
        return row;
    };
    for (int batch = 0; batch < 6; ++batch) {
        for (int op = 0; op < 500; ++op) {
            DATA4* c = rng() % 2 ? data : clone;
            const int kind = int(rng() % 10);
            if (kind < 4 || rows.size() < 5) {
                Row row = randomRow();
                ASSERT_EQ(d4appendStart(c, 0), 0);
                ASSERT_EQ(d4blank(c), 0);
                setRow(c, row);
                ASSERT_EQ(d4append(c), 0);
                rows.push_back(row);
                continue;
            }
            const long r = long(1 + rng() % (rows.size() - 1));
            ASSERT_EQ(d4go(c, r), 0);
            if (kind < 8) {
                Row row = randomRow();
                row.deleted = rows[size_t(r)].deleted;
                setRow(c, row);
                rows[size_t(r)] = row;
            } else if (rows[size_t(r)].deleted) {
                d4recall(c);
                rows[size_t(r)].deleted = false;
            } else {
                d4delete(c);
                rows[size_t(r)].deleted = true;
            }
            // Two cursors holding unwritten changes of one record overwrite
            // each other; the model follows only written records.
            ASSERT_EQ(c->flushRecord(), 0);
        }
        ASSERT_EQ(d4flush(clone), 0);
        verify(data, "batch");
    }
    ASSERT_EQ(code4errorCode(code, -5), 0);
    d4close(clone);
    d4close(data);

    data = d4open(code, path.constData());
    ASSERT_NE(data, nullptr);
    verify(data, "reopened");
    ASSERT_EQ(d4reindex(data), 0);
    verify(data, "reindexed");
}

TEST_F(CdxTableTest, ChangingTheWalkedKeyKeepsTheWalkFinite)
{
    DATA4* data = d4create(code, path.constData(), kFields, kTags);
    for (int i = 0; i < 50; ++i) {
        d4appendStart(data, 0);
        setRow(data, Row{"N" + QByteArray::number(i), double(i)});
        d4append(data);
    }
    // Raise every key above all others as the walk reaches it: each record is
    // visited once and the walk ends.
    d4tagSelect(data, d4tag(data, "BYNUM"));
    int visits = 0;
    for (int rc = d4top(data); rc == 0 && visits < 200; rc = d4skip(data, 1)) {
        ++visits;
        f4assignDouble(d4field(data, "NUM"), f4double(d4field(data, "NUM")) + 1000);
    }
    EXPECT_LE(visits, 50);
    EXPECT_EQ(code4errorCode(code, -5), 0);
}

TEST_F(CdxTableTest, IndexFilesOpenCloseCreateAndAutoOpen)
{
    DATA4* data = d4create(code, path.constData(), kFields, kTags);
    for (const char* name : {"BAKER", "ADAMS", "CARTER"}) {
        d4appendStart(data, 0);
        setRow(data, Row{name, 1});
        d4append(data);
    }
    EXPECT_EQ(CodeBase::TagAlias(d4tag(data, "bynum")), "BYNUM");
    EXPECT_EQ(CodeBase::TagExpression(d4tag(data, "ByName")), "UPPER(NAME)");
    std::vector<QString> names;
    for (TAG4* t = d4tagNext(data, nullptr); t; t = d4tagNext(data, t))
        names.push_back(CodeBase::TagAlias(t));
    EXPECT_EQ(names, (std::vector<QString>{"BYNAME", "BYNUM", "NAMEDESC"}));
    EXPECT_EQ(d4tag(data, "NOSUCH"), nullptr);
    EXPECT_EQ(code4errorCode(code, -5), 0);

    // An own index file beside the production one.
    const QByteArray own = dir.filePath("own.cdx").toLocal8Bit();
    INDEX4* index = CodeBase::CreateIndexFile(data, QString::fromLocal8Bit(own),
                                              {{"BYRECNO", "RECNO()", ".NOT. DELETED()", 0, 0}});
    ASSERT_NE(index, nullptr);
    d4go(data, 2);
    d4delete(data);
    EXPECT_EQ(walk(data, "BYRECNO"), (std::vector<long>{1, 3}));
    // Safety on refuses to replace it; off replaces it.
    EXPECT_EQ(i4create(data, own.constData(), kTags), nullptr);
    EXPECT_EQ(code4errorCode(code, 0), XbError::e4create);
    code4safety(code, 0);
    index = i4create(data, own.constData(), kTags + 1);
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(d4tag(data, "BYRECNO"), nullptr);
    EXPECT_EQ(walk(data, "BYNUM"), (std::vector<long>{1, 3}));
    EXPECT_EQ(i4close(index), 0);
    EXPECT_EQ(i4close(index), 0); // a closed handle is passed over
    d4close(data);

    code4autoOpen(code, 0);
    data = d4open(code, path.constData());
    EXPECT_EQ(d4tag(data, "BYNAME"), nullptr);
    ASSERT_NE(i4open(data, own.constData()), nullptr);
    EXPECT_EQ(walk(data, "BYNUM"), (std::vector<long>{1, 3}));
    d4close(data);
    code4autoOpen(code, 1);
    data = d4open(code, path.constData());
    EXPECT_EQ(walk(data, "BYNAME"), (std::vector<long>{2, 1, 3}));
}

TEST_F(CdxTableTest, RelationBlankRecordAndQuery)
{
    const FIELD4INFO personFields[] = {
        {"PER_NO", 'N', 6, 0, 0}, {"NAME", 'C', 10, 0, 0}, {nullptr, 0, 0, 0, 0}};
    const TAG4INFO personTags[] = {{"PER_NO", "PER_NO", "", 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
    const FIELD4INFO eventFields[] = {{"PER1", 'N', 6, 0, 0}, {nullptr, 0, 0, 0, 0}};
    DATA4* p = d4create(code, dir.filePath("p").toLocal8Bit().constData(), personFields, personTags);
    DATA4* g = d4create(code, dir.filePath("g").toLocal8Bit().constData(), eventFields, nullptr);
    ASSERT_TRUE(p && g);
    for (auto [no, name] : std::vector<std::pair<int, const char*>>{{5, "FIVE"}, {3, "THREE"}, {9, "SKIP"}}) {
        d4appendStart(p, 0);
        f4assignLong(d4field(p, "PER_NO"), no);
        CodeBase::AssignField(d4field(p, "NAME"), name);
        d4append(p);
    }
    for (int per : {3, 7, 5, 9}) {
        d4appendStart(g, 0);
        f4assignLong(d4field(g, "PER1"), per);
        d4append(g);
    }
    d4aliasSet(g, "g");
    d4aliasSet(p, "p1");
    RELATE4* top = relate4init(g);
    RELATE4* slave = relate4createSlave(top, p, "g.PER1", d4tag(p, "Per_No"));
    ASSERT_NE(slave, nullptr);
    EXPECT_EQ(code4errorCode(code, -5), 0);
    relate4typeVB(slave, 108);
    relate4errorActionVB(slave, 105);
    ASSERT_EQ(relate4querySet(top, "p1->NAME <> 'SKIP' .AND. .NOT. DELETED()"), 0);
    std::vector<std::pair<long, QString>> seen;
    for (int rc = relate4top(top); rc == 0; rc = relate4skip(top, 1))
        seen.emplace_back(d4recNo(g), CodeBase::FieldString(d4field(p, "NAME")).trimmed());
    const std::vector<std::pair<long, QString>> expected = {{1, "THREE"}, {2, ""}, {3, "FIVE"}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(relate4freeVB(slave, 0), 0); // frees the whole set
    EXPECT_EQ(relate4freeVB(top, 0), 0);   // already freed: nothing happens
    EXPECT_EQ(d4recCount(g), 4);
    EXPECT_EQ(d4top(p), 0);
}

TEST_F(CdxTableTest, ForeignCollationRefusesEveryWrite)
{
    DATA4* data = d4create(code, path.constData(), kFields, kTags);
    d4appendStart(data, 0);
    setRow(data, Row{"ADAMS", 1});
    d4append(data);
    d4close(data);
    const QString cdxPath = dir.filePath("people.cdx");
    const QString dbfPath = dir.filePath("people.dbf");
    {
        QFile f(cdxPath);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(1536 + 486); // the first tag's header
        f.write("GENERAL");
    }
    QFile dbf(dbfPath);
    dbf.open(QIODevice::ReadOnly);
    const QByteArray before = dbf.readAll();
    dbf.close();

    data = d4open(code, path.constData());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(walk(data, "BYNAME"), std::vector<long>{1});
    d4go(data, 1);
    CodeBase::AssignField(d4field(data, "NAME"), "BAKER");
    EXPECT_EQ(d4flush(data), XbError::e4index);
    EXPECT_EQ(code4errorCode(code, 0), XbError::e4index);
    d4appendStart(data, 0);
    EXPECT_EQ(d4append(data), XbError::e4index);
    code4errorCode(code, 0);
    d4close(data);
    code4errorCode(code, 0);
    dbf.open(QIODevice::ReadOnly);
    EXPECT_EQ(dbf.readAll().mid(32), before.mid(32)); // records unchanged (the header date may move)
}

TEST_F(CdxTableTest, IndexClosesWhileANewerContextLives)
{
    DATA4* data = d4create(code, path.constData(), kFields, nullptr);
    ASSERT_NE(data, nullptr);
    const QByteArray own = dir.filePath("own.cdx").toLocal8Bit();
    INDEX4* index = i4create(data, own.constData(), kTags);
    ASSERT_NE(index, nullptr);
    CODE4* newer = code4initVB();
    EXPECT_EQ(i4close(index), 0);
    EXPECT_EQ(d4tag(data, "BYNAME"), nullptr);
    code4initUndo(newer);
    d4close(data);
}
