#include "values/CArboStyleFormatter.h"

#include "core/ArbouError.h"
#include "tests/projectdb/db/ProjectFixture.h"

#include <gtest/gtest.h>

namespace
{

// Name parts by NamePartIndex and place parts by PlacePartIndex.
enum NamePart {
    Title = 0,
    Prefix = 1,
    Given = 2,
    PreSurname = 3,
    Surname = 4,
    Suffix = 5,
    SortSurname = 7,
    SortGiven = 8
};
enum PlacePart { Addressee = 0, Detail = 1, City = 2, County = 3, State = 4, Country = 5 };

QStringList parts(std::initializer_list<std::pair<int, const char*>> values)
{
    QStringList list(10);
    for (const auto& [index, value] : values)
        list[index] = QString::fromUtf8(value);
    return list;
}

const QStringList kNoWraps(10);

struct NameCase {
    qint32 styleId;
    qint32 subStyle;
    bool sort;
    QStringList parts;
    const char* expected;
    const char* lastSurnamePart;
};

struct PlaceCase {
    qint32 styleId;
    qint32 subStyle;
    QStringList parts;
    const char* expected;
};

void checkNames(CArboStyleFormatter& f, const std::vector<NameCase>& cases)
{
    for (const NameCase& c : cases) {
        const QString name = c.sort ? f.FormatNameSort(c.parts, kNoWraps, c.styleId, c.subStyle)
                                    : f.FormatName(c.parts, kNoWraps, c.styleId, c.subStyle);
        EXPECT_EQ(name, QString::fromUtf8(c.expected)) << c.styleId << "/" << c.subStyle << " " << c.expected;
        EXPECT_EQ(f.LastSurnamePart(), QString::fromUtf8(c.lastSurnamePart)) << c.expected;
    }
}

void checkPlaces(const CArboStyleFormatter& f, const std::vector<PlaceCase>& cases)
{
    for (const PlaceCase& c : cases)
        EXPECT_EQ(f.FormatPlace(c.parts, c.styleId, c.subStyle), QString::fromUtf8(c.expected))
            << c.styleId << "/" << c.subStyle << " " << c.expected;
}

ArbouError errorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const ArbouError& e) {
        return e;
    }
    return ArbouError(0, QString(), QStringLiteral("no error"));
}

} // namespace

TEST(CArboStyleFormatterTest, BuiltInNameStyle)
{
    CArboStyleFormatter f;
    f.LoadDefaultStyles(QStringLiteral("<[CITY], ><[COUNTY], ><[STATE]>"));
    EXPECT_EQ(f.Tokens().Token(f.GetFirstTokenForStyle(2, 1, QString(), {}) - 1).text,
              QStringLiteral("2 (1)"));
    checkNames(
        f,
        {
            {2, 0, false, parts({{Title, "Dr"}, {Given, "Anne"}, {Surname, "Smith"}}), "Dr Anne Smith", ""},
            {2, 1, false, parts({{SortSurname, "SMITH"}, {SortGiven, "ANNE"}, {Suffix, "JR"}}),
             "SMITH, ANNE JR", "SMITH"},
            {2, 1, true, parts({{SortSurname, "SMITH"}, {Suffix, "JR"}}), "SMITH,  JR", "SMITH"},
            {2, 1, false, parts({{SortSurname, "SMITH"}, {Suffix, "JR"}}), "SMITH, JR", "SMITH"},
            {2, 2, false, parts({{Surname, "Smith"}, {Given, "Anne"}, {Title, "Dr"}, {Suffix, "Jr"}}),
             "Smith, Anne (Dr) Jr", "Smith"},
            {2, 2, false, parts({{Surname, "Smith"}, {Given, "Anne"}, {Suffix, "Jr"}}), "Smith, Anne Jr",
             "Smith"},
            {2, 2, false, parts({{Given, "Anne"}}), ", Anne", ""},
            // A comma inside a value is no template comma.
            {2, 2, false, parts({{Surname, "Smith, Jones"}, {Given, "Anne"}}), "Smith, Jones, Anne",
             "Smith, Jones"},
            {2, 0, false, parts({{Surname, "Smith"}}), "Smith", ""},
            {2, 3, false, parts({{Surname, "Smith"}}), "", ""},
            {2, 4, true, parts({{Surname, "Smith"}}), "", ""},
        });
}

