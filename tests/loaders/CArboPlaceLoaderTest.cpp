/*
 * Checks the place loader in both directions: how stored place rows become display parts, joined
 * texts, keys and a derived country, and how changed parts go back to the tables. The reading
 * tests run over several project versions, with one loader per test sharing a style formatter with
 * the fixture. The writing tests work on a separate project, close it, and then read the table
 * files directly, so they judge what reached the disk and not what the loader remembers. Two rules
 * recur: a loader asked for its current place number does not read again, so ClearPlace comes
 * before a forced reload, and the global exclusion mode has to be put back after a test changes
 * it.
 */
#include "FailedWrites.h"
#include "LoaderFixture.h"

#include "loaders/CArboPlaceLoader.h"
#include "loaders/CFactory.h"
#include "platform/xbase/CodeBase.h"
#include "projectdb/Arbo_Utilities.h"
#include "tests/support/ErrorNumber.h"
#include "values/CArboStyleFormatter.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSet>

namespace
{

// Place 1: a detail of two pieces; 2 deleted; 3 of another data set (deleted
// in older projects); 4 a GEO-PLACE list inside the detail; 5 braced text, a
// map-link code and a temple (the tenth part); 6, the last, deleted.
const char* kPlaces = R"(
[p]
RecNo=1 | Detail=North ward\|\|Block 7 | City=Leeds | County=Yorkshire | Country=England
deleted | RecNo=2 | City=Gone
{other} | RecNo=3 | City=Elsewhere
RecNo=4 | Detail=Lot 5 [GEO-PLACE:]Springfield, Sangamon, Illinois, USA[:GEO-PLACE]. | City=Springfield
RecNo=5 | City=Smithfield {private} | State=[:no-place-map-link:]Kent | Country=UK | Temple=Lund
deleted | RecNo=6 | City=Last
)";

// Goes through the whole walk and runs the optional callback after each step. The number is noted
// before the callback, because a lookup made there on the same loader replaces RecNo.
std::vector<qint32> walk(CArboPlaceLoader& places, const std::function<void()>& between = {})
{
    std::vector<qint32> numbers;
    places.GoToTop();
    while (places.GetNextPlace()) {
        numbers.push_back(places.RecNo);
        if (between)
            between();
    }
    return numbers;
}

// Builds a full key from the parts named by zero-based index; the others stay empty. Part 2 alone
// as "Leeds" gives two bars, the text and seven more bars. An index must be below kPartCount.
QString tenParts(std::initializer_list<std::pair<int, const char*>> parts)
{
    QStringList all(CArboPlaceLoader::kPartCount);
    for (const auto& [index, text] : parts)
        all[index] = QString::fromUtf8(text);
    return all.join(QLatin1Char('|'));
}

// A file that cannot be opened gives an empty array, which no SHA-1 digest equals, so a table that
// vanishes shows up as a change.
QByteArray fileHash(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1);
}

} // namespace

class CArboPlaceLoaderTest : public LoaderFixture
{
  protected:
    void SetUp() override
    {
        db = openProject(QString::fromLatin1(kPlaces));
        // The fixture keeps its own reference to the formatter, so a test can load styles into it
        // later and the loader sees them.
        formatter = std::make_shared<CArboStyleFormatter>();
        places = std::make_unique<CArboPlaceLoader>(formatter);
        places->OpenTable(*db);
    }

    // Members are destroyed in reverse order, so the loader goes before the project whose tables
    // it uses.
    std::unique_ptr<CArboDB> db;
    std::shared_ptr<CArboStyleFormatter> formatter;
    std::unique_ptr<CArboPlaceLoader> places;
};

TEST_P(CArboPlaceLoaderTest, WalkKeepsToLivePlacesOfTheDataSet)
{
    EXPECT_EQ(walk(*places), (std::vector<qint32>{1, 4, 5}));
    EXPECT_FALSE(places->GetNextPlace());
    EXPECT_EQ(places->PlaceCount(), 3);

    // Lookups between two steps leave the walk where it was.
    EXPECT_EQ(walk(*places,
                   [&] {
                       // Both calls need to look at other rows in the middle of the walk. Place 3
                       // can be loaded only in current projects, since its row is deleted in older
                       // ones.
                       EXPECT_EQ(places->PlaceCount(), 3);
                       EXPECT_EQ(places->LoadPlace(3), current());
                   }),
              (std::vector<qint32>{1, 4, 5}));

    // LoadPlace does not test the data set; a missing number clears the
    // place.
    ASSERT_EQ(places->LoadPlace(3), current());
    if (current()) {
        EXPECT_EQ(places->DisplayPart(2), "Elsewhere");
    }
    EXPECT_FALSE(places->LoadPlace(99));
    // A failed load leaves number 0 and style 1, and nothing of place 3, which was loaded just
    // before in current projects.
    EXPECT_EQ(places->RecNo, 0);
    EXPECT_EQ(places->StyleID(), 1);
}

