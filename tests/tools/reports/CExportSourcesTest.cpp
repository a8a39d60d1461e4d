#include "tools/reports/CExportSources.h"

#include "ExportTestSupport.h"

using namespace ExportTest;

namespace
{

// Sources in reference-ID order (structure 8: 20, 10 by number) with
// elements that the templates use and one they do not, the same web address
// twice in different case, two e-mail addresses that differ in case, a
// template with a line break, an empty title, a deleted source and one of
// the other data set. The first source's repository is kept as a person and
// has an address: both are looked up by the name and place loaders.
const char* const kSources = R"(prefix: So
version: {version}
dataset: 2 = Other
[u]
Element=[Title] | GroupNum=1
Element=[Author] | GroupNum=2
Element=[Publisher] | GroupNum=3
Element=[Volume] | GroupNum=4
Element=[Repository] | GroupNum=22
Element=[Repository Address] | GroupNum=23
[$]
Sex=F
[n]
NPer=1 | AlType=Name-Std | Primary=T | Given=Ann | Surname=KEEPER
[p]
City=Salem | State=Oregon
[r]
RecNo=7 | Name=State Archive | RPerNo=1 | Address=1
[w]
MNumber=1 | RNumber=7 | Reference=Shelf 9 | Primary=T
[m]
MAJNUM=1 {ref20} | ABBREV=History | TITLE=A History of http://example.org/Town | INFO=A History$!&Smith$!&Town Press$!&Vol 2 | FFORM=[Author], [Title] ([Publisher]), [Repository], [Repository Address] | SFORM=[Author] | BFORM=[Author].\n[Title]. | TEXT=See HTTP://EXAMPLE.ORG/TOWN again.\nWrite to clerk@example.org or CLERK@example.org.\n\nLast line
MAJNUM=2 {ref10} | ABBREV=Plain | FFORM=[Author] | INFO=$!&Jones
deleted | MAJNUM=3 | ABBREV=Gone
{other}
)";

class CExportSourcesTest : public ExportFixture
{
  protected:
    void SetUp() override
    {
        QString text = QString::fromLatin1(kSources);
        text.replace(QStringLiteral("{ref20}"), current() ? QStringLiteral("| REF_ID=20") : QString());
        text.replace(QStringLiteral("{ref10}"), current() ? QStringLiteral("| REF_ID=10") : QString());
        text.replace(QStringLiteral("{other}"),
                     current() ? QStringLiteral("MAJNUM=4 | REF_ID=1 | ABBREV=Elsewhere | DSID=2")
                               : QString());
        open(text);
    }
};

} // namespace

TEST_P(CExportSourcesTest, XmlMatchesTheExpectedDocument)
{
    const QString path =
        runXml(&CExportSources::Run, QStringLiteral("Sources"), QStringLiteral("sources.xml"));
    ASSERT_TRUE(w.errors.empty());
    expectMatchesFile(comparableOutput(path), QStringLiteral("sources-%1.xml").arg(version()));
}

