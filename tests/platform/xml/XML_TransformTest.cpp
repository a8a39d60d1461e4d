#include "platform/xml/XML_Transform.h"

#include "core/ArbouError.h"
#include "platform/xml/XML_Utilities.h"
#include "platform/xml/XmlDocument.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

const QByteArray kOpen = "<?xml version=\"1.0\"?>\n"
                         "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n";
const QByteArray kClose = "</xsl:stylesheet>\n";

class XML_TransformTest : public ::testing::Test
{
  protected:
    QString write(const QString& name, const QByteArray& content)
    {
        const QString path = QDir(m_dir.path()).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    // The input: <document><v t="name">Caf&#233;</v></document>.
    std::unique_ptr<XmlDocument> input()
    {
        auto document = std::make_unique<XmlDocument>();
        xmlNodePtr root = XML_Utilities::AddRootElement(*document, QStringLiteral("document"));
        XML_Utilities::AddValueElement(root, QStringLiteral("name"), QStringLiteral("Caf\u00e9"));
        return document;
    }

    QByteArray transform(const QByteArray& body, const QString& name = QStringLiteral("s.xsl"))
    {
        auto stylesheet = XML_Utilities::XML_LoadXML(write(name, kOpen + body + kClose));
        return XML_Transform::XML_TransformDoc(*input(), *stylesheet);
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(XML_TransformTest, WritesTheBytesOfTheOutputEncoding)
{
    const QByteArray html = transform(
        "<xsl:output method=\"html\" encoding=\"windows-1252\" doctype-system=\"about:legacy-compat\"/>\n"
        "<xsl:param name=\"title\">T</xsl:param>\n"
        "<xsl:template match=\"/\"><html><body><p><xsl:value-of select=\"$title\"/>:"
        "<xsl:value-of select=\"document/v[@t='name']\"/></p></body></html></xsl:template>\n");
    EXPECT_TRUE(html.startsWith("<!DOCTYPE html>")) << html.toStdString();
    EXPECT_TRUE(html.contains("<p>T:Caf\xe9</p>")) << html.toStdString();

    const QByteArray xml = transform("<xsl:output method=\"xml\" encoding=\"UTF-8\"/>\n"
                                     "<xsl:template match=\"/\"><r><xsl:value-of select=\"document/v\"/></r>"
                                     "</xsl:template>\n");
    EXPECT_TRUE(xml.contains("<r>Caf\xc3\xa9</r>")) << xml.toStdString();
}

TEST_F(XML_TransformTest, FailuresNameTheirStage)
{
    const struct {
        const char* name;
        QByteArray body;
        const char* stage;
        const char* reason; // a part of the reason
    } cases[] = {
        {"not compilable", "<xsl:template match=\"/\"><xsl:value-of/></xsl:template>\n",
         "Error creating XSL processor: ", "select is missing"},
        {"unknown function", "<xsl:template match=\"/\"><xsl:value-of select=\"nosuch()\"/></xsl:template>\n",
         "Error transforming XML to HTML: ", "Unregistered function"},
        {"message that terminates",
         "<xsl:template match=\"/\"><xsl:message terminate=\"yes\">stop here</xsl:message></xsl:template>\n",
         "Error transforming XML to HTML: ", "stop here"},
    };
    for (const auto& c : cases) {
        try {
            transform(c.body);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const ArbouError& error) {
            EXPECT_EQ(error.number(), -1) << c.name;
            EXPECT_EQ(error.source(), QStringLiteral("XML_TransformDoc")) << c.name;
            EXPECT_TRUE(error.description().startsWith(QString::fromLatin1(c.stage)))
                << c.name << ": " << error.description().toStdString();
            EXPECT_TRUE(error.description().contains(QString::fromLatin1(c.reason)))
                << c.name << ": " << error.description().toStdString();
            EXPECT_TRUE(error.description().endsWith(QStringLiteral("\r\n"))) << c.name;
        }
    }
}

// A stylesheet reads no file and writes none: each attempt fails the
// transformation with the library's message. No extension module is there
// to write for it: its elements are copied as they stand.
TEST_F(XML_TransformTest, StylesheetsReadAndWriteNoFiles)
{
    const QString secret = write(QStringLiteral("secret.xml"), "<secret>SECRET</secret>\n");
    write(QStringLiteral("inc.xsl"), kOpen + "<xsl:template name=\"t\">SECRET</xsl:template>\n" + kClose);
    const QString written = QDir(m_dir.path()).filePath(QStringLiteral("written.txt"));
    const QByteArray secretUri = QFile::encodeName(secret);
    const QByteArray writtenUri = QFile::encodeName(written);
    const struct {
        const char* name;
        QByteArray body;
        const char* stage; // nullptr: no failure
    } cases[] = {
        {"document() of a local file",
         "<xsl:template match=\"/\"><o><xsl:copy-of select=\"document('" + secretUri + "')\"/></o></xsl:template>\n",
         "Error transforming XML to HTML: "},
        {"document() relative to the stylesheet",
         "<xsl:template match=\"/\"><o><xsl:copy-of select=\"document('secret.xml')\"/></o></xsl:template>\n",
         "Error transforming XML to HTML: "},
        {"include", "<xsl:include href=\"inc.xsl\"/>\n<xsl:template match=\"/\"><xsl:call-template name=\"t\"/>"
                    "</xsl:template>\n",
         "Error creating XSL processor: "},
        {"import", "<xsl:import href=\"inc.xsl\"/>\n<xsl:template match=\"/\"><xsl:call-template name=\"t\"/>"
                   "</xsl:template>\n",
         "Error creating XSL processor: "},
        {"xsl:document writes a file",
         "<xsl:template match=\"/\"><xsl:document href=\"" + writtenUri +
             "\" method=\"text\">x</xsl:document><o/></xsl:template>\n",
         "Error transforming XML to HTML: "},
        {"the library's own output element",
         "<xsl:template match=\"/\" xmlns:l=\"http://xmlsoft.org/XSLT/\" extension-element-prefixes=\"l\">"
         "<l:document href=\"" + writtenUri + "\" method=\"text\">x</l:document><o/></xsl:template>\n",
         nullptr},
        {"an EXSLT extension",
         "<xsl:template match=\"/\" xmlns:exsl=\"http://exslt.org/common\" extension-element-prefixes=\"exsl\">"
         "<exsl:document href=\"" + writtenUri + "\" method=\"text\">x</exsl:document><o/></xsl:template>\n",
         nullptr},
    };
    for (const auto& c : cases) {
        try {
            const QByteArray result = transform(QByteArray(c.body));
            EXPECT_FALSE(c.stage) << c.name << ": no error, gave " << result.toStdString();
            EXPECT_FALSE(result.contains("SECRET")) << c.name;
        } catch (const ArbouError& error) {
            ASSERT_TRUE(c.stage) << c.name << ": " << error.description().toStdString();
            EXPECT_TRUE(error.description().startsWith(QString::fromLatin1(c.stage)))
                << c.name << ": " << error.description().toStdString();
            EXPECT_TRUE(error.description().contains(QStringLiteral(" refused")) ||
                        error.description().contains(QStringLiteral("unable to load")))
                << c.name << ": " << error.description().toStdString();
            EXPECT_FALSE(error.description().contains(QStringLiteral("SECRET"))) << c.name;
        }
        EXPECT_FALSE(QFile::exists(written)) << c.name;
    }
}