TEST(CArboStyleFormatterTest, WrapsReplaceTheBarWithTheValue)
{
    CArboStyleFormatter f;
    f.LoadDefaultStyles(QString());
    QStringList wraps(10);
    wraps[Surname] = QStringLiteral("*|*");
    EXPECT_EQ(f.FormatName(parts({{Given, "Anne"}, {Surname, "Smith"}}), wraps, 2, 0),
              QStringLiteral("Anne *Smith*"));
    EXPECT_EQ(f.FormatName(parts({{Given, "Anne"}}), wraps, 2, 0), QStringLiteral("Anne"));
}

TEST(CArboStyleFormatterTest, BuiltInPlaceStyle)
{
    CArboStyleFormatter f;
    f.LoadDefaultStyles(QStringLiteral("<[CITY], ><[COUNTY],   ><[STATE]> [Parish]"));
    checkPlaces(
        f,
        {
            {1, 0, parts({{City, "London"}, {State, "England"}}), "London, England"},
            {1, 0, parts({}), ""},
            {1, 1, parts({{City, "London"}}), ""},
            // The short place template; a field the built-in table lacks selects
            // part 0.
            // Nothing is trimmed: the blank in front of the empty field stays.
            {1, 2, parts({{City, "Leeds"}, {County, "Yorkshire"}}), "Leeds, Yorkshire,  "},
            {1, 2, parts({{City, "Leeds"}, {County, "Yorkshire"}, {State, "Kent"}, {Addressee, "St Anne"}}),
             "Leeds, Yorkshire, Kent St Anne"},
            {1, 3, parts({{City, "Leeds"}}), ""},
            {1, 4, parts({{City, "Leeds"}}), ""},
        });
}

TEST(CArboStyleFormatterTest, InvalidStyleIdOrSubStyle)
{
    CArboStyleFormatter f;
    const QStringList p{QStringLiteral("a"), QStringLiteral("b")};
    // Nothing loaded yet.
    ArbouError e = errorOf([&] { f.FormatPlace(p, 0, 0); });
    EXPECT_EQ(e.description(), QStringLiteral("Invalid StyleID 0 formatting place (a,b)"));

    f.LoadDefaultStyles(QString());
    e = errorOf([&] { f.FormatName(p, p, 3, 0); });
    EXPECT_EQ(e.number(), -1);
    EXPECT_EQ(e.source(), QStringLiteral("CArboStyleFormatter.GetFirstTokenForStyle"));
    EXPECT_EQ(e.description(), QStringLiteral("Invalid StyleID 3 formatting name (a,b)"));
    EXPECT_EQ(errorOf([&] { f.FormatPlace(p, -1, 0); }).description(),
              QStringLiteral("Invalid StyleID -1 formatting place (a,b)"));
    EXPECT_EQ(errorOf([&] { f.FormatPlace(p, 1, 5); }).number(), -1);
    EXPECT_EQ(errorOf([&] { f.FormatNameSort(p, p, 2, -1); }).number(), -1);
    // Id 0 is in range but has no style.
    EXPECT_EQ(f.FormatPlace(p, 0, 0), QString());
    // A part number beyond the parts passed in.
    EXPECT_EQ(errorOf([&] { f.FormatName(p, p, 2, 0); }).number(), 9);

    f.Reset();
    EXPECT_EQ(errorOf([&] { f.FormatPlace(p, 1, 0); }).number(), -1);
}

