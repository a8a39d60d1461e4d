#include "platform/xml/XslStylesheet.h"

#include "core/ArbouError.h"
#include "platform/xml/XmlExternals.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cstdarg>
#include <libxml/xmlerror.h>
#include <libxslt/xslt.h>
#include <libxslt/xsltutils.h>
#include <new>

namespace
{

// Collects what the XSLT library and libxml2 say while one stylesheet is
// compiled, and restores the previous handlers afterwards.
class CompileErrors
{
  public:
    CompileErrors()
        : m_oldGeneric(xsltGenericError), m_oldGenericContext(xsltGenericErrorContext),
          m_oldStructured(xmlStructuredError), m_oldStructuredContext(xmlStructuredErrorContext)
    {
        xsltSetGenericErrorFunc(this, &CompileErrors::generic);
        xmlSetStructuredErrorFunc(this, &CompileErrors::structured);
    }
    ~CompileErrors()
    {
        xsltSetGenericErrorFunc(m_oldGenericContext, m_oldGeneric);
        xmlSetStructuredErrorFunc(m_oldStructuredContext, m_oldStructured);
    }
    CompileErrors(const CompileErrors&) = delete;
    CompileErrors& operator=(const CompileErrors&) = delete;

    // The first error: its reason, " at line ", the line and " near ", the
    // text of that line; a file other than the stylesheet's own is named.
    QString description(const QByteArray& ownFile) const
    {
        // A parse error of libxml2 knows its place; otherwise the XSLT
        // library writes where, then what, as lines of text:
        // "compilation error: file F line N element E" and the reason.
        QString reason;
        int line = 0;
        QByteArray file;
        if (!m_reason.isEmpty() && m_line > 0) {
            reason = m_reason;
            line = m_line;
            file = m_file;
        } else {
            static const QRegularExpression where(
                QStringLiteral("^compilation error: file (.*) line (\\d+) element (.*)$"));
            // The reason is the first line after the first place; a reason
            // written before any place serves only when none follows one.
            QString early;
            for (const QString& text : m_text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
                const QRegularExpressionMatch match = where.match(text);
                const QString trimmed = text.trimmed();
                if (match.hasMatch()) {
                    if (file.isEmpty()) {
                        file = QFile::encodeName(match.captured(1));
                        line = match.captured(2).toInt();
                    }
                } else if (trimmed == QLatin1String("error") || trimmed == QLatin1String("warning")) {
                    continue;
                } else if (!file.isEmpty() && reason.isEmpty()) {
                    reason = trimmed;
                } else if (early.isEmpty()) {
                    early = trimmed;
                }
            }
            if (reason.isEmpty())
                reason = early;
            if (reason.isEmpty())
                reason = m_reason;
        }
        if (reason.isEmpty())
            reason = QStringLiteral("The document is not a usable XSL stylesheet.");
        QString result = reason + QStringLiteral(" at line ") + QString::number(line) +
                         QStringLiteral(" near ") + sourceLine(file.isEmpty() ? ownFile : file, line);
        if (!file.isEmpty() && file != ownFile)
            result += QStringLiteral(" in ") + QFile::decodeName(file);
        return result;
    }

  private:
    static void generic(void* self, const char* format, ...)
    {
        char buffer[2048];
        va_list arguments;
        va_start(arguments, format);
        std::vsnprintf(buffer, sizeof buffer, format, arguments);
        va_end(arguments);
        static_cast<CompileErrors*>(self)->m_text += QString::fromUtf8(buffer);
    }

    static void structured(void* self, xmlErrorPtr error)
    {
        auto* errors = static_cast<CompileErrors*>(self);
        if (!error || error->level < XML_ERR_ERROR || !errors->m_reason.isEmpty())
            return;
        errors->m_reason = QString::fromUtf8(error->message ? error->message : "").trimmed();
        errors->m_line = error->line;
        errors->m_file = error->file ? QByteArray(error->file) : QByteArray();
    }

    // A line of a local file, read only when it is a regular file of a
    // reasonable size.
    static QString sourceLine(const QByteArray& file, int line)
    {
        const QString path = QFile::decodeName(file);
        const QFileInfo info(path);
        if (line < 1 || !info.isFile() || info.size() > 64 * 1024 * 1024)
            return QString();
        QFile source(path);
        if (!source.open(QIODevice::ReadOnly))
            return QString();
        QByteArray text;
        for (int i = 0; i < line; ++i) {
            if (source.atEnd())
                return QString();
            text = source.readLine();
        }
        return QString::fromUtf8(text).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    }

    xmlGenericErrorFunc m_oldGeneric;
    void* m_oldGenericContext;
    xmlStructuredErrorFunc m_oldStructured;
    void* m_oldStructuredContext;
    QString m_text;
    QString m_reason;
    int m_line = 0;
    QByteArray m_file;
};

} // namespace

XslStylesheet::XslStylesheet(const XmlDocument& document)
{
    XmlExternals::Install();
    xmlDocPtr copy = xmlCopyDoc(document.document(), 1);
    if (!copy)
        throw std::bad_alloc();
    const QByteArray ownFile = document.document()->URL
                                   ? QByteArray(reinterpret_cast<const char*>(document.document()->URL))
                                   : QByteArray();
    CompileErrors errors;
    // On success the stylesheet owns the copy.
    m_stylesheet = xsltParseStylesheetDoc(copy);
    if (!m_stylesheet) {
        xmlFreeDoc(copy);
        throw ArbouError(-1, QStringLiteral("XslStylesheet"), errors.description(ownFile));
    }
    if (m_stylesheet->errors > 0) {
        xsltFreeStylesheet(m_stylesheet);
        m_stylesheet = nullptr;
        throw ArbouError(-1, QStringLiteral("XslStylesheet"), errors.description(ownFile));
    }
}

XslStylesheet::~XslStylesheet()
{
    xsltFreeStylesheet(m_stylesheet);
}
