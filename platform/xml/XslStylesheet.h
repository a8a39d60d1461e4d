#pragma once

#include "platform/xml/XmlDocument.h"

#include <libxslt/xsltInternals.h>

// A compiled XSL stylesheet. It is compiled from a copy of a loaded
// document, so the document stays the caller's. Stylesheets may import and
// include local files only: reading from the network and writing files are
// refused.
class XslStylesheet
{
  public:
    // Compiles the document; a document that is not a usable stylesheet
    // raises the library's error.
    explicit XslStylesheet(const XmlDocument& document);
    ~XslStylesheet();
    XslStylesheet(const XslStylesheet&) = delete;
    XslStylesheet& operator=(const XslStylesheet&) = delete;

    xsltStylesheetPtr stylesheet() const { return m_stylesheet; }

  private:
    xsltStylesheetPtr m_stylesheet = nullptr;
};