namespace
{

const char* const kStyleProject = R"(
version: 8.0
standard: no
dataset: 2 = Other
pjc: Advanced.SPTemplate = <[CITY], ><[COUNTY], ><[STATE]>
[st]
DSID=0 | Group=P | StyleID=1 | StyleName=Place | ST_Display=Addressee, Detail, City, County, State, Country | ST_Output=<[City], ><[County], ><[State], ><[Country]> | SrnameSort=<[Country], ><[State],><[County], ><[City]> | SrnameDisp=[Nothing] | GvnameSort=[City] (UK) | GvnameDisp=<[City] [County], >[State]
DSID=0 | Group=N | StyleID=2 | StyleName=Name | ST_Display=Title, Prefix, Given, PreSurname, Surname, Suffix, OtherName, SortSurname, SortGiven | ST_Output=[Title]   [Given] [Surname] [Suffix] | SrnameSort=[SortSurname], [SortGiven] | SrnameDisp=[Surname], [Given] ([Title]) | GvnameSort=[SortGiven] [SortSurname] | GvnameDisp=[Given] <of [Title]> [L5]
DSID=1 | Group=N | StyleID=3 | StyleName=First | ST_Display=Given, Surname | ST_Output=[Surname]/[Given]
DSID=0 | Group=N | StyleID=3 | StyleName=Second | ST_Display=Given, Surname | ST_Output=[Given] [Surname]
DSID=1 | Group=N | StyleID=4 | StyleName=Empty first | ST_Display=Given | SrnameSort=[Given]
DSID=1 | Group=N | StyleID=4 | StyleName=Filled later | ST_Display=Given | ST_Output=<[Given]>x[Given]
DSID=1 | Group=X | StyleID=6 | StyleName=Not a style | ST_Output=[L1]
DSID=1 | Group=N | StyleID=0 | StyleName=No id | ST_Output=[L1]
DSID=1 | Group=N | StyleID=5 | StyleName=Deleted | ST_Output=[L1] | deleted
DSID=2 | Group=N | StyleID=9 | StyleName=Other data set | ST_Output=[L1]
)";

} // namespace

class CArboStyleFormatterProjectTest : public ProjectFixture
{
};