TEST_P(CArboPlaceLoaderTest, PartsJoinedSortedAndMapped)
{
    ASSERT_TRUE(places->LoadPlace(1));
    EXPECT_EQ(places->DisplayPart(1), "North ward||Block 7");
    EXPECT_EQ(places->PartValue(2), "Leeds");
    // The join takes the detail only up to its "||", so "Block 7" is missing here although
    // DisplayPart still returns both pieces.
    EXPECT_EQ(places->JoinPlaceParts(), "North ward, Leeds, Yorkshire, England");
    // The sort key runs from the widest part to the narrowest. Take care when changing names in
    // this literal: after \x01 a name starting with a letter from A to F would be read as part of
    // the hexadecimal escape.
    EXPECT_EQ(places->PlaceSortKey(), QStringLiteral("England\x01Yorkshire\x01Leeds\x01North ward"));
    // The map text keeps both detail pieces but leaves out the county, and turns blanks into plus
    // signs.
    EXPECT_EQ(places->GetMapPlace(), "North+ward||Block+7,+Leeds,+England");
    EXPECT_EQ(places->DerivedCountry, "ENGLAND");
    EXPECT_FALSE(places->HaveGeoPlace);
    EXPECT_EQ(places->UniquePlaceKey(),
              tenParts({{1, "North ward||Block 7"}, {2, "Leeds"}, {3, "Yorkshire"}, {5, "England"}}));

    // A hidden part stays out of the join even with HideParts off again.
    places->HidePart(3);
    // HidePart(3) marks the county, and setHideParts(false) does not undo the mark. The format
    // cache is cleared so that the expectation does not rest on the join made above with the
    // county in it.
    places->setHideParts(false);
    places->ClearFormatCache();
    EXPECT_EQ(places->JoinPlaceParts(), "North ward, Leeds, England");
    places->ShowAllParts();

    // PartValue beyond the ten parts.
    EXPECT_EQ(places->PartValue(13), "");
    places->setPartValue(13, QStringLiteral("x"));
    EXPECT_EQ(ErrorNumberOf([&] { places->DisplayPart(10); }), 9);
    EXPECT_EQ(ErrorNumberOf([&] { places->setPartValue(11, QStringLiteral("18x0")); }), 13);
    places->setPartValue(11, QStringLiteral("1850"));
    EXPECT_EQ(places->PartValue(11), "1850");

    // A detail starting with "||" contributes nothing.
    places->setDisplayPart(1, QStringLiteral("||Block 7"));
    places->ClearFormatCache();
    EXPECT_EQ(places->JoinPlaceParts(), "Leeds, Yorkshire, England");
}

TEST_P(CArboPlaceLoaderTest, APartTextWrittenSinceItWasLoadedIsReadAgain)
{
    if (!current())
        GTEST_SKIP() << "older projects keep the parts in the place row";
    ASSERT_TRUE(places->LoadPlace(1));
    EXPECT_EQ(places->PartValue(2), "Leeds");
    // The dictionary row of "Leeds" changes through another handle on its
    // table, then is deleted.
    db->OpenTable(QStringLiteral("PD"), QStringLiteral("pd"));
    DATA4* pd = db->GetTable(QStringLiteral("pd"));
    FIELD4* value = db->GetField(QStringLiteral("pd.Value"));
    // Record numbers start at 1, so 0 can stand for "not found" in the assertion after the loop.
    long leeds = 0;
    for (int rc = d4top(pd); rc == 0 && !d4eof(pd); rc = d4skip(pd, 1))
        if (CodeBase::MemoString(value) == QStringLiteral("Leeds"))
            leeds = d4recNo(pd);
    ASSERT_GT(leeds, 0);
    ASSERT_EQ(d4go(pd, leeds), 0);
    ASSERT_EQ(CodeBase::AssignField(value, QStringLiteral("Leeds Town")), 0);
    // Writes the altered row out of this handle, so that the loader's next read can find it.
    ASSERT_EQ(d4flush(pd), 0);
    // Without this the loader would take place 1 as already loaded and answer from memory, and the
    // test would prove nothing about rereading.
    places->ClearPlace();
    ASSERT_TRUE(places->LoadPlace(1));
    EXPECT_EQ(places->PartValue(2), "Leeds Town");
    EXPECT_EQ(places->PartValue(3), "Yorkshire");
    ASSERT_EQ(d4go(pd, leeds), 0);
    ASSERT_EQ(d4delete(pd), 0);
    ASSERT_EQ(d4flush(pd), 0);
    places->ClearPlace();
    ASSERT_TRUE(places->LoadPlace(1));
    // The place's own part row is untouched and still points at the deleted dictionary row; the
    // part then reads as empty and the load itself succeeds.
    EXPECT_EQ(places->PartValue(2), "");
    db->CloseTable(QStringLiteral("pd"));
}

