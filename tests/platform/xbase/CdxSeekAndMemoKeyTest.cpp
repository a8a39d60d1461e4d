// Tags over memo fields, seeks as the tools make them (text on numeric tags,
// descending tags) and walks that step over records leaving a FOR tag.
#include "platform/xbase/CdxApi.h"
#include "platform/xbase/CdxFile.h"
#include "platform/xbase/CodeBase.h"
#include "platform/xbase/XbError.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

namespace
{

std::vector<long> walk(DATA4* data, const char* tag, bool backwards = false)
{
    d4tagSelect(data, tag ? d4tag(data, tag) : nullptr);
    std::vector<long> recnos;
    for (int rc = backwards ? d4bottom(data) : d4top(data); rc == 0; rc = d4skip(data, backwards ? -1 : 1))
        recnos.push_back(d4recNo(data));
    return recnos;
}

class CdxSeekTest : public ::testing::Test
{
  protected:
    void SetUp() override { code = code4initVB(); }
    void TearDown() override { code4initUndo(code); }
    QByteArray path(const char* name) const { return dir.filePath(name).toLocal8Bit(); }

    QTemporaryDir dir;
    CODE4* code = nullptr;
};

// A tag on the first characters of a memo follows appends, memo changes and
// deletions, in walks and seeks, and after reopening.
TEST_F(CdxSeekTest, MemoKeyTagFollowsTheMemos)
{
    const FIELD4INFO fields[] = {{"ID", 'N', 6, 0, 0}, {"NOTE", 'M', 10, 0, 0}, {nullptr, 0, 0, 0, 0}};
    const TAG4INFO tags[] = {{"NOTES", "LEFT(NOTE,8)", ".NOT. DELETED()", 0, 0},
                             {"PADNOTE", "UPPER(PADR(NOTE,6))", nullptr, 0, 1},
                             {nullptr, nullptr, nullptr, 0, 0}};
    DATA4* data = d4create(code, path("memokey"), fields, tags);
    ASSERT_NE(data, nullptr);

    std::map<long, std::pair<QByteArray, bool>> model; // record: note, deleted
    std::mt19937 random(7);
    auto someNote = [&]() {
        QByteArray note;
        const int length = int(random() % 700); // empty, short and several blocks
        for (int i = 0; i < length; ++i)
            note.append(char('a' + random() % 4));
        return note;
    };
    auto check = [&](DATA4* d, const char* when) {
        SCOPED_TRACE(when);
        std::vector<std::pair<QByteArray, long>> notes, padded;
        for (const auto& [recNo, entry] : model) {
            if (!entry.second)
                notes.emplace_back(entry.first.left(8).leftJustified(8, ' '), recNo);
            padded.emplace_back(entry.first.left(6).toUpper().leftJustified(6, ' '), recNo);
        }
        std::sort(notes.begin(), notes.end());
        std::sort(padded.rbegin(), padded.rend());
        std::vector<long> expected, expectedPadded;
        for (const auto& e : notes)
            expected.push_back(e.second);
        for (const auto& e : padded)
            expectedPadded.push_back(e.second);
        ASSERT_EQ(walk(d, "NOTES"), expected);
        ASSERT_EQ(walk(d, "PADNOTE"), expectedPadded);
        d4tagSelect(d, d4tag(d, "NOTES"));
        for (const auto& e : notes) {
            const QByteArray prefix = e.first.trimmed().left(5);
            if (prefix.isEmpty())
                continue;
            ASSERT_EQ(d4seek(d, prefix.constData()), 0) << prefix.constData();
            const auto first = std::find_if(notes.begin(), notes.end(),
                                            [&](const auto& n) { return n.first.startsWith(prefix); });
            EXPECT_EQ(d4recNo(d), first->second) << prefix.constData();
        }
    };

    for (int round = 0; round < 6; ++round) {
        for (int i = 0; i < 15; ++i) {
            const QByteArray note = someNote();
            d4appendStart(data, 0);
            d4blank(data);
            f4assignLong(d4field(data, "ID"), long(model.size() + 1));
            f4memoAssign(d4field(data, "NOTE"), note.constData());
            ASSERT_EQ(d4append(data), 0);
            model[d4recNo(data)] = {note, false};
        }
        for (int i = 0; i < 10; ++i) {
            const long recNo = long(random() % model.size()) + 1;
            ASSERT_EQ(d4go(data, recNo), 0);
            if (random() % 3 == 0) {
                const bool deleted = !model[recNo].second;
                deleted ? d4delete(data) : d4recall(data);
                model[recNo].second = deleted;
            } else {
                const QByteArray note = someNote();
                f4memoAssign(d4field(data, "NOTE"), note.constData());
                model[recNo].first = note;
            }
        }
        check(data, "open");
    }
    ASSERT_EQ(d4close(data), 0);
    data = d4open(code, path("memokey"));
    ASSERT_NE(data, nullptr);
    check(data, "reopened");
}

// Callers seek "300" on numeric tags and walk descending tags by seeks; a
// clone sees the keys the other cursor writes.
TEST_F(CdxSeekTest, TextOnNumericTagsDescendingTagsAndClones)
{
    const FIELD4INFO fields[] = {{"NUM", 'N', 8, 0, 0}, {"NAME", 'C', 8, 0, 0}, {nullptr, 0, 0, 0, 0}};
    const TAG4INFO tags[] = {{"BYNUM", "NUM", nullptr, 0, 0},
                             {"NAMEDOWN", "NAME", ".NOT. DELETED()", 0, 1},
                             {nullptr, nullptr, nullptr, 0, 0}};
    DATA4* data = d4create(code, path("seeks"), fields, tags);
    ASSERT_NE(data, nullptr);
    const long nums[] = {500, 100, 300, 300, -20, 700};
    const char* names[] = {"DELTA", "ALPHA", "CHARLIE", "BRAVO", "ECHO", "ALPHA"};
    for (int i = 0; i < 6; ++i) {
        d4appendStart(data, 0);
        d4blank(data);
        f4assignLong(d4field(data, "NUM"), nums[i]);
        CodeBase::AssignField(d4field(data, "NAME"), QString::fromLatin1(names[i]));
        ASSERT_EQ(d4append(data), 0);
    }

    d4tagSelect(data, d4tag(data, "BYNUM"));
    struct NumSeek {
        const char* key;
        int rc;
        long recNo;
    };
    for (const NumSeek& s : {NumSeek{"300", 0, 3}, NumSeek{"  300", 0, 3}, NumSeek{"-20", 0, 5},
                             NumSeek{"301", XbError::r4after, 1}, NumSeek{"800", XbError::r4eof, 0}}) {
        EXPECT_EQ(d4seek(data, s.key), s.rc) << s.key;
        if (s.rc != XbError::r4eof) {
            EXPECT_EQ(d4recNo(data), s.recNo) << s.key;
        }
    }
    ASSERT_EQ(d4seek(data, "300"), 0);
    EXPECT_EQ(d4seekNext(data, "300"), 0);
    EXPECT_EQ(d4recNo(data), 4);
    EXPECT_NE(d4seekNext(data, "300"), 0);

    // Descending: ECHO DELTA CHARLIE BRAVO ALPHA(6) ALPHA(2); a seek lands on
    // the first equal key in that order, else on the next smaller key.
    d4tagSelect(data, d4tag(data, "NAMEDOWN"));
    EXPECT_EQ(walk(data, "NAMEDOWN"), (std::vector<long>{5, 1, 3, 4, 6, 2}));
    struct NameSeek {
        const char* key;
        int rc;
        long recNo;
    };
    for (const NameSeek& s : {NameSeek{"CHARLIE", 0, 3}, NameSeek{"ALPHA", 0, 6}, NameSeek{"AL", 0, 6},
                              NameSeek{"COCO", XbError::r4after, 3}, NameSeek{"ZULU", XbError::r4after, 5},
                              NameSeek{"AARDVARK", XbError::r4eof, 0}}) {
        EXPECT_EQ(d4seek(data, s.key), s.rc) << s.key;
        if (s.rc != XbError::r4eof) {
            EXPECT_EQ(d4recNo(data), s.recNo) << s.key;
        }
    }

    // Records deleted under the walk leave the FOR tag; skips step over them
    // both ways.
    DATA4* clone = d4openClone(data);
    ASSERT_NE(clone, nullptr);
    d4tagSelect(data, d4tag(data, "NAMEDOWN"));
    ASSERT_EQ(d4seek(data, "CHARLIE"), 0);
    d4delete(data);
    ASSERT_EQ(d4skip(data, 1), 0);
    EXPECT_EQ(d4recNo(data), 4);
    d4delete(data);
    ASSERT_EQ(d4skip(data, -1), 0);
    EXPECT_EQ(d4recNo(data), 1);
    EXPECT_EQ(walk(clone, "NAMEDOWN"), (std::vector<long>{5, 1, 6, 2}));
    EXPECT_EQ(walk(clone, "NAMEDOWN", true), (std::vector<long>{2, 6, 1, 5}));

    // The clone changes a key; the first cursor's seek finds it there.
    ASSERT_EQ(d4go(clone, 2), 0);
    f4assignLong(d4field(clone, "NUM"), 1000);
    ASSERT_EQ(d4go(clone, 1), 0);
    d4tagSelect(data, d4tag(data, "BYNUM"));
    EXPECT_EQ(d4seekDouble(data, 1000), 0);
    EXPECT_EQ(d4recNo(data), 2);
    EXPECT_EQ(d4seek(data, "100"), XbError::r4after);
}

// The published header layout names no place for the collating sequence; a
// documented sequence name anywhere in the reserved bytes keeps us from
// writing the file in machine order.
TEST_F(CdxSeekTest, CollationNamedInTheReservedHeaderBytesMakesTheFileReadOnly)
{
    const QString file = dir.filePath("coll.cdx");
    uint32_t header = 0;
    {
        std::unique_ptr<CdxFile> cdx = CdxFile::create(file);
        CdxTagSpec def;
        def.name = "BYNAME";
        def.keyExpression = "NAME";
        header = cdx->addTag(def).headerOffset();
        cdx->close();
    }
    struct Case {
        int offset;
        QByteArray text;
        bool readOnly;
    };
    for (const Case& c :
         {Case{486, "GENERAL", true}, Case{118, "GENERAL\0", true}, Case{40, " SPANISH ", true},
          Case{118, "MACHINE\0", false}, Case{200, "GENERALLY", false}}) {
        QFile raw(file);
        ASSERT_TRUE(raw.open(QIODevice::ReadWrite));
        raw.seek(header + 16);
        raw.write(QByteArray(486, '\0'));
        raw.seek(header + c.offset);
        raw.write(c.text);
        raw.close();
        std::unique_ptr<CdxFile> cdx = CdxFile::open(file);
        EXPECT_EQ(cdx->isReadOnly(), c.readOnly) << c.offset << " " << c.text.constData();
    }
}

// The expression pool holds the key expression, then the FOR expression;
// 504 holds their total length (a writer using it as the FOR offset reads
// the same).
TEST_F(CdxSeekTest, TagHeaderExpressionPoolLayout)
{
    const QString file = dir.filePath("pool.cdx");
    uint32_t header = 0;
    {
        std::unique_ptr<CdxFile> cdx = CdxFile::create(file);
        CdxTagSpec def;
        def.name = "LIVE";
        def.keyExpression = "UPPER(NAME)";
        def.forExpression = ".NOT. DELETED()";
        def.descending = true;
        header = cdx->addTag(def).headerOffset();
        cdx->close();
    }
    QFile raw(file);
    ASSERT_TRUE(raw.open(QIODevice::ReadWrite));
    raw.seek(header);
    const QByteArray h = raw.read(1024);
    auto u16 = [&](int at) { return int(uint8_t(h[at])) | int(uint8_t(h[at + 1])) << 8; };
    EXPECT_EQ(uint8_t(h[14]), 0x20 | 0x40 | 0x08);
    EXPECT_EQ(h[15], 1);
    EXPECT_EQ(u16(502), 1);
    EXPECT_EQ(u16(504), 12 + 16);
    EXPECT_EQ(u16(506), 16);
    EXPECT_EQ(u16(508), 0);
    EXPECT_EQ(u16(510), 12);
    EXPECT_EQ(h.mid(512, 28), QByteArray("UPPER(NAME)\0.NOT. DELETED()\0", 28));
    for (int at504 : {12 + 16, 12}) {
        raw.seek(header + 504);
        raw.write(QByteArray(1, char(at504)) + QByteArray(1, '\0'));
        raw.flush();
        std::unique_ptr<CdxFile> cdx = CdxFile::open(file);
        EXPECT_EQ(cdx->tag(0).keyExpression(), "UPPER(NAME)");
        EXPECT_EQ(cdx->tag(0).forExpression(), ".NOT. DELETED()") << at504;
    }
}

} // namespace