TEST_F(CArboStyleFormatterProjectTest, ProjectStylesOfTheCurrentDataSet)
{
    auto db = open(QString::fromLatin1(kStyleProject));
    db->DSID = 1;
    CArboStyleFormatter f;
    f.LoadStyles(*db);
    EXPECT_EQ(db->OpenTableCount(), 0);
    // Each template starts after its label.
    const auto labelOf = [&](qint32 styleId, qint32 subStyle) {
        return f.Tokens().Token(f.GetFirstTokenForStyle(styleId, subStyle, QString(), {}) - 1).text;
    };
    EXPECT_EQ(labelOf(2, 0), QStringLiteral("[2] Name (ST_OUTPUT)"));
    EXPECT_EQ(labelOf(1, 2), QStringLiteral("[1] Place (SRNAMEDISP)"));

    checkNames(
        f,
        {
            {2, 0, false, parts({{Title, "Dr"}, {Given, "Anne"}, {Surname, "Smith"}}), "Dr Anne Smith", ""},
            {2, 1, false, parts({{SortSurname, "SMITH"}, {SortGiven, "ANNE"}}), "SMITH, ANNE", "SMITH"},
            {2, 1, true, parts({{SortSurname, "SMITH"}}), "SMITH,", "SMITH"},
            {2, 2, false, parts({{Title, "Dr"}, {Given, "Anne"}, {Surname, "Smith"}}), "Smith, Anne (Dr)",
             "Smith"},
            {2, 3, true, parts({{SortGiven, "ANNE"}}), "ANNE", ""},
            {2, 3, false, parts({{SortSurname, "SMITH"}}), "SMITH", ""},
            // Groups print nothing in a name; "L5" is part 4.
            {2, 4, false, parts({{Title, "Dr"}, {Given, "Anne"}, {Surname, "Smith"}}), "Anne Smith", ""},
            // The first record of an id wins over one in data set 0...
            {3, 0, false, parts({{0, "Anne"}, {1, "Smith"}}), "Smith/Anne", ""},
            // ...unless its output template is empty.
            {4, 0, false, parts({{0, "Anne"}}), "xAnne", ""},
            // Ids in range without a style (group X, deleted) format to nothing.
            {5, 0, false, parts({{0, "Anne"}}), "", ""},
            {6, 0, false, parts({{0, "Anne"}}), "", ""},
        });
    checkPlaces(f, {
                       {1, 0, parts({{City, "Leeds"}, {State, "Kent"}}), "Leeds, Kent"},
                       {1, 1, parts({{City, "Leeds"}, {State, "Kent"}, {Country, "UK"}}), "UK, Kent, Leeds"},
                       {1, 1, parts({{State, "Kent"}}), "Kent"},
                       // Sub-style 2 is the project's short place template.
                       {1, 2, parts({{City, "Leeds"}, {County, "Yorkshire"}}), "Leeds, Yorkshire"},
                       {1, 2, parts({{City, "Leeds"}, {County, "Yorkshire"}, {State, "Kent"}}),
                        "Leeds, Yorkshire, Kent"},
                       // Parentheses are text in a place template.
                       {1, 3, parts({{City, "Leeds"}}), "Leeds (UK)"},
                       // One empty field drops its whole group.
                       {1, 4, parts({{City, "Leeds"}, {State, "Kent"}}), "Kent"},
                       {1, 4, parts({{City, "Leeds"}, {County, "Yorkshire"}, {State, "Kent"}}),
                        "Leeds Yorkshire, Kent"},
                   });

    // Data set 2's style 9 is above the highest id loaded.
    EXPECT_EQ(errorOf([&] { f.FormatName(parts({}), kNoWraps, 9, 0); }).description(),
              QStringLiteral("Invalid StyleID 9 formatting name (,,,,,,,,,)"));

    // A second load starts from nothing.
    const qint32 tokens = f.Tokens().Count();
    f.LoadStyles(*db);
    EXPECT_EQ(f.Tokens().Count(), tokens);
    db->DSID = 2;
    f.LoadStyles(*db);
    EXPECT_EQ(f.FormatName(parts({{0, "Anne"}}), kNoWraps, 9, 0), QStringLiteral("Anne"));
    EXPECT_EQ(f.FormatName(parts({{0, "Anne"}, {1, "Smith"}}), kNoWraps, 3, 0), QStringLiteral("Anne Smith"));
}

TEST_F(CArboStyleFormatterProjectTest, BuilderStandardStylesLoadWithoutErrors)
{
    auto db = open(QStringLiteral("version: 8.0\n"));
    db->DSID = 1;
    CArboStyleFormatter f;
    f.LoadStyles(*db);
    EXPECT_EQ(f.FormatName(parts({{Title, "Dr"}, {Given, "Anne"}, {Surname, "Smith"}}), kNoWraps, 2, 0),
              QStringLiteral("Dr Anne Smith"));
    EXPECT_EQ(f.FormatPlace(parts({{City, "Leeds"}, {Country, "England"}}), 1, 0),
              QStringLiteral("Leeds, England"));
}

