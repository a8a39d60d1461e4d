#include "tools/reports/CExportPlaces.h"

#include "ExportTestSupport.h"
#include "projectdb/Arbo_Utilities.h"

#include <QLocale>

using namespace ExportTest;

namespace
{

// Cities that differ only in case, a city marked "-" and a detail marked
// "--", braced text, coordinates that parse and coordinates that do not, a
// deleted place and (structure 8) one of the other data set.
const char* const kPlaces = R"(prefix: Pl
version: {version}
dataset: 2 = Other
[p]
City=springfield | State=Illinois | Country=USA
City=Springfield | County=Sangamon | State=Illinois | Country=USA | LatLong=39.8017, -89.6436 {extra}
City=-Oldtown | State=Illinois | Country=USA
Detail=--Private farm | City=Salem {secret} | State=Oregon | Country=USA | Postal=97301
City=Paris | Country=France | LatLong=not a place
deleted | City=Gone | Country=USA
{other}
)";

class CExportPlacesTest : public ExportFixture
{
  protected:
    void SetUp() override
    {
        QString text = QString::fromLatin1(kPlaces);
        text.replace(QStringLiteral("{extra}"),
                     current() ? QStringLiteral("| Comment=State capital | StartYear=1821") : QString());
        text.replace(QStringLiteral("{other}"),
                     current() ? QStringLiteral("City=Elsewhere | Country=USA | DSID=2") : QString());
        text.replace(QStringLiteral("{version}"), version());
        description = text;
        open(text);
    }

    QString description;

    // The document of one build, the exclusion mode kept as the test set it.
    XmlDocument& build()
    {
        exporter = std::make_unique<CExportPlaces>(w);
        EXPECT_GT(exporter->BuildDocument(), 0);
        return exporter->Document();
    }

    std::unique_ptr<CExportPlaces> exporter;
};

} // namespace

TEST_P(CExportPlacesTest, XmlMatchesTheExpectedDocument)
{
    const QString path = runXml(&CExportPlaces::Run, QStringLiteral("Places"), QStringLiteral("places.xml"));
    ASSERT_TRUE(w.errors.empty());
    EXPECT_EQ(w.questions.asked, QStringList{QStringLiteral("Created ") + path});
    expectMatchesFile(comparableOutput(path), QStringLiteral("places-%1.xml").arg(version()));
}

TEST_P(CExportPlacesTest, SortedByKeyWithTheExclusionRulesOfEachValue)
{
    XmlDocument& doc = build();
    // Capitals sort first (the blank that the braced text leaves behind
    // stays); the "--" detail gives no key piece, the "-" city
    // keeps its text there; the key leaves out postal code and coordinates.
    EXPECT_EQ(texts(doc, "/document/place/v[@t='sort-key']"),
              (QStringList{"France, Paris", "USA, Illinois, Oldtown", "USA, Illinois, Sangamon, Springfield",
                           "USA, Illinois, springfield", "USA, Oregon, Salem "}));
    EXPECT_EQ(texts(doc, "/document/place/@seq"), (QStringList{"0", "1", "2", "3", "4"}));

    // "-Oldtown": kept in the key and the map text, left out of the
    // formatted text, its part marked.
    const QString oldtown = "/document/place[v[@t='sort-key']='USA, Illinois, Oldtown']/";
    EXPECT_FALSE(texts(doc, oldtown + "v[@t='formatted']").value(0).contains("Oldtown"));
    EXPECT_TRUE(texts(doc, oldtown + "v[@t='map-place']").value(0).startsWith("Oldtown"));
    EXPECT_EQ(texts(doc, oldtown + "v[@t='part'][@exclude='t']/@n"), QStringList{"2"});
    EXPECT_EQ(texts(doc, oldtown + "v[@t='part'][@n='2']"), QStringList{"Oldtown"});

    // "--Private farm": nowhere but in its part, marked.
    const QString salem = "/document/place[starts-with(v[@t='sort-key'], 'USA, Oregon')]/";
    EXPECT_FALSE(texts(doc, salem + "v[@t='formatted']").value(0).contains("Private"));
    EXPECT_EQ(texts(doc, salem + "v[@t='part'][@exclude='t']"), QStringList{"Private farm"});
    EXPECT_EQ(texts(doc, salem + "v[@t='part'][@n='6']"), QStringList{"97301"});
    EXPECT_FALSE(doc.xml().contains("secret"));

    // Coordinates that parse leave the formatted text; others write none.
    const QString capital = "/document/place[v[@t='sort-key']='USA, Illinois, Sangamon, Springfield']/";
    EXPECT_EQ(texts(doc, capital + "v[@t='latitude']"), QStringList{"39.8017"});
    EXPECT_EQ(texts(doc, capital + "v[@t='longitude']"), QStringList{"-89.6436"});
    EXPECT_FALSE(texts(doc, capital + "v[@t='formatted']").value(0).contains("39.8"));
    EXPECT_EQ(texts(doc, capital + "v[@t='part'][@n='8']"), QStringList{"39.8017, -89.6436"});
    EXPECT_TRUE(texts(doc, "/document/place[v[@t='sort-key']='France, Paris']/v[@t='latitude']").isEmpty());
}

