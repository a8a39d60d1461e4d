/*
 * These tests check how CArboNameLoader reads, formats and writes the names of persons, and how
 * CArboNames lists them. The fixture's open() builds a project from text, loads its styles into a
 * formatter and opens a loader on both; a test then walks or loads names, and each load replaces
 * the loader's one current name. CArboNameWriteTest adds the cases that need structure 5, where
 * part texts sit in a dictionary, and mostly closes the tables before it compares stored rows. The
 * last tests use a loader with no project opened.
 */
#include "FailedWrites.h"
#include "LoaderFixture.h"

#include "loaders/CArboNameLoader.h"
#include "loaders/CArboNames.h"
#include "loaders/CArboPersonLoader.h"
#include "loaders/CFactory.h"
#include "platform/xbase/CdxApi.h"
#include "platform/xbase/CdxIndexTag.h"
#include "platform/xbase/CdxTag.h"
#include "platform/xbase/CodeBase.h"
#include "platform/xbase/XbFile.h"
#include "tests/support/ErrorNumber.h"
#include "values/CArboDate.h"
#include "values/CArboStyleFormatter.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QtEndian>

#include <array>
#include <map>

namespace
{

// Person 1: a primary name (1), a variant (2), a deleted name (3) and one of
// another data set (4). Person 2: a variant (5) walked before the primary
// married name (6). Person 3 has no name, person 4 one that is not primary.
// In the marriage the groom bears his variant name (structure 5 on).
const char* kNames = R"(
[$]
Sex=M | Reference=REF-1 | PBirth=1850 | PDeath=1920 | Last_Edit=20240101
Sex=F
Sex=M
Sex=F
[n]
RecNo=1 | NPer=1 | AlType=Name-Std | Primary=T | Title=Dr | Given=John Henry | Surname=Smith | Suffix=Jr | NSure=3 | FSure=2 | NDate=1850 | NNote=A note | Sentence=[L=ENGLISH][R=Principal][P] was named
RecNo=2 | NPer=1 | AlType=Name-Var | Given=Johnny | Surname=Smith
deleted | RecNo=3 | NPer=1 | AlType=Name-Var | Given=Gone | Surname=Away
{other} | RecNo=4 | NPer=1 | AlType=Name-Var | Given=Other | Surname=Set
RecNo=5 | NPer=2 | AlType=Name-Var | Given=Mary | Surname=Jones
RecNo=6 | NPer=2 | AlType=Name-Marr | Primary=T | Given=Mary | Surname=Brown
RecNo=7 | NPer=4 | AlType=Name-Var | Given=Solo | Surname=Walker
[g]
RecNo=1 | EType=Marriage | Per1=1 | Per2=2
[e]
EPer=1 | GNum=1 | Primary=T | Role=Groom{nameRec}
EPer=2 | GNum=1 | Primary=T | Role=Bride
)";

// Structure 5 only: name 8 with hand-made part values (two given names, a
// missing dictionary entry, a type out of range) and a style 5 whose display
// list names the part types in another order and two more than there are
// parts.
const char* kCurrentOnly = R"(
RecNo=8 | NPer=3 | AlType=Name-Var | StyleID=2
[npv]
RecNo=8 | UID=900 | Type=3
RecNo=8 | UID=901 | Type=3
RecNo=8 | UID=999 | Type=5
RecNo=8 | UID=902 | Type=12
[nd]
UID=900 | Value=First
UID=901 | Value=Second &#77;ary
UID=902 | Value=Nope
[st]
DSID=0 | Group=N | StyleID=5 | StyleName=Long | ST_Display=Suffix,Prefix,Given,PreSurname,Surname,Title,OtherName,SortSurname,SortGiven,Extra1,Extra2 | ST_Output=[Given] [Surname] | SrnameSort=[Surname], [Given] | SrnameDisp=[Surname], [Given] | GvnameSort=[Given] [Surname] | GvnameDisp=[Given] [Surname]
[npt]
DSID=0 | ID=10 | ShortValue=Extra1 | Value=Extra1
DSID=0 | ID=11 | ShortValue=Extra2 | Value=Extra2
)";

// One step of a walk: the record number proves the order of the rows, the given names prove that
// the parts were read along with the row.
struct Seen {
    qint32 recNo;
    QString given;
    bool operator==(const Seen&) const = default;
};

// GoogleTest prints a Seen through this when a comparison fails. It must stay in the same
// namespace as Seen, or the lookup by argument type would not find it and the message would show
// raw bytes.
std::ostream& operator<<(std::ostream& os, const Seen& s)
{
    return os << s.recNo << ":" << s.given.toStdString();
}

} // namespace

// Base of the name tests that need a project. Each test gets a newly built project and one loader
// on it, opened for update when the version under test is the current one.
class CArboNameLoaderTest : public LoaderFixture
{
  protected:
    void SetUp() override { open(QString()); }

    // Builds the project for the version under test and opens the loader on it. The extra text
    // goes in front of the name data. It may be called again within a test, which then starts over
    // with a new project; the caller drops the old loader before the old database.
    void open(const QString& extraHeader)
    {
        QString text = extraHeader + QString::fromLatin1(kNames);
        // Only the current version gets the NameRec field on the groom's row. For older ones the
        // placeholder goes away, so the same event there leads to the groom's primary name.
        text.replace(QStringLiteral("{nameRec}"), current() ? QStringLiteral(" | NameRec=2") : QString());
        // The insertion point matters: the text before [g] is still the name section, so the first
        // row of the added block, name 8, becomes one more name row before the block opens its own
        // sections.
        if (current())
            text.replace(QStringLiteral("[g]"), QString::fromLatin1(kCurrentOnly) + QStringLiteral("[g]"));
        db = openProject(text);
        formatter = std::make_shared<CArboStyleFormatter>();
        formatter->LoadStyles(*db);
        // The loader formats and derives its sort fields through this formatter, so the styles are
        // loaded into it before any name is read.
        names = std::make_unique<CArboNameLoader>(formatter);
        names->OpenTable(*db, current());
    }

    // Walks the names of one person to the end and returns them in the order met. The callback
    // runs while the name just read is still current, so a test can look at it, or change and
    // store it, and the result shows whether the walk went on undisturbed.
    std::vector<Seen> walkPerson(qint32 person, const std::function<void()>& between = {})
    {
        std::vector<Seen> seen;
        names->GoToTopByPerson(person);
        while (names->GetNextPersonName()) {
            seen.push_back({names->RecNo, names->Given()});
            if (between)
                between();
        }
        return seen;
    }

    // A fresh loader's view of one name, as a second reader sees the tables.
    std::unique_ptr<CArboNameLoader> reread(qint32 recNo)
    {
        // A new loader has no current name and no text read earlier, so what it returns comes from
        // the tables. It is opened without the update cursor, since it only reads.
        auto reader = std::make_unique<CArboNameLoader>(formatter);
        reader->OpenTable(*db, false);
        EXPECT_TRUE(reader->LoadName(recNo)) << recNo;
        return reader;
    }

    // The order of these members counts: they are destroyed from the last to the first, so the
    // loader goes before the database whose tables it uses.
    std::unique_ptr<CArboDB> db;
    std::shared_ptr<CArboStyleFormatter> formatter;
    std::unique_ptr<CArboNameLoader> names;
};

// Runs the tests of this fixture once for each project version the macro lists; current() tells
// them apart inside a test. A derived fixture is not covered by this and needs an instantiation of
// its own.
LOADER_VERSIONS(CArboNameLoaderTest);

