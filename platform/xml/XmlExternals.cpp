#include "platform/xml/XmlExternals.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/uri.h>
#include <libxml/xmlIO.h>
#include <libxslt/documents.h>
#include <libxslt/security.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xslt.h>

#include <cctype>
#include <cstring>
#include <mutex>
#include <new>
#include <sys/stat.h>

namespace
{

thread_local int t_localFiles = 0;
// The one file a stylesheet loader is reading right now: its import or
// include, never what that file names in turn.
thread_local const char* t_stylesheetFile = nullptr;

xsltDocLoaderFunc g_libraryLoader = nullptr;

// Only regular files are read: a FIFO or a device named by a document would
// block or never end.
bool isRegularFile(const QByteArray& path)
{
    struct stat info;
    return !path.isEmpty() && ::stat(path.constData(), &info) == 0 && S_ISREG(info.st_mode);
}

xmlParserInputPtr entityLoader(const char* url, const char* id, xmlParserCtxtPtr context)
{
    if (!url)
        return nullptr;
    const bool allowed = t_localFiles > 0 || (t_stylesheetFile && std::strcmp(url, t_stylesheetFile) == 0);
    if (!allowed || !isRegularFile(XmlExternals::LocalPath(reinterpret_cast<const xmlChar*>(url))))
        return nullptr;
    return xmlNoNetExternalEntityLoader(url, id, context);
}

// Imports, includes and document(): parsed without their DTDs and external
// entities, from local regular files only.
xmlDocPtr stylesheetLoader(const xmlChar* uri, xmlDictPtr dict, int options, void* context, xsltLoadType type)
{
    if (!uri || !isRegularFile(XmlExternals::LocalPath(uri)))
        return nullptr;
    options &=
        ~(XML_PARSE_NOENT | XML_PARSE_DTDLOAD | XML_PARSE_DTDATTR | XML_PARSE_DTDVALID | XML_PARSE_XINCLUDE);
    options |= XML_PARSE_NONET;
    const char* previous = t_stylesheetFile;
    t_stylesheetFile = reinterpret_cast<const char*>(uri);
    xmlDocPtr document = g_libraryLoader(uri, dict, options, context, type);
    t_stylesheetFile = previous;
    return document;
}

// Every refusal of the security preferences: while a transformation runs,
// it is stopped, so that a refused read or write fails the transformation
// instead of leaving a gap in its result.
int refuse(xsltSecurityPrefsPtr, xsltTransformContextPtr context, const char*)
{
    if (context)
        context->state = XSLT_STATE_STOPPED;
    return 0;
}

} // namespace

void XmlExternals::Install()
{
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        xmlSetExternalEntityLoader(&entityLoader);
        g_libraryLoader = xsltDocDefaultLoader;
        xsltSetLoaderFunc(&stylesheetLoader);
        xsltSecurityPrefsPtr prefs = xsltNewSecurityPrefs();
        if (!prefs)
            throw std::bad_alloc();
        // Stylesheets come from users: they read no file (no import,
        // include or document()), write none and reach no network.
        xsltSetSecurityPrefs(prefs, XSLT_SECPREF_READ_FILE, &refuse);
        xsltSetSecurityPrefs(prefs, XSLT_SECPREF_READ_NETWORK, &refuse);
        xsltSetSecurityPrefs(prefs, XSLT_SECPREF_WRITE_NETWORK, &refuse);
        xsltSetSecurityPrefs(prefs, XSLT_SECPREF_WRITE_FILE, &refuse);
        xsltSetSecurityPrefs(prefs, XSLT_SECPREF_CREATE_DIRECTORY, &refuse);
        xsltSetDefaultSecurityPrefs(prefs);
    });
}

XmlExternals::LocalFilesAllowed::LocalFilesAllowed()
{
    ++t_localFiles;
}

XmlExternals::LocalFilesAllowed::~LocalFilesAllowed()
{
    --t_localFiles;
}

QByteArray XmlExternals::LocalPath(const xmlChar* uri)
{
    if (!uri)
        return QByteArray();
    QByteArray text(reinterpret_cast<const char*>(uri));
    bool escaped = false;
    if (text.startsWith("file:") || text.startsWith("FILE:")) {
        text = text.mid(5);
        if (text.startsWith("//localhost/"))
            text = text.mid(11);
        else if (text.startsWith("///"))
            text = text.mid(2);
        else if (text.startsWith("//"))
            return QByteArray(); // a file on another host
        escaped = true;
    } else {
        // Any other scheme ("http:", "ftp:", ...) names no local file.
        qsizetype i = 0;
        while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text.at(i))) ||
                                   text.at(i) == '+' || text.at(i) == '-' || text.at(i) == '.'))
            ++i;
        if (i > 0 && i < text.size() && text.at(i) == ':' &&
            std::isalpha(static_cast<unsigned char>(text.at(0))))
            return QByteArray();
        // A plain path may still be written escaped (a space as "%20").
        struct stat info;
        escaped = ::stat(text.constData(), &info) != 0;
    }
    if (!escaped)
        return text;
    char* unescaped = xmlURIUnescapeString(text.constData(), 0, nullptr);
    if (!unescaped)
        return QByteArray();
    const QByteArray path(unescaped);
    xmlFree(unescaped);
    return path;
}
