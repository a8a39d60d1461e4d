#include "LoaderFixture.h"

#include "core/VbFormat.h"
#include "loaders/CArboLoader.h"
#include "platform/xbase/CodeBase.h"
#include "projectdb/CArboDB.h"
#include "values/CArboDate.h"

namespace
{

// The smallest loader: appends numbered rows to one table and rewrites a
// number field of them.
class RowAppender : public CArboLoader
{
  public:
    void OpenTable(CArboDB& db, const QString& suffix, const QString& numberField)
    {
        beginOpen(db);
        m_table = openLoaderTable(suffix);
        m_recNo = requiredField(m_table, QStringLiteral("RecNo"));
        m_number = requiredField(m_table, numberField);
    }

    qint32 Add(qint32 value)
    {
        const qint32 number = nextRecordNumber(m_table, m_recNo, QStringLiteral("ByRecNo"));
        beginAppend(m_table);
        assignLong(m_table, m_recNo, number);
        assignLong(m_table, m_number, value);
        appendRecord(m_table);
        return number;
    }

    bool Set(qint32 recNo, qint32 value)
    {
        if (!seekQualifying(m_table, QStringLiteral("ByRecNo"), recNo, RecordFilter::DataSet))
            return false;
        assignLong(m_table, m_number, value);
        writeRecord(m_table);
        return true;
    }

  private:
    Table* m_table = nullptr;
    FIELD4* m_recNo = nullptr;
    FIELD4* m_number = nullptr;
};

// The highest number of each table belongs to a deleted row, and one below
// it to a row of another data set. The event tag holds every row; the name
// tag is the program's own, which leaves deleted rows out. Events have
// place 1 unless they name one.
struct NumberedTable {
    const char* suffix;
    const char* numberField;
    const char* rows;
};

const NumberedTable kTables[] = {
    {"g", "PlaceNum", "[g]\nRecNo=1 | PlaceNum=5\nRecNo=10 | DSID=2\ndeleted | RecNo=12\n"},
    {"n", "NPer", "[n]\nRecNo=1 | NPer=5\nRecNo=10 | NPer=1 | DSID=2\ndeleted | RecNo=12 | NPer=1\n"},
};

// Reads fields of the first event row through the loader's text readers.
class EventFieldReader : public CArboLoader
{
  public:
    void OpenTable(CArboDB& db)
    {
        beginOpen(db);
        m_table = openLoaderTable(QStringLiteral("g"));
        checkMove(d4top(m_table->data), m_table, QStringLiteral("going to the top of"));
    }
    FIELD4* field(const QString& name) const { return requiredField(m_table, name); }
    void assign(FIELD4* f, const QString& text) const { assignText(m_table, f, text); }
    using CArboLoader::readDate;
    using CArboLoader::readMemo;
    using CArboLoader::readMemoTrimmed;
    using CArboLoader::readText;
    using CArboLoader::readTrimmed;

  private:
    Table* m_table = nullptr;
};

} // namespace

// The readers trim and decode the stored bytes themselves: they must give
// what trimming the engine's decoded text gives, empty (not null) texts and
// blanks other than the space (code page 0xA0) included.
class CArboLoaderTextTest : public ProjectFixture
{
};

