#pragma once

#include "platform/xml/XmlDocument.h"
#include "tools/reports/ExportOptions.h"

#include <QString>
#include <memory>

class CExportWriter;
class IMainWindowServices;

// The Sources data of Export Data: every source of the data set in
// reference-ID order with its general values, the values of the source
// elements its templates use, the web links and e-mail addresses found in
// its title, element values and text, its three templates and its text.
class CExportSources
{
  public:
    explicit CExportSources(IMainWindowServices& window);

    // The export of this data: the document, then "No sources to export." or
    // the finishing step. Errors escape to the Export Data tool.
    static void Run(IMainWindowServices& window, const ExportOptions& options);

    // A new document whose root "document" holds one "source" element per
    // source that loads; the number written. The progress bar moves every
    // 25 sources.
    qint32 BuildDocument();
    XmlDocument& Document() { return *m_document; }
    // The "source" elements through the writer; the number written.
    qint32 WriteRecords(CExportWriter& output);

    static QString NothingToExport() { return QStringLiteral("No sources to export."); }

  private:
    IMainWindowServices& m_window;
    std::unique_ptr<XmlDocument> m_document;
};
