/*
 * Compiles a stylesheet, runs it over a document with libxslt and returns the serialised result;
 * when a step fails, the error raised begins with the stage that failed. A small collector takes
 * over the error handlers of libxml2 and libxslt during the run and the serialisation, and what it
 * gathers becomes the reason. The context is made from the compiled stylesheet and the collector
 * hooks into the context, which fixes the order of the steps.
 */
#include "platform/xml/XML_Transform.h"

#include "core/ArbouError.h"
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlExternals.h"
#include "platform/xml/XslStylesheet.h"

#include <QString>
#include <cstdarg>
#include <cstdio>
#include <libxml/xmlerror.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xsltutils.h>
#include <memory>
#include <new>

namespace XML_Transform
{
namespace
{

const QString kSource = QStringLiteral("XML_TransformDoc");
const QString kCreating = QStringLiteral("Error creating XSL processor: ");
const QString kTransforming = QStringLiteral("Error transforming XML to HTML: ");

[[noreturn]] void raise(const QString& stage, const QString& reason)
{
    throw ArbouError(-1, kSource, stage + reason + QStringLiteral("\r\n"));
}

// What the processor says while one transformation runs: its messages, in
// order, one per line.
class TransformMessages
{
  public:
    // The three old handlers and their contexts are saved in the initialiser list, before the body
    // replaces them, so that the destructor can put them back.
    explicit TransformMessages(xsltTransformContextPtr context)
        : m_oldGeneric(xsltGenericError), m_oldGenericContext(xsltGenericErrorContext),
          m_oldStructured(xmlStructuredError), m_oldStructuredContext(xmlStructuredErrorContext),
          m_oldLibxml(xmlGenericError), m_oldLibxmlContext(xmlGenericErrorContext)
    {
        xmlSetGenericErrorFunc(this, &TransformMessages::collect);
        xsltSetTransformErrorFunc(context, this, &TransformMessages::collect);
        xsltSetGenericErrorFunc(this, &TransformMessages::collect);
        xmlSetStructuredErrorFunc(this, &TransformMessages::structured);
    }
    // The handler set on the transform context itself is not put back, so that context must not
    // run anything once this object is gone.
    ~TransformMessages()
    {
        xsltSetGenericErrorFunc(m_oldGenericContext, m_oldGeneric);
        xmlSetStructuredErrorFunc(m_oldStructuredContext, m_oldStructured);
        xmlSetGenericErrorFunc(m_oldLibxmlContext, m_oldLibxml);
    }
    TransformMessages(const TransformMessages&) = delete;
    TransformMessages& operator=(const TransformMessages&) = delete;

    QString text() const { return m_text.trimmed(); }

  private:
    static void collect(void* self, const char* format, ...)
    {
        // A formatted piece longer than 2047 bytes is cut at that length. One report can come in
        // several calls, so each piece is appended to what is already there.
        char buffer[2048];
        va_list arguments;
        va_start(arguments, format);
        std::vsnprintf(buffer, sizeof buffer, format, arguments);
        va_end(arguments);
        static_cast<TransformMessages*>(self)->m_text += QString::fromUtf8(buffer);
    }

    // libxml2's own messages (XPath, parsing): the message of each error.
    static void structured(void* self, xmlErrorPtr error)
    {
        if (!error || error->level < XML_ERR_ERROR || !error->message)
            return;
        static_cast<TransformMessages*>(self)->m_text += QString::fromUtf8(error->message);
    }

    xmlGenericErrorFunc m_oldGeneric;
    void* m_oldGenericContext;
    xmlStructuredErrorFunc m_oldStructured;
    void* m_oldStructuredContext;
    xmlGenericErrorFunc m_oldLibxml;
    void* m_oldLibxmlContext;
    QString m_text;
};

} // namespace

QByteArray XML_TransformDoc(const XmlDocument& input, const XmlDocument& stylesheet)
{
    // Runs before the compile and before the default security preferences are read below, so that
    // what it sets up is in place for both.
    XmlExternals::Install();

    std::unique_ptr<XslStylesheet> compiled;
    // Declared after the stylesheet and so destroyed before it: the context points into the
    // compiled stylesheet.
    std::unique_ptr<xsltTransformContext, decltype(&xsltFreeTransformContext)> context(nullptr,
                                                                                      &xsltFreeTransformContext);
    try {
        compiled = std::make_unique<XslStylesheet>(stylesheet);
        context.reset(xsltNewTransformContext(compiled->stylesheet(), input.document()));
        if (!context)
            throw std::bad_alloc();
        // The program's preferences, whatever the library's default is.
        xsltSetCtxtSecurityPrefs(xsltGetDefaultSecurityPrefs(), context.get());
    } catch (const ArbouError& error) {
        raise(kCreating, error.description());
    } catch (const std::bad_alloc&) {
        raise(kCreating, RunTimeError::description(RunTimeError::OutOfMemory));
    }

    TransformMessages messages(context.get());
    xmlDocPtr result = xsltApplyStylesheetUser(compiled->stylesheet(), input.document(), nullptr, nullptr,
                                               nullptr, context.get());
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> owned(result, &xmlFreeDoc);
    // A returned tree alone does not prove success: an xsl:message that terminates leaves the
    // state stopped, even with a partial result.
    if (!result || context->state != XSLT_STATE_OK) {
        const QString said = messages.text();
        raise(kTransforming, said.isEmpty() ? QStringLiteral("The transformation failed.") : said);
    }

    xmlChar* text = nullptr;
    int size = 0;
    if (xsltSaveResultToString(&text, &size, result, compiled->stylesheet()) != 0) {
        xmlFree(text);
        const QString said = messages.text();
        raise(kTransforming, said.isEmpty() ? QStringLiteral("The result could not be written out.") : said);
    }
    // Copies the bytes, so that the library's buffer can be freed. A result tree without nodes
    // arrives as null with size 0 and gives an empty array.
    const QByteArray bytes(reinterpret_cast<const char*>(text), size);
    xmlFree(text);
    return bytes;
}

} // namespace XML_Transform
