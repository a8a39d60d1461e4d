#include "platform/xml/XmlDocument.h"

#include "core/ArbouError.h"

#include <QFile>
#include <new>

XmlDocument::XmlDocument() : m_document(xmlNewDoc(BAD_CAST "1.0"))
{
    if (!m_document)
        throw std::bad_alloc();
}

XmlDocument::XmlDocument(xmlDocPtr adopted) : m_document(adopted)
{
    if (!m_document)
        throw std::bad_alloc();
}

XmlDocument::~XmlDocument()
{
    xmlFreeDoc(m_document);
}

QString XmlDocument::xml() const
{
    xmlChar* buffer = nullptr;
    int size = 0;
    xmlDocDumpMemoryEnc(m_document, &buffer, &size, "UTF-8");
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(buffer), size);
    xmlFree(buffer);
    return text;
}

void XmlDocument::Save(const QString& path) const
{
    if (xmlSaveFileEnc(QFile::encodeName(path).constData(), m_document, "UTF-8") < 0)
        throw ArbouError(RunTimeError::PathFileAccessError, QStringLiteral("XmlDocument.Save"),
                         RunTimeError::description(RunTimeError::PathFileAccessError) + QStringLiteral(": ") +
                             path);
}