// Person 1 has four rows but the walk gives two, since name 3 is deleted and name 4 belongs to
// another data set. The end of the walk also clears the current name, which shows as record number
// 0.
TEST_P(CArboNameLoaderTest, WalkReadsTheNameRowAndItsParts)
{
    std::vector<QStringList> parts;
    EXPECT_EQ(walkPerson(1, [&] { parts.push_back(names->Parts()); }),
              (std::vector<Seen>{{1, QStringLiteral("John Henry")}, {2, QStringLiteral("Johnny")}}));
    EXPECT_FALSE(names->GetNextPersonName());
    EXPECT_EQ(names->RecNo, 0);

    ASSERT_EQ(parts.size(), 2u);
    // The nine parts by index: 0 title, 1 prefix, 2 given, 3 pre-surname, 4 surname, 5 suffix, 6
    // other name, 7 sort surname, 8 sort given. The last two were not in the project text; they
    // hold the surname and given names.
    EXPECT_EQ(parts[0], (QStringList{"Dr", "", "John Henry", "", "Smith", "Jr", "", "Smith", "John Henry"}));

    ASSERT_TRUE(names->LoadName(1));
    EXPECT_EQ(names->NPer, 1);
    EXPECT_EQ(names->ALType, ProjectBuilder::NameStd);
    EXPECT_TRUE(names->Primary);
    EXPECT_EQ(names->StyleID, 2);
    // The string has five places, with the name, date and further surety at 1, 3 and 5 and full
    // stops between. Name 1 has 3, nothing and 2, so the empty middle one shows as a blank: "3.
    // .2".
    EXPECT_EQ(names->SuretyString(), QStringLiteral("3. .2"));
    EXPECT_EQ(names->NNote, QStringLiteral("A note"));
    EXPECT_EQ(names->Sentence, QStringLiteral("[L=ENGLISH][R=Principal][P] was named"));
    EXPECT_NE(names->NDate, CArboDate::EmptyDate);
    EXPECT_EQ(names->SrtDate, CArboDate::EmptyDate);
    EXPECT_EQ(names->FirstGiven(), QStringLiteral("John"));
    // The packed form writes the separator after each of the nine parts, the empty ones and the
    // last one included, so a part keeps its position.
    EXPECT_EQ(names->PackedName(),
              QStringLiteral("Dr$!&$!&John Henry$!&$!&Smith$!&Jr$!&$!&Smith$!&John Henry$!&"));

    // Without parts, and over the whole table.
    names->GoToTopByPerson(2);
    // This read takes the row's own fields but leaves the nine parts empty, even though name 5 has
    // a given name and a surname.
    ASSERT_TRUE(names->GetNextPersonNameNoParts());
    EXPECT_EQ(names->RecNo, 5);
    EXPECT_EQ(names->Parts(), QStringList(9));
    std::vector<qint32> all;
    names->GoToTopAll();
    while (names->GetNextName())
        all.push_back(names->RecNo);
    // The whole-table walk goes by person and not by record number: name 8 belongs to person 3 and
    // so comes before name 7 of person 4. Names 3 and 4 are passed over here too.
    const std::vector<qint32> expected =
        current() ? std::vector<qint32>{1, 2, 5, 6, 8, 7} : std::vector<qint32>{1, 2, 5, 6, 7};
    EXPECT_EQ(all, expected);
    EXPECT_FALSE(names->GetNextPersonName()) << "a whole-table walk is no person walk";
    // The count takes in the deleted row and the one of the other data set, so it is higher than
    // the number of names the walk returns.
    EXPECT_EQ(names->RecordCount(), current() ? 8 : 7);
}

// A failed load must not leave the name before it in place, or a caller that ignores the result
// would show the wrong person's name.
TEST_P(CArboNameLoaderTest, LoadsByKeyAndClearTheNameWhenNothingQualifies)
{
    ASSERT_TRUE(names->LoadPrimaryName(2));
    EXPECT_EQ(names->RecNo, 6);
    EXPECT_EQ(names->Surname(), QStringLiteral("Brown"));

    // Three reasons to find nothing: name 3 is deleted, name 4 is in another data set and 99 does
    // not exist. The cleared name still has style 2, the surety string is empty and not a row of
    // blanks.
    for (const qint32 recNo : {3, 4, 99}) {
        EXPECT_FALSE(names->LoadName(recNo)) << recNo;
        EXPECT_EQ(names->RecNo, 0);
        EXPECT_EQ(names->StyleID, 2);
        EXPECT_EQ(names->Parts(), QStringList(9));
        EXPECT_EQ(names->SuretyString(), QString());
    }
    // Person 3 has no name in older projects and only name 8, not primary, in the current one;
    // person 4 has only a variant. There is no falling back to a name that is not primary.
    EXPECT_FALSE(names->LoadPrimaryName(3));
    EXPECT_FALSE(names->LoadPrimaryName(4));
}

TEST_P(CArboNameLoaderTest, NameForEventFollowsTheParticipantRow)
{
    // The groom's row points to name 2 in the current version, and that variant wins over the
    // primary name. Older projects have no such pointer and give name 1.
    ASSERT_TRUE(names->LoadNameForEvent(1, 1));
    EXPECT_EQ(names->RecNo, current() ? 2 : 1);
    EXPECT_EQ(names->Role, QStringLiteral("Groom"));

    // No name of its own: the primary name, with the row's role.
    ASSERT_TRUE(names->LoadNameForEvent(2, 1));
    EXPECT_EQ(names->RecNo, 6);
    EXPECT_EQ(names->Role, QStringLiteral("Bride"));

    // Person 3 takes no part in the event. The role has to be emptied as well, or "Bride" from the
    // load before would remain.
    EXPECT_FALSE(names->LoadNameForEvent(3, 1));
    EXPECT_EQ(names->Role, QString());
}

TEST_P(CArboNameLoaderTest, PackedNamesPutThePrimaryFirst)
{
    QStringList packed;
    // The last argument caps the number of names. With 5 both names of person 2 come back; with 1,
    // further down, only one does. The row order is 5 then 6, yet the primary name 6 leads.
    EXPECT_EQ(names->GetPackedNames(2, packed, 5), 2);
    ASSERT_GE(packed.size(), 2);
    EXPECT_TRUE(packed[0].contains(QStringLiteral("Brown"))) << qPrintable(packed[0]);
    EXPECT_TRUE(packed[1].contains(QStringLiteral("Jones"))) << qPrintable(packed[1]);
    EXPECT_EQ(names->GetPackedNames(2, packed, 1), 1);
    // Collecting the names uses the loader's own current name, which is cleared at the end. A
    // caller that still needs its name has to load it again.
    EXPECT_EQ(names->RecNo, 0);
}

