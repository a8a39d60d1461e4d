#include "platform/xml/XmlDocument.h"

#include "core/ArbouError.h"

#include <QFile>
#include <QSaveFile>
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
    xmlChar* buffer = nullptr;
    int size = 0;
    xmlDocDumpMemoryEnc(m_document, &buffer, &size, "UTF-8");
    if (!buffer)
        throw std::bad_alloc();
    const QByteArray bytes(reinterpret_cast<const char*>(buffer), size);
    xmlFree(buffer);
    // Written whole or not at all: an existing file is replaced only once
    // the new one is complete.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw ArbouError(RunTimeError::PathFileAccessError, QStringLiteral("XmlDocument.Save"),
                         RunTimeError::description(RunTimeError::PathFileAccessError) + QStringLiteral(": ") +
                             path);
}
