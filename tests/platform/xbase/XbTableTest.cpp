/*
 * Checks tables and their memo files from three sides: written and read back through the engine,
 * compared byte by byte with the file format, and opened from files that were built by hand or
 * damaged on purpose. The fixture gives each test a folder and an engine context of its own.
 * Errors are kept in that context until they are cleared, so tests that provoke one reset it
 * before the next check. The sharing test starts this binary a second time as a child process,
 * which holds a table open until the parent tells it to stop.
 */
#include "platform/xbase/XbTable.h"
#include "platform/xbase/CodeBase.h"
#include "platform/xbase/XbApi.h"
#include "platform/xbase/XbDbfLayout.h"
#include "platform/xbase/XbMemoFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include <cmath>

namespace
{

QByteArray readAll(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// A failed assertion ends this helper but not the calling test. The file is closed on return, so
// the engine can open it straight afterwards.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// TearDown releases the context before the members are destroyed, so the tables are closed by the
// time the temporary folder is deleted.
class XbTableTest : public ::testing::Test
{
  protected:
    // Safety off lets d4create replace an existing table; tests that need the refusal switch it on
    // themselves.
    void SetUp() override
    {
        code = code4initVB();
        code4safety(code, 0);
    }
    void TearDown() override { code4initUndo(code); }

    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    // The returned array is a temporary: its constData() is valid until the end of the full call
    // it is passed to, and must not be stored.
    QByteArray cpath(const char* name) const { return path(name).toLocal8Bit(); }

    // The byte checks below depend on these widths. After the deletion flag at 0 come NAME at 1,
    // AGE at 21, ALIVE at 26, BORN at 27 and NOTES at 35, which makes a record of 45 bytes. NOTES
    // holds the block number of the memo as text. Returns null if the table may not be replaced.
    DATA4* createPeople(const char* name = "people")
    {
        const FIELD4INFO fields[] = {{"NAME", 'C', 20, 0, 0},  {"AGE", 'N', 5, 0, 0},
                                     {"ALIVE", 'L', 1, 0, 0},  {"BORN", 'D', 8, 0, 0},
                                     {"NOTES", 'M', 10, 0, 0}, {nullptr, 0, 0, 0, 0}};
        return d4create(code, cpath(name).constData(), fields, nullptr);
    }

    // Follows the order an append needs: start, blank, assign, append. An empty note leaves the
    // record with a memo of length 0.
    void appendPerson(DATA4* d, const QString& name, long age, const char* notes = "")
    {
        ASSERT_EQ(d4appendStart(d, 0), 0);
        d4blank(d);
        CodeBase::AssignField(d4field(d, "NAME"), name);
        f4assignLong(d4field(d, "AGE"), age);
        f4assignCharVB(d4field(d, "ALIVE"), 'T');
        // A date field holds its date as eight digits, year first: 2 January 1950.
        f4assignN(d4field(d, "BORN"), "19500102", 8);
        f4memoAssign(d4field(d, "NOTES"), notes);
        ASSERT_EQ(d4append(d), 0);
    }

    QTemporaryDir dir;
    CODE4* code = nullptr;
};

TEST_F(XbTableTest, RoundTripCreateAppendChangeDeleteReopen)
{
    DATA4* d = createPeople();
    ASSERT_NE(d, nullptr);
    appendPerson(d, QString::fromUtf8("Zoë"), 41, "first note");
    appendPerson(d, QStringLiteral("Bob"), 7);
    EXPECT_EQ(d4recCountDo(d), 2);
    ASSERT_EQ(d4go(d, 1), 0);
    // Field names are found whatever their case. Neither this change nor the deletion is flushed,
    // so closing the table has to write them.
    f4assignLong(d4field(d, "age"), 42);
    d4delete(d);
    ASSERT_EQ(d4close(d), 0);

    d = d4open(code, cpath("people").constData());
    ASSERT_NE(d, nullptr) << code4errorCode(code, -5);
    EXPECT_EQ(d4numFields(d), 5);
    EXPECT_EQ(d4fieldNumber(d, "alive"), 3);
    ASSERT_EQ(d4top(d), 0);
    // Character fields come back at full width, padded with blanks to 20.
    EXPECT_EQ(CodeBase::FieldString(d4field(d, "NAME")), QString::fromUtf8("Zoë").leftJustified(20));
    EXPECT_EQ(f4long(d4field(d, "AGE")), 42);
    EXPECT_TRUE(f4true(d4field(d, "ALIVE")));
    // Deleting only marks the record: d4top still lands on it and its fields can still be read.
    EXPECT_NE(d4deleted(d), 0);
    EXPECT_EQ(CodeBase::MemoString(d4field(d, "NOTES")), QStringLiteral("first note"));
    EXPECT_EQ(d4skip(d, 1), 0);
    EXPECT_EQ(d4recNoLow(d), 2);
    EXPECT_EQ(d4deleted(d), 0);
    EXPECT_EQ(f4memoLen(d4field(d, "NOTES")), 0u);
    // Skipping past the last record gives r4eof, and one skip back from there returns to record 2,
    // not to record 1.
    EXPECT_EQ(d4skip(d, 1), XbError::r4eof);
    EXPECT_EQ(d4skip(d, -1), 0);
    EXPECT_EQ(d4recNoLow(d), 2);
    EXPECT_EQ(d4bottom(d), 0);
    EXPECT_EQ(d4skip(d, -1), 0);
    // At the top it is different: a skip before the first record gives r4bof and the cursor stays
    // on record 1.
    EXPECT_EQ(d4skip(d, -1), XbError::r4bof);
    EXPECT_EQ(d4recNoLow(d), 1);
    // A record number past the end is reported in the return value but is not an engine error, so
    // the code in the context stays 0.
    EXPECT_EQ(d4go(d, 3), XbError::r4entry);
    EXPECT_EQ(code4errorCode(code, -5), 0);
}

TEST_F(XbTableTest, WrittenLayoutMatchesTheFormat)
{
    DATA4* d = createPeople();
    appendPerson(d, QStringLiteral("Ann"), 3, "hello");
    ASSERT_EQ(d4close(d), 0);
    const QByteArray dbf = readAll(path("people.dbf"));
    const auto* b = reinterpret_cast<const unsigned char*>(dbf.constData());
    EXPECT_EQ(b[0], 0xF5);
    EXPECT_EQ(qFromLittleEndian<quint32>(b + 4), 1u);
    const int headerLength = qFromLittleEndian<quint16>(b + 8);
    // A header of 32 bytes, 32 for each of the five fields and one end byte: 193.
    EXPECT_EQ(headerLength, 32 + 5 * 32 + 1);
    // The deletion flag counts as one byte of the record, so the length is 45.
    EXPECT_EQ(qFromLittleEndian<quint16>(b + 10), 1 + 20 + 5 + 1 + 8 + 10);
    EXPECT_EQ(b[29], 0x03);
    EXPECT_EQ(QByteArray(dbf.constData() + 32, 4), QByteArray("NAME"));
    EXPECT_EQ(b[32 + 11], 'C');
    EXPECT_EQ(b[32 + 16], 20);
    // The second field descriptor starts at 64, and the type is its byte 11.
    EXPECT_EQ(b[32 + 32 + 11], 'N');
    EXPECT_EQ(b[32 + 5 * 32], 0x0D);
    const QByteArray record = dbf.mid(headerLength, 45);
    // The leading blank is the deletion flag of a record that is not deleted.
    EXPECT_EQ(record.left(24), QByteArray(" Ann                     ").left(24));
    EXPECT_EQ(record.mid(21, 5), QByteArray("    3"));
    EXPECT_EQ(record.mid(26, 1), QByteArray("T"));
    EXPECT_EQ(record.mid(35, 10), QByteArray("         1")); // 512-byte blocks: the first after the header
    EXPECT_EQ(b[dbf.size() - 1], 0x1A);
    // 193 bytes of header, one record of 45 and the end mark make 239.
    EXPECT_EQ(dbf.size(), headerLength + 45 + 1);

    const QByteArray fpt = readAll(path("people.fpt"));
    const auto* m = reinterpret_cast<const unsigned char*>(fpt.constData());
    // The memo file stores its numbers with the high byte first, unlike the table. Its header has
    // the next free block at 0 and the block size at 6.
    const int blockSize = qFromBigEndian<quint16>(m + 6);
    EXPECT_EQ(blockSize, 512);
    const int block = record.mid(35, 10).trimmed().toInt();
    // The memo was put in block 1 and takes one block, so the next free one is 2.
    EXPECT_EQ(qFromBigEndian<quint32>(m), quint32(block + 1));
    // A memo starts with a type, 1 for text, and a length, four bytes each. The text follows at
    // offset 8 of the block, here at 520 of the file.
    EXPECT_EQ(qFromBigEndian<quint32>(m + block * blockSize), 1u);
    EXPECT_EQ(qFromBigEndian<quint32>(m + block * blockSize + 4), 5u);
    EXPECT_EQ(fpt.mid(block * blockSize + 8, 5), QByteArray("hello"));
}

// A FoxPro table and memo built byte by byte from the published layout.
TEST_F(XbTableTest, ReadsHandBuiltFoxProFiles)
{
    QByteArray dbf(32, '\0');
    dbf[0] = char(0xF5);
    qToLittleEndian<quint32>(2, dbf.data() + 4);
    // Header length 32 + 96 + 1 = 129 and, below, record length 1 + 6 + 4 + 10 = 21. Both must
    // agree with the descriptors and records added further down.
    qToLittleEndian<quint16>(32 + 3 * 32 + 1, dbf.data() + 8);
    qToLittleEndian<quint16>(1 + 6 + 4 + 10, dbf.data() + 10);
    // Appends one descriptor. Starting from zeros pads the name as the format wants it.
    auto field = [&](const char* name, char type, int len, int dec) {
        QByteArray d(32, '\0');
        memcpy(d.data(), name, strlen(name));
        d[11] = type;
        d[16] = char(len);
        d[17] = char(dec);
        dbf += d;
    };
    field("TITLE", 'C', 6, 0);
    field("QTY", 'N', 4, 1);
    field("MEMO", 'M', 10, 0);
    dbf += char(0x0D);
    // The memo field names block 8. With blocks of 64 bytes that is offset 512, right after the
    // memo header.
    dbf += QByteArray(" ") + "Pen   " + " 2.5" + "         8";
    // The star marks the record as deleted, and a blank memo field means that it has no memo.
    dbf += QByteArray("*") + "Ink   " + "10.0" + "          ";
    dbf += char(0x1A);
    writeAll(path("HAND.DBF"), dbf);
    QByteArray fpt(512, '\0'); // block size 64: the header takes blocks 0-7
    qToBigEndian<quint32>(9, fpt.data());
    qToBigEndian<quint16>(64, fpt.data() + 6);
    QByteArray block(64, '\0');
    qToBigEndian<quint32>(1, block.data());
    qToBigEndian<quint32>(3, block.data() + 4);
    // The zero byte inside the text shows that the stored length counts, not the first zero.
    memcpy(block.data() + 8, "a\0b", 3);
    fpt += block;
    writeAll(path("HAND.FPT"), fpt);

    DATA4* d = d4open(code, cpath("hand.dbf").constData()); // case differs on purpose
    ASSERT_NE(d, nullptr) << code4errorCode(code, -5);
    ASSERT_EQ(d4top(d), 0);
    EXPECT_EQ(QByteArray(f4ptr(d4field(d, "TITLE")), 6), QByteArray("Pen   "));
    EXPECT_DOUBLE_EQ(f4double(d4field(d, "QTY")), 2.5);
    EXPECT_EQ(f4memoLen(d4field(d, "MEMO")), 3u);
    EXPECT_EQ(QByteArray(f4memoPtr(d4field(d, "MEMO")), 3), QByteArray("a\0b", 3));
    ASSERT_EQ(d4skip(d, 1), 0);
    EXPECT_NE(d4deleted(d), 0);
    // A number field with decimals read as a whole number: "10.0" gives 10.
    EXPECT_EQ(f4long(d4field(d, "QTY")), 10);
    EXPECT_EQ(f4memoLen(d4field(d, "MEMO")), 0u);
}

TEST_F(XbTableTest, MemoGrowsAndIsReplaced)
{
    // With blocks of 64 bytes, 8 of them for the memo's head, "short" and "other" take one block
    // each, while the 300 bytes below need five.
    code4memSizeMemo(code, 64);
    DATA4* d = createPeople();
    appendPerson(d, "A", 1, "short");
    appendPerson(d, "B", 2, "other");
    const QByteArray big(300, 'x');
    ASSERT_EQ(d4go(d, 1), 0);
    f4memoAssign(d4field(d, "NOTES"), big.constData()); // must move: record 2's memo follows
    ASSERT_EQ(d4go(d, 2), 0);
    f4memoAssign(d4field(d, "NOTES"), "tiny"); // fits in place
    ASSERT_EQ(d4go(d, 1), 0);
    EXPECT_EQ(QByteArray(f4memoPtr(d4field(d, "NOTES"))), big);
    // Remembers the block number of the moved memo, which is now the last in the file.
    const QByteArray pointer1(f4ptr(d4field(d, "NOTES")), 10);
    f4memoAssign(d4field(d, "NOTES"), QByteArray(1000, 'y').constData()); // last memo grows in place
    ASSERT_EQ(d4flush(d), 0);
    // 1000 bytes and the head need 16 blocks instead of five. The memo still keeps its first
    // block, since nothing follows it that would be in the way.
    EXPECT_EQ(QByteArray(f4ptr(d4field(d, "NOTES")), 10), pointer1);
    ASSERT_EQ(d4close(d), 0);
    d = d4open(code, cpath("people").constData());
    ASSERT_EQ(d4top(d), 0);
    EXPECT_EQ(QByteArray(f4memoPtr(d4field(d, "NOTES"))), QByteArray(1000, 'y'));
    ASSERT_EQ(d4skip(d, 1), 0);
    EXPECT_EQ(QByteArray(f4memoPtr(d4field(d, "NOTES"))), QByteArray("tiny"));
    // A character field takes a memo assignment padded or cut.
    f4memoAssign(d4field(d, "NAME"), "a name longer than twenty bytes");
    EXPECT_EQ(QByteArray(f4ptr(d4field(d, "NAME")), 20), QByteArray("a name longer than t"));
    // For a character field the length is the full width of the field, whatever the text.
    EXPECT_EQ(f4memoLen(d4field(d, "NAME")), 20u);
}

TEST_F(XbTableTest, ClonesSeeWritesWhenTheWriterMoves)
{
    DATA4* d = createPeople();
    appendPerson(d, "A", 1);
    appendPerson(d, "B", 2);
    // The clone is a second cursor on the same open table: it has its own position and its own
    // record buffer.
    DATA4* clone = d4openClone(d);
    ASSERT_NE(clone, nullptr);
    ASSERT_EQ(d4top(clone), 0);
    ASSERT_EQ(d4top(d), 0);
    f4assignLong(d4field(d, "AGE"), 99);
    ASSERT_EQ(d4go(clone, 1), 0);
    EXPECT_EQ(f4long(d4field(clone, "AGE")), 1); // not written yet
    ASSERT_EQ(d4skip(d, 1), 0);                  // moving off writes it
    // The clone already stands on record 1, but going there again fetches what has been written
    // since.
    ASSERT_EQ(d4go(clone, 1), 0);
    EXPECT_EQ(f4long(d4field(clone, "AGE")), 99);
    // An append through the clone is seen by the original's count and walk.
    appendPerson(clone, "C", 3);
    EXPECT_EQ(d4recCountDo(d), 3);
    EXPECT_EQ(d4bottom(d), 0);
    EXPECT_EQ(CodeBase::FieldString(d4field(d, "NAME")).trimmed(), QStringLiteral("C"));
    // Close writes a pending change.
    f4assignLong(d4field(d, "AGE"), 33);
    ASSERT_EQ(d4close(d), 0);
    // The clone goes on working after the cursor it was made from is closed.
    ASSERT_EQ(d4go(clone, 3), 0);
    EXPECT_EQ(f4long(d4field(clone, "AGE")), 33);
}

TEST_F(XbTableTest, NullHandlesAndErrorCodes)
{
    // A null field reads as 0 and records the error in the context, so a caller who needs to tell
    // it from a real 0 must ask for the code.
    EXPECT_EQ(f4long(nullptr), 0);
    // Passing -5 reads the error code and leaves it as it is; passing 0 returns the old code and
    // clears it, as the next lines show.
    EXPECT_EQ(code4errorCode(code, -5), XbError::e4parmNull);
    EXPECT_EQ(CodeBase::FieldString(nullptr), QString());
    EXPECT_EQ(QByteArray(f4memoPtr(nullptr)), QByteArray());
    EXPECT_EQ(code4errorCode(code, 0), XbError::e4parmNull);
    EXPECT_EQ(code4errorCode(code, -5), 0);
    EXPECT_EQ(d4open(code, cpath("missing").constData()), nullptr);
    EXPECT_EQ(code4errorCode(code, -5), XbError::e4open);
    EXPECT_STRNE(error4text(code, XbError::e4access), error4text(code, XbError::e4open));
    code4errorCode(code, 0);
    DATA4* d = createPeople();
    EXPECT_EQ(d4field(d, "NOPE"), nullptr);
    EXPECT_EQ(code4errorCode(code, -5), XbError::e4fieldName);
    code4errorCode(code, 0);
    // Safety on refuses to replace; off replaces.
    d4close(d);
    code4safety(code, 1);
    // people.dbf is still there from above, so with safety on the create is refused.
    EXPECT_EQ(createPeople(), nullptr);
    EXPECT_EQ(code4errorCode(code, 0), XbError::e4create);
    // The call returns the setting it replaces.
    EXPECT_EQ(code4safety(code, 0), 1);
    d = createPeople();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d4recCountDo(d), 0);
    // The table was replaced, not reopened: it is empty, and d4top has no record to stand on.
    EXPECT_EQ(d4top(d), XbError::r4eof);
}

TEST_F(XbTableTest, CreateTableBindingAndVisualFoxProTypes)
{
    const QList<CodeBase::FieldDefinition> fields = {{QStringLiteral("Key"), QChar('C'), 64, 0},
                                                     {QStringLiteral("N1"), QChar('I'), 4, 0},
                                                     {QStringLiteral("Amount"), QChar('N'), 10, 2}};
    DATA4* d = CodeBase::CreateTable(code, path("datatable"), fields);
    ASSERT_NE(d, nullptr);
    d4appendStart(d, 0);
    d4blank(d);
    f4assignLong(d4field(d, "N1"), -123456);
    f4assignDouble(d4field(d, "AMOUNT"), 12.5);
    ASSERT_EQ(d4append(d), 0);
    EXPECT_EQ(f4long(d4field(d, "n1")), -123456);
    // Written with the field's two decimals and right-justified to ten characters.
    EXPECT_EQ(QByteArray(f4ptr(d4field(d, "AMOUNT")), 10), QByteArray("     12.50"));
    // The name given as Amount is stored in capitals.
    EXPECT_EQ(CodeBase::FieldName(d4fieldJ(d, 3)), QStringLiteral("AMOUNT"));
    d4close(d);
    const QByteArray dbf = readAll(path("datatable.dbf"));
    EXPECT_EQ(static_cast<unsigned char>(dbf[0]), 0x30);
    // A Visual FoxPro header has 263 further bytes after the end mark of the field list, which
    // makes 392 here.
    EXPECT_EQ(qFromLittleEndian<quint16>(dbf.constData() + 8), 32 + 3 * 32 + 1 + 263);
}

// Damaged files: each fails with an engine error and nothing is read out of
// bounds (run under the sanitizers in the fuzz build).
TEST_F(XbTableTest, DamagedFilesFailCleanly)
{
    DATA4* d = createPeople();
    appendPerson(d, "A", 1, "memo text");
    appendPerson(d, "B", 2);
    d4close(d);
    const QByteArray good = readAll(path("people.dbf"));
    const QByteArray goodMemo = readAll(path("people.fpt"));
    // 193 for this table. The cases below use it to find the records.
    const int headerLength = qFromLittleEndian<quint16>(good.constData() + 8);

    struct Case {
        const char* name;
        // Gets the table and the memo file as copies and changes them in place.
        std::function<void(QByteArray&, QByteArray&)> damage;
        int error;
    };
    // Each case breaks one thing and names the error that the open must report. FieldListPastFile
    // keeps 72 bytes, one whole descriptor and 8 bytes of the second. RecordCutShort leaves 10 of
    // the 45 bytes of record 2 while the header still counts two records.
    const std::vector<Case> cases = {
        {"ShortHeader", [](QByteArray& f, QByteArray&) { f.truncate(20); }, XbError::e4data},
        {"HeaderLengthPastFile",
         [](QByteArray& f, QByteArray&) { qToLittleEndian<quint16>(60000, f.data() + 8); }, XbError::e4data},
        {"FieldListPastFile", [&](QByteArray& f, QByteArray&) { f.truncate(32 + 40); }, XbError::e4data},
        {"NoTerminator", [&](QByteArray& f, QByteArray&) { f[32 + 5 * 32] = 'X'; }, XbError::e4data},
        {"RecordCountBeyondFile",
         [](QByteArray& f, QByteArray&) { qToLittleEndian<quint32>(1000, f.data() + 4); }, XbError::e4len},
        {"RecordCutShort", [&](QByteArray& f, QByteArray&) { f.truncate(headerLength + 45 + 10); },
         XbError::e4len},
        {"RecordLengthTooSmall",
         [](QByteArray& f, QByteArray&) { qToLittleEndian<quint16>(10, f.data() + 10); },
         XbError::e4recordLen},
        {"ZeroLengthField", [](QByteArray& f, QByteArray&) { f[32 + 16] = 0; }, XbError::e4data},
        {"MemoFileMissing", [](QByteArray&, QByteArray& m) { m.clear(); }, XbError::e4memo},
        {"MemoHeaderShort", [](QByteArray&, QByteArray& m) { m.truncate(4); }, XbError::e4memoCorrupt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray dbf = good, fpt = goodMemo;
        c.damage(dbf, fpt);
        writeAll(path("people.dbf"), dbf);
        // Removes what the case before wrote. A case that empties the memo thus leaves no memo
        // file at all.
        QFile::remove(path("people.fpt"));
        if (!fpt.isEmpty())
            writeAll(path("people.fpt"), fpt);
        code4errorCode(code, 0);
        EXPECT_EQ(d4open(code, cpath("people").constData()), nullptr);
        EXPECT_EQ(code4errorCode(code, -5), c.error);
    }

    // A memo pointer outside the memo file opens, and fails on reading.
    QByteArray dbf = good;
    // NOTES starts at byte 35 of the record. The new text is ten characters like the old one, so
    // nothing else in the file moves.
    dbf.replace(headerLength + 35, 10, "     99999");
    writeAll(path("people.dbf"), dbf);
    writeAll(path("people.fpt"), goodMemo);
    code4errorCode(code, 0);
    d = d4open(code, cpath("people").constData());
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d4top(d), 0);
    // The bad memo reads as empty; the error code is what tells it from a record without a memo.
    EXPECT_EQ(f4memoLen(d4field(d, "NOTES")), 0u);
    EXPECT_EQ(code4errorCode(code, -5), XbError::e4memoCorrupt);
}

// Binary fields narrower than their type would be read past the record;
// such a table is refused at open. Out-of-range doubles read as 32-bit
// numbers saturate, NaN reads as 0.
TEST_F(XbTableTest, BinaryFieldWidthsAndDoubleConversions)
{
    const FIELD4INFO fields[] = {{"NAME", 'C', 4, 0, 0}, {"REAL", 'B', 8, 2, 0}, {"CASH", 'Y', 8, 0, 0},
                                 {"WHEN", 'T', 8, 0, 0}, {"NUM", 'I', 4, 0, 0},  {nullptr, 0, 0, 0, 0}};
    DATA4* d = d4create(code, cpath("vfp").constData(), fields, nullptr);
    ASSERT_NE(d, nullptr);
    // 4294967296 + 7 would come out as 7 if just the low 32 bits were kept; it must stop at the
    // largest value instead. -12.9 is cut towards zero, to -12.
    const double values[] = {1e300, -1e300, std::nan(""), 4294967296.0 + 7, -12.9};
    // The lowest value is written as a subtraction because 2147483648 does not fit a 32-bit long.
    const long expected[] = {2147483647L, -2147483647L - 1, 0, 2147483647L, -12};
    for (double value : values) {
        ASSERT_EQ(d4appendStart(d, 0), 0);
        d4blank(d);
        f4assignDouble(d4field(d, "REAL"), value);
        ASSERT_EQ(d4append(d), 0);
    }
    for (long recNo = 1; recNo <= 5; ++recNo) {
        ASSERT_EQ(d4go(d, recNo), 0);
        EXPECT_EQ(f4long(d4field(d, "REAL")), expected[recNo - 1]) << recNo;
    }
    d4close(d);

    const QByteArray good = readAll(path("vfp.dbf"));
    // Descriptor widths: field i's length byte sits at 32 + 32 * i + 16.
    for (int i = 1; i <= 4; ++i) {
        SCOPED_TRACE(i);
        QByteArray dbf = good;
        // Field 0 is NAME, so i runs over the four binary fields. The integer shrinks from 4 bytes
        // to 1, the others from 8 to 2.
        dbf[32 + 32 * i + 16] = char(i == 4 ? 1 : 2);
        writeAll(path("vfp.dbf"), dbf);
        code4errorCode(code, 0);
        EXPECT_EQ(d4open(code, cpath("vfp").constData()), nullptr);
        EXPECT_EQ(code4errorCode(code, -5), XbError::e4data);
    }
}

// A whole number written to a text or number field: the bytes printf gives
// its double, right-justified, asterisks where it does not fit.
TEST_F(XbTableTest, WholeNumbersAreWrittenAsTheirDoubles)
{
    const FIELD4INFO fields[] = {{"N1", 'N', 1, 0, 0},   {"N5", 'N', 5, 0, 0},   {"N7D2", 'N', 7, 2, 0},
                                 {"N20", 'N', 20, 0, 0}, {"F6D1", 'F', 6, 1, 0}, {"C8", 'C', 8, 0, 0},
                                 {nullptr, 0, 0, 0, 0}};
    DATA4* d = d4create(code, cpath("numbers").constData(), fields, nullptr);
    ASSERT_NE(d, nullptr);
    // The values lie on both sides of what the fields can hold. 99999 and -9999 fill N5 while
    // 100000 and -10000 overflow it; 1234 fills N7D2 as "1234.00". Around 1L << 53 whole numbers
    // stop being exact as doubles, so LONG_MAX must give the digits of its rounded double.
    const long values[] = {0,
                           7,
                           -7,
                           9,
                           10,
                           -1,
                           99999,
                           100000,
                           -9999,
                           -10000,
                           1234,
                           -123,
                           12345678,
                           -1234567,
                           2147483647L,
                           LONG_MIN,
                           LONG_MAX,
                           (1L << 53) - 1,
                           -(1L << 53) + 1,
                           1L << 53,
                           99999999999999L};
    ASSERT_EQ(d4appendStart(d, 0), 0);
    d4blank(d);
    for (const long value : values) {
        for (int j = 1; j <= d4numFields(d); ++j) {
            FIELD4* field = d4fieldJ(d, j);
            SCOPED_TRACE(std::string(f4name(field)) + " " + std::to_string(value));
            // The double goes in first and its bytes are the expected result. A number that does
            // not fit is not an error: the call returns 0 and the field shows asterisks.
            ASSERT_EQ(f4assignDouble(field, double(value)), 0);
            // Copies the bytes, because the next assignment overwrites the same field.
            const QByteArray viaDouble(f4ptr(field), int(f4len_v(field)));
            ASSERT_EQ(f4assignLong(field, value), 0);
            EXPECT_EQ(QByteArray(f4ptr(field), int(f4len_v(field))), viaDouble);
        }
    }
    d4close(d);
}

// A next-free block near the 32-bit limit in a damaged memo header: appends
// with memos fail with an engine error and change no file.
TEST_F(XbTableTest, MemoNextFreeBlockBeyondTheFileFailsTheWrite)
{
    DATA4* d = createPeople();
    appendPerson(d, "A", 1, "first memo");
    d4close(d);
    // At 512 bytes a block, 0x02000000 lies at 16 GiB: the block number fits 32 bits, but its byte
    // offset does not and would wrap to 0.
    for (const quint32 nextFree : {0xFFFFFFF0u, 0x02000000u}) {
        SCOPED_TRACE(nextFree);
        QByteArray fpt = readAll(path("people.fpt"));
        qToBigEndian<quint32>(nextFree, fpt.data());
        writeAll(path("people.fpt"), fpt);
        const QByteArray dbfBefore = readAll(path("people.dbf"));
        d = d4open(code, cpath("people").constData());
        // The table still opens, since the bad number matters just when a new block is needed.
        ASSERT_NE(d, nullptr);
        // Tried twice, so that a failed append does not leave something behind that lets the next
        // one through.
        for (int i = 0; i < 2; ++i) {
            ASSERT_EQ(d4appendStart(d, 0), 0);
            d4blank(d);
            f4memoAssign(d4field(d, "NOTES"), "second memo");
            code4errorCode(code, 0);
            EXPECT_EQ(d4append(d), XbError::e4memoCorrupt);
        }
        // A memo rewritten in place still works.
        ASSERT_EQ(d4go(d, 1), 0);
        // As long as the old text, so it goes into the block it already has and does not need the
        // next free one.
        f4memoAssign(d4field(d, "NOTES"), "FIRST MEMO");
        EXPECT_EQ(d4flush(d), 0);
        EXPECT_EQ(d4recCount(d), 1);
        d4close(d);
        // The text in the memo file has changed, so the sizes are compared: neither file may have
        // grown.
        EXPECT_EQ(readAll(path("people.fpt")).size(), fpt.size());
        EXPECT_EQ(readAll(path("people.dbf")).size(), dbfBefore.size());
        d = d4open(code, cpath("people").constData());
        ASSERT_EQ(d4top(d), 0);
        EXPECT_EQ(CodeBase::MemoString(d4field(d, "NOTES")), QStringLiteral("FIRST MEMO"));
        d4close(d);
    }
}

// Another program holding the table for writing: the open fails with -61.
// The helper mode runs in a second process (this test binary again).
TEST(XbSharing, HelperHoldsTable)
{
    // The variable is unset in an ordinary run, and the test skips itself.
    const QByteArray target = qgetenv("XB_HOLD_TABLE");
    if (target.isEmpty())
        GTEST_SKIP() << "helper mode only";
    CODE4* code = code4initVB();
    // Mode 1 keeps the table for this process alone.
    code4accessMode(code, 1);
    DATA4* d = d4open(code, target.constData());
    printf("%s\n", d ? "HELD" : "FAILED");
    // Output to a pipe is buffered, so without the flush the parent would wait for a word that has
    // not been sent.
    fflush(stdout);
    char buffer[16];
    (void)fgets(buffer, sizeof buffer, stdin); // hold until the parent says so
    code4initUndo(code);
}

TEST_F(XbTableTest, TableHeldByAnotherProcessFailsWithMinus61)
{
    // The table is closed at once: an open handle here would get in the way of the helper.
    d4close(createPeople());
    QProcess helper;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XB_HOLD_TABLE"), path("people.dbf"));
    helper.setProcessEnvironment(env);
    helper.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=XbSharing.HelperHoldsTable")});
    ASSERT_TRUE(helper.waitForStarted());
    QByteArray out;
    // The test framework prints lines of its own first, so output is collected until one of the
    // two words appears or ten seconds pass without any.
    while (!out.contains("HELD") && !out.contains("FAILED") && helper.waitForReadyRead(10000))
        out += helper.readAllStandardOutput();
    ASSERT_TRUE(out.contains("HELD")) << out.constData();

    code4accessMode(code, 1);
    EXPECT_EQ(d4open(code, cpath("people").constData()), nullptr);
    // Reads the code and clears it, so the open at the end starts without an error.
    EXPECT_EQ(code4errorCode(code, 0), XbError::e4access);
    EXPECT_EQ(error4text(code, -61), std::string("File is in use by another program"));

    helper.write("done\n");
    // The line ends the helper's wait, and closing the channel would end it too, as fgets then
    // sees the end of input.
    helper.closeWriteChannel();
    ASSERT_TRUE(helper.waitForFinished(10000));
    // The same open succeeds once the helper is gone, so the refusal came from its hold on the
    // table and not from the file.
    DATA4* d = d4open(code, cpath("people").constData());
    EXPECT_NE(d, nullptr);
}

} // namespace
