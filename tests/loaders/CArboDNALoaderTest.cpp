#include "LoaderFixture.h"

#include "core/ArbouError.h"
#include "core/CSetString.h"
#include "loaders/CArboDNALoader.h"
#include "loaders/CDNATests.h"
#include "platform/xml/XML_Utilities.h"

#include <QFile>

namespace
{

// In name order: Alpha (3), mtDNA (5), Y-DNA (1); a deleted record and one
// of another data set lie between them.
const char* kTests = R"(dna: yes
[$]
Sex=M
Sex=F
[dna]
ID_Person=1 | DNAName=Y-DNA 12  | KitNumber=  AB12  | Comments=showname=TRUE | NameRec=4 | Result=m1=DYS393\nmv1=13\nf1=Haplogroup\nfv1= R1b  | URL=  http://example.org/a  | Logo=logo.png | Descript=  Twelve markers
deleted | ID_Person=1 | DNAName=Deleted test | Result=mv1=1
ID_Person=2 | DNAName=Alpha | Comments=Lab note, kit=77821,showname=0
{other} | ID_Person=2 | DNAName=Another set
ID_Person=2 | DNAName=mtDNA | Result=DateHVR1=2001\nd1v1=16069T\nd1v2=16126C
)";

} // namespace

class CArboDNALoaderTest : public LoaderFixture
{
};

TEST_P(CArboDNALoaderTest, WalksLiveTestsOfTheDataSetInNameOrder)
{
    auto db = openProject(QString::fromLatin1(kTests));
    CArboDNALoader dna;
    dna.OpenTable(*db);
    EXPECT_EQ(dna.DB(), db.get());
    dna.GoToTopAll();

    ASSERT_TRUE(dna.GetNextDNATest());
    EXPECT_EQ(dna.DNAName, "Alpha");
    EXPECT_EQ(dna.ID_DNA, 3);
    EXPECT_EQ(dna.ID_Person, 2);
    EXPECT_EQ(dna.KitNumber, "77821"); // the field is empty: the comment's value
    EXPECT_FALSE(dna.ShowName);
    EXPECT_EQ(dna.MarkerCount(), 0);

    ASSERT_TRUE(dna.GetNextDNATest());
    EXPECT_EQ(dna.DNAName, "mtDNA");
    EXPECT_EQ(dna.KitNumber, "K5"); // neither: the record number
    EXPECT_TRUE(dna.mtDNA);
    ASSERT_EQ(dna.MarkerCount(), 2);
    EXPECT_EQ(dna.MarkerName(1), "R1 2");
    EXPECT_EQ(dna.MarkerValue(1), "16126C");

    ASSERT_TRUE(dna.GetNextDNATest());
    EXPECT_EQ(dna.DNAName, "Y-DNA 12");
    EXPECT_EQ(dna.ID_DNA, 1);
    EXPECT_EQ(dna.KitNumber, "AB12");
    EXPECT_TRUE(dna.ShowName);
    EXPECT_EQ(dna.NameRec, 4);
    EXPECT_EQ(dna.URL, "http://example.org/a");
    EXPECT_EQ(dna.Logo, "logo.png");
    EXPECT_EQ(dna.Descript, "Twelve markers");
    EXPECT_FALSE(dna.mtDNA);
    ASSERT_EQ(dna.MarkerCount(), 1);
    EXPECT_EQ(dna.MarkerName(0), "DYS393");
    EXPECT_EQ(dna.MarkerValue(0), "13");
    EXPECT_EQ(dna.FieldValueByName("HAPLOGROUP"), "R1b");

    EXPECT_FALSE(dna.GetNextDNATest());
    EXPECT_FALSE(dna.GetNextDNATest());
}