TEST_P(CArboNameLoaderTest, FormattingUsesTheFormatterWithoutChangingParts)
{
    ASSERT_TRUE(names->LoadName(1));
    const QString plain = names->FormatName(0);
    EXPECT_TRUE(plain.contains(QStringLiteral("John Henry"))) << qPrintable(plain);

    // The switch acts when a value is handed out and not on the stored part: Given() and the
    // formatted name say "John H." while PartValue(2) still returns "John Henry". Storing the name
    // afterwards therefore cannot shorten it.
    names->MiddleInitialsOnly = true;
    EXPECT_TRUE(names->FormatName(0).contains(QStringLiteral("John H."))) << qPrintable(names->FormatName(0));
    EXPECT_EQ(names->PartValue(2), QStringLiteral("John Henry"));
    EXPECT_EQ(names->Given(), QStringLiteral("John H."));

    // Marks the given names as inferred, which makes FormatNameOmitInf leave them out of its text;
    // the part itself stays.
    names->InfG = true;
    EXPECT_FALSE(names->FormatNameOmitInf(0).contains(QStringLiteral("John")));
    EXPECT_EQ(names->PartValue(2), QStringLiteral("John Henry"));

    // The key for length 5 has six characters: the text brought to five, then a closing character
    // with code 1.
    const QString key = names->SortKey(5);
    EXPECT_EQ(key.size(), 6);
    EXPECT_EQ(key.back(), QChar(1));
}

// The brief reads fetch fewer fields than the full ones but have to agree on what they do fetch.
// Persons 3, 4 and 77 cover the case without a primary name, where both have to leave the same
// cleared state.
TEST_P(CArboNameLoaderTest, BriefReadsAgreeWithTheFullOnes)
{
    for (const qint32 person : {1, 2, 3, 4, 77}) {
        const bool found = names->LoadPrimaryName(person);
        const QStringList parts = names->Parts();
        const qint32 recNo = names->RecNo;
        const qint32 style = names->StyleID;
        const QString formatted = names->FormatName(2);
        EXPECT_EQ(names->LoadPrimaryNameText(person), found) << person;
        EXPECT_EQ(names->RecNo, recNo) << person;
        EXPECT_EQ(names->NPer, found ? person : 0) << person;
        EXPECT_EQ(names->StyleID, style) << person;
        EXPECT_EQ(names->Parts(), parts) << person;
        EXPECT_EQ(names->FormatName(2), formatted) << person;
        // The note is not part of the brief read, so it has to be empty and not left over from the
        // full load just above: name 1 does have one.
        EXPECT_EQ(names->NNote, QString());

        // Each entry holds person, record number and primary flag. Comparing the whole lists
        // checks the order and the end of the two walks as well as the fields.
        std::vector<std::array<qint32, 3>> full, brief;
        names->GoToTopByPerson(person);
        while (names->GetNextPersonNameNoParts())
            full.push_back({names->NPer, names->RecNo, names->Primary ? 1 : 0});
        names->GoToTopByPerson(person);
        while (names->GetNextPersonNameBrief())
            brief.push_back({names->NPer, names->RecNo, names->Primary ? 1 : 0});
        EXPECT_EQ(brief, full) << person;
    }
    names->GoToTopAll();
    EXPECT_FALSE(names->GetNextPersonNameBrief()) << "a whole-table walk is no person walk";
}

// The loader may keep dictionary texts it has read, but a change made through another handle has
// to show at the next load. The test takes one row through three states: changed, deleted, and
// replaced by a newer row of the same number.
TEST_P(CArboNameLoaderTest, ADictionaryTextWrittenSinceItWasReadIsReadAgain)
{
    if (!current())
        GTEST_SKIP() << "older projects keep the name in its row";
    ASSERT_TRUE(names->LoadName(1));
    EXPECT_EQ(names->Surname(), QStringLiteral("Smith"));
    // SurID is the dictionary number of the surname, which the loop below looks for in the UID
    // column.
    const qint32 surname = names->SurID;
    // The surname's dictionary row changes through another handle.
    db->OpenTable(QStringLiteral("ND"), QStringLiteral("dd"));
    // The second alias gives a handle with its own position and record buffer on the same file, so
    // the writes below pass by the loader.
    DATA4* nd = db->GetTable(QStringLiteral("dd"));
    FIELD4* uid = db->GetField(QStringLiteral("dd.UID"));
    FIELD4* value = db->GetField(QStringLiteral("dd.Value"));
    long row = 0;
    for (int rc = d4top(nd); rc == 0 && !row; rc = d4skip(nd, 1))
        if (f4long(uid) == surname)
            row = d4recNo(nd);
    ASSERT_NE(row, 0);
    // The loop skips once more before it tests the row it found, so the handle stands one record
    // further on. Without going back, the assignment would change another word.
    ASSERT_EQ(d4go(nd, row), 0);
    ASSERT_EQ(CodeBase::AssignField(value, QStringLiteral("Smyth")), 0);
    // The changed record sits in this handle's buffer until it is flushed; before that the other
    // handles would still read the old text.
    ASSERT_EQ(d4flush(nd), 0);
    EXPECT_EQ(reread(1)->Surname(), QStringLiteral("Smyth"));
    ASSERT_TRUE(names->LoadName(1));
    EXPECT_EQ(names->Surname(), QStringLiteral("Smyth"));
    // The brief read takes the dictionary text by its own call, so it is checked separately from
    // the full load.
    ASSERT_TRUE(names->LoadPrimaryNameText(1));
    EXPECT_EQ(names->Surname(), QStringLiteral("Smyth"));
    // A deleted row still counts while no live row shares its number.
    ASSERT_EQ(d4go(nd, row), 0);
    ASSERT_EQ(d4delete(nd), 0);
    ASSERT_EQ(d4flush(nd), 0);
    ASSERT_TRUE(names->LoadName(1));
    EXPECT_EQ(names->Surname(), QStringLiteral("Smyth"));
    // A live row of the same number appended since wins.
    ASSERT_EQ(d4appendStart(nd, 0), 0);
    // Starting an append leaves the buffer as the record before it had it, here a deleted one, so
    // it is blanked before the new values go in.
    ASSERT_EQ(d4blank(nd), 0);
    ASSERT_EQ(f4assignLong(uid, surname), 0);
    ASSERT_EQ(CodeBase::AssignField(value, QStringLiteral("Smithe")), 0);
    ASSERT_EQ(d4append(nd), 0);
    ASSERT_TRUE(names->LoadName(1));
    EXPECT_EQ(names->Surname(), QStringLiteral("Smithe"));
    db->CloseTable(QStringLiteral("dd"));
}

// The code has five places, of which 1, 3 and 5 go to NSure, DSure and FSure: "3-2.1" stores 3, 2
// and 1. A full stop in one of them stores a blank, so "....." wipes the codes of name 1. This
// works in older projects too, unlike UpdateName, AddName and DeleteName.
TEST_P(CArboNameLoaderTest, SetSuretyWritesPositionsOneThreeAndFive)
{
    names->LoadName(2);
    names->SetSurety(2, QStringLiteral("3-2.1"));
    EXPECT_EQ(names->RecNo, 0) << "the current name is cleared";
    names->SetSurety(1, QStringLiteral("....."));
    // Another data set's name, and a refused code, write nothing.
    names->SetSurety(4, QStringLiteral("99999"));
    // The code has to be five characters long; a shorter one raises and leaves the row alone.
    EXPECT_EQ(ErrorNumberOf([&] { names->SetSurety(5, QStringLiteral("12")); }), -1);
    // Characters go through the code page: "€" is 0x80 and "‰" 0x89; the
    // ignored second position may hold anything, a written one only what
    // the code page holds, and a refused code writes no position at all.
    names->SetSurety(6, QStringLiteral("€Ł2.‰"));
    EXPECT_EQ(ErrorNumberOf([&] { names->SetSurety(7, QStringLiteral("3.Ł.1")); }), -1);
    db->CloseAllTables();

    const QStringList rows = readTable(QStringLiteral("n"), {"RecNo", "NSure", "DSure", "FSure"});
    // The rows come in file order, so index 3 is name 4 and index 6 is name 7. Each begins with
    // the deletion flag, then the record number and the three codes.
    ASSERT_EQ(rows.size(), current() ? 8 : 7);
    EXPECT_EQ(rows[0], QStringLiteral("0|1|||"));
    EXPECT_EQ(rows[1], QStringLiteral("0|2|3|2|1"));
    EXPECT_EQ(rows[3].section(QLatin1Char('|'), 2), QStringLiteral("||"));
    EXPECT_EQ(rows[4], QStringLiteral("0|5|||"));
    EXPECT_EQ(rows[5], QStringLiteral("0|6|\u0080|2|\u0089"));
    EXPECT_EQ(rows[6], QStringLiteral("0|7|||"));
}

