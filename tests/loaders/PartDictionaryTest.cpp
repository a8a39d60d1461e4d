#include "LoaderFixture.h"

#include "core/ArbouError.h"
#include "loaders/CArboNameLoader.h"
#include "loaders/CArboPlaceLoader.h"
#include "projectdb/Arbo_Utilities.h"
#include "values/CArboStyleFormatter.h"

#include <QCryptographicHash>
#include <QFile>

// Names and places store their parts the same way: a record, one part-value
// row per part and a dictionary shared by every record. Each case runs on
// both.
namespace
{

// In both: record 1 with the part "Boston"; the highest record number (12)
// and the highest dictionary number (9) belong to deleted rows. Record 3
// holds "New" with the note "Fresh"; a deleted row shares its number with
// the live one in the place table, and with its dictionary row in the name
// dictionary.
const char* kProject = R"(
prefix: Pd
version: 8.0
[$]
Sex=M
[nd]
UID=1 | Value=Boston
UID=2 | Value=Smith
deleted | UID=5 | Value=Old
UID=5 | Value=New
deleted | UID=9 | Value=Gone
[n]
RecNo=1 | NPer=1 | AlType=Name-Std | Primary=T | Given=Boston | Surname=Smith
RecNo=3 | NPer=1 | AlType=Name-Var | Given=New | Surname=Smith | NNote=Fresh
deleted | RecNo=12 | NPer=1 | AlType=Name-Var
[pd]
UID=1 | Value=Boston
UID=3 | Value=New
deleted | UID=9 | Value=Gone
[p]
RecNo=1 | City=Boston
deleted | RecNo=3 | Comment=Old
RecNo=3 | City=New | Comment=Fresh
deleted | RecNo=12
)";

// Adds and reads back records with one part (the given names of a name, the
// city of a place) through a loader of its own; a record's note (comment)
// is read back after its part in brackets.
class PartWriter
{
  public:
    virtual ~PartWriter() = default;
    virtual qint32 add(const QString& text) = 0;
    virtual QString read(qint32 recNo) = 0;
};

class NameWriter : public PartWriter
{
  public:
    explicit NameWriter(CArboDB& db) : m_db(db), m_names(m_formatter)
    {
        m_formatter->LoadStyles(db);
        m_names.OpenTable(db, true);
    }
    qint32 add(const QString& text) override
    {
        m_names.ClearName(false);
        m_names.NPer = 1;
        m_names.StyleID = 1;
        m_names.setPartValue(2, text);
        return m_names.AddName();
    }
    QString read(qint32 recNo) override
    {
        CArboNameLoader reader(m_formatter);
        reader.OpenTable(m_db, false);
        if (!reader.LoadName(recNo))
            return QStringLiteral("<none>");
        return reader.PartValue(2) + (reader.NNote.isEmpty() ? QString() : " (" + reader.NNote + ")");
    }

  private:
    CArboDB& m_db;
    std::shared_ptr<CArboStyleFormatter> m_formatter = std::make_shared<CArboStyleFormatter>();
    CArboNameLoader m_names;
};

class PlaceWriter : public PartWriter
{
  public:
    explicit PlaceWriter(CArboDB& db) : m_db(db), m_places(m_formatter)
    {
        m_formatter->LoadStyles(db);
        m_places.OpenTable(db);
    }
    qint32 add(const QString& text) override
    {
        m_places.ClearPlace();
        QStringList parts(CArboPlaceLoader::kPartCount);
        parts[2] = text;
        m_places.SetPlaceParts(parts);
        return m_places.AddPlace();
    }
    QString read(qint32 recNo) override
    {
        CArboPlaceLoader reader(m_formatter);
        reader.OpenTable(m_db);
        if (!reader.LoadPlace(recNo))
            return QStringLiteral("<none>");
        return reader.DisplayPart(2) + (reader.Comment.isEmpty() ? QString() : " (" + reader.Comment + ")");
    }

  private:
    CArboDB& m_db;
    std::shared_ptr<CArboStyleFormatter> m_formatter = std::make_shared<CArboStyleFormatter>();
    CArboPlaceLoader m_places;
};