TEST_F(CArboStyleFormatterProjectTest, UnresolvedFieldsAreReportedAfterEverythingIsCompiled)
{
    auto db = open(QStringLiteral(R"(
version: 8.0
standard: no
pjc: Advanced.SPTemplate = <[Parish], >[City]
[st]
DSID=1 | Group=P | StyleID=1 | StyleName=Test place | ST_Display=Addressee, Detail, City | ST_Output=[City]
DSID=1 | Group=N | StyleID=2 | StyleName= Test name  | ST_Display=Given | ST_Output=[Given], [Bogus] | GvnameDisp=[Given]
)"));
    db->DSID = 1;
    CArboStyleFormatter f;
    const ArbouError e = errorOf([&] { f.LoadStyles(*db); });
    EXPECT_EQ(e.number(), -1);
    EXPECT_EQ(e.source(),
              QStringLiteral("[CArboStyleFormatter.LoadStyles] [CArboStyleFormatter.LoadStyles]"));
    EXPECT_EQ(
        e.description(),
        QStringLiteral(
            "Parish is invalid in \"<[Parish], >[City]\" (short place template) for style Test place\r\n"
            "Bogus is invalid in \"[Given], [Bogus]\" for style Test name\r\n"));
    EXPECT_EQ(db->OpenTableCount(), 0);
    // Everything was compiled; the invalid fields print nothing.
    EXPECT_EQ(f.FormatName(parts({{0, "Anne"}}), kNoWraps, 2, 0), QStringLiteral("Anne,"));
    EXPECT_EQ(f.FormatName(parts({{0, "Anne"}}), kNoWraps, 2, 4), QStringLiteral("Anne"));
    // An invalid group field no longer drops its group.
    EXPECT_EQ(f.FormatPlace(parts({{City, "Leeds"}, {Addressee, "x"}}), 1, 2), QStringLiteral(", Leeds"));
}

TEST_F(CArboStyleFormatterProjectTest, TooManyTokensEndTheLoad)
{
    const QString many = QStringLiteral("[A]").repeated(StyleTemplate::kTokenLimit);
    auto db =
        open(QStringLiteral("version: 8.0\nstandard: no\n[st]\n"
                            "DSID=1 | Group=N | StyleID=2 | StyleName=Long | ST_Display=A | ST_Output=") +
             many + u'\n');
    db->DSID = 1;
    CArboStyleFormatter f;
    const ArbouError e = errorOf([&] { f.LoadStyles(*db); });
    EXPECT_EQ(e.source(), QStringLiteral("[CArboStyleFormatter.LoadStyles] Tokens_Add"));
    EXPECT_EQ(e.description(), QStringLiteral("Token limit exceeded 4095"));
    EXPECT_EQ(db->OpenTableCount(), 0);
}

TEST_F(CArboStyleFormatterProjectTest, OlderProjectsUseTheBuiltInStyles)
{
    auto db = open(QStringLiteral("version: 4.0d\nmem: M_FVALSPLA = <[CITY], >[Parish]\n"));
    db->DSID = 1;
    CArboStyleFormatter f;
    f.LoadStyles(*db);
    EXPECT_EQ(db->OpenTableCount(), 0);
    checkNames(f,
               {
                   {2, 0, false, parts({{Title, "Dr"}, {Given, "Anne"}, {Surname, "Smith"}, {Suffix, "Jr"}}),
                    "Dr Anne Smith Jr", ""},
                   {2, 1, false, parts({{SortSurname, "SMITH"}, {SortGiven, "ANNE"}, {Title, "DR"}}),
                    "SMITH, ANNE DR", "SMITH"},
                   {2, 2, false, parts({{Surname, "Smith"}, {Given, "Anne"}, {Title, "Dr"}}),
                    "Smith, Anne (Dr)", "Smith"},
                   {2, 3, false, parts({{Surname, "Smith"}}), "", ""},
                   {2, 4, false, parts({{Surname, "Smith"}}), "", ""},
               });
    checkPlaces(f, {
                       {1, 0, parts({{Detail, "Mill Lane"}, {City, "Leeds"}, {Country, "England"}}),
                        "Mill Lane, Leeds, England"},
                       {1, 1, parts({{City, "Leeds"}}), ""},
                       // The short place template from the memory file; "Parish" is part 0.
                       {1, 2, parts({{City, "Leeds"}, {Addressee, "St Anne"}}), "Leeds, St Anne"},
                       {1, 3, parts({{City, "Leeds"}}), ""},
                       {1, 4, parts({{City, "Leeds"}}), ""},
                   });
    EXPECT_EQ(errorOf([&] { f.FormatPlace(parts({}), 3, 0); }).number(), -1);
}
