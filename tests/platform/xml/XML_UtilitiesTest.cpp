#include "platform/xml/XML_Utilities.h"

#include "core/ArbouError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace XML_Utilities;

namespace
{

class XML_UtilitiesTest : public ::testing::Test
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

    // The document's text without its XML declaration line.
    static QString body(const XmlDocument& document)
    {
        QString text = document.xml();
        text.remove(0, text.indexOf(QLatin1Char('\n')) + 1);
        return text.trimmed();
    }

    QTemporaryDir m_dir;
};

TEST_F(XML_UtilitiesTest, ValueElementsCleanOrKeepTheirText)
{
    XmlDocument document;
    xmlNodePtr root = AddRootElement(document, "r");
    AddValueElement(root, "dataset", "");
    AddValueElementIfNotEmpty(root, "skipped", "");
    AddValueElement(root, "a", QStringLiteral("x\ty"));
    AddValueElementIfNotEmpty(root, "b", QStringLiteral("x\ty"));
    AddValueElement(root, "c", QStringLiteral("\r\n\t\x01"));
    AddValueElement(root, "d", QStringLiteral("<&\"'>"));
    EXPECT_EQ(body(document), QStringLiteral("<r><v t=\"dataset\"/><v t=\"a\">xy</v><v t=\"b\">x\ty</v>"
                                             "<v t=\"c\"/><v t=\"d\">&lt;&amp;\"'&gt;</v></r>"));
    EXPECT_EQ(GetNodeText(root, "v[@t='d']", "none"), QStringLiteral("<&\"'>"));
}

TEST_F(XML_UtilitiesTest, LineElementsOnePerLine)
{
    XmlDocument document;
    xmlNodePtr root = AddRootElement(document, "r");
    AddLineElements(root, QStringLiteral("first\r\n\r\nsecond\r\n"));
    AddLineElements(root, QStringLiteral("a\rb\nc\x02"));
    EXPECT_EQ(
        body(document),
        "<r><line>first</line><line/><line>second</line><line>a</line><line>b</line><line>c</line></r>");
}

TEST_F(XML_UtilitiesTest, InstructionsAttributesAndDocumentErrors)
{
    XmlDocument document;
    InsertProcessingInstruction(document, "first", "on an empty document");
    xmlNodePtr root = AddRootElement(document, "r");
    InsertProcessingInstruction(document, "xml-stylesheet", "href=\"a.xsl\"");
    EXPECT_EQ(body(document), "<?xml-stylesheet href=\"a.xsl\"?>\n<?first on an empty document?>\n<r/>");

    SetAttributeText(root, "k", "one");
    AddAttribute(root, "empty", "");
    SetAttributeText(root, "k", "two");
    EXPECT_EQ(GetAttributeText(root, "k", "none"), "two");
    EXPECT_EQ(GetAttributeText(root, "empty", "none"), "");
    EXPECT_EQ(GetAttributeText(root, "missing", "none"), "none");
    EXPECT_EQ(GetNodeText(root, "nothing/here", "none"), "none");
    xmlNodePtr child = AddChildElement(root, "c", "");
    EXPECT_EQ(child->children, nullptr);
    EXPECT_TRUE(body(document).endsWith("\n<r k=\"two\" empty=\"\"><c/></r>"));

    EXPECT_THROW(AddRootElement(document, "second"), ArbouError);
    EXPECT_THROW(AddChildElement(root, "two words", ""), ArbouError);
    EXPECT_THROW(AddChildElement(root, "", ""), ArbouError);
    EXPECT_THROW(GetNodeText(root, "v[@t=", ""), ArbouError);
}

TEST_F(XML_UtilitiesTest, LiteralsKeepAValueFromChangingAQuery)
{
    XmlDocument document;
    xmlNodePtr root = AddRootElement(document, "r");
    const QStringList names{"plain", "O'Brien", "say \"hi\"", "it's \"both\"", "' or '1'='1"};
    for (const QString& name : names)
        AddAttribute(AddChildElement(root, "n", name), "i", QString::number(names.indexOf(name)));
    AddChildElement(root, "n", "other");
    for (const QString& name : names) {
        const auto found = SelectNodes(root, "n[text()=" + XPathLiteral(name) + "]");
        ASSERT_EQ(found.size(), 1u) << name.toStdString();
        EXPECT_EQ(GetAttributeText(found.front(), "i", ""), QString::number(names.indexOf(name)));
    }
    EXPECT_EQ(XPathLiteral("a'b\"c"), "concat('a', \"'\", 'b\"c')");
}