TEST_P(CArboPlaceLoaderTest, PlaceCodesBracedTextAndGeoPlace)
{
    ASSERT_TRUE(places->LoadPlace(4));
    // The list is cut out together with its opening and closing codes, which leaves the blank
    // before it and the full stop after it.
    EXPECT_EQ(places->DisplayPart(1), "Lot 5 .");
    EXPECT_TRUE(places->HaveGeoPlace);
    // Place 4 has no country part, so the country can only come from the list inside the detail.
    EXPECT_EQ(places->DerivedCountry, "USA");
    // Every known code is replaced by quoted text, and L3 with L4 gives the first two names of the
    // list, with or without the plus sign. An unknown code such as [x] becomes an empty pair of
    // quotes, and a bracket that is never closed stays as it is.
    EXPECT_EQ(places->ExpandLevelTemplate(QStringLiteral("[L3+L4] in [DC]; [L3L4] [x] [L0")),
              "\"Springfield, Sangamon\" in \"USA\"; \"Springfield, Sangamon\" \"\" [L0");

    ASSERT_TRUE(places->LoadPlace(5));
    // Only the braces and their content go; the blank before them stays in the part.
    EXPECT_EQ(places->DisplayPart(2), "Smithfield ");
    EXPECT_EQ(places->DisplayPart(4), "Kent");
    EXPECT_TRUE(places->SuppressLinks);
    EXPECT_FALSE(places->HaveGeoPlace);
    EXPECT_EQ(places->DerivedCountry, "UK");
    EXPECT_EQ(places->DisplayPart(9), "Lund");

    // Codes stay and count for nothing on a loader that ignores them; braced
    // text goes all the same.
    CArboPlaceLoader ignoring(formatter);
    // Set before the place is loaded, since the codes are dealt with when the parts are prepared
    // for display.
    ignoring.IgnorePlaceCodes = true;
    ignoring.OpenTable(*db);
    ASSERT_TRUE(ignoring.LoadPlace(5));
    EXPECT_EQ(ignoring.DisplayPart(4), "[:no-place-map-link:]Kent");
    EXPECT_EQ(ignoring.DisplayPart(2), "Smithfield ");
    EXPECT_FALSE(ignoring.SuppressLinks);
}

TEST_P(CArboPlaceLoaderTest, PartsShownAgainUnderAnotherRuleMatchAFreshLoad)
{
    // Parts excluded once and twice, a detail list, braces and an entity;
    // the place is then read as the first rule shows it and shown again
    // under the second, against a load under the second.
    places.reset();
    db.reset();
    db = openProject(QStringLiteral("[p]\n"
                                    "RecNo=1 | Detail=-Back room\\|\\|--Loft | City=-Leeds | "
                                    "County=--Yorkshire | State={West} Riding | Country=&#201;ngland\n"));
    // Both loaders read the same row. One loads it under the first rule and only re-evaluates it
    // under the second; the other does a complete load under the second and serves as the
    // reference.
    CArboPlaceLoader again(formatter);
    CArboPlaceLoader fresh(formatter);
    again.OpenTable(*db);
    fresh.OpenTable(*db);
    const qint16 mode = Arbo_Utilities::ExclusionMode;
    QSet<QString> shown;
    // Runs 50 combinations: five first rules by five second rules, with entities decoded and not.
    // Equal pairs are included, so reapplying an unchanged rule must also change nothing.
    for (const bool decode : {false, true}) {
        again.setDecodeEntities(decode);
        fresh.setDecodeEntities(decode);
        for (const qint16 first : {0, 1, 2, 3, 4}) {
            for (const qint16 second : {0, 1, 2, 3, 4}) {
                Arbo_Utilities::ExclusionMode = first;
                again.ClearPlace();
                ASSERT_TRUE(again.LoadPlace(1));
                Arbo_Utilities::ExclusionMode = second;
                again.ReapplyExclusions();
                fresh.ClearPlace();
                ASSERT_TRUE(fresh.LoadPlace(1));
                for (int n = 0; n < CArboPlaceLoader::kPartCount; ++n) {
                    EXPECT_EQ(again.PartValue(n), fresh.PartValue(n)) << first << second << n << decode;
                    // The raw part is compared too, because reapplying a rule must work from the
                    // stored text. If the first rule's shortened text replaced it, an excluded
                    // part could not reappear under a later rule.
                    EXPECT_EQ(again.RawPart(n), fresh.RawPart(n)) << n;
                }
                EXPECT_EQ(again.JoinPlaceParts(), fresh.JoinPlaceParts()) << first << second << decode;
                // Collects the distinct texts. Were the rules without effect, all comparisons
                // above would hold trivially, so the end of the test asks for at least four
                // different ones.
                shown.insert(fresh.JoinPlaceParts());
            }
        }
    }
    Arbo_Utilities::ExclusionMode = mode;
    // The rules and the entities do show these parts differently.
    EXPECT_GE(shown.size(), 4) << qPrintable(QStringList(shown.begin(), shown.end()).join(u'/'));
}

