#include "tools/reports/CExportDNALog.h"

#include "ExportTestSupport.h"
#include "values/CArboDate.h"

using namespace ExportTest;

namespace
{

// Tests in name order: mtDNA HVR1 (defined, person 2), Plain Test (not
// defined, person 1), Y-DNA 12 Markers (defined, person 2, a 13th marker the
// definition has no id for, an empty field between two others); a deleted
// test, one of the other data set and one of a person without a record.
const char* const kTests = R"(prefix: Dn
version: 8.0
dataset: 2 = Other
dna: yes
[$]
Sex=M | PBirth=1850
Sex=F
[n]
NPer=1 | AlType=Name-Std | Primary=T | Given=John | Surname=SMITH
NPer=2 | AlType=Name-Std | Primary=T | Given=Mary | Surname=JONES
[dna]
ID_Person=2 | DNAName=Y-DNA 12 Markers | Comments=Second kit | Result=m1=DYS393\nmv1=13\nm2=DYS390\nmv2=24\nm13=Extra\nmv13=7\nf1=Haplogroup\nfv1=R1b\nf2=Lab\nf3=Note\nfv3=ok
ID_Person=1 | DNAName=Plain Test | Result=m1=rs12\nmv1=AG\nm2=rs34\nmv2=CT\nf1=Empty\nf2=Kept\nfv2=yes
ID_Person=2 | DNAName=mtDNA HVR1 | Comments=First kit | Result=DateHVR1=2001\nd1v1=16069T
deleted | ID_Person=1 | DNAName=Gone | Result=m1=x\nmv1=1
ID_Person=1 | DNAName=Elsewhere | DSID=2
)";

class CExportDNALogTest : public ExportFixture
{
  protected:
    void SetUp() override { open(QString::fromLatin1(kTests)); }
};

} // namespace

TEST_P(CExportDNALogTest, XmlMatchesTheExpectedDocument)
{
    const QString path = runXml(&CExportDNALog::Run, QStringLiteral("DNA Log"), QStringLiteral("dna.xml"));
    ASSERT_TRUE(w.errors.empty());
    // The definitions come first, their whitespace kept; the expected file
    // holds only what the export adds to them.
    const QString text = QString::fromUtf8(readFile(path));
    EXPECT_TRUE(
        text.contains(QStringLiteral("<test-definition id=\"Y12\">\n    <key>Y-DNA 12 Markers</key>")));
    XmlDocument added;
    xmlNodePtr root = XML_Utilities::AddRootElement(added, QStringLiteral("added"));
    std::unique_ptr<XmlDocument> written = XML_Utilities::XML_LoadFile(path, false);
    for (xmlNodePtr node = written->documentElement()->children; node; node = node->next)
        if (node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, BAD_CAST "test-definition") != 0)
            xmlAddChild(root, xmlCopyNode(node, 1));
    expectMatchesFile(comparable(indented(added.xml().toUtf8()), w.folder()), QStringLiteral("dna-8.0.xml"));
}

TEST_P(CExportDNALogTest, PersonsOnceResultsNumberedWithEveryTest)
{
    CExportDNALog exporter(w);
    ASSERT_EQ(exporter.BuildDocument(), 3);
    XmlDocument& doc = exporter.Document();
    EXPECT_EQ(texts(doc, "/dna-tests/person/@id"), (QStringList{"2", "1"}));
    EXPECT_EQ(texts(doc, "/dna-tests/person/@p"), (QStringList{"0", "0"}));
    EXPECT_EQ(texts(doc, "/dna-tests/test-result/@id"), (QStringList{"1", "3"}));
    EXPECT_EQ(texts(doc, "/dna-tests/test-result/@ref"), (QStringList{"HVR1", "Y12"}));
    EXPECT_EQ(texts(doc, "/dna-tests/result/name"), QStringList{"Plain Test"});

    const QString y12 = "/dna-tests/test-result[@ref='Y12']/";
    EXPECT_EQ(texts(doc, y12 + "mv/@seq").size(), 13);
    EXPECT_EQ(texts(doc, y12 + "mv[@seq='1']/@mkid"), QStringList{"DYS393"});
    EXPECT_TRUE(texts(doc, y12 + "mv[@seq='13']/@mkid").isEmpty());
    EXPECT_EQ(texts(doc, y12 + "mv[@seq='13']"), QStringList{"7"});
    // The empty field stays, numbered in its place.
    EXPECT_EQ(texts(doc, y12 + "field/@seq"), (QStringList{"0", "1", "2"}));
    EXPECT_EQ(texts(doc, y12 + "field"), (QStringList{"R1b", "", "ok"}));
    EXPECT_EQ(texts(doc, y12 + "comment"), QStringList{"Second kit"});

    // Without a definition: marker names spelled out, empty fields left out
    // but counted.
    const QString plain = "/dna-tests/result/";
    EXPECT_EQ(texts(doc, plain + "kv[1]/c"), (QStringList{"r", "s", "1", "2"}));
    EXPECT_EQ(texts(doc, plain + "kv/v"), (QStringList{"AG", "CT"}));
    EXPECT_EQ(texts(doc, plain + "field/@seq"), QStringList{"1"});
    EXPECT_EQ(texts(doc, plain + "field/@name"), QStringList{"Kept"});
    EXPECT_TRUE(texts(doc, plain + "comment").isEmpty());
}

