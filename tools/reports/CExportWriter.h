#pragma once

#include "platform/xml/XmlDocument.h"

#include <QByteArray>
#include <QString>
#include <libxml/tree.h>
#include <memory>

class QSaveFile;

// Where an exporter's records go: the children of the root "document"
// element, one NewRecord each, filled by the caller.
//
// In memory (over a document), the records stay in that document: for a
// transform, or for a caller that reads the document.
//
// Streamed (over a file), each record is written out as soon as the next one
// starts, byte for byte as XmlDocument::Save writes the whole document, and
// then freed, so the memory an export holds is that of one record whatever
// the size of the data. The file is opened at the first record (an export
// with nothing to write creates no file), and replaces an earlier file of the
// same name only at Commit: a writer released before that, by an error or a
// cancel, leaves the earlier file as it was and no file of its own.
class CExportWriter
{
  public:
    explicit CExportWriter(XmlDocument& document);
    // `stylesheetData`: the data of an "xml-stylesheet" instruction placed
    // before the root element; none when empty.
    CExportWriter(const QString& path, const QString& stylesheetData);
    ~CExportWriter();
    CExportWriter(const CExportWriter&) = delete;
    CExportWriter& operator=(const CExportWriter&) = delete;

    bool IsStreaming() const { return m_target == nullptr; }
    // A new element appended to the root, for the caller to fill; streamed,
    // it is valid until the next NewRecord or Commit.
    xmlNodePtr NewRecord(const QString& name);
    // Streamed: writes the last record and the end of the document and
    // replaces the file. Nothing in memory. A failure raises run-time error
    // 75 naming the path.
    void Commit();
    // Streamed: the bytes handed to the file so far.
    qint64 Written() const { return m_written; }

  private:
    void writeOpenRecord();
    void write(const char* bytes, qsizetype size);
    void sendPending();
    [[noreturn]] void raiseWriteError() const;

    // Bytes gathered before they go to the file in one write.
    static constexpr qsizetype kWriteBytes = 256 * 1024;

    XmlDocument* m_target = nullptr;
    // Streamed: the document the record being filled lives in.
    std::unique_ptr<XmlDocument> m_scratch;
    xmlNodePtr m_root = nullptr;
    xmlNodePtr m_open = nullptr;
    QString m_path;
    QString m_stylesheetData;
    std::unique_ptr<QSaveFile> m_file;
    QByteArray m_pending;
    qint64 m_written = 0;
};