// The list holds copies of the names it loads through the shared loader, with the primary name at
// index 0. Setting a part changes the list entry only.
TEST_P(CArboNameLoaderTest, NameListHoldsThePrimaryNameFirst)
{
    CArboNames list;
    list.setNameLoader(names.get());
    list.setDatabase(db.get());
    EXPECT_EQ(list.LoadNames(2), 2);
    EXPECT_EQ(list.RecNo(0), 6);
    EXPECT_EQ(list.RecNo(1), 5);
    EXPECT_EQ(list.PartValue(1, 4), QStringLiteral("Jones"));
    EXPECT_EQ(list.ALType(0), ProjectBuilder::NameMarr);
    EXPECT_EQ(list.StyleID(0), 2);

    EXPECT_EQ(list.LoadNames(4), 1) << "no primary name: the walk's first";
    EXPECT_EQ(list.RecNo(0), 7);
    EXPECT_EQ(list.LoadNames(3), current() ? 1 : 0);

    EXPECT_EQ(list.LoadNames(1), 2);
    // Part 3 is the pre-surname. The full surname joins it to part 4 with a space, and without a
    // pre-surname there is no leading space, as the second name shows.
    list.setPartValue(0, 3, QStringLiteral("van"));
    EXPECT_EQ(list.FullSurname(0), QStringLiteral("van Smith"));
    EXPECT_EQ(list.FullSurname(1), QStringLiteral("Smith"));
    EXPECT_EQ(list.PartValue(0, 2), QStringLiteral("John Henry"));
}

// The storage begins with four rows and grows by three as soon as an added name fills it, so one
// row stays free: the fourth name takes it from 4 to 7, the seventh from 7 to 10.
TEST_P(CArboNameLoaderTest, NameListStorageGrowsKeepingItsRows)
{
    CArboNames list;
    list.setNameLoader(names.get());
    EXPECT_EQ(list.Capacity(), 4);
    ASSERT_TRUE(names->LoadName(1));
    std::vector<qint32> capacities;
    for (int i = 0; i < 7; ++i) {
        list.AddCurrentName();
        capacities.push_back(list.Capacity());
    }
    EXPECT_EQ(capacities, (std::vector<qint32>{4, 4, 4, 7, 7, 7, 10}));
    EXPECT_EQ(list.PartValue(0, 4), QStringLiteral("Smith"));
    EXPECT_EQ(list.PartValue(6, 4), QStringLiteral("Smith"));

    // Clearing keeps the storage; rows beyond it or parts beyond 8 raise 9.
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Capacity(), 10);
    // The bounds follow the storage and not the count: after Clear the list is empty, yet the
    // first row refused is 10, the capacity.
    EXPECT_EQ(ErrorNumberOf([&] { list.PartValue(10, 0); }), 9);
    EXPECT_EQ(ErrorNumberOf([&] { list.PartValue(0, 9); }), 9);
    EXPECT_EQ(ErrorNumberOf([&] { list.setPartValue(-1, 0, QString()); }), 9);
}

// The refusal must come from the writing methods themselves, since loading a name works in these
// projects as in the current one.
TEST_P(CArboNameLoaderTest, OlderProjectsOnlyRead)
{
    if (current())
        GTEST_SKIP() << "structure 5 projects are written";
    ASSERT_TRUE(names->LoadName(1));
    EXPECT_EQ(ErrorNumberOf([&] { names->UpdateName(); }), -1);
    EXPECT_EQ(ErrorNumberOf([&] { names->AddName(); }), -1);
    EXPECT_EQ(ErrorNumberOf([&] { names->DeleteName(1, false); }), -1);
}

// --- Structure 5: part values, dictionary and writing ----------------------------------

class CArboNameWriteTest : public CArboNameLoaderTest
{
  protected:
    // "deleted flag|field|field..." of the rows whose first field is the value.
    QStringList rowsOf(const QString& suffix, const QStringList& fields, const QString& first)
    {
        // Field 0 of each row is the deletion flag, so the first named field is section 1. Deleted
        // rows are returned along with the live ones, and the caller tells them apart by the
        // leading 1 or 0.
        QStringList found;
        for (const QString& row : readTable(suffix, fields))
            if (row.section(QLatin1Char('|'), 1, 1) == first)
                found << row;
        return found;
    }
};

// The base class instantiation does not reach this fixture, so it names its version itself. It is
// a single one because these tests need part values and a loader that can write.
INSTANTIATE_TEST_SUITE_P(Current, CArboNameWriteTest, ::testing::Values("8.0"));

// Name 8 has two rows of type 3, and the later one gives the given names. The row of type 5 points
// to an entry that does not exist, so the surname stays empty, and type 12 fits none of the nine
// parts.
TEST_P(CArboNameWriteTest, PartValuesTakeTheLaterRowAndPassOverMissingEntries)
{
    ASSERT_TRUE(names->LoadName(8));
    EXPECT_EQ(names->Given(), QStringLiteral("Second &#77;ary"));
    EXPECT_EQ(names->Surname(), QString());
    EXPECT_EQ(names->Parts().join(QString()), QStringLiteral("Second &#77;ary"));
    // The switch takes effect at the next load, so the name is read again. Character 77 is "M",
    // which turns "&#77;ary" into "Mary".
    names->setDecodeEntities(true);
    ASSERT_TRUE(names->LoadName(8));
    EXPECT_EQ(names->Given(), QStringLiteral("Second Mary"));

    EXPECT_EQ(names->FindDictionaryValue(QStringLiteral("First")), 900);
    EXPECT_EQ(names->FindDictionaryValue(QStringLiteral("Absent")), 0);
}

