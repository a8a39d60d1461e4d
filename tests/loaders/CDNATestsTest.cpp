/*
 * Checks the loader that reads DNA test definitions from an XML file and finds a test by its key,
 * short name or id. Most tests write a definitions file, and sometimes convert.xsl beside it, into
 * a temporary XML folder, load it and compare lookups and marker counts. One load takes in both
 * files, so either can make it fail. One test listens for requests to the addresses the files
 * name, and the last holds the shipped definitions to the rules the lookups rely on.
 */
#include "loaders/CDNATests.h"

#include "core/ArbouError.h"
#include "core/ProgramFolders.h"
#include "platform/xml/XML_Utilities.h"
#include "tests/support/BoundedRun.h"
#include "tests/support/LocalHttpListener.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// Two definitions share the key Y 12, one of them nested in a group, one has no id, and one has a
// short name with both kinds of quotes. Test A has three mr elements but a single marker-id, which
// tells the two counts apart.
const char* kDefinitions = R"(<?xml version="1.0"?>
<dna-tests>
  <group>
    <test-definition id="A"><key>Y 12</key><shortname>Y12</shortname><mr/><mr/><mr/>
      <marker-id seq="2" mkid="DYS390"/></test-definition>
  </group>
  <test-definition id="A2"><key>Y 12</key><shortname>Second</shortname></test-definition>
  <test-definition id="T"><key>Trailing </key></test-definition>
  <test-definition><key>No id</key><shortname>none</shortname></test-definition>
  <test-definition id="Q"><key>Smith's test</key><shortname>It's "both"</shortname><mr/></test-definition>
</dna-tests>
)";