struct PartKind {
    const char* name;
    const char* records;    // the record table's suffix
    const char* partValues; // the part-value table's suffix
    const char* dictionary; // the dictionary's suffix
    std::unique_ptr<PartWriter> (*writer)(CArboDB&);
};

const PartKind kKinds[] = {
    {"Names", "n", "npv", "nd",
     [](CArboDB& db) -> std::unique_ptr<PartWriter> { return std::make_unique<NameWriter>(db); }},
    {"Places", "p", "ppv", "pd",
     [](CArboDB& db) -> std::unique_ptr<PartWriter> { return std::make_unique<PlaceWriter>(db); }},
};

QByteArray fileHash(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1);
}

} // namespace

class PartDictionaryTest : public ProjectFixture, public ::testing::WithParamInterface<PartKind>
{
  protected:
    void SetUp() override
    {
        savedMode = Arbo_Utilities::ExclusionMode;
        Arbo_Utilities::ExclusionMode = 0;
        db = open(QString::fromLatin1(kProject));
        db->DSID = 1;
        writer = GetParam().writer(*db);
    }
    void TearDown() override
    {
        writer.reset();
        Arbo_Utilities::ExclusionMode = savedMode;
    }

    // "UID|Value" of the live dictionary rows, as an independent reader sees them.
    QStringList dictionary() const
    {
        QStringList live;
        for (const QString& row :
             XBaseReader::read(folder(), QStringLiteral("Pd"), QString::fromLatin1(GetParam().dictionary),
                               {QStringLiteral("UID"), QStringLiteral("Value")}))
            if (row.startsWith(QLatin1String("0|")))
                live << row.mid(2);
        return live;
    }

    // The dictionary numbers the live part-value rows of a record point to.
    QStringList partUids(qint32 recNo) const
    {
        QStringList uids;
        for (const QString& row :
             XBaseReader::read(folder(), QStringLiteral("Pd"), QString::fromLatin1(GetParam().partValues),
                               {QStringLiteral("RecNo"), QStringLiteral("UID")}))
            if (row.startsWith(QStringLiteral("0|") + QString::number(recNo) + QLatin1Char('|')))
                uids << row.section(QLatin1Char('|'), 2);
        return uids;
    }

    QStringList projectFiles() const
    {
        const PartKind& k = GetParam();
        QStringList files;
        for (const char* suffix : {k.records, k.partValues, k.dictionary})
            for (const char* ext : {".dbf", ".fpt"})
                files << QDir(folder()).filePath(QStringLiteral("Pd") + QString::fromLatin1(suffix) +
                                                 QString::fromLatin1(ext));
        return files;
    }

    qint16 savedMode = 4;
    std::unique_ptr<CArboDB> db;
    std::unique_ptr<PartWriter> writer;
};

TEST_P(PartDictionaryTest, NewNumbersFollowDeletedRows)
{
    EXPECT_EQ(writer->add(QStringLiteral("Zed")), 13);
    EXPECT_EQ(writer->read(13), "Zed");
    writer.reset();
    db->CloseAllTables();
    EXPECT_EQ(partUids(13), QStringList{QStringLiteral("10")});
    EXPECT_TRUE(dictionary().contains(QStringLiteral("10|Zed")));
}

TEST_P(PartDictionaryTest, TwoLoadersAppendingInTurnGetDistinctNumbers)
{
    auto other = GetParam().writer(*db);
    const QStringList texts{"One", "Two", "Three", "Four"};
    std::vector<qint32> numbers;
    for (int i = 0; i < texts.size(); ++i)
        numbers.push_back((i % 2 ? *other : *writer).add(texts[i]));
    EXPECT_EQ(numbers, (std::vector<qint32>{13, 14, 15, 16}));
    for (int i = 0; i < texts.size(); ++i)
        EXPECT_EQ(writer->read(numbers[size_t(i)]), texts[i]);
    other.reset();
    writer.reset();
    db->CloseAllTables();
    const QStringList live = dictionary();
    for (const char* row : {"10|One", "11|Two", "12|Three", "13|Four"})
        EXPECT_TRUE(live.contains(QString::fromLatin1(row))) << row;
}