// UpdateName has to move through several tables without moving the cursor of the walk. It runs
// here between the two names of person 1, and name 2 must still come next.
TEST_P(CArboNameWriteTest, UpdateRewritesPartsAndDerivedFieldsDuringAWalk)
{
    CArboPersonLoader person;
    person.OpenTable(*db);
    ASSERT_TRUE(person.LoadPerson(1));
    const qint32 smith = names->FindDictionaryValue(QStringLiteral("Smith"));
    ASSERT_NE(smith, 0);

    // The walk on the main cursor goes on after each update.
    EXPECT_EQ(walkPerson(1,
                         [&] {
                             if (names->RecNo != 1)
                                 return;
                             names->setGiven(QStringLiteral("Jack"));
                             // The blanks are there to show trimming on the way into the
                             // dictionary: "  Jay " is stored as "Jay". The emptied part 8 on the
                             // next line must lose its row and not get an empty word.
                             names->setPartValue(6, QStringLiteral("  Jay "));
                             names->setPartValue(8, QString());
                             names->StyleID = 5;
                             // The person's dates, reference and last edit are kept in the name
                             // row too. UpdateName stores whatever the loader holds, so they are
                             // copied in first.
                             names->CopyPersonFields(person);
                             names->UpdateName();
                         }),
              (std::vector<Seen>{{1, QStringLiteral("John Henry")}, {2, QStringLiteral("Johnny")}}));

    const auto back = reread(1);
    EXPECT_EQ(back->Parts(), (QStringList{"Dr", "", "Jack", "", "Smith", "Jr", "Jay", "Smith", ""}));
    EXPECT_EQ(back->StyleID, 5);
    // The surname did not change, so its dictionary number stays the same; the word is looked up
    // and used again.
    EXPECT_EQ(back->SurID, smith);
    EXPECT_EQ(back->GivID, names->FindDictionaryValue(QStringLiteral("Jack")));
    EXPECT_TRUE(back->Primary) << "fields UpdateName does not write stay";
    EXPECT_EQ(back->NNote, QStringLiteral("A note"));
    db->CloseAllTables();

    const QStringList updated =
        rowsOf(QStringLiteral("n"),
               {"RecNo", "SrNameSort", "GvNameSort", "SrNameDisp", "SndxSurn", "SndxGvn", "PBirth", "PDeath",
                "Refer", "PRef_ID", "Last_Edit", "StyleID"},
               QStringLiteral("1"));
    ASSERT_EQ(updated.size(), 1);
    // The sort and display fields come from the templates of style 5: "[Surname], [Given]" gives
    // "Smith, Jack", and the sort form is the same in capitals. S530 and J200 are the Soundex
    // codes of Smith and Jack.
    EXPECT_EQ(updated[0].toStdString(),
              (QStringLiteral("0|1|SMITH, JACK|JACK SMITH|Smith, Jack|S530|J200|") + person.PBirth +
               QLatin1Char('|') + person.PDeath + QStringLiteral("|REF-1|1|20240101|5"))
                  .toStdString());

    // The old part values are marked deleted; the new ones carry the part
    // types of style 5, whose display list starts with Suffix and names two
    // types more than there are parts.
    QStringList live, deleted;
    for (const QString& row : rowsOf(QStringLiteral("npv"), {"RecNo", "Type", "ID"}, QStringLiteral("1")))
        (row.startsWith(QLatin1Char('1')) ? deleted : live) << row.section(QLatin1Char('|'), 2);
    // The six rows are those of the parts name 1 had before: title, given, surname, suffix and the
    // two sort parts.
    EXPECT_EQ(deleted.size(), 6);
    // Each pair is the position in the style's display list, then the number of the part type.
    // Suffix is first in the list and sixth among the types, so "1|6"; Title is the reverse,
    // "6|1". Position 9, the emptied sort given, has no row.
    EXPECT_EQ(live, (QStringList{"1|6", "3|3", "5|5", "6|1", "7|7", "8|8"}));

    // The dictionary holds the trimmed text once.
    const QStringList values = readTable(QStringLiteral("nd"), {"Value"});
    EXPECT_EQ(values.count(QStringLiteral("0|Jack")), 1);
    EXPECT_EQ(values.count(QStringLiteral("0|Jay")), 1);
    EXPECT_EQ(values.filter(QStringLiteral("Jay ")).size(), 0);
}

// Each write of one update made to fail in turn, alone and as on a full
// disk: the name keeps its old parts or has its new ones, never a mix of
// the two or none.
TEST_P(CArboNameWriteTest, AFailedWriteLeavesTheOldPartsOrTheNew)
{
    // "type:text" of the live part rows of name 1, as Perl's XBase reads
    // the project in the folder.
    const auto stored = [&](const QString& sub) {
        QHash<QString, QString> words;
        // Deleted dictionary rows are read in as well, and a later row with the same number
        // replaces an earlier one.
        for (const QString& row :
             XBaseReader::read(folder(sub), QStringLiteral("Ld"), QStringLiteral("nd"), {"UID", "Value"}))
            words.insert(row.section(QLatin1Char('|'), 1, 1), row.section(QLatin1Char('|'), 2));
        QStringList parts;
        for (const QString& row : XBaseReader::read(folder(sub), QStringLiteral("Ld"), QStringLiteral("npv"),
                                                    {"RecNo", "UID", "Type"})) {
            const QStringList f = row.split(QLatin1Char('|'));
            if (f[0] == QLatin1String("0") && f[1] == QLatin1String("1"))
                parts << f[3] + QLatin1Char(':') + words.value(f[2]);
        }
        // Sorting makes the text independent of the order of the rows, since an update may store
        // the same parts elsewhere in the file.
        parts.sort();
        return parts.join(QLatin1Char(','));
    };
    // The loader and the tables are closed first, so that the files copied for each trial are
    // complete on disk.
    names.reset();
    db->CloseAllTables();
    const QString before = stored(QStringLiteral("p"));

    // Writes made while updating, then, on a full disk, while closing.
    const auto update = [&](const QString& sub, int failAt, bool diskFull) {
        copyFolder(folder(), folder(sub));
        auto project = makeDb();
        project->SetProjectFile(QDir(folder(sub)).filePath(QStringLiteral("Ld_.pjc")));
        EXPECT_TRUE(project->OpenProject());
        project->DSID = 1;
        auto styles = std::make_shared<CArboStyleFormatter>();
        styles->LoadStyles(*project);
        auto loader = std::make_unique<CArboNameLoader>(styles);
        loader->OpenTable(*project, true);
        EXPECT_TRUE(loader->LoadName(1));
        // The new values cover the kinds of change a part can go through: given names and surname
        // replaced, other name added, title removed.
        loader->setGiven(QStringLiteral("Jack"));
        loader->setSurname(QStringLiteral("Smythe"));
        loader->setPartValue(6, QStringLiteral("Jay"));
        loader->setPartValue(0, QString());
        // The counter starts only now, after opening and loading, so that write 1 is the first one
        // of UpdateName.
        auto failing = std::make_unique<FailedWrites>(failAt, diskFull);
        bool failed = false;
        try {
            loader->UpdateName();
        } catch (const ArbouError&) {
            failed = true;
        }
        const int writes = failing->writes;
        // For a single failed write the fault ends here, so closing can store what is still held.
        // On a full disk it stays until after the closing.
        if (!diskFull)
            failing.reset();
        try {
            loader.reset();
            project->CloseAllTables();
        } catch (const ArbouError&) {
        }
        failing.reset();
        // A failed write has to reach the caller as an error; it must not be swallowed just
        // because the stored parts are still consistent.
        EXPECT_EQ(failed, failAt > 0) << failAt;
        return writes;
    };
    // The run without a fault gives both the number of writes to try and the state that counts as
    // new. The checks after it make sure that the two states differ, since the loop would
    // otherwise prove nothing.
    const int writes = update(QStringLiteral("whole"), 0, false);
    const QString after = stored(QStringLiteral("whole"));
    ASSERT_GT(writes, 0);
    ASSERT_NE(after, before);
    ASSERT_TRUE(after.contains(QStringLiteral("3:Jack"))) << after.toStdString();
    for (const bool diskFull : {false, true})
        for (int failAt = 1; failAt <= writes; ++failAt) {
            const QString sub = QStringLiteral("f%1%2").arg(failAt).arg(diskFull ? "full" : "");
            update(sub, failAt, diskFull);
            const QString parts = stored(sub);
            EXPECT_TRUE(parts == before || parts == after)
                << "write " << failAt << (diskFull ? " on a full disk" : "") << ": " << parts.toStdString();
        }
}

