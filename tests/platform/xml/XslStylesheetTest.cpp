#include "platform/xml/XslStylesheet.h"

#include "core/ArbouError.h"
#include "platform/xml/XML_Utilities.h"
#include "tests/support/BoundedRun.h"
#include "tests/support/LocalHttpListener.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <libxslt/transform.h>
#include <libxslt/xsltutils.h>

namespace
{

class XslStylesheetTest : public ::testing::Test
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

    QTemporaryDir m_dir;
};

const QByteArray kOpen =
    "<?xml version=\"1.0\"?>\n"
    "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n";

// The result of the stylesheet on a one-element document.
QString transform(const QString& stylesheetPath)
{
    auto loaded = XML_Utilities::XML_LoadFile(stylesheetPath, false);
    XslStylesheet stylesheet(*loaded);
    XmlDocument input;
    XML_Utilities::AddRootElement(input, "r");
    xmlDocPtr result = xsltApplyStylesheet(stylesheet.stylesheet(), input.document(), nullptr);
    if (!result)
        return QStringLiteral("no result");
    xmlChar* text = nullptr;
    int size = 0;
    xsltSaveResultToString(&text, &size, result, stylesheet.stylesheet());
    const QString output = QString::fromUtf8(reinterpret_cast<const char*>(text), size);
    xmlFree(text);
    xmlFreeDoc(result);
    return output;
}

} // namespace

TEST_F(XslStylesheetTest, CompileErrorsGiveReasonLineAndText)
{
    write("broken.xsl",
          kOpen + "<xsl:template match=\"/\">\n  <a></b>\n</xsl:template>\n</xsl:stylesheet>\n");
    const struct {
        const char* name;
        QByteArray body;
        const char* reason;
        int line;
        const char* near;
        const char* inFile; // an included file the fault lies in
    } cases[] = {
        {"missing select", "<xsl:template match=\"/\">\n  <xsl:value-of/>\n</xsl:template>\n",
         "xsl:value-of : select is missing", 4, "  <xsl:value-of/>", nullptr},
        {"bad expression", "<xsl:template match=\"/\">\n  <xsl:value-of select=\"a[\"/>\n</xsl:template>\n",
         "xsl:value-of : could not compile select expression 'a['", 4, "  <xsl:value-of select=\"a[\"/>",
         nullptr},
        {"bad pattern", "\n<xsl:template match=\"a//[\">\n</xsl:template>\n",
         "xsltCompilePattern : failed to compile 'a//['", 4, "<xsl:template match=\"a//[\">", nullptr},
        {"missing include", "<xsl:include href=\"missing.xsl\"/>\n", "xsl:include : unable to load ", 3,
         "<xsl:include href=\"missing.xsl\"/>", nullptr},
        // Stylesheets read no other file, so even a well-formed one fails.
        {"included file", "<xsl:include href=\"broken.xsl\"/>\n", "xsl:include : unable to load ", 3,
         "<xsl:include href=\"broken.xsl\"/>", nullptr},
    };
    int n = 0;
    for (const auto& c : cases) {
        const QString path =
            write(QStringLiteral("e%1.xsl").arg(++n), kOpen + c.body + "</xsl:stylesheet>\n");
        auto document = XML_Utilities::XML_LoadFile(path, false);
        try {
            XslStylesheet stylesheet(*document);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const ArbouError& error) {
            EXPECT_EQ(error.number(), -1) << c.name;
            const QString description = error.description();
            EXPECT_TRUE(description.startsWith(QString::fromUtf8(c.reason)))
                << c.name << ": " << description.toStdString();
            QString place = QStringLiteral(" at line %1 near ").arg(c.line) + QString::fromUtf8(c.near);
            if (c.inFile)
                place += QStringLiteral(" in ") + QDir(m_dir.path()).filePath(QString::fromUtf8(c.inFile));
            EXPECT_TRUE(description.endsWith(place)) << c.name << ": " << description.toStdString();
        }
    }

    // A document that is no stylesheet at all.
    auto plain = XML_Utilities::XML_LoadFile(write("plain.xml", "<?xml version=\"1.0\"?>\n<r/>\n"), false);
    try {
        XslStylesheet stylesheet(*plain);
        ADD_FAILURE() << "no error";
    } catch (const ArbouError& error) {
        EXPECT_FALSE(error.description().isEmpty());
        EXPECT_TRUE(error.description().contains(" at line ")) << error.description().toStdString();
    }
}

// A stylesheet imports and includes nothing, neither local files nor
// anything on the network, and document() reaches no host while
// transforming.
TEST_F(XslStylesheetTest, ImportsAndIncludesReachNothingOutside)
{
    LocalHttpListener answering(LocalHttpListener::Mode::Answer, "<!ENTITY e 'SECRET'>SECRET");
    LocalHttpListener silent(LocalHttpListener::Mode::NeverAnswer);
    ASSERT_TRUE(answering.listening() && silent.listening());
    const QByteArray secret = QFile::encodeName(write("secret.txt", "SECRET"));
    const QByteArray localDtd =
        QFile::encodeName(write("local.dtd", "<!ENTITY d SYSTEM \"" + secret + "\">"));

    const QByteArray templateOf = "<xsl:template match=\"/\"><out>";
    const struct {
        const char* name;
        QByteArray included; // "" for none
        QByteArray mainBody;
        bool compiles;
    } cases[] = {
        {"include with a dtd on a silent host and a local entity",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE xsl:stylesheet SYSTEM \"" + silent.url("/x.dtd") +
             "\" [<!ENTITY e SYSTEM \"" + secret + "\">]>\n" +
             "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">" +
             templateOf + "&e;</out></xsl:template></xsl:stylesheet>\n",
         "<xsl:include href=\"inc1.xsl\"/>", false},
        {"import with a local dtd and an entity on a host",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE xsl:stylesheet SYSTEM \"" + localDtd +
             "\" [<!ENTITY h SYSTEM \"" + answering.url("/e.txt") + "\">]>\n" +
             "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">" +
             templateOf + "&d;&h;</out></xsl:template></xsl:stylesheet>\n",
         "<xsl:import href=\"inc2.xsl\"/>", false},
        {"import from a host", "", "<xsl:import href=\"" + answering.url("/x.xsl") + "\"/>", false},
        {"include from a silent host", "", "<xsl:include href=\"" + silent.url("/x.xsl") + "\"/>", false},
        {"document() from a host", "",
         templateOf + "<xsl:copy-of select=\"document('" + answering.url("/d.xml") +
             "')\"/></out></xsl:template>",
         true},
    };
    int n = 0;
    for (const auto& c : cases) {
        ++n;
        if (!c.included.isEmpty())
            write(QStringLiteral("inc%1.xsl").arg(n), c.included);
        const QString path =
            write(QStringLiteral("main%1.xsl").arg(n), kOpen + c.mainBody + "</xsl:stylesheet>\n");
        QString output;
        ASSERT_TRUE(endsWithin(
            std::chrono::seconds(10), [path] { return transform(path); }, output))
            << c.name;
        EXPECT_EQ(output.startsWith(QStringLiteral("exception")), !c.compiles)
            << c.name << ": " << output.toStdString();
        EXPECT_FALSE(output.contains(QStringLiteral("SECRET"))) << c.name << ": " << output.toStdString();
    }
    EXPECT_TRUE(answering.requests().isEmpty()) << answering.requests().join(", ").toStdString();
    EXPECT_TRUE(silent.requests().isEmpty()) << silent.requests().join(", ").toStdString();
}