namespace
{

// A clone keeps the table open after the cursor that opened it (and its
// index) is closed; writes through the clone still evaluate the memo tag.
TEST_F(CdxSeekTest, MemoTagStaysUsableAfterTheOpeningCursorCloses)
{
    const FIELD4INFO fields[] = {{"ID", 'N', 6, 0, 0}, {"VALUE", 'M', 10, 0, 0}, {nullptr, 0, 0, 0, 0}};
    const TAG4INFO tags[] = {{"VALUE", "PADR(VALUE,100)", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
    DATA4* created = d4create(code, path("nd"), fields, tags);
    ASSERT_NE(created, nullptr);
    ASSERT_EQ(d4close(created), 0);

    DATA4* opener = d4open(code, path("nd"));
    ASSERT_NE(opener, nullptr);
    DATA4* clone = d4openClone(opener);
    ASSERT_NE(clone, nullptr);
    ASSERT_EQ(d4close(opener), 0);
    // Allocations that would reuse the freed cursor's memory.
    std::vector<std::unique_ptr<char[]>> filler;
    for (int i = 0; i < 64; ++i)
        filler.emplace_back(new char[sizeof(void*) * 64]());

    for (const char* note : {"delta", "alpha", "charlie", "bravo"}) {
        ASSERT_EQ(d4appendStart(clone, 0), 0);
        d4blank(clone);
        f4memoAssign(d4field(clone, "VALUE"), note);
        ASSERT_EQ(d4append(clone), 0);
    }
    ASSERT_EQ(d4go(clone, 2), 0);
    f4memoAssign(d4field(clone, "VALUE"), "echo");
    ASSERT_EQ(d4flush(clone), 0);
    EXPECT_EQ(walk(clone, "VALUE"), (std::vector<long>{4, 3, 1, 2}));
    ASSERT_EQ(d4close(clone), 0);
}

} // namespace