// A dictionary whose last row cannot be read (its header counts one row
// less than the file and its index hold) gives out no number: a name that
// needs a new word raises before anything is written, its old parts
// included.
TEST_P(CArboNameWriteTest, ALastDictionaryRowThatCannotBeReadNumbersNothing)
{
    names.reset();
    db->CloseAllTables();
    {
        const char* suffix = "nd";
        const QString sub = QStringLiteral("short-") + QLatin1String(suffix);
        copyFolder(folder(), folder(sub));
        // The last leaf of the dictionary's UID tag with a key count no page
        // of its size can hold: its last row cannot be read. (A header that
        // counts one record short is no failed read: the open takes the
        // record in.)
        {
            const QString path = QDir(folder(sub)).filePath(QStringLiteral("Ld") + QLatin1String(suffix));
            CODE4* code = code4initVB();
            DATA4* data = d4open(code, QFile::encodeName(path).constData());
            ASSERT_NE(data, nullptr);
            TAG4* tag = d4tag(data, "UID");
            ASSERT_NE(tag, nullptr);
            // The leaf pages are asked for while the table is open, then the table is closed
            // before the index file is changed, so that no cached page hides or overwrites the
            // change.
            const std::vector<uint32_t> leaves = tag->tag().tag().leafPages();
            d4close(data);
            code4initUndo(code);
            ASSERT_FALSE(leaves.empty());
            QFile index(path + QStringLiteral(".cdx"));
            ASSERT_TRUE(index.open(QIODevice::ReadWrite));
            QByteArray keys(2, '\0');
            qToLittleEndian<quint16>(0x7fff, keys.data());
            // In a CDX leaf page the key count is the two-byte little-endian number after the two
            // bytes of page attributes, hence the offset of 2.
            index.seek(qint64(leaves.back()) + 2);
            ASSERT_EQ(index.write(keys), 2);
        }
        // Maps each project file to the MD5 of its content, so that comparing two maps shows a
        // changed, added or removed file.
        const auto digests = [&] {
            std::map<std::string, std::string> files;
            for (const QFileInfo& file :
                 QDir(folder(sub)).entryInfoList({QStringLiteral("Ld*")}, QDir::Files)) {
                QFile f(file.filePath());
                EXPECT_TRUE(f.open(QIODevice::ReadOnly));
                files[file.fileName().toStdString()] =
                    QCryptographicHash::hash(f.readAll(), QCryptographicHash::Md5).toHex().toStdString();
            }
            return files;
        };
        const auto before = digests();
        auto project = makeDb();
        project->SetProjectFile(QDir(folder(sub)).filePath(QStringLiteral("Ld_.pjc")));
        ASSERT_TRUE(project->OpenProject());
        project->DSID = 1;
        auto styles = std::make_shared<CArboStyleFormatter>();
        styles->LoadStyles(*project);
        auto loader = std::make_unique<CArboNameLoader>(styles);
        loader->OpenTable(*project, true);
        QString error;
        try {
            ASSERT_TRUE(loader->LoadName(1));
            // The word must be one the dictionary does not have. A known surname would be used
            // again and would need no new number, so the damaged page might never be read.
            loader->setSurname(QStringLiteral("Newsurname"));
            loader->UpdateName();
        } catch (const ArbouError& e) {
            error = e.description();
        }
        // The message has to name the dictionary table, which also shows that the error came from
        // there and not from an earlier step.
        EXPECT_TRUE(error.contains(QStringLiteral("Ld") + QLatin1String(suffix) + ".dbf"))
            << error.toStdString();
        loader.reset();
        project->CloseAllTables();
        // Compared only after the tables are closed, so that a write held back until then would
        // show up as well.
        EXPECT_EQ(digests(), before);
    }
}

TEST_P(CArboNameWriteTest, AddNumbersOnAndStoresZeroIdsForEmptyParts)
{
    ASSERT_TRUE(names->LoadName(1));
    ASSERT_NE(names->GivID, 0);

    // Clearing makes sure the new name takes nothing from name 1. That name was loaded on purpose,
    // with a given name number that is not zero.
    names->ClearName(false);
    names->NPer = 3;
    names->ALType = ProjectBuilder::NameVar;
    names->Primary = true;
    names->NSure = QStringLiteral("1");
    names->NNote = QStringLiteral("added");
    names->setSurname(QStringLiteral("Smith"));
    const qint32 first = names->AddName();
    // Name 8 is the highest in the table, so the new one gets 9. Record numbers are shared by the
    // data sets, and a count per data set could give out a number twice.
    EXPECT_EQ(first, 9) << "one above the highest record number of any data set";
    EXPECT_EQ(names->RecNo, first);

    names->ClearName(false);
    names->NPer = 3;
    names->setGiven(QStringLiteral("Ann"));
    // Blanks alone count as an empty part: name 10 gets no suffix row.
    names->setPartValue(5, QStringLiteral("   "));
    EXPECT_EQ(names->AddName(), first + 1);

    const auto added = reread(first);
    EXPECT_EQ(added->Surname(), QStringLiteral("Smith"));
    EXPECT_EQ(added->Given(), QString());
    EXPECT_TRUE(added->Primary);
    EXPECT_EQ(added->NSure, QStringLiteral("1"));
    EXPECT_EQ(added->NNote, QStringLiteral("added"));
    EXPECT_EQ(added->ALType, ProjectBuilder::NameVar);
    EXPECT_EQ(added->SurID, names->FindDictionaryValue(QStringLiteral("Smith")));
    EXPECT_EQ(added->GivID, 0) << "not the given names of the name loaded before";
    const auto second = reread(first + 1);
    EXPECT_EQ(second->SurID, 0);
    EXPECT_EQ(second->GivID, names->FindDictionaryValue(QStringLiteral("Ann")));
    db->CloseAllTables();

    // Only the parts with text have rows; "Smith" was reused, "Ann" added.
    EXPECT_EQ(rowsOf(QStringLiteral("npv"), {"RecNo", "Type", "DSID"}, QString::number(first + 1)),
              QStringList{QStringLiteral("0|10|3|1")});
    EXPECT_EQ(readTable(QStringLiteral("nd"), {"Value"}).count(QStringLiteral("0|Smith")), 1);
    EXPECT_EQ(
        rowsOf(QStringLiteral("n"), {"RecNo", "NPer", "DSID", "IsPicked", "InfS"}, QString::number(first)),
        QStringList{QStringLiteral("0|9|3|1|0|0")});
}

