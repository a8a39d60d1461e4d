#pragma once

#include "platform/xml/XmlDocument.h"
#include "tools/reports/ExportOptions.h"

#include <QString>
#include <memory>

class CExportWriter;
class IMainWindowServices;

// The Places data of Export Data: every place of the data set, sorted by a
// key made of its parts (country first), with its coordinates, its text as
// its style formats it, the sort key, the text for map look-ups, its style,
// its ten parts, its comment and its years.
//
// The same place is read under three exclusion rules (the keys without the
// "--" parts, the formatted text without any marked part, the parts with
// their markers stripped); the program-wide exclusion mode is switched for
// that and put back on every path, also when an error ends the export.
class CExportPlaces
{
  public:
    explicit CExportPlaces(IMainWindowServices& window);

    // The export of this data: the document, then "No places to export." or
    // the finishing step. Errors escape to the Export Data tool.
    static void Run(IMainWindowServices& window, const ExportOptions& options);

    // A new document whose root "document" holds one "place" element per
    // place in sorted order; the number of places written.
    qint32 BuildDocument();
    XmlDocument& Document() { return *m_document; }
    // The "place" elements, in sorted order, through the writer; the number
    // written.
    qint32 WriteRecords(CExportWriter& output);

    static QString NothingToExport() { return QStringLiteral("No places to export."); }

  private:
    void status(const QString& stage);

    IMainWindowServices& m_window;
    std::unique_ptr<XmlDocument> m_document;
};