TEST_P(CArboPlaceLoaderTest, FormattedByTheProjectStyle)
{
    // The loader holds this same formatter object, so the styles take effect without reopening the
    // place table.
    formatter->LoadStyles(*db);
    ASSERT_TRUE(places->LoadPlace(1));
    const QString formatted = places->FormatPlace();
    // Only the beginning is compared, which leaves room for whatever the style adds after the
    // country. The second detail piece must not turn up anywhere.
    EXPECT_TRUE(formatted.startsWith(QStringLiteral("North ward, Leeds, Yorkshire, England")))
        << formatted.toStdString();
    EXPECT_FALSE(formatted.contains(QStringLiteral("Block")));

    places->setUseStyles(false);
    EXPECT_EQ(places->FormatPlace(), "North ward, Leeds, Yorkshire, England");

    // Hidden parts are left out for the call only.
    places->HidePart(2);
    EXPECT_EQ(places->FormatPlace(), "North ward, Yorkshire, England");
    // The hidden city was missing from the formatted text, yet the part itself has its value back
    // once the call returns.
    EXPECT_EQ(places->DisplayPart(2), "Leeds");

    // The short place template.
    places->ShowAllParts();
    places->setUseShortPlace(true);
    EXPECT_TRUE(places->FormatPlace().startsWith(QStringLiteral("Leeds, Yorkshire")));
}

TEST_P(CArboPlaceLoaderTest, UniquePlaceTableFindsPlacesByTheirParts)
{
    const QString dataFile = QDir(folder()).filePath(QStringLiteral("UniqPlac.dbf"));
    {
        // The inner block limits the loader's life: its destruction removes the three table files,
        // which is what the checks after the block look for.
        CArboPlaceLoader loader(formatter);
        loader.OpenTable(*db);
        // Searching before the table has been filled raises an error, whereas searching a filled
        // table for an unknown key returns -1.
        EXPECT_EQ(ErrorNumberOf([&] { loader.UniquePlace_Find(QString()); }), -1);
        loader.UniquePlace_Fill();
        // Filling walks the places with this same loader, so whatever place was loaded before is
        // replaced.
        EXPECT_EQ(loader.RecNo, 5); // the last place of the walk
        for (const char* ext : {"dbf", "fpt", "cdx"})
            EXPECT_TRUE(
                QFile::exists(QDir(folder()).filePath(QStringLiteral("UniqPlac.") + QLatin1String(ext))))
                << ext;

        EXPECT_EQ(loader.UniquePlace_Find(
                      tenParts({{1, "North ward||Block 7"}, {2, "Leeds"}, {3, "Yorkshire"}, {5, "England"}})),
                  1);
        // Keys are made from display parts, so the detail is searched for without its list, as
        // "Lot 5 .".
        EXPECT_EQ(loader.UniquePlace_Find(tenParts({{1, "Lot 5 ."}, {2, "Springfield"}})), 4);
        // Case counts; places of other data sets and deleted ones are not there.
        EXPECT_EQ(loader.UniquePlace_Find(tenParts({{1, "Lot 5 ."}, {2, "SPRINGFIELD"}})), -1);
        EXPECT_EQ(loader.UniquePlace_Find(tenParts({{2, "Elsewhere"}})), -1);
        EXPECT_EQ(loader.UniquePlace_Find(tenParts({{2, "Gone"}})), -1);

        EXPECT_EQ(tenParts({{2, "Leeds"}}), "||Leeds|||||||");
        // Adding does not require that the place exists; the project has no place 77. The lookup
        // before it gave 1 for a longer key that also contains "Leeds", so a match needs the whole
        // key and not one part.
        loader.UniquePlace_Add(77, tenParts({{2, "Leeds"}}));
        EXPECT_EQ(loader.UniquePlace_Find(tenParts({{2, "Leeds"}})), 77);
    }
    for (const char* ext : {"dbf", "fpt", "cdx"})
        EXPECT_FALSE(QFile::exists(QDir(folder()).filePath(QStringLiteral("UniqPlac.") + QLatin1String(ext))))
            << ext;
    EXPECT_FALSE(QFile::exists(dataFile));
}