TEST_P(CExportSourcesTest, ValuesLinksAndTemplates)
{
    CExportSources exporter(w);
    ASSERT_EQ(exporter.BuildDocument(), 2);
    XmlDocument& doc = exporter.Document();
    // Over every record of the table; moved every 25 sources, so only shown,
    // started and filled here.
    const qint32 records = current() ? 4 : 3;
    EXPECT_EQ(w.progress, (std::vector<qint32>{-records, 0, records}));
    // Reference-ID order where the project has reference IDs.
    EXPECT_EQ(texts(doc, "/document/source/v[@t='abbreviation']"),
              current() ? QStringList({"Plain", "History"}) : QStringList({"History", "Plain"}));

    const QString history = "/document/source[v[@t='abbreviation']='History']/";
    // The title is not repeated among the elements; an element no template
    // uses is left out.
    EXPECT_EQ(texts(doc, history + "v[starts-with(@t, '[')]/@t"),
              (QStringList{"[Author]", "[Publisher]", "[Repository]", "[Repository Address]"}));
    EXPECT_EQ(texts(doc, history + "v[@t='[Repository]']"), QStringList{"Ann KEEPER"});
    EXPECT_EQ(texts(doc, history + "v[@t='[Repository Address]']"), QStringList{"Salem, Oregon"});
    EXPECT_EQ(texts(doc, history + "v[@t='[Author]']"), QStringList{"Smith"});
    // One link per address whatever its case; URLs first.
    const QStringList links = texts(doc, history + "link");
    ASSERT_EQ(links.size(), 2);
    EXPECT_EQ(links[0].toLower(), "http://example.org/town");
    EXPECT_EQ(links[1].toLower(), "clerk@example.org");
    EXPECT_EQ(texts(doc, history + "link/@email"), QStringList{"1"});
    // A template loses its line break; the text keeps its lines.
    EXPECT_EQ(texts(doc, history + "v[@template='bibliography']"), QStringList{"[Author].[Title]."});
    EXPECT_EQ(texts(doc, history + "v[@t='text']/line"),
              (QStringList{"See HTTP://EXAMPLE.ORG/TOWN again.",
                           "Write to clerk@example.org or CLERK@example.org.", "", "Last line"}));

    // An empty title: no "title", but always an "abbreviation".
    const QString plain = "/document/source[v[@t='abbreviation']='Plain']/";
    EXPECT_TRUE(texts(doc, plain + "v[@t='title']").isEmpty());
    EXPECT_TRUE(texts(doc, plain + "link").isEmpty());
    EXPECT_TRUE(texts(doc, plain + "v[@t='text']").isEmpty());
}

TEST_P(CExportSourcesTest, ProgressEveryTwentyFiveSources)
{
    QString description = QStringLiteral("prefix: Many\nversion: %1\n[m]\n").arg(version());
    for (int i = 1; i <= 60; ++i)
        description +=
            QStringLiteral("%1MAJNUM=%2 | ABBREV=Source %2\n").arg(i == 7 ? "deleted | " : "").arg(i);
    FakeWindow many;
    ASSERT_TRUE(many.open(description));
    CExportSources exporter(many);
    EXPECT_EQ(exporter.BuildDocument(), 59);
    EXPECT_EQ(many.progress, (std::vector<qint32>{-60, 0, 25, 50, 60}));
}

TEST_P(CExportSourcesTest, NoSourcesNoFile)
{
    FakeWindow empty;
    ASSERT_TRUE(empty.open(
        QStringLiteral("prefix: No\nversion: %1\n[m]\ndeleted | MAJNUM=1 | ABBREV=Gone\n").arg(version())));
    ExportOptions options;
    options.dataText = QStringLiteral("Sources");
    options.setStylesheet = false;
    options.outputPath = QDir(empty.folder()).filePath(QStringLiteral("sources.xml"));
    CExportSources::Run(empty, options);
    EXPECT_EQ(empty.questions.asked, QStringList{QStringLiteral("No sources to export.")});
    EXPECT_FALSE(QFile::exists(options.outputPath));
}

TEST_P(CExportSourcesTest, HtmlThroughTheStandardStylesheet)
{
    // The bibliography column asked for.
    const QString html = runHtml(&CExportSources::Run, QStringLiteral("Sources"),
                                 QStringLiteral("sources.htm"), chooseEntry(QStringLiteral("Yes")));
    EXPECT_TRUE(html.contains(QStringLiteral("<a href=\"http://example.org/Town\">")));
    EXPECT_TRUE(html.contains(QStringLiteral("mailto:")));
    EXPECT_TRUE(html.contains(QStringLiteral("<td>[Author].[Title].</td>")));
    EXPECT_TRUE(html.contains(QStringLiteral("2 sources.")));
}

INSTANTIATE_TEST_SUITE_P(Versions, CExportSourcesTest, ::testing::Values("4.0d", "8.0"));
