#pragma once

#include "platform/xml/XmlDocument.h"

#include <libxslt/xsltInternals.h>

// A compiled XSL stylesheet. It is compiled from a copy of a loaded
// document, so the document stays the caller's. Stylesheets read and write
// no file and reach no network: imports, includes and document() are
// refused (XmlExternals).
class XslStylesheet
{
  public:
    // Compiles the document; a document that is not a usable stylesheet
    // raises error -1 whose description is the library's reason, " at line ",
    // the line and " near ", the text of that line (and " in " and the file
    // when the fault lies in an imported or included file).
    explicit XslStylesheet(const XmlDocument& document);
    ~XslStylesheet();
    XslStylesheet(const XslStylesheet&) = delete;
    XslStylesheet& operator=(const XslStylesheet&) = delete;

    xsltStylesheetPtr stylesheet() const { return m_stylesheet; }

  private:
    xsltStylesheetPtr m_stylesheet = nullptr;
};
