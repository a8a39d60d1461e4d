/*
 * Holds one empty libxml2 document, never null, from construction until destruction.
 */
#include "platform/com/XmlDocument.h"

#include <new>

XmlDocument::XmlDocument() : m_document(xmlNewDoc(BAD_CAST "1.0"))
{
    if (!m_document)
        throw std::bad_alloc();
}

XmlDocument::~XmlDocument()
{
    xmlFreeDoc(m_document);
}