TEST_P(CExportPlacesTest, CoordinatesUseAPointUnderACommaLocale)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    XmlDocument& doc = build();
    QLocale::setDefault(before);
    EXPECT_EQ(texts(doc, "//v[@t='latitude']"), QStringList{"39.8017"});
    EXPECT_EQ(texts(doc, "//v[@t='longitude']"), QStringList{"-89.6436"});
}

TEST_P(CExportPlacesTest, ExclusionModeIsRestoredAfterTheExportAndAfterAnError)
{
    Arbo_Utilities::ExclusionMode = 3;
    build();
    EXPECT_EQ(Arbo_Utilities::ExclusionMode, 3);

    // An error in the middle of the key pass, while the mode is switched.
    class FailingWindow : public FakeWindow
    {
      public:
        void StatusText(const QString& text) override
        {
            if (text.endsWith(QStringLiteral("Sorting places")))
                throw ArbouError(-1, QStringLiteral("[Test]"), QStringLiteral("injected"));
        }
    };
    FailingWindow failing;
    ASSERT_TRUE(failing.open(description));
    CExportPlaces places(failing);
    EXPECT_THROW(places.BuildDocument(), ArbouError);
    EXPECT_EQ(Arbo_Utilities::ExclusionMode, 3);
    Arbo_Utilities::ExclusionMode = 4;
}

TEST_P(CExportPlacesTest, NoPlacesNoFile)
{
    FakeWindow empty;
    ASSERT_TRUE(empty.open(QStringLiteral("prefix: No\nversion: %1\n[$]\nSex=M\n").arg(version())));
    ExportOptions options;
    options.dataText = QStringLiteral("Places");
    options.setStylesheet = false;
    options.outputPath = QDir(empty.folder()).filePath(QStringLiteral("places.xml"));
    CExportPlaces::Run(empty, options);
    EXPECT_EQ(empty.questions.asked, QStringList{QStringLiteral("No places to export.")});
    EXPECT_FALSE(QFile::exists(options.outputPath));
}

TEST_P(CExportPlacesTest, HtmlThroughTheStandardStylesheet)
{
    const QString html = runHtml(&CExportPlaces::Run, QStringLiteral("Places"), QStringLiteral("places.htm"));
    EXPECT_TRUE(html.contains(QStringLiteral("<td>Springfield, Sangamon, Illinois, USA</td>")));
    EXPECT_TRUE(html.contains(QStringLiteral("mlat=39.8017&amp;mlon=-89.6436")));
    EXPECT_TRUE(html.contains(QStringLiteral("query=Paris,+France")));
    EXPECT_TRUE(html.contains(QStringLiteral("5 places.")));
}

INSTANTIATE_TEST_SUITE_P(Versions, CExportPlacesTest, ::testing::Values("4.0d", "8.0"));