TEST_P(CArboPlaceLoaderTest, OlderProjectsAreReadOnly)
{
    if (current())
        GTEST_SKIP() << "places of later projects are written";
    places.reset();
    db->CloseAllTables();
    const QString table = QDir(folder()).filePath(QStringLiteral("Ldp.dbf"));
    // Taken while all tables are closed, so it reflects the finished file.
    const QByteArray before = fileHash(table);
    db = openProject(QString::fromLatin1(kPlaces));
    CArboPlaceLoader loader(formatter);
    loader.OpenTable(*db);
    ASSERT_TRUE(loader.LoadPlace(1));
    loader.setDisplayPart(2, QStringLiteral("York"));
    // The change to the part is accepted in memory; the refusal comes only when it is to be
    // written, for updating and adding alike.
    EXPECT_EQ(ErrorNumberOf([&] { loader.UpdatePlace(); }), -1);
    EXPECT_EQ(ErrorNumberOf([&] { loader.AddPlace(); }), -1);
    // Closing comes before the second hash, so that a write still held in a buffer would reach the
    // file and be noticed.
    db->CloseAllTables();
    EXPECT_EQ(fileHash(table), before);
}

LOADER_VERSIONS(CArboPlaceLoaderTest);

// The packed place memo of older projects holds ten parts.
TEST(CArboPlaceLoaderPackedTest, TenPartsUnpacked)
{
    struct Case {
        const char* stored;
        QString key;
    };
    // Each part is ended, not merely separated, by $!&, and text after the last one is dropped. So
    // "Paris" without an ending gives no part at all, and "a$!&b" gives only "a".
    const Case cases[] = {
        {"a$!&$!&Paris$!&$!&$!&France$!&$!&$!&$!&$!&", tenParts({{0, "a"}, {2, "Paris"}, {5, "France"}})},
        {"$!&$!&$!&$!&$!&$!&$!&$!&$!&Lund$!&", tenParts({{9, "Lund"}})},
        {"Paris", tenParts({})},
        {"a$!&b", tenParts({{0, "a"}})},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString description = QStringLiteral("prefix: Pk\nversion: 4.0d\n[p]\nRecNo=1 | Place=") +
                                    QString::fromLatin1(c.stored) + QLatin1Char('\n');
        ProjectBuilder::build(ProjectDescription::parse(description), dir.path());
        CArboDB db;
        db.SetProjectFile(QDir(dir.path()).filePath(QStringLiteral("Pk_.pjc")));
        ASSERT_TRUE(db.OpenProject());
        CArboPlaceLoader loader(std::make_shared<CArboStyleFormatter>());
        loader.OpenTable(db);
        ASSERT_TRUE(loader.LoadPlace(1));
        EXPECT_EQ(loader.UniquePlaceKey(), c.key) << c.stored;
        // Packing again ends all ten parts, however few the stored text had: the bare "Paris" also
        // comes back with ten endings.
        EXPECT_EQ(loader.PackedPlace().count(QStringLiteral("$!&")), 10);
    }
}

TEST(CArboPlaceLoaderCountryTest, DerivedCountry)
{
    struct Case {
        const char* state;
        const char* country;
        const char* expected;
    };
    // The country decides when it is given: Texas with Mexico is MEXICO. The state is consulted
    // when the country is empty, and an unknown one such as Bavaria gives an empty result. The
    // accented name is split into two literals because the "b" after \xa9 would otherwise be read
    // as another digit of the escape.
    const Case cases[] = {
        {"", "U.S.A.", "USA"},
        {"", "Great Britain", "UK"},
        {"", "Isle of Man", "ISLEMAN"},
        {"", "New Zealand", "NEWZEALAND"},
        {"", "ca", "CANADA"},
        {"New South Wales", "", "AUSTRALIA"},
        {"Commonwealth of Pennsylvania", "", "USA"},
        {"Nouveau-Brunswick", "", "CANADA"},
        {"AB", "", "CANADA"},
        {"Puerto Rico", "", "USA"},
        {"Qu\xc3\xa9"
         "bec",
         "", "CANADA"},
        {"Bavaria", "", ""},
        {"Texas", "Mexico", "MEXICO"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            CArboPlaceLoader::GetDerivedCountry(QString::fromUtf8(c.state), QString::fromUtf8(c.country)),
            QString::fromUtf8(c.expected))
            << c.state << " / " << c.country;
}

TEST(CArboPlaceLoaderFactoryTest, SharedLoaderIgnoresPlaceCodesAndUsesTheSharedFormatter)
{
    // An empty project is enough, because the test looks only at which objects the factory hands
    // out and reads no table.
    auto factory = CFactory::Renew(std::make_shared<CArboDB>());
    auto shared = factory->PlaceLoader();
    EXPECT_EQ(factory->PlaceLoader(), shared);
    EXPECT_TRUE(shared->IgnorePlaceCodes);
    EXPECT_EQ(factory->StyleFormatter(), factory->StyleFormatter());
    CArboPlaceLoader own;
    EXPECT_FALSE(own.IgnorePlaceCodes);
    EXPECT_TRUE(own.LoadPlace(0)); // 0 is the current number of a fresh loader
    // Drops the shared factory, so that later tests do not find the loader made here.
    CFactory::Release();
}

// Writing places (structure 5 and later).
namespace
{

// Place 1 holds text that display takes out: braced and hidden text, a code
// and an excluded county; 2 belongs to another data set; 3, the last, is
// deleted. Style 7 lists twelve names, the third a part type of its own.
const char* kWritable = R"(
prefix: Wr
version: 8.0
dataset: 2 = Other
[ppt]
ID=11 | ShortValue=Extra1 | Value=Extra1
ID=12 | ShortValue=Extra2 | Value=Extra2
ID=13 | ShortValue=Town | Value=Town
[st]
StyleID=7 | Group=P | StyleName=Long | ST_Display=Addressee,Detail,Town,County,State,Country,Postal,Phone,LatLong,Temple,Extra1,Extra2
[p]
RecNo=1 | City=Smithfield {private} | Detail=[:no-place-map-link:]Mill [HID:]secret[:HID] | County=-Hidden | Comment={note} Old mill
RecNo=2 | DSID=2 | City=Elsewhere
deleted | RecNo=3 | City=Last
)";

} // namespace

// Works on a writable project whose stored texts differ from what is displayed. Tests change
// places through the loader, call closeProject, and then inspect the tables with the helpers
// below.
class CArboPlaceWriteTest : public LoaderFixture
{
  protected:
    void SetUp() override
    {
        savedMode = Arbo_Utilities::ExclusionMode;
        // Mode 0 makes the excluded county "-Hidden" display as empty, which the update tests
        // depend on. The mode is global, so the former value is kept and restored in TearDown,
        // which runs even when an assertion ends the test early.
        Arbo_Utilities::ExclusionMode = 0;
        db = open(QString::fromLatin1(kWritable));
        db->DSID = 1;
        places = std::make_unique<CArboPlaceLoader>(std::make_shared<CArboStyleFormatter>());
        places->OpenTable(*db);
    }
    void TearDown() override { Arbo_Utilities::ExclusionMode = savedMode; }

    // Ends the loader's work before closing its tables, so that the files hold everything written.
    // Afterwards places is null and a test can only read the files.
    void closeProject()
    {
        places.reset();
        db->CloseAllTables();
    }

    // Part type -> "dictionary text|part type ID" of the live part rows of a place.
    std::map<int, QString> storedParts(int recNo) const
    {
        std::map<int, QString> dictionary;
        // Rows start with the deletion mark, followed by the requested fields. Since a dictionary
        // text may itself contain bars, everything from the third piece on is joined again.
        for (const QString& row : readTableOf(QStringLiteral("Wr"), QStringLiteral("pd"), {"UID", "Value"})) {
            const QStringList f = row.split(QLatin1Char('|'));
            dictionary[f[1].toInt()] = f.mid(2).join(QLatin1Char('|'));
        }
        std::map<int, QString> parts;
        for (const QString& row : readTableOf(QStringLiteral("Wr"), QStringLiteral("ppv"),
                                              {"RecNo", "UID", "Type", "ID", "DSID"})) {
            const QStringList f = row.split(QLatin1Char('|'));
            if (f[0] == QLatin1String("0") && f[1].toInt() == recNo) {
                EXPECT_EQ(f[5], "1");
                // The stored part type is the part index plus one: the city, part 2, appears under
                // 3.
                parts[f[3].toInt()] = dictionary[f[2].toInt()] + QLatin1Char('|') + f[4];
            }
        }
        return parts;
    }

    qint16 savedMode = 4;
    std::unique_ptr<CArboDB> db;
    std::unique_ptr<CArboPlaceLoader> places;
};

TEST_F(CArboPlaceWriteTest, UpdateKeepsTheStoredFormOfPartsLeftAsLoaded)
{
    ASSERT_TRUE(places->LoadPlace(1));
    EXPECT_EQ(places->DisplayPart(1), "Mill ");
    EXPECT_EQ(places->DisplayPart(2), "Smithfield ");
    EXPECT_EQ(places->DisplayPart(3), "");
    EXPECT_EQ(places->Comment, " Old mill");
    // Just one part is assigned. The others must be written back from their stored form, because
    // writing the displayed "Mill " would lose the code and the hidden text.
    places->setPartValue(4, QStringLiteral("Kent"));
    places->UpdatePlace();
    closeProject();

    const std::map<int, QString> expected{{2, "[:no-place-map-link:]Mill [HID:]secret[:HID]|2"},
                                          {3, "Smithfield {private}|3"},
                                          {4, "-Hidden|4"},
                                          {5, "Kent|5"}};
    EXPECT_EQ(storedParts(1), expected);
    EXPECT_EQ(readTableOf(QStringLiteral("Wr"), QStringLiteral("p"), {"RecNo", "Comment"}).value(0),
              "0|1|{note} Old mill");
}

// Each write of one update made to fail in turn, alone and as on a full
// disk: the place keeps its old parts or has its new ones, never a mix of
// the two or none.
TEST_F(CArboPlaceWriteTest, AFailedWriteLeavesTheOldPartsOrTheNew)
{
    // "type:text" of the live part rows of place 1 in the folder.
    const auto stored = [&](const QString& sub) {
        QHash<QString, QString> words;
        for (const QString& row :
             XBaseReader::read(folder(sub), QStringLiteral("Wr"), QStringLiteral("pd"), {"UID", "Value"}))
            words.insert(row.section(QLatin1Char('|'), 1, 1), row.section(QLatin1Char('|'), 2));
        QStringList parts;
        for (const QString& row : XBaseReader::read(folder(sub), QStringLiteral("Wr"), QStringLiteral("ppv"),
                                                    {"RecNo", "UID", "Type"})) {
            const QStringList f = row.split(QLatin1Char('|'));
            if (f[0] == QLatin1String("0") && f[1] == QLatin1String("1"))
                parts << f[3] + QLatin1Char(':') + words.value(f[2]);
        }
        // Row order in the table may differ after an update and does not matter, so the parts are
        // compared in sorted order.
        parts.sort();
        return parts.join(QLatin1Char(','));
    };
    closeProject();
    const QString before = stored(QStringLiteral("p"));

    // Runs the same three-part update on a fresh copy of the project, so one failed run cannot
    // affect the next. failAt picks the write that fails, with 0 for none, and the result is the
    // number of writes UpdatePlace attempted.
    const auto update = [&](const QString& sub, int failAt, bool diskFull) {
        copyFolder(folder(), folder(sub));
        auto project = makeDb();
        project->SetProjectFile(QDir(folder(sub)).filePath(QStringLiteral("Wr_.pjc")));
        EXPECT_TRUE(project->OpenProject());
        project->DSID = 1;
        auto loader = std::make_unique<CArboPlaceLoader>(std::make_shared<CArboStyleFormatter>());
        loader->OpenTable(*project);
        EXPECT_TRUE(loader->LoadPlace(1));
        loader->setPartValue(2, QStringLiteral("Smithton"));
        loader->setPartValue(4, QStringLiteral("Kent"));
        loader->setPartValue(5, QStringLiteral("England"));
        // Installed only after loading and assigning, so the count starts with the first write of
        // UpdatePlace.
        auto failing = std::make_unique<FailedWrites>(failAt, diskFull);
        bool failed = false;
        try {
            loader->UpdatePlace();
        } catch (const ArbouError&) {
            failed = true;
        }
        const int writes = failing->writes;
        // A single failure is over by now, and closing may write normally. On a full disk the
        // failures go on until the tables are closed, so writes made during closing fail as well.
        if (!diskFull)
            failing.reset();
        // Errors while closing are expected on a full disk and are swallowed, because the test
        // judges only what the files contain afterwards.
        try {
            loader.reset();
            project->CloseAllTables();
        } catch (const ArbouError&) {
        }
        failing.reset();
        // A failed write must also be reported to the caller; leaving the old parts in place
        // silently is not enough.
        EXPECT_EQ(failed, failAt > 0) << failAt;
        return writes;
    };
    // The run without failures supplies both the upper limit for failAt and the parts a complete
    // update leaves. The assertions after it make sure that old and new parts differ, or the final
    // check could not tell them apart.
    const int writes = update(QStringLiteral("whole"), 0, false);
    const QString after = stored(QStringLiteral("whole"));
    ASSERT_GT(writes, 0);
    ASSERT_NE(after, before);
    ASSERT_TRUE(after.contains(QStringLiteral("5:Kent"))) << after.toStdString();
    for (const bool diskFull : {false, true})
        for (int failAt = 1; failAt <= writes; ++failAt) {
            const QString sub = QStringLiteral("f%1%2").arg(failAt).arg(diskFull ? "full" : "");
            update(sub, failAt, diskFull);
            const QString parts = stored(sub);
            EXPECT_TRUE(parts == before || parts == after)
                << "write " << failAt << (diskFull ? " on a full disk" : "") << ": " << parts.toStdString();
        }
}