TEST_F(CArboLoaderTextTest, ReadersEqualTheEngineTextTrimmed)
{
    auto db = open(QStringLiteral("version: 8.0\n[g]\nEType=Birth\n"));
    db->DSID = 1;
    EventFieldReader reader;
    reader.OpenTable(*db);
    FIELD4* date = reader.field(QStringLiteral("EDate"));
    FIELD4* surety = reader.field(QStringLiteral("ENSure"));
    FIELD4* memo = reader.field(QStringLiteral("EFoot"));
    const QString nbsp(QChar(0xA0));
    const QStringList values{QString(), QStringLiteral(" "), QStringLiteral("  x  "), QStringLiteral("x"),
                             nbsp + QStringLiteral("a b") + nbsp, QStringLiteral("\u00e9t\u20ac "),
                             QStringLiteral("   1850")};
    for (const QString& value : values) {
        SCOPED_TRACE(value.toStdString());
        reader.assign(date, value);
        reader.assign(surety, value.left(1));
        reader.assign(memo, value);
        for (FIELD4* f : {date, surety}) {
            const QString engine = CodeBase::FieldString(f);
            EXPECT_EQ(reader.readText(f), engine);
            const QString trimmed = reader.readTrimmed(f);
            EXPECT_EQ(trimmed, VbFormat::Trim(engine));
            EXPECT_EQ(trimmed.isNull(), VbFormat::Trim(engine).isNull());
        }
        const QString trimmedDate = VbFormat::Trim(CodeBase::FieldString(date));
        EXPECT_EQ(reader.readDate(date), trimmedDate.isEmpty() ? CArboDate::EmptyDate : trimmedDate);
        const QString engineMemo = CodeBase::MemoString(memo);
        EXPECT_EQ(reader.readMemo(memo), engineMemo);
        EXPECT_EQ(reader.readMemo(memo).isNull(), engineMemo.isNull());
        EXPECT_EQ(reader.readMemoTrimmed(memo), VbFormat::Trim(engineMemo));
        EXPECT_EQ(reader.readMemoTrimmed(memo).isNull(), VbFormat::Trim(engineMemo).isNull());
    }
    EXPECT_TRUE(EventFieldReader::readTrimmed(nullptr).isNull());
    EXPECT_TRUE(EventFieldReader::readMemoTrimmed(nullptr).isNull());
}

class CArboLoaderNumberingTest : public ProjectFixture, public ::testing::WithParamInterface<NumberedTable>
{
  protected:
    QStringList numbers(const QString& field)
    {
        return XBaseReader::read(folder(), QStringLiteral("Test"), QString::fromLatin1(GetParam().suffix),
                                 {QStringLiteral("RecNo"), field, QStringLiteral("DSID")});
    }
};

TEST_P(CArboLoaderNumberingTest, NewNumbersFollowTheHighestRowAndNeverMeetAnotherLoaders)
{
    const NumberedTable& t = GetParam();
    auto db = open(QStringLiteral("version: 8.0\ndataset: 2 = Other\n") + QString::fromLatin1(t.rows));
    db->DSID = 1;
    const QString field = QString::fromLatin1(t.numberField);
    {
        RowAppender first;
        first.OpenTable(*db, QString::fromLatin1(t.suffix), field);
        RowAppender second;
        second.OpenTable(*db, QString::fromLatin1(t.suffix), field);
        // An error an earlier caller left behind is not the numbering's.
        code4errorCode(db->cb, XbError::e4parmNull);
        EXPECT_EQ(first.Add(7), 13) << "one above the deleted row's number";
        EXPECT_EQ(code4errorCode(db->cb, 0), XbError::e4parmNull);
        // Two loaders appending in turn to one table.
        EXPECT_EQ(second.Add(8), 14);
        EXPECT_EQ(first.Add(9), 15);
        EXPECT_EQ(second.Add(6), 16);
        EXPECT_TRUE(first.Set(1, 42));
        EXPECT_FALSE(first.Set(10, 42)); // another data set
        EXPECT_FALSE(first.Set(12, 42)); // deleted
        EXPECT_EQ(db->OpenTableCount(), 2);
    }
    EXPECT_EQ(db->OpenTableCount(), 0); // loaders close their aliases
    db->CloseAllTables();
    EXPECT_EQ(numbers(field), (QStringList{"0|1|42|1", "0|10|1|2", "1|12|1|1", "0|13|7|1", "0|14|8|1",
                                           "0|15|9|1", "0|16|6|1"}));
}

INSTANTIATE_TEST_SUITE_P(Tables, CArboLoaderNumberingTest, ::testing::ValuesIn(kTables),
                         [](const auto& info) { return std::string(info.param.suffix); });
