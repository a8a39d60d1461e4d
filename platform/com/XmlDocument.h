#pragma once

#include <libxml/tree.h>

// An empty XML document of libxml2, owned for the object's lifetime: the
// stand-in created for the XML document component.
class XmlDocument
{
  public:
    XmlDocument();
    ~XmlDocument();
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    xmlDocPtr document() const { return m_document; }

  private:
    xmlDocPtr m_document;
};
