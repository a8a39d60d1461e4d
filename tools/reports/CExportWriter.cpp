#include "tools/reports/CExportWriter.h"

#include "core/ArbouError.h"
#include "platform/xml/XML_Utilities.h"

#include <QSaveFile>
#include <libxml/xmlstring.h>

namespace
{

const QString kRootName = QStringLiteral("document");

// libxml2 writes a document's children each followed by a line end, after
// the declaration and its line end.
const QByteArray kDeclaration = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
const QByteArray kRootStart = QByteArrayLiteral("<document>");
const QByteArray kRootEnd = QByteArrayLiteral("</document>\n");

// A node as libxml2 writes it within a whole document saved as UTF-8: the
// document must name UTF-8 as its encoding, or characters past ASCII in
// attribute values come out as character references.
QByteArray dumpNode(xmlDocPtr document, xmlNodePtr node)
{
    std::unique_ptr<xmlBuffer, decltype(&xmlBufferFree)> buffer(xmlBufferCreate(), &xmlBufferFree);
    if (!buffer || xmlNodeDump(buffer.get(), document, node, 0, 0) < 0)
        throw std::bad_alloc();
    return QByteArray(reinterpret_cast<const char*>(xmlBufferContent(buffer.get())),
                      qsizetype(xmlBufferLength(buffer.get())));
}

} // namespace

CExportWriter::CExportWriter(XmlDocument& document) : m_target(&document)
{
    m_root = document.documentElement();
    if (!m_root)
        m_root = XML_Utilities::AddRootElement(document, kRootName);
}

CExportWriter::CExportWriter(const QString& path, const QString& stylesheetData)
    : m_scratch(std::make_unique<XmlDocument>()), m_path(path), m_stylesheetData(stylesheetData)
{
    xmlDocPtr scratch = m_scratch->document();
    scratch->encoding = xmlStrdup(BAD_CAST "UTF-8");
    m_root = XML_Utilities::AddRootElement(*m_scratch, kRootName);
}

CExportWriter::~CExportWriter()
{
    // An uncommitted QSaveFile is discarded: the earlier file stays.
    if (m_file)
        m_file->cancelWriting();
}

xmlNodePtr CExportWriter::NewRecord(const QString& name)
{
    if (m_open)
        writeOpenRecord();
    xmlNodePtr record = XML_Utilities::AddChildElement(m_root, name, QString());
    if (!m_target)
        m_open = record;
    return record;
}

void CExportWriter::Commit()
{
    if (m_target)
        return;
    if (m_open)
        writeOpenRecord();
    if (!m_file) {
        // No record: the document is its bare root.
        m_file = std::make_unique<QSaveFile>(m_path);
        if (!m_file->open(QIODevice::WriteOnly))
            raiseWriteError();
        XmlDocument empty;
        XML_Utilities::AddRootElement(empty, kRootName);
        if (!m_stylesheetData.isEmpty())
            XML_Utilities::InsertProcessingInstruction(empty, QStringLiteral("xml-stylesheet"),
                                                       m_stylesheetData);
        xmlChar* bytes = nullptr;
        int size = 0;
        xmlDocDumpMemoryEnc(empty.document(), &bytes, &size, "UTF-8");
        if (!bytes)
            throw std::bad_alloc();
        write(reinterpret_cast<const char*>(bytes), size);
        xmlFree(bytes);
    } else {
        write(kRootEnd.constData(), kRootEnd.size());
    }
    sendPending();
    if (!m_file->commit())
        raiseWriteError();
    m_file.reset();
}

void CExportWriter::writeOpenRecord()
{
    xmlNodePtr record = m_open;
    m_open = nullptr;
    if (!m_file) {
        m_file = std::make_unique<QSaveFile>(m_path);
        if (!m_file->open(QIODevice::WriteOnly))
            raiseWriteError();
        write(kDeclaration.constData(), kDeclaration.size());
        if (!m_stylesheetData.isEmpty()) {
            xmlNodePtr instruction = XML_Utilities::InsertProcessingInstruction(
                *m_scratch, QStringLiteral("xml-stylesheet"), m_stylesheetData);
            const QByteArray text = dumpNode(m_scratch->document(), instruction);
            xmlUnlinkNode(instruction);
            xmlFreeNode(instruction);
            write(text.constData(), text.size());
            write("\n", 1);
        }
        write(kRootStart.constData(), kRootStart.size());
    }
    const QByteArray text = dumpNode(m_scratch->document(), record);
    xmlUnlinkNode(record);
    xmlFreeNode(record);
    write(text.constData(), text.size());
}

void CExportWriter::write(const char* bytes, qsizetype size)
{
    m_pending.append(bytes, size);
    if (m_pending.size() >= kWriteBytes)
        sendPending();
}

void CExportWriter::sendPending()
{
    if (m_pending.isEmpty())
        return;
    if (m_file->write(m_pending) != m_pending.size())
        raiseWriteError();
    m_written += m_pending.size();
    m_pending.resize(0);
}

void CExportWriter::raiseWriteError() const
{
    throw ArbouError(RunTimeError::PathFileAccessError, QStringLiteral("XmlDocument.Save"),
                     RunTimeError::description(RunTimeError::PathFileAccessError) + QStringLiteral(": ") +
                         m_path);
}