TEST_P(PartDictionaryTest, ATextDifferingOnlyInCaseReusesTheStoredOne)
{
    for (const char* text : {"boston", "BOSTON", "bOsToN", "Boston"}) {
        const qint32 recNo = writer->add(QString::fromLatin1(text));
        EXPECT_EQ(writer->read(recNo), "Boston") << text;
    }
    // A text of the same case wins over one that differs only in case.
    const qint32 upper = writer->add(QStringLiteral("NEW"));
    const qint32 exact = writer->add(QStringLiteral("New"));
    writer.reset();
    db->CloseAllTables();
    EXPECT_EQ(dictionary().filter(QStringLiteral("boston"), Qt::CaseInsensitive),
              QStringList{QStringLiteral("1|Boston")});
    EXPECT_EQ(partUids(upper), partUids(exact));
}

TEST_P(PartDictionaryTest, TextTheCodePageLacksIsRefusedAndNothingWritten)
{
    struct Case {
        const char* text;
        const char* character; // named in the error; null when the text is storable
    };
    // "µ" and "ƒ" have no capital in the code page: a name's upper-cased
    // sort fields keep them.
    const Case cases[] = {
        {"Łukasz", "U+0141"}, {"Łódź", "U+0141"}, {"Ann \xF0\x9F\x98\x80", "U+1F600"},
        {"€uro", nullptr},    {"µ ƒ", nullptr},   {"Café", nullptr},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        if (!c.character) {
            // Stored, and found again by its own text.
            const qint32 first = writer->add(text);
            const qint32 second = writer->add(text);
            EXPECT_EQ(writer->read(first), text);
            EXPECT_EQ(writer->read(second), text);
            continue;
        }
        std::vector<QByteArray> before;
        writer.reset();
        db->CloseAllTables(); // the files as written so far
        writer = GetParam().writer(*db);
        for (const QString& f : projectFiles())
            before.push_back(fileHash(f));
        try {
            writer->add(text);
            ADD_FAILURE() << c.text << " was written";
        } catch (const ArbouError& e) {
            EXPECT_EQ(e.number(), -1);
            EXPECT_TRUE(e.description().contains(QString::fromLatin1(c.character)))
                << e.description().toStdString();
            EXPECT_TRUE(e.description().contains(text)) << e.description().toStdString();
        }
        writer.reset();
        db->CloseAllTables();
        const QStringList files = projectFiles();
        for (int i = 0; i < files.size(); ++i)
            EXPECT_EQ(fileHash(files[i]), before[size_t(i)]) << c.text << " " << files[i].toStdString();
        writer = GetParam().writer(*db);
    }
    writer.reset();
    db->CloseAllTables();
    // One row each, in the code page: "€" is byte 0x80.
    const QStringList live = dictionary();
    EXPECT_EQ(live.filter(QStringLiteral("|\u0080uro")).size(), 1) << live.join(u' ').toStdString();
    EXPECT_EQ(live.filter(QStringLiteral("|Caf\u00E9")).size(), 1) << live.join(u' ').toStdString();
    EXPECT_TRUE(live.filter(QStringLiteral("?")).isEmpty()) << live.join(u' ').toStdString();
}

TEST_P(PartDictionaryTest, PartsLoseBlanksButKeepTabsAndNoBreakSpaces)
{
    const qint32 recNo = writer->add(QStringLiteral("  \tMary\u00A0 "));
    EXPECT_EQ(writer->read(recNo), QStringLiteral("\tMary\u00A0"));
    writer.reset();
    db->CloseAllTables();
    EXPECT_EQ(dictionary().filter(QStringLiteral("Mary")), QStringList{QStringLiteral("10|\tMary\u00A0")});
}

TEST_P(PartDictionaryTest, ALiveRowWinsOverADeletedOneOfTheSameNumber)
{
    EXPECT_EQ(writer->read(3), "New (Fresh)");
}

INSTANTIATE_TEST_SUITE_P(Kinds, PartDictionaryTest, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });
