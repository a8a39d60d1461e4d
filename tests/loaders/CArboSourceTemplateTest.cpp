/*
 * Checks how citation templates get their text: how a source's element values fill the names in
 * square brackets, and how the project's source category picks the templates. The first suite runs
 * on both project structures; its fixture opens a project and steps to its one citation, and
 * element values are loaded before anything is expanded or read. The second suite sets the
 * category on a version 8.0 project, loads sources by number and compares the templates they end
 * up with.
 */
#include "LoaderFixture.h"

#include "core/ArbouError.h"
#include "loaders/CArboCitationLoader.h"
#include "loaders/CArboRepositoryLoader.h"

namespace
{

// Elements: a deleted one, one of another data set and one whose group lies
// beyond the 48 a source can hold, besides the usual ones.
const char* kElements = R"(
[u]
Element=[Author] | GroupNum=2
Element=[Title] | GroupNum=1
Element=[Publisher] | GroupNum=15
Element=[Pub Place] | GroupNum=16
Element=[Volume-No] | GroupNum=5
Element=[PAGE] | GroupNum=29
Element=[PAGE2] | GroupNum=29
Element=[PAGE0] | GroupNum=29
Element=[Repository] | GroupNum=22
Element=[Repository Address] | GroupNum=23
Element=[Repository Memo2] | GroupNum=32
Element=[Huge] | GroupNum=60
Element=[Last] | GroupNum=48
deleted | Element=[Gone] | GroupNum=3
Element=[Other Set] | GroupNum=4 | {other}
[m]
MAJNUM=1 | TITLE=A History | INFO=ignored$!&Smith$!&$!&$!&Vol 2 | FFORM=[author], [Title] | SFORM=[AUTHOR]
[s]
SType=E | RefRec=1 | MajSource=1 | SubSource=p. 5\|\|line 3
[r]
RecNo=7 | Name=State Archive | Address=4 | RNote=first\|\|second
[w]
MNumber=1 | RNumber=7 | Reference=Shelf 9 | Primary=T
)";

} // namespace

class CArboSourceTemplateTest : public LoaderFixture
{
  protected:
    void SetUp() override
    {
        db = openProject(QString::fromLatin1(kElements));
        citations.OpenTable(*db);
        repositories.OpenTable(*db);
        citations.GoToTop("E", 1);
        ASSERT_TRUE(citations.GetNextCitation());
    }

    // Declared before the loaders so that it is destroyed after them, as they are opened on this
    // database.
    std::unique_ptr<CArboDB> db;
    CArboCitationLoader citations;
    CArboRepositoryLoader repositories;
};

TEST_P(CArboSourceTemplateTest, TemplatesExpandWithTheSourcesValues)
{
    int placeAsked = 0;
    // No name lookup is passed and the repository has no keeper, so its own Name is used. The
    // place lookup is handed the repository's Address, 4.
    citations.LoadElementValues(repositories, {}, [&](qint32 place, QString& formatted) {
        placeAsked = place;
        formatted = QStringLiteral("Springfield");
        return true;
    });
    EXPECT_EQ(placeAsked, 4);

    const std::vector<std::pair<QString, QString>> cases = {
        {"[Author], <[Title]. >[Publisher]", "Smith, A History. n.pub."},
        {"<[Publisher], >[Pub Place]", "n.p."},
        {"[Volume-No]: [Page]", "Vol 2: p. 5"},
        {"[Page2]", "line 3"},
        {"[PAGE0]", "unknown page0"},
        {"[Last]", "unknown last"},
        {"[Nothing Here]", "[Nothing Here]"},
        {"[Title!]", "[Title!]"},
        {"[Huge] [Gone] [Other Set]", "[Huge] [Gone] [Other Set]"},
        {"<[TITLE] again [TITLE]>", "A History again A History"},
        {"<[Author] and [Title]>", "Smith and [Title]"},
        {"<no element>.", "<no element>."},
        {"[Repository], [Repository Address] ([Repository Memo2])", "State Archive, Springfield (second)"},
        {"", ""},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(citations.ExpandTemplate(text), expected) << qPrintable(text);

    citations.RemoveCodes = true;
    EXPECT_EQ(citations.ExpandTemplate("{note}[Author]"), "Smith");
}

TEST_P(CArboSourceTemplateTest, ElementTablesAndGroupsBeyondTheLimit)
{
    citations.LoadElementValues(repositories, {}, {});
    EXPECT_EQ(citations.ElementValue(1), "A History");
    EXPECT_EQ(citations.ElementValue(2), "Smith");
    EXPECT_EQ(citations.ElementValue(22), "State Archive");
    EXPECT_EQ(citations.ElementValue(23), "Shelf 9");
    EXPECT_EQ(citations.ElementValue(29), "p. 5||line 3");

    // The group above 48 is left out, so every group up to the highest can
    // be asked for.
    EXPECT_EQ(citations.MaxElementGroup(), 48);
    // The names come from the source's own templates, spelled as in the full form: [author], not
    // the short form's [AUTHOR]. Neither template uses a page element, so group 29 has no name.
    citations.LoadTemplateElements();
    for (qint32 g = 2; g <= citations.MaxElementGroup(); ++g)
        EXPECT_NO_THROW(citations.ElementName(g));
    EXPECT_EQ(citations.ElementName(1), "[Title]");
    EXPECT_EQ(citations.ElementName(2), "[author]");
    EXPECT_EQ(citations.ElementName(29), "");
    try {
        citations.ElementValue(49);
        ADD_FAILURE() << "group 49 was read";
    } catch (const ArbouError& e) {
        EXPECT_EQ(e.number(), 9);
    }
}

TEST_P(CArboSourceTemplateTest, RepositoryKeeperIsNamedThroughTheNameLookup)
{
    db->CloseAllTables();
    auto other = openProject(QString::fromLatin1(kElements).replace("Address=4", "Address=4 | RPerNo=2"));
    CArboCitationLoader loader;
    CArboRepositoryLoader repos;
    loader.OpenTable(*other);
    repos.OpenTable(*other);
    // Only the source is loaded, not a citation, so there is no page text for group 29. RPerNo
    // sends person 2 to the name lookup, whose text replaces State Archive; the place lookup
    // returns false, which leaves the link's Reference in group 23.
    ASSERT_TRUE(loader.LoadSource(1));
    loader.LoadElementValues(
        repos,
        [](qint32 person, QString& formatted) {
            formatted = QStringLiteral("Person %1").arg(person);
            return true;
        },
        [](qint32, QString&) { return false; });
    EXPECT_EQ(loader.ElementValue(22), "Person 2");
    EXPECT_EQ(loader.ElementValue(23), "Shelf 9");
    EXPECT_EQ(loader.ElementValue(29), "");
}

LOADER_VERSIONS(CArboSourceTemplateTest);

// Source types are chosen by the project's source category; only projects
// of structure 5 on keep a category.
class CArboSourceTypeTest : public ProjectFixture
{
  protected:
    // The project is written once and reused; a new loader per call keeps the cases apart.
    QString footnote(qint16 category, qint32 source)
    {
        if (!db)
            db = open(QStringLiteral(R"(version: 8.0
dataset: 2 = Other
[a]
RuleSet=1 | SourType=12 | Trans_To=5 | Name=Book | Foot=F1-12 | Short=S1-12
RuleSet=1 | SourType=13 | Trans_To=6 | Name=Letter
RuleSet=1 | SourType=14 | Trans_To=7 | Name=Unknown
RuleSet=2 | SourType=5 | Name=Bound Book | Foot=F2-5
RuleSet=2 | SourType=6 | Name=Printed Book
deleted | RuleSet=3 | SourType=39 | Name=book | Foot=deleted
RuleSet=3 | SourType=40 | Name=book | Foot=F3-book | CustFoot=CF3-book
RuleSet=3 | SourType=41 | Name=printed book | Foot=F3-printed
RuleSet=3 | SourType=42 | Name=Letter | Foot=other set | DSID=2
RuleSet=3 | SourType=50 | Name=Default | Primary=T | Foot=F3-default
[m]
MAJNUM=1 | TYPE=12
MAJNUM=2 | TYPE=13
MAJNUM=3 | TYPE=14
MAJNUM=4 | TYPE=12 | CUSTTYPE=41
MAJNUM=5 | TYPE=99 | FFORM=[TITLE]
)"));
        db->DSID = 1;
        db->SourceRule = category;
        CArboCitationLoader citations;
        citations.OpenTable(*db);
        EXPECT_TRUE(citations.LoadSource(source));
        return citations.FootnoteTemplate();
    }

    std::unique_ptr<CArboDB> db;
};

TEST_F(CArboSourceTypeTest, TemplatesFollowTheCategoryAndItsTranslations)
{
    struct Case {
        qint16 category;
        qint32 source;
        const char* footnote;
    };
    // Category 1 uses the source's TYPE as it is. Category 2 follows Trans_To: type 12 leads to 5,
    // so F2-5. Category 3 goes by name, ignoring case: Book finds type 40, whose CustFoot wins
    // over Foot; Letter exists only in data set 2, so its translation, Printed Book, gives
    // F3-printed; Unknown finds nothing and takes the Primary type. CUSTTYPE 41 picks its type
    // directly. Type 99 is not defined, so the source's own form is used.
    const Case cases[] = {
        {1, 1, "F1-12"},      {1, 2, ""},         {1, 5, "[TITLE]"},    {2, 1, "F2-5"},
        {2, 2, ""},           {3, 1, "CF3-book"}, {3, 2, "F3-printed"}, {3, 3, "F3-default"},
        {3, 4, "F3-printed"}, {3, 5, "[TITLE]"},  {0, 1, ""},           {4, 1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(footnote(c.category, c.source), c.footnote)
            << "category " << c.category << ", source " << c.source;
}

TEST_F(CArboSourceTypeTest, AnUnknownTypeTakesNothingFromTheSourceBefore)
{
    db = open(QStringLiteral("version: 8.0\n[a]\nRuleSet=1 | SourType=12 | Foot=F | Short=S | Bib=B\n"
                             "[m]\nMAJNUM=1 | TYPE=12\nMAJNUM=2 | TYPE=99 | FFORM=own\n"));
    db->DSID = 1;
    db->SourceRule = 1;
    CArboCitationLoader citations;
    citations.OpenTable(*db);
    ASSERT_TRUE(citations.LoadSource(1));
    EXPECT_EQ(citations.Template(1), "S");
    EXPECT_EQ(citations.Template(2), "B");
    EXPECT_EQ(citations.Template(3), "");
    // The same loader goes on to the next source, so a short form kept from source 1 would show up
    // here.
    ASSERT_TRUE(citations.LoadSource(2));
    EXPECT_EQ(citations.FootnoteTemplate(), "own");
    EXPECT_EQ(citations.ShortFootnoteTemplate(), "");
    EXPECT_FALSE(citations.GetSourceType());

    citations.setShowMissingSourceType(true);
    EXPECT_EQ(citations.BibliographyTemplate(),
              "Source Type Not Found (Source Category=1, SType=99, CustType=0)");
}