TEST_P(CArboDNALoaderTest, PersonWalksAndTestIds)
{
    auto db = openProject(QString::fromLatin1(kTests));
    const QString definitions = QDir(folder()).filePath("dna-tests.xml");
    QFile file(definitions);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"(<dna-tests>
<test-definition id="MT"><key>mtDNA</key></test-definition>
<test-definition id="AL"><key>Alpha</key></test-definition>
<test-definition id="GONE"><key>Deleted test</key></test-definition>
</dna-tests>)");
    file.close();
    CDNATests tests;
    tests.LoadTestDefinitions(definitions);

    CArboDNALoader dna;
    dna.OpenTable(*db);
    dna.GoToTopByPerson(2);
    std::vector<qint32> seen;
    while (dna.GetNextPersonTest())
        seen.push_back(dna.ID_DNA);
    EXPECT_EQ(seen, (std::vector<qint32>{3, 5}));

    const CSetString ids = dna.GetPersonTests(tests, 2);
    ASSERT_EQ(ids.Count(), 2);
    EXPECT_TRUE(ids.Contains("MT"));
    EXPECT_TRUE(ids.Contains("AL"));
    EXPECT_EQ(dna.GetPersonTests(tests, 1).Count(), 0); // its only known test is deleted

    ASSERT_TRUE(dna.FindPersonTest(tests, 2, "MT"));
    EXPECT_EQ(dna.ID_DNA, 5);
    EXPECT_FALSE(dna.FindPersonTest(tests, 1, "GONE"));
    EXPECT_FALSE(dna.FindPersonTest(tests, 3, "MT"));
}

TEST_P(CArboDNALoaderTest, ProjectWithoutTheTableHasNoTests)
{
    auto db = openProject(QStringLiteral("[$]\nSex=M\n"));
    CArboDNALoader dna;
    dna.OpenTable(*db);
    dna.GoToTopAll();
    EXPECT_FALSE(dna.GetNextDNATest());
    dna.GoToTopByPerson(1);
    EXPECT_FALSE(dna.GetNextPersonTest());
}

TEST_P(CArboDNALoaderTest, BadMarkerNumberStopsTheWalkAtThatRecord)
{
    auto db = openProject(QStringLiteral("dna: yes\n[dna]\nID_Person=1 | DNAName=A | Result=mv1=2\n"
                                         "ID_Person=1 | DNAName=B | Result=m=DYS19\n"));
    CArboDNALoader dna;
    dna.OpenTable(*db);
    dna.GoToTopAll();
    ASSERT_TRUE(dna.GetNextDNATest());
    for (int i = 0; i < 2; ++i) {
        try {
            dna.GetNextDNATest();
            FAIL() << "no error";
        } catch (const ArbouError& error) {
            EXPECT_EQ(error.number(), 9);
        }
    }
}

LOADER_VERSIONS(CArboDNALoaderTest);