TEST_F(CArboPlaceWriteTest, ChangedPartsAndStyleAreWritten)
{
    // A new style, whose list names more parts than a place has.
    ASSERT_TRUE(places->LoadPlace(1));
    // In style 7 the third name is Town, part type 13, so the city is stored under ID 13 instead
    // of 3. Names beyond the ten parts have no part to describe.
    places->setStyleID(7);
    // Loaded, this part displays as "Smithfield " with a trailing blank. The new text differs from
    // that, so it replaces the stored form and the braced text goes.
    places->setPartValue(2, QStringLiteral("Smithfield"));
    places->setPartValue(CArboPlaceLoader::kCommentIndex, QStringLiteral("Mill pond"));
    places->UpdatePlace();
    closeProject();

    const std::map<int, QString> parts = storedParts(1);
    EXPECT_EQ(parts.at(3), "Smithfield|13");
    EXPECT_EQ(parts.at(2), "[:no-place-map-link:]Mill [HID:]secret[:HID]|2");
    EXPECT_EQ(
        readTableOf(QStringLiteral("Wr"), QStringLiteral("p"), {"RecNo", "StyleID", "Comment"}).value(0),
        "0|1|7|Mill pond");
}

TEST_F(CArboPlaceWriteTest, NewPlacesNumberedOnAndReadBack)
{
    places->LoadPlace(1);
    // A place is loaded and cleared first, so that anything left over from place 1 would show up
    // in the new one.
    places->ClearPlace();
    QStringList parts(CArboPlaceLoader::kPartCount);
    parts[2] = QStringLiteral("Leeds");
    parts[5] = QStringLiteral("England");
    places->SetPlaceParts(parts);
    places->StartYear = 1850;
    places->Comment = QStringLiteral("New");
    // The last row is deleted: its number stays its own, whatever its data
    // set, so the new place follows it.
    EXPECT_EQ(places->AddPlace(), 4);
    EXPECT_EQ(places->RecNo, 4);
    places->ClearPlace();
    parts[5].clear();
    places->SetPlaceParts(parts);
    EXPECT_EQ(places->AddPlace(), 5);

    CArboPlaceLoader reader(std::make_shared<CArboStyleFormatter>());
    reader.OpenTable(*db);
    // The second loader sees the added rows while the first is still open; 2 is skipped for its
    // data set and 3 as deleted.
    EXPECT_EQ(walk(reader), (std::vector<qint32>{1, 4, 5}));
    ASSERT_TRUE(reader.LoadPlace(4));
    EXPECT_EQ(reader.JoinPlaceParts(), "Leeds, England");
    EXPECT_EQ(reader.Comment, "New");
    EXPECT_EQ(reader.StartYear, 1850);
    EXPECT_EQ(reader.PlaceCount(), 3);
    closeProject();

    // One dictionary row serves both places.
    EXPECT_EQ(storedParts(4), (std::map<int, QString>{{3, "Leeds|3"}, {6, "England|6"}}));
    EXPECT_EQ(storedParts(5), (std::map<int, QString>{{3, "Leeds|3"}}));
    const QStringList years =
        readTableOf(QStringLiteral("Wr"), QStringLiteral("p"), {"RecNo", "DSID", "StartYear", "EndYear"});
    EXPECT_TRUE(years.contains(QStringLiteral("0|4|1|1850|0")) ||
                years.contains(QStringLiteral("0|4|1|1850|0   ")))
        << years.join(QLatin1Char(';')).toStdString();
    QFile raw(QDir(folder()).filePath(QStringLiteral("Wrp.dbf")));
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    // The two year fields lie next to each other in the row, so 1850 is followed directly by the
    // unset end year: a zero padded with three blanks.
    EXPECT_TRUE(raw.readAll().contains("18500   ")); // the years as four characters each
}

TEST_F(CArboPlaceWriteTest, UpdateWithoutALiveRowOfTheDataSetWritesNothing)
{
    const QStringList files{QStringLiteral("Wrp.dbf"), QStringLiteral("Wrp.fpt"), QStringLiteral("Wrppv.dbf"),
                            QStringLiteral("Wrpd.dbf"), QStringLiteral("Wrpd.fpt")};
    std::vector<QByteArray> before;
    for (const QString& f : files)
        before.push_back(fileHash(QDir(folder()).filePath(f)));

    // Loading does not test the data set, so the place can be read and changed in memory; it is
    // the update that has to decline.
    ASSERT_TRUE(places->LoadPlace(2)); // another data set
    places->setPartValue(2, QStringLiteral("Changed"));
    places->UpdatePlace();
    // Setting the number directly aims the same changed parts at a row that does not exist, and
    // then at a deleted one. In all three cases UpdatePlace returns without an error.
    places->RecNo = 99; // no such place
    places->UpdatePlace();
    places->RecNo = 3; // deleted
    places->UpdatePlace();
    // Closes before hashing, so that a change still waiting in a buffer would be written and
    // found.
    closeProject();

    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(fileHash(QDir(folder()).filePath(files[int(i)])), before[i]) << files[int(i)].toStdString();
}