TEST_F(XML_UtilitiesTest, LoadFileKeepsWhitespaceAndLoadXmlDropsIt)
{
    const QString path = write("a.xml", "<?xml version=\"1.0\"?>\n<r>\n  <a> x </a>\n</r>\n");
    auto kept = XML_LoadFile(path, false);
    EXPECT_EQ(body(*kept), "<r>\n  <a> x </a>\n</r>");
    auto dropped = XML_LoadXML(path);
    EXPECT_EQ(body(*dropped), "<r><a> x </a></r>");
}

TEST_F(XML_UtilitiesTest, LoadErrorsCarryLineSourceTextAndPath)
{
    const QString missing = QDir(m_dir.path()).filePath("missing.xml");
    try {
        XML_LoadFile(missing, false);
        FAIL() << "no error";
    } catch (const ArbouError& error) {
        EXPECT_EQ(error.number(), -1);
        EXPECT_EQ(error.source(), "XML_LoadFile");
        const QStringList lines = error.description().split("\r\n");
        ASSERT_EQ(lines.size(), 4);
        EXPECT_TRUE(lines[0].contains(" at line 0 near ")) << lines[0].toStdString();
        EXPECT_EQ(lines[1], "Error loading document ");
        EXPECT_EQ(lines[2], missing);
        EXPECT_EQ(lines[3], "");
    }

    const QString broken = write("broken.xml", "<r>\r\n  <a>one</b>\r\n</r>\r\n");
    try {
        XML_LoadXML(broken);
        FAIL() << "no error";
    } catch (const ArbouError& error) {
        EXPECT_EQ(error.number(), -1);
        EXPECT_EQ(error.source(), "XML_LoadXML");
        EXPECT_TRUE(
            error.description().contains(" at line 2 near   <a>one</b>\r\nError loading document \r\n"))
            << error.description().toStdString();
    }

    // The raw load gives the parser's own code.
    try {
        LoadDocument(broken, LoadOptions{});
        FAIL() << "no error";
    } catch (const ArbouError& error) {
        EXPECT_GT(error.number(), 0);
        EXPECT_TRUE(error.description().endsWith(" at line 2 near   <a>one</b>"));
    }
}

TEST_F(XML_UtilitiesTest, ExternalEntitiesAreReadOnlyWhenAsked)
{
    const QString secret = write("secret.txt", "SECRET");
    const QByteArray text =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ELEMENT r (#PCDATA)><!ENTITY e SYSTEM \"" +
        QFile::encodeName(secret) + "\">]>\n<r>&e;</r>\n";
    const QString path = write("entity.xml", text);
    EXPECT_FALSE(NodeText(XML_LoadFile(path, false)->documentElement()).contains("SECRET"));
    EXPECT_FALSE(NodeText(XML_LoadXML(path)->documentElement()).contains("SECRET"));
    EXPECT_EQ(NodeText(XML_LoadFile(path, true)->documentElement()), "SECRET");
}

TEST_F(XML_UtilitiesTest, LoadXmlValidatesAgainstAnInternalDtd)
{
    const QString valid =
        write("valid.xml", "<!DOCTYPE r [<!ELEMENT r (a)><!ELEMENT a (#PCDATA)>]>\n<r><a/></r>");
    EXPECT_NO_THROW(XML_LoadXML(valid));
    const QString invalid =
        write("invalid.xml", "<!DOCTYPE r [<!ELEMENT r (a)><!ELEMENT a (#PCDATA)>]>\n<r><b/></r>");
    EXPECT_THROW(XML_LoadXML(invalid), ArbouError);
    EXPECT_NO_THROW(XML_LoadFile(invalid, false));
}

TEST_F(XML_UtilitiesTest, SavedDocumentLoadsBack)
{
    XmlDocument document;
    AddChildElement(AddRootElement(document, "r"), "a", QStringLiteral("Zoë & co"));
    const QString path = QDir(m_dir.path()).filePath("saved.xml");
    document.Save(path);
    EXPECT_EQ(GetNodeText(XML_LoadFile(path, false)->documentElement(), "a", ""), QStringLiteral("Zoë & co"));
    EXPECT_THROW(document.Save(QDir(m_dir.path()).filePath("no/such/folder/x.xml")), ArbouError);
}

} // namespace