// Several tests of one name, defined or not, among tests of other names: each
// gets its name's definition (reference and marker ids), never another's.
TEST_P(CExportDNALogTest, RepeatedTestNamesEachGetTheirDefinition)
{
    FakeWindow many;
    ASSERT_TRUE(many.open(QStringLiteral(R"(prefix: Dm
version: 8.0
dna: yes
[$]
Sex=M
Sex=F
Sex=M
[dna]
ID_Person=1 | DNAName=Y-DNA 12 Markers | Result=m1=DYS393\nmv1=13\nm2=DYS390\nmv2=24
ID_Person=2 | DNAName=Plain Test | Result=m1=rs12\nmv1=AG
ID_Person=2 | DNAName=Y-DNA 12 Markers | Result=m1=DYS393\nmv1=14\nm13=Extra\nmv13=7
ID_Person=3 | DNAName=mtDNA HVR1 | Result=DateHVR1=2001\nd1v1=16069T
ID_Person=1 | DNAName=Plain Test | Result=m1=rs34\nmv1=CT
ID_Person=3 | DNAName=Y-DNA 12 Markers | Result=m2=DYS390\nmv2=23
)")));
    CExportDNALog exporter(many);
    ASSERT_EQ(exporter.BuildDocument(), 6);
    XmlDocument& doc = exporter.Document();
    EXPECT_EQ(texts(doc, "/dna-tests/test-result/@ref"), (QStringList{"HVR1", "Y12", "Y12", "Y12"}));
    const QString y12 = "/dna-tests/test-result[@ref='Y12']/";
    EXPECT_EQ(texts(doc, y12 + "mv[. != '']"), (QStringList{"13", "24", "14", "7", "23"}));
    EXPECT_EQ(texts(doc, y12 + "mv[@seq='1']/@mkid"), (QStringList{"DYS393", "DYS393", "DYS393"}));
    EXPECT_EQ(texts(doc, y12 + "mv[@seq='2']/@mkid"), (QStringList{"DYS390", "DYS390", "DYS390"}));
    EXPECT_EQ(texts(doc, y12 + "mv[@seq='13']").size(), 1);
    EXPECT_TRUE(texts(doc, y12 + "mv[@seq='13']/@mkid").isEmpty());
    EXPECT_EQ(texts(doc, "/dna-tests/result/name"), (QStringList{"Plain Test", "Plain Test"}));
    EXPECT_EQ(texts(doc, "/dna-tests/result/kv/v"), (QStringList{"AG", "CT"}));
}

TEST_P(CExportDNALogTest, MissingDefinitionsStopTheExport)
{
    QTemporaryDir data;
    const QByteArray before = qgetenv("ARBOU_DATA_DIR");
    qputenv("ARBOU_DATA_DIR", data.path().toUtf8());
    ExportOptions options;
    options.dataText = QStringLiteral("DNA Log");
    options.setStylesheet = false;
    options.outputPath = outputPath(QStringLiteral("dna.xml"));
    try {
        CExportDNALog::Run(w, options);
        ADD_FAILURE() << "no error";
    } catch (const ArbouError& error) {
        // The definitions loader's own error.
        EXPECT_TRUE(
            error.description().startsWith(QStringLiteral("The system cannot locate the object specified.")))
            << error.description().toStdString();
    }
    if (before.isEmpty())
        qunsetenv("ARBOU_DATA_DIR");
    else
        qputenv("ARBOU_DATA_DIR", before);
    EXPECT_FALSE(QFile::exists(options.outputPath));
}

TEST_P(CExportDNALogTest, NoTestsNoFile)
{
    for (const char* version : {"4.0d", "8.0"}) {
        FakeWindow empty;
        ASSERT_TRUE(
            empty.open(QStringLiteral("prefix: No\nversion: %1\n[$]\nSex=M\n").arg(QLatin1String(version))));
        ExportOptions options;
        options.dataText = QStringLiteral("DNA Log");
        options.setStylesheet = false;
        options.outputPath = QDir(empty.folder()).filePath(QStringLiteral("dna.xml"));
        CExportDNALog::Run(empty, options);
        EXPECT_EQ(empty.questions.asked, QStringList{QStringLiteral("No valid test results to export.")});
        EXPECT_FALSE(QFile::exists(options.outputPath));
    }
}

TEST_P(CExportDNALogTest, HtmlThroughTheStandardStylesheet)
{
    const QString html = runHtml(&CExportDNALog::Run, QStringLiteral("DNA Log"), QStringLiteral("dna.htm"));
    EXPECT_TRUE(html.contains(QStringLiteral("DYS393=13, DYS390=24")));
    EXPECT_TRUE(html.contains(QStringLiteral("rs12=AG, rs34=CT")));
    EXPECT_TRUE(html.contains(QStringLiteral("Mary JONES #2")));
    EXPECT_TRUE(html.contains(QStringLiteral("3 tests.")));
}

// The lifespan comes formatted by the date settings, with its own brackets
// in the styles that have them; the stylesheet brackets only one without.
TEST_P(CExportDNALogTest, LifespanInBracketsOnce)
{
    CArboDate& dates = CArboDate::Instance();
    const qint16 style = dates.LifespanStyle();
    const QString birth = w.BirthLabel();
    const struct {
        qint16 style;
        QString person;
    } cases[] = {{1, QStringLiteral("John SMITH (1850 - ) #1")},
                 {2, QStringLiteral("John SMITH (1850-) #1")},
                 {0, QStringLiteral("John SMITH (") + birth + QStringLiteral("1850) #1")}};
    for (const auto& c : cases) {
        dates.SetLifespanStyle(c.style);
        const QString html =
            runHtml(&CExportDNALog::Run, QStringLiteral("DNA Log"), QStringLiteral("dna.htm"));
        EXPECT_TRUE(html.contains(c.person)) << c.style << html.toStdString();
    }
    dates.SetLifespanStyle(style);
}

INSTANTIATE_TEST_SUITE_P(Versions, CExportDNALogTest, ::testing::Values("8.0"));
