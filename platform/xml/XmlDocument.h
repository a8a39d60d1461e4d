#pragma once

#include <QString>
#include <libxml/tree.h>

// A libxml2 document owned for the object's lifetime: the program's DOM
// document. Nodes handed out (xmlNodePtr) belong to the document and live as
// long as it does.
class XmlDocument
{
  public:
    // An empty document (version 1.0, no children).
    XmlDocument();
    // Takes ownership of a parsed document; null raises out-of-memory.
    explicit XmlDocument(xmlDocPtr adopted);
    ~XmlDocument();
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    xmlDocPtr document() const { return m_document; }
    // The root element; null when the document has none.
    xmlNodePtr documentElement() const { return xmlDocGetRootElement(m_document); }

    // The document as UTF-8 XML text, with its declaration.
    QString xml() const;
    // Writes the document as UTF-8 to the file, replacing it only once the
    // new one is complete; a failure raises run-time error 75 naming the
    // path.
    void Save(const QString& path) const;

  private:
    xmlDocPtr m_document;
};