// A name and its parts are one record group: a disk that fills at any write
// of AddName leaves the name with all its parts or no live row of it.
TEST_P(CArboNameWriteTest, ADiskFullAtAnyWriteOfAddNameLeavesTheNameWholeOrAbsent)
{
    bool completed = false;
    // Each round fails one write later than the one before, until AddName gets through. The limit
    // of 100 and the check for failures only keep the loop from running on when something is
    // wrong.
    for (int n = 1; !completed && n < 100 && !HasFailure(); ++n) {
        SCOPED_TRACE(n);
        // Each round starts from a new project, so rows left by a failed attempt cannot change the
        // number 9 that the new name gets.
        names.reset();
        db.reset();
        open(QString());
        names->ClearName(false);
        names->NPer = 3;
        names->ALType = ProjectBuilder::NameVar;
        names->setGiven(QStringLiteral("Zebulon"));
        names->setSurname(QStringLiteral("Smith"));
        names->setPartValue(5, QStringLiteral("Jr."));
        int writes = 0;
        // Writes in place still find their blocks.
        XbFile::setWriteHook([&](const QString& path, qint64 offset, qint64 length) {
            // The count goes up on each call because it is tested first. From write n on, only
            // writes that end within the present size of the file succeed, as on a full disk;
            // those that would make the file longer fail.
            return ++writes < n || length < 0 || offset + length <= QFileInfo(path).size();
        });
        const int error = ErrorNumberOf([&] { names->AddName(); });
        // The hook refers to variables of this round, so it must be gone before they are. Removing
        // it here also lets the closing below write normally.
        XbFile::setWriteHook({});
        completed = error == 0;
        names.reset();
        db->CloseAllTables();
        const auto live = [&](const QString& suffix, const QStringList& fields) {
            return rowsOf(suffix, fields, QStringLiteral("9"))
                .filter(QRegularExpression(QStringLiteral("^0\\|")));
        };
        const qsizetype expected = completed ? 1 : 0;
        EXPECT_EQ(live(QStringLiteral("n"), {"RecNo", "NPer"}).size(), expected);
        // The name has given names, surname and suffix but no sort parts, so a complete one has
        // three part rows.
        EXPECT_EQ(live(QStringLiteral("npv"), {"RecNo", "Type"}).size(), 3 * expected);
    }
    EXPECT_TRUE(completed);
}

// A lookup's answer is kept only while the dictionary stays as it was: a
// row another loader adds, or a row deleted through another handle, is seen.
TEST_P(CArboNameWriteTest, DictionaryLookupsFollowChangesMadeElsewhere)
{
    // The first lookup finds nothing, and that answer is the one that could be kept wrongly: once
    // the other loader has added "Zed", the same question must give its number.
    EXPECT_EQ(names->FindDictionaryValue(QStringLiteral("Zed")), 0);
    const qint32 smith = names->FindDictionaryValue(QStringLiteral("Smith"));
    ASSERT_NE(smith, 0);

    CArboNameLoader other(formatter);
    other.OpenTable(*db, true);
    other.ClearName(false);
    other.NPer = 3;
    other.setSurname(QStringLiteral("Zed"));
    other.AddName();
    const qint32 zed = other.FindDictionaryValue(QStringLiteral("Zed"));
    ASSERT_NE(zed, 0);
    EXPECT_EQ(names->FindDictionaryValue(QStringLiteral("Zed")), zed);
    EXPECT_EQ(names->FindDictionaryValue(QStringLiteral("zed")), zed) << "a row of other case";
    // By default a lookup ignores case, so "zed" finds "Zed". With the switch on it finds nothing,
    // which also shows that the answer from before is not used again.
    names->setDictionaryMatchCase(true);
    EXPECT_EQ(names->FindDictionaryValue(QStringLiteral("zed")), 0);
    names->setDictionaryMatchCase(false);

    db->OpenTable(QStringLiteral("ND"), QStringLiteral("dd"));
    DATA4* nd = db->GetTable(QStringLiteral("dd"));
    FIELD4* uid = db->GetField(QStringLiteral("dd.UID"));
    for (int rc = d4top(nd); rc == 0 && !d4eof(nd); rc = d4skip(nd, 1)) {
        if (f4long(uid) == smith) {
            ASSERT_EQ(d4delete(nd), 0);
        }
    }
    ASSERT_EQ(d4flush(nd), 0);
    // A search by text passes over deleted rows. Reading a name by number is different: there a
    // deleted row still supplies its text while no live row has the number.
    EXPECT_EQ(names->FindDictionaryValue(QStringLiteral("Smith")), 0);
    db->CloseTable(QStringLiteral("dd"));
}

// Whatever can refuse a name (here the formatter, for a style it does not
// know) does so before the first write: no part row, dictionary row or name
// row is left half-changed.
TEST_P(CArboNameWriteTest, RefusedNameLeavesEveryFileAsItWas)
{
    // The project's files, by the project's prefix (the program's own
    // index files come and go with the open tables).
    const auto digests = [&] {
        std::map<std::string, std::string> files;
        for (const QFileInfo& file : QDir(folder()).entryInfoList({QStringLiteral("Ld*")}, QDir::Files)) {
            QFile f(file.filePath());
            EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(file.fileName());
            files[file.fileName().toStdString()] =
                QCryptographicHash::hash(f.readAll(), QCryptographicHash::Md5).toHex().toStdString();
        }
        return files;
    };
    const auto before = digests();
    ASSERT_TRUE(names->LoadName(1));
    names->setGiven(QStringLiteral("Newgiven"));
    // No style 99 is loaded, so the formatter raises when the derived fields are made. The new
    // given name has to be absent from the dictionary, so that storing it too early would show as
    // a changed file.
    names->StyleID = 99;
    EXPECT_EQ(ErrorNumberOf([&] { names->UpdateName(); }), -1);

    names->ClearName(false);
    names->NPer = 3;
    names->ALType = ProjectBuilder::NameVar;
    names->setSurname(QStringLiteral("Newsurname"));
    names->StyleID = 99;
    EXPECT_EQ(ErrorNumberOf([&] { names->AddName(); }), -1);
    db->CloseAllTables();
    const auto after = digests();
    // Collects the names of the changed files instead of comparing the maps, so that a failure
    // says which table was touched.
    std::vector<std::string> changed;
    for (const auto& [file, digest] : after)
        if (before.count(file) == 0 || before.at(file) != digest)
            changed.push_back(file);
    EXPECT_TRUE(changed.empty()) << ::testing::PrintToString(changed);
    EXPECT_EQ(after.size(), before.size());
}

// The person fields are the name's own: loading or clearing a name drops
// those copied for the one before, so they cannot reach another row.
TEST_P(CArboNameWriteTest, LoadingANameDropsThePersonFieldsCopiedBefore)
{
    CArboPersonLoader person;
    person.OpenTable(*db);
    ASSERT_TRUE(person.LoadPerson(1));
    ASSERT_TRUE(names->LoadName(1));
    names->CopyPersonFields(person);
    ASSERT_EQ(names->Refer(), QStringLiteral("REF-1"));
    ASSERT_TRUE(names->LoadName(5));
    EXPECT_EQ(QStringList({names->PBirth, names->PDeath, names->Refer(), names->Last_Edit})
                  .join(u'|')
                  .toStdString(),
              "|||");
    EXPECT_EQ(names->PRef_ID, 0);
    // The dictionary numbers are not among the copied person fields: loading fills them from the
    // new name, and only clearing sets them back to 0.
    EXPECT_NE(names->SurID, 0) << "read with the name";
    names->ClearName(true);
    EXPECT_EQ(names->SurID, 0);
    EXPECT_EQ(names->GivID, 0);
}

