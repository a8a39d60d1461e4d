#pragma once

#include "tools/reports/ExportOptions.h"

#include <QString>
#include <QStringList>

class IMainWindowServices;

// Export Data: writes one kind of the data set's data to a file, as an XML
// document (optionally tied to a customised stylesheet beside it) or as HTML
// made from that document by a stylesheet. The tool reads the project and
// never writes to it, and writes no log.
//
// Every kind of data has its exporter: a class with
//     static void Run(IMainWindowServices& window, const ExportOptions& options);
// listed by its data text in the exporter table (ExporterTable.cpp). An
// exporter builds its document, shows its own "nothing to export" message
// and calls CExportDocument::FinishExport; its errors escape to this tool.
class CExportData
{
  public:
    using Exporter = void (*)(IMainWindowServices& window, const ExportOptions& options);

    // One row of the exporter table: the data list's text, the word of the
    // default file name ("styles" gives styles.xml) and the exporter.
    struct ExporterEntry {
        const char* dataText;
        const char* fileWord;
        Exporter run;
    };

    // The run button: reads the panel, asks for the output file, copies the
    // table sorter beside it and runs the data's exporter. Whatever happens,
    // every table is closed, the progress bar hidden and the status reset.
    static void RunFromPanel(IMainWindowServices& window);
    // The run itself, on options already read (the output path is asked for
    // when options.outputPath is empty).
    static void Run(IMainWindowServices& window, ExportOptions options);

    // The data list changed: refills the stylesheet list with the data's
    // stylesheets, keeping the chosen name when the new data has it and
    // otherwise choosing "Standard".
    static void DataChosen(IMainWindowServices& window);

    // The stylesheet names of a data text: the ".xsl" files of the XML
    // folder whose names begin, in any case, with the data text and "-",
    // that prefix removed; sorted.
    static QStringList StylesheetNames(const QString& dataText);

    // Copies the XML folder's "tablesorter" folder, with everything in it,
    // into the output file's folder, replacing files of the same names.
    static void CopyTableSorter(const QString& outputPath);

    // The row of a data text; null when the table has none.
    static const ExporterEntry* FindExporter(const QString& dataText);

    // The program's XML folder.
    static QString XmlFolder();
};
