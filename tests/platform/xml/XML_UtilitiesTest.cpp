#include "platform/xml/XML_Utilities.h"

#include "core/ArbouError.h"
#include "tests/support/BoundedRun.h"
#include "tests/support/LocalHttpListener.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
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

TEST_F(XML_UtilitiesTest, KeptTextIsWrittenAsCharacterReferencesWhereNeeded)
{
    XmlDocument document;
    xmlNodePtr root = AddRootElement(document, "r");
    AddValueElementIfNotEmpty(root, "e", QStringLiteral("a\rb&c&#13;\n"));
    AddChildElement(root, "f", QStringLiteral("x<y\r"));
    EXPECT_EQ(body(document), QStringLiteral("<r><v t=\"e\">a&#13;b&amp;c&amp;#13;\n</v><f>x&lt;y&#13;</f></r>"));
    EXPECT_EQ(GetNodeText(root, "v[@t='e']", "none"), QStringLiteral("a\rb&c&#13;\n"));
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

// Documents that name things outside themselves: a DTD or entities on a host
// that answers, on one that never answers, and a local file. None is read
// unless the caller asks for externals, and then only the local file: the
// network never.
TEST_F(XML_UtilitiesTest, NothingOutsideTheDocumentIsReadUnlessAsked)
{
    LocalHttpListener answering(LocalHttpListener::Mode::Answer, "<!ENTITY e 'SECRET'>SECRET");
    LocalHttpListener silent(LocalHttpListener::Mode::NeverAnswer);
    ASSERT_TRUE(answering.listening() && silent.listening());
    const QByteArray secret = QFile::encodeName(write("secret.txt", "SECRET"));
    const QByteArray localDtd =
        QFile::encodeName(write("local.dtd", "<!ELEMENT r (#PCDATA)><!ENTITY e SYSTEM \"" + secret + "\">"));

    const struct {
        const char* name;
        QByteArray doctype;
        const char* body;
        bool localWhenAsked; // reads the secret when externals are asked for
    } documents[] = {
        {"dtd on a silent host", "<!DOCTYPE r SYSTEM \"" + silent.url("/r.dtd") + "\">", "x", false},
        {"public dtd on a host",
         "<!DOCTYPE r PUBLIC \"-//Test//DTD R//EN\" \"" + answering.url("/r.dtd") + "\">", "x", false},
        {"parameter entity on a silent host",
         "<!DOCTYPE r [<!ENTITY % p SYSTEM \"" + silent.url("/p.ent") + "\"> %p;]>", "x", false},
        {"entity on a host", "<!DOCTYPE r [<!ENTITY e SYSTEM \"" + answering.url("/e.txt") + "\">]>", "&e;",
         false},
        {"internal subset and a dtd on a silent host",
         "<!DOCTYPE r SYSTEM \"" + silent.url("/r.dtd") + "\" [<!ELEMENT r (#PCDATA)>]>", "x", false},
        {"local entity", "<!DOCTYPE r [<!ENTITY e SYSTEM \"" + secret + "\">]>", "&e;", true},
        {"local dtd", "<!DOCTYPE r SYSTEM \"" + localDtd + "\">", "&e;", true},
    };
    const struct {
        const char* name;
        std::function<std::unique_ptr<XmlDocument>(const QString&)> load;
        bool asksForExternals;
    } loaders[] = {
        {"XML_LoadXML", [](const QString& path) { return XML_LoadXML(path); }, false},
        {"XML_LoadFile", [](const QString& path) { return XML_LoadFile(path, false); }, false},
        {"XML_LoadFile with externals", [](const QString& path) { return XML_LoadFile(path, true); }, true},
    };
    int n = 0;
    for (const auto& document : documents) {
        const QString path =
            write(QStringLiteral("d%1.xml").arg(++n),
                  "<?xml version=\"1.0\"?>\n" + document.doctype + "\n<r>" + document.body + "</r>\n");
        for (const auto& loader : loaders) {
            const std::string what = std::string(document.name) + " / " + loader.name;
            QString text;
            const auto load = loader.load;
            ASSERT_TRUE(endsWithin(
                std::chrono::seconds(10), [load, path] { return NodeText(load(path)->documentElement()); },
                text))
                << what;
            EXPECT_EQ(text.contains(QStringLiteral("SECRET")),
                      loader.asksForExternals && document.localWhenAsked)
                << what << ": " << text.toStdString();
        }
    }
    EXPECT_TRUE(answering.requests().isEmpty()) << answering.requests().join(", ").toStdString();
    EXPECT_TRUE(silent.requests().isEmpty()) << silent.requests().join(", ").toStdString();
}

// XML 1.0 cannot hold most control characters: they are left out of what is
// written, the rest of the text is kept, and the saved file reads back.
TEST_F(XML_UtilitiesTest, CharactersXmlCannotHoldAreLeftOut)
{
    const struct {
        QString given;
        QString kept;
    } cases[] = {
        {QStringLiteral("a\001b\010c"), QStringLiteral("abc")},
        {QStringLiteral("tab\tlf\ncr\r."), QStringLiteral("tab\tlf\ncr\r.")},
        {QStringLiteral("\013\014\016\037"), QString()},
        {QStringLiteral("x") + QChar(0xFFFE) + QChar(0xFFFF) + QStringLiteral("y"), QStringLiteral("xy")},
        {QStringLiteral("nul") + QChar(0) + QStringLiteral("after"), QStringLiteral("nulafter")},
        {QStringLiteral("Zoë € \U0001F600 ") + QChar(0xFFFD),
         QStringLiteral("Zoë € \U0001F600 ") + QChar(0xFFFD)},
    };
    XmlDocument document;
    xmlNodePtr root = AddRootElement(document, "r");
    for (const auto& c : cases) {
        AddAttribute(AddChildElement(root, "c", c.given), "a", c.given);
        AddValueElementIfNotEmpty(root, "v", c.given);
        SetAttributeText(root, "last", c.given);
    }
    InsertProcessingInstruction(document, "pi", QStringLiteral("a\001b"));
    const QString path = QDir(m_dir.path()).filePath("controls.xml");
    document.Save(path);

    std::unique_ptr<XmlDocument> loaded;
    ASSERT_NO_THROW(loaded = XML_LoadFile(path, false));
    xmlNodePtr back = loaded->documentElement();
    const auto elements = SelectNodes(back, "c");
    const auto values = SelectNodes(back, "v");
    ASSERT_EQ(elements.size(), std::size(cases));
    size_t v = 0;
    for (size_t i = 0; i < elements.size(); ++i) {
        const QString expected = cases[i].kept;
        // Attribute values keep tab and line ends: they are written as
        // character references, which the parser does not normalize.
        EXPECT_EQ(NodeText(elements[i]), expected) << i;
        EXPECT_EQ(GetAttributeText(elements[i], "a", "none"), expected) << i;
        if (!cases[i].given.isEmpty()) {
            EXPECT_EQ(NodeText(values[v++]), expected) << i;
        }
    }
    EXPECT_EQ(GetAttributeText(back, "last", "none"), cases[std::size(cases) - 1].kept);
    EXPECT_TRUE(loaded->xml().contains("<?pi ab?>")) << loaded->xml().toStdString();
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
