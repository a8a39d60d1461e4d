#include "platform/xml/XslStylesheet.h"

#include "core/ArbouError.h"

#include <libxslt/security.h>
#include <libxslt/xslt.h>
#include <new>

namespace
{

void forbidNetworkAndWrites()
{
    static const bool installed = [] {
        xsltSecurityPrefsPtr prefs = xsltNewSecurityPrefs();
        if (!prefs)
            throw std::bad_alloc();
        xsltSetSecurityPrefs(prefs, XSLT_SECPREF_READ_NETWORK, xsltSecurityForbid);
        xsltSetSecurityPrefs(prefs, XSLT_SECPREF_WRITE_NETWORK, xsltSecurityForbid);
        xsltSetSecurityPrefs(prefs, XSLT_SECPREF_WRITE_FILE, xsltSecurityForbid);
        xsltSetSecurityPrefs(prefs, XSLT_SECPREF_CREATE_DIRECTORY, xsltSecurityForbid);
        xsltSetDefaultSecurityPrefs(prefs);
        return true;
    }();
    (void)installed;
}

} // namespace

XslStylesheet::XslStylesheet(const XmlDocument& document)
{
    forbidNetworkAndWrites();
    xmlDocPtr copy = xmlCopyDoc(document.document(), 1);
    if (!copy)
        throw std::bad_alloc();
    // On success the stylesheet owns the copy.
    m_stylesheet = xsltParseStylesheetDoc(copy);
    if (!m_stylesheet) {
        xmlFreeDoc(copy);
        throw ArbouError(-1, QStringLiteral("XslStylesheet"),
                         QStringLiteral("The document is not a usable XSL stylesheet."));
    }
    if (m_stylesheet->errors > 0) {
        xsltFreeStylesheet(m_stylesheet);
        throw ArbouError(-1, QStringLiteral("XslStylesheet"), QStringLiteral("The stylesheet has errors."));
    }
}

XslStylesheet::~XslStylesheet()
{
    xsltFreeStylesheet(m_stylesheet);
}