class CDNATestsTest : public ::testing::Test
{
  protected:
    QString write(const QString& name, const QByteArray& content)
    {
        QDir().mkpath(QDir(m_dir.path()).filePath(QStringLiteral("XML")));
        const QString path = QDir(m_dir.path()).filePath(QStringLiteral("XML/") + name);
        // The file is closed when this object goes out of scope, so the content is complete on
        // disk before the caller loads it.
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    QTemporaryDir m_dir;
};

TEST_F(CDNATestsTest, LookupsByKeyShortNameAndId)
{
    CDNATests tests;
    const QString path = write(QStringLiteral("dna-tests.xml"), kDefinitions);
    XmlDocument& document = tests.LoadTestDefinitions(path);
    EXPECT_EQ(tests.Document(), &document);
    EXPECT_EQ(tests.Folder(), QDir(m_dir.path()).filePath(QStringLiteral("XML")));
    // The folder holds no convert.xsl yet, and that is not an error: the template is just null.
    EXPECT_EQ(tests.ConvertTemplate(), nullptr);

    // Key lookups: the first in document order, exact text, case counts.
    const struct {
        const char* key;
        const char* id;
    } cases[] = {{"Y 12", "A"},      {"y 12", ""},        {"Trailing", ""},
                 {"Trailing ", "T"}, {"No id", ""},       {"Smith's test", "Q"},
                 {"Unknown", ""},    {"' or '1'='1", ""}, {"x\"] | //*[\"", ""}};
    // An empty id has two meanings: no test has the key, or the test found has no id, as with "No
    // id", which the node lookup below does find. The last two keys look like XPath but must be
    // compared as plain text and match nothing.
    for (const auto& c : cases)
        EXPECT_EQ(tests.GetTestIDByKey(QString::fromUtf8(c.key)), QString::fromLatin1(c.id)) << c.key;
    ASSERT_TRUE(tests.FindTestByKey(QStringLiteral("No id")));
    EXPECT_EQ(tests.FindTestByKey(QStringLiteral("Unknown")), nullptr);
    xmlNodePtr y12 = tests.FindTestByKey(QStringLiteral("Y 12"));
    EXPECT_EQ(XML_Utilities::GetAttributeText(
                  XML_Utilities::SelectSingleNode(y12, QStringLiteral("marker-id[@seq='2']")),
                  QStringLiteral("mkid"), QString()),
              "DYS390");

    EXPECT_EQ(tests.GetTestIDByShortName(QStringLiteral("Second")), "A2");
    // An XPath 1.0 string literal cannot hold both kinds of quotes, so this name cannot be put
    // into a query as one quoted literal.
    EXPECT_EQ(tests.GetTestIDByShortName(QStringLiteral("It's \"both\"")), "Q");
    EXPECT_EQ(tests.FindTestByShortName(QStringLiteral("none")),
              tests.FindTestByKey(QStringLiteral("No id")));

    // The count is the number of mr elements, so A gives 3 in spite of its one marker-id. An
    // unknown id raises an error, while a test without markers gives 0.
    EXPECT_EQ(tests.TestMarkerCount(QStringLiteral("A")), 3);
    EXPECT_EQ(tests.TestMarkerCount(QStringLiteral("A2")), 0);
    EXPECT_EQ(tests.TestMarkerCount(QStringLiteral("Q")), 1);
    try {
        tests.TestMarkerCount(QStringLiteral("Missing"));
        FAIL() << "no error";
    } catch (const ArbouError& error) {
        EXPECT_EQ(error.number(), 91);
    }
}

TEST_F(CDNATestsTest, LoadErrorsAndTheConversionStylesheet)
{
    CDNATests tests;
    try {
        // Both elements are left open, so the parser fails at the end of the text; the error has
        // to say where and near what. The same loader is then used again and must load normally.
        tests.LoadTestDefinitions(write(QStringLiteral("dna-tests.xml"), "<dna-tests>\n<test-definition>\n"));
        FAIL() << "no error";
    } catch (const ArbouError& error) {
        EXPECT_GT(error.number(), 0);
        EXPECT_TRUE(error.description().contains(QStringLiteral(" at line "))) << error.what();
        EXPECT_TRUE(error.description().contains(QStringLiteral(" near "))) << error.what();
    }

    const QString path = write(QStringLiteral("dna-tests.xml"), kDefinitions);
    write(QStringLiteral("convert.xsl"),
          R"(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
<xsl:template match="/"><out/></xsl:template></xsl:stylesheet>)");
    tests.LoadTestDefinitions(path);
    EXPECT_NE(tests.ConvertTemplate(), nullptr);
    EXPECT_EQ(tests.GetTestIDByKey(QStringLiteral("Y 12")), "A");

    // The definitions are still good here: a broken stylesheet alone makes the whole load fail,
    // with a different number and source than a broken definitions file.
    write(QStringLiteral("convert.xsl"), "<xsl:stylesheet");
    try {
        tests.LoadTestDefinitions(path);
        FAIL() << "no error";
    } catch (const ArbouError& error) {
        EXPECT_EQ(error.number(), -1);
        EXPECT_EQ(error.source(), "XML_LoadFile");
    }
}

// The definitions load as written: not validated, white space kept, and
// nothing they name outside the file is read, here or in the stylesheet
// beside them.
TEST_F(CDNATestsTest, DefinitionsLoadWithoutValidationOrAnythingOutside)
{
    // Each listener exposes a different mistake. A fetch from the silent one would hang until the
    // time limit, and the answering one returns a DTD that declares the root EMPTY, so validating
    // against it would reject the body.
    LocalHttpListener silent(LocalHttpListener::Mode::NeverAnswer);
    LocalHttpListener answering(LocalHttpListener::Mode::Answer, "<!ELEMENT dna-tests EMPTY>");
    ASSERT_TRUE(silent.listening() && answering.listening());
    const QByteArray body =
        "<dna-tests>\n  <test-definition id=\"A\"><key>Y 12</key></test-definition>\n</dna-tests>\n";
    const struct {
        const char* name;
        QByteArray doctype;
    } cases[] = {
        {"dtd on a silent host", "<!DOCTYPE dna-tests SYSTEM \"" + silent.url("/dna.dtd") + "\">"},
        {"dtd on a host the document breaks",
         "<!DOCTYPE dna-tests PUBLIC \"-//Test//DNA//EN\" \"" + answering.url("/dna.dtd") + "\">"},
        {"internal dtd the document breaks", "<!DOCTYPE dna-tests [<!ELEMENT dna-tests EMPTY>]>"},
        {"parameter entity on a silent host",
         "<!DOCTYPE dna-tests [<!ENTITY % p SYSTEM \"" + silent.url("/p.ent") + "\"> %p;]>"},
    };
    write(QStringLiteral("convert.xsl"),
          "<!DOCTYPE xsl:stylesheet SYSTEM \"" + silent.url("/xsl.dtd") +
              "\">\n<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
              "<xsl:template match=\"/\"><out/></xsl:template></xsl:stylesheet>");
    for (const auto& c : cases) {
        const QString path =
            write(QStringLiteral("dna-tests.xml"), "<?xml version=\"1.0\"?>\n" + c.doctype + "\n" + body);
        QString result;
        ASSERT_TRUE(endsWithin(
            std::chrono::seconds(10),
            [path] {
                CDNATests tests;
                XmlDocument& document = tests.LoadTestDefinitions(path);
                // The first child of the root is the line break and indent.
                const xmlNodePtr first = document.documentElement()->children;
                // Three results are joined in one string: the id found, the first text node and
                // whether the stylesheet loaded. With white space kept, the text is the line break
                // and two blanks of the body, giving "A|\n  |template".
                return tests.GetTestIDByKey(QStringLiteral("Y 12")) + u'|' +
                       (first && first->type == XML_TEXT_NODE ? XML_Utilities::NodeText(first) : QString()) +
                       u'|' + (tests.ConvertTemplate() ? QStringLiteral("template") : QString());
            },
            result))
            << c.name;
        EXPECT_EQ(result, QStringLiteral("A|\n  |template")) << c.name;
    }
    // The result alone would not reveal a request that was sent and its answer ignored, so the
    // listeners' own records are checked too.
    EXPECT_TRUE(silent.requests().isEmpty()) << silent.requests().join(", ").toStdString();
    EXPECT_TRUE(answering.requests().isEmpty()) << answering.requests().join(", ").toStdString();
}

// The definitions the program ships load, and every test's markers are
// numbered from 1 up to its marker count, each once.
TEST(CDNATestsShippedTest, ShippedDefinitionsAreConsistent)
{
    CDNATests tests;
    XmlDocument& document =
        tests.LoadTestDefinitions(ProgramFolders::DataFolder() + QStringLiteral("/XML/dna-tests.xml"));
    EXPECT_TRUE(tests.Folder().endsWith(QStringLiteral("XML")));
    const auto definitions =
        XML_Utilities::SelectNodes(document.documentElement(), QStringLiteral("//test-definition"));
    // Without this, an empty list would let the loop below pass with nothing checked.
    ASSERT_GE(definitions.size(), 2u);
    for (xmlNodePtr definition : definitions) {
        const QString id = XML_Utilities::GetAttributeText(definition, QStringLiteral("id"), QString());
        const QString key = XML_Utilities::GetNodeText(definition, QStringLiteral("key"), QString());
        ASSERT_FALSE(id.isEmpty());
        // A key lookup returns the first match, so this also fails when two shipped tests share a
        // key.
        EXPECT_EQ(tests.GetTestIDByKey(key), id);
        const qint32 count = tests.TestMarkerCount(id);
        const auto markers = XML_Utilities::SelectNodes(definition, QStringLiteral("marker-id"));
        // With as many marker-id elements as the count, and each number from 1 to the count found
        // once, no number can be missing, repeated or out of range.
        ASSERT_EQ(qint32(markers.size()), count) << id.toStdString();
        for (qint32 seq = 1; seq <= count; ++seq)
            EXPECT_EQ(XML_Utilities::SelectNodes(definition, QStringLiteral("marker-id[@seq='%1']").arg(seq))
                          .size(),
                      1u)
                << id.toStdString() << " " << seq;
    }
    EXPECT_EQ(tests.TestMarkerCount(QStringLiteral("Y12")), 12);
}

} // namespace