namespace
{

std::vector<QString> markers(const CArboDNALoader& dna)
{
    std::vector<QString> out;
    for (qint16 i = 0; i < dna.MarkerCount(); ++i)
        out.push_back(dna.MarkerName(i) + QLatin1Char('/') + dna.MarkerValue(i));
    return out;
}

TEST(CArboDNAResultTest, ResultLinesBecomeMarkersAndFields)
{
    const struct {
        const char* result;
        std::vector<QString> markers;
    } cases[] = {
        {"m1=A\nmv1=1\nm2=B\nmv2=2", {"A/1", "B/2"}},
        {"mv2=7", {"/", "/7"}},
        {"m1=A\nm2=B\nd1v1=x\nd1v2=y", {"A/", "B/", "R1 1/x", "R1 2/y"}},
        {"d1v1=x\nd2v2=y\nm1=A", {"A/x", "R2 2/y"}},
        {"m 5 = five", {"/", "/", "/", "/", "five/"}},
        {"M1=ignored\nx1=ignored\n1=ignored\nm1\nm1=\nm1=  ", {}},
        {"m1=keep\nm1=", {"keep/"}},
        {"mv1=a=b", {"/a"}},
        {"d1v=none", {"R1 0/none"}},
        {"m1=A\r\nmv1=1\rm2=B\n", {"A/1", "B/"}},
    };
    for (const auto& c : cases) {
        CArboDNALoader dna;
        dna.Result = QString::fromLatin1(c.result);
        dna.ParseResult();
        EXPECT_EQ(markers(dna), c.markers) << c.result;
    }

    CArboDNALoader dna;
    dna.Result = QStringLiteral("f1=Haplogroup\nfv1=  R1b\nf3=Lab");
    dna.ParseResult();
    EXPECT_EQ(dna.FieldCount(), 3);
    EXPECT_EQ(dna.FieldValueByName("haplogroup"), "R1b");
    EXPECT_EQ(dna.FieldName(2), "Lab");
    EXPECT_EQ(dna.FieldValueByName("none"), "");
    EXPECT_EQ(dna.MarkerName(127), "");
    EXPECT_THROW(dna.MarkerName(128), ArbouError);
    EXPECT_THROW(dna.FieldValue(16), ArbouError);

    dna.Result = QStringLiteral("dateHVR1=x");
    dna.ParseResult();
    EXPECT_FALSE(dna.mtDNA);
}

TEST(CArboDNAResultTest, OutOfRangeNumbersRaise)
{
    QString full;
    for (int i = 1; i <= 128; ++i)
        full += QStringLiteral("mv%1=x\n").arg(i);
    for (const QString& result : {QStringLiteral("m=x"), QStringLiteral("mv129=x"), QStringLiteral("f17=x"),
                                  QStringLiteral("fv0=x"), QStringLiteral("m99999999999999999999=x"),
                                  QStringLiteral("m abc=x"), full + QStringLiteral("d2v1=x")}) {
        CArboDNALoader dna;
        dna.Result = result;
        try {
            dna.ParseResult();
            ADD_FAILURE() << "no error for " << result.left(20).toStdString();
        } catch (const ArbouError& error) {
            EXPECT_EQ(error.number(), 9);
        }
    }
}

TEST(CArboDNAResultTest, CommentValues)
{
    const struct {
        const char* comment;
        const char* kit;
        const char* showName;
    } cases[] = {
        {"Note, kit=123,showname=TRUE", "123", "TRUE"},
        {"[HID:]kit=H45[:hid] more", "H45", ""},
        {"KIT=9 showname=1", "9", "1"},
        {"mykit=5", "5", ""},
        {"kit= showname=", "", ""},
        {"kit 5", "", ""},
    };
    for (const auto& c : cases) {
        CArboDNALoader dna;
        dna.Comments = QString::fromLatin1(c.comment);
        EXPECT_EQ(dna.ReadCommentValue("kit"), QString::fromLatin1(c.kit)) << c.comment;
        EXPECT_EQ(dna.ReadCommentValue("showname"), QString::fromLatin1(c.showName)) << c.comment;
    }
}

TEST(CArboDNAResultTest, XmlHelpers)
{
    EXPECT_EQ(CArboDNALoader::JoinCharacters("DYS", "\r\n"), "D\r\nY\r\nS");
    EXPECT_EQ(CArboDNALoader::JoinCharacters("D", ","), "D");
    EXPECT_EQ(CArboDNALoader::JoinCharacters("", ","), "");

    XmlDocument document;
    xmlNodePtr root = XML_Utilities::AddRootElement(document, "r");
    CArboDNALoader dna;
    dna.Result = QStringLiteral("mv1=13\nm2=B\nf1=Group\nfv1=R1b\nf2=Empty");
    dna.ParseResult();
    dna.Comments = QStringLiteral("seen <here>");
    dna.AddTestResultElement(root, 7, "Y12", 3);
    dna.Comments.clear();
    dna.AddTestResultElement(root, 8, "", 0);
    CArboDNALoader::AddCharacterElements(root, QStringLiteral("a<"));
    const QString xml = document.xml();
    EXPECT_TRUE(
        xml.contains(R"(<test-result id="7" ref="Y12" person="3"><mv seq="1">13</mv><mv seq="2"/>)"
                     R"(<comment seq="0">seen &lt;here&gt;</comment><field seq="0" name="Group">R1b</field>)"
                     R"(<field seq="1" name="Empty"/></test-result>)"))
        << xml.toStdString();
    EXPECT_TRUE(xml.contains(R"(<test-result id="8" ref=""><mv seq="1">13</mv><mv seq="2"/><field seq="0")"))
        << xml.toStdString();
    EXPECT_TRUE(xml.contains("<c>a</c><c>&lt;</c></r>")) << xml.toStdString();
}

} // namespace