// With true, DeleteName removes the parts and keeps the name row, so name 2 still loads but is
// empty. With false, the row is marked deleted as well, and the walk of person 2 passes over it.
TEST_P(CArboNameWriteTest, DeleteClearsParticipantsAndKeepsTheRowWhenAsked)
{
    names->DeleteName(2, true);
    ASSERT_TRUE(names->LoadName(2));
    EXPECT_EQ(names->Parts(), QStringList(9));
    // The groom's row pointed to name 2. Deleting the name sets that pointer to 0, so the event
    // falls back to the primary name while the role stays.
    ASSERT_TRUE(names->LoadNameForEvent(1, 1));
    EXPECT_EQ(names->RecNo, 1) << "the participant now shows the primary name";
    EXPECT_EQ(names->Role, QStringLiteral("Groom"));

    names->DeleteName(5, false);
    EXPECT_FALSE(names->LoadName(5));
    EXPECT_EQ(walkPerson(2), (std::vector<Seen>{{6, QStringLiteral("Mary")}}));
    db->CloseAllTables();

    EXPECT_EQ(rowsOf(QStringLiteral("n"), {"RecNo"}, QStringLiteral("5")),
              QStringList{QStringLiteral("1|5")});
    EXPECT_EQ(rowsOf(QStringLiteral("n"), {"RecNo"}, QStringLiteral("2")),
              QStringList{QStringLiteral("0|2")});
    for (const QString& row : rowsOf(QStringLiteral("npv"), {"RecNo"}, QStringLiteral("2")))
        EXPECT_TRUE(row.startsWith(QLatin1Char('1'))) << qPrintable(row);
    EXPECT_EQ(readTable(QStringLiteral("e"), {"EPer", "NameRec"}),
              (QStringList{QStringLiteral("0|1|0"), QStringLiteral("0|2|0")}));
}

TEST_P(CArboNameWriteTest, UpdateOfANameOutsideTheDataSetWritesNothing)
{
    const QStringList before = readTable(QStringLiteral("npv"), {"RecNo", "DSID", "UID", "Type"});
    const QStringList dictionary = readTable(QStringLiteral("nd"), {"UID", "Value"});
    // Name 4 belongs to another data set, name 3 is deleted and 0 is no record. UpdateName ends
    // without an error in each case, and neither the part rows nor the dictionary may gain
    // anything from it.
    for (const qint32 recNo : {4, 3, 0}) {
        names->ClearName(false);
        names->RecNo = recNo;
        names->setGiven(QStringLiteral("Intruder"));
        names->UpdateName();
    }
    db->CloseAllTables();
    EXPECT_EQ(readTable(QStringLiteral("npv"), {"RecNo", "DSID", "UID", "Type"}).join(u' ').toStdString(),
              before.join(u' ').toStdString());
    EXPECT_EQ(readTable(QStringLiteral("nd"), {"UID", "Value"}).join(u' ').toStdString(),
              dictionary.join(u' ').toStdString());
}

// The project could be written, but this loader was opened with false. It can load names and has
// to refuse both kinds of storing.
TEST_P(CArboNameWriteTest, WritingNeedsTheUpdateCursor)
{
    CArboNameLoader reader(formatter);
    reader.OpenTable(*db, false);
    ASSERT_TRUE(reader.LoadName(1));
    EXPECT_EQ(ErrorNumberOf([&] { reader.UpdateName(); }), -1);
    EXPECT_EQ(ErrorNumberOf([&] { reader.AddName(); }), -1);
}

class CArboNameCapsTest : public CArboNameLoaderTest
{
  protected:
    void SetUp() override { open(QStringLiteral("pjc: Advanced.GivenCaps = Yes\n")); }
};

// --- Parts without a project ----------------------------------------------------------

TEST(CArboNameLoaderPartsTest, UnpacksTheOlderPackedField)
{
    struct Case {
        const char* packed;
        QStringList parts;
    } cases[] = {
        {"Stone$!&Dr$!&Mary$!&Jr$!&", {"Dr", "", "Mary", "", "Stone", "Jr", "", "Stone", "Mary"}},
        {"Stone$!&$!&Mary$!&", {"", "", "Mary", "", "Stone", "", "", "Stone", "Mary"}},
        {"Stone", QStringList(9)},
        {"$!&$!&$!&$!&", QStringList(9)},
    };
    CArboNameLoader loader(std::make_shared<CArboStyleFormatter>());
    for (const Case& c : cases) {
        loader.UnpackName(QString::fromLatin1(c.packed));
        EXPECT_EQ(loader.Parts(), c.parts) << c.packed;
    }
}

// Indexes outside 0 to 8 raise nothing here, unlike in CArboNames: setting one is ignored and
// reading one gives an empty string. Index 9 is special, as reading it returns PrimaryGiven.
TEST(CArboNameLoaderPartsTest, PartIndexesAndProperties)
{
    CArboNameLoader loader(std::make_shared<CArboStyleFormatter>());
    loader.setPartValue(2, QStringLiteral(" Ann "));
    loader.setPartValue(9, QStringLiteral("ignored"));
    loader.PrimaryGiven = QStringLiteral("Anna");
    EXPECT_EQ(loader.PartValue(2), QStringLiteral(" Ann "));
    EXPECT_EQ(loader.PartValue(9), QStringLiteral("Anna"));
    EXPECT_EQ(loader.PartValue(11), QString());
    EXPECT_EQ(loader.PartValue(-1), QString());
    loader.setTitle(QStringLiteral(" Dr "));
    loader.setSurname(QStringLiteral(" Stone "));
    // The title comes back trimmed while the surname keeps its blanks, so the two properties are
    // not interchangeable with setPartValue in the same way.
    EXPECT_EQ(loader.Title(), QStringLiteral("Dr"));
    EXPECT_EQ(loader.Surname(), QStringLiteral(" Stone "));
    EXPECT_EQ(CArboNameLoader::PartName(7), QStringLiteral("SortSurname"));
    EXPECT_EQ(CArboNameLoader::PartName(9), QString());
    loader.setRefer(QString(40, QLatin1Char('x')));
    // The reference is cut to 30 characters when it is set.
    EXPECT_EQ(loader.Refer().size(), 30);

    // The first word stays whole and later ones shrink to a letter and a full stop. Text with
    // brackets or quotes is left as it is, and a hyphen starts no new word. With two blanks in a
    // row the second is itself taken as a first letter, which gives "Mary  . E.".
    struct Case {
        const char* text;
        const char* initials;
    } cases[] = {
        {"Mary Ellen Stone", "Mary E. S."}, {"Mary (Molly) Ann", "Mary (Molly) Ann"},
        {"Mary  Ellen", "Mary  . E."},      {"Mary", "Mary"},
        {"Jean-Luc Paul", "Jean-Luc P."},   {"Mary 'Polly' Ann", "Mary 'Polly' Ann"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CArboNameLoader::MiddleInitials(QString::fromLatin1(c.text)),
                  QString::fromLatin1(c.initials))
            << c.text;
}

// The factory hands out one name loader and one formatter, the same on each call. Its loader has
// no database until a table is opened.
TEST(CArboNameLoaderFactoryTest, SharedLoaderFormatsWithTheFactoryFormatter)
{
    auto factory = CFactory::Renew(std::make_shared<CArboDB>());
    EXPECT_EQ(factory->NameLoader(), factory->NameLoader());
    EXPECT_EQ(factory->StyleFormatter(), factory->StyleFormatter());
    EXPECT_EQ(factory->NameLoader()->Database(), nullptr);

    // A loader made with New takes the current factory's formatter.
    factory->StyleFormatter()->LoadDefaultStyles(QString());
    CArboNameLoader loader;
    loader.setGiven(QStringLiteral("Ann"));
    loader.setSurname(QStringLiteral("Lee"));
    EXPECT_TRUE(loader.FormatName(0).contains(QStringLiteral("Ann")));
    // The factory is shared by the whole program, so it is replaced here to keep this test's
    // formatter from reaching later tests.
    CFactory::Renew(nullptr);
}
