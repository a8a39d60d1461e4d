#pragma once

#include "platform/xml/XmlDocument.h"
#include "tools/reports/ExportOptions.h"

#include <QString>
#include <memory>

class CExportWriter;
class IMainWindowServices;

// The Exhibit Log data of Export Data: one "exhibit" element for every
// exhibit of the data set in the exhibit table's record order, with what it
// is, where its file lives and whether that file is found (an exhibit whose
// file is missing is still exported), and what it is attached to: a person,
// an event with its participants, a source, a citation, a place, a
// repository or the project in general.
class CExportExhibitLog
{
  public:
    explicit CExportExhibitLog(IMainWindowServices& window);

    // The export of this data: the document, then "No exhibits to export."
    // or the finishing step. Errors escape to the Export Data tool.
    static void Run(IMainWindowServices& window, const ExportOptions& options);

    // A new document whose root "document" holds one "exhibit" element per
    // exhibit exported; the number written. The progress bar moves once per
    // record of the exhibit table.
    qint32 BuildDocument();
    XmlDocument& Document() { return *m_document; }
    // The "exhibit" elements through the writer; the number written.
    qint32 WriteRecords(CExportWriter& output);

    // The "url" value of a file path: the path with every "\" turned into
    // "/", after "file:///" (a drive path), or after "file://" when the path
    // starts with "/" already.
    static QString FileUrl(const QString& path);

    static QString NothingToExport() { return QStringLiteral("No exhibits to export."); }

  private:
    IMainWindowServices& m_window;
    std::unique_ptr<XmlDocument> m_document;
};
