#pragma once

#include "tools/reports/ExportOptions.h"

#include <QString>
#include <functional>
#include <libxml/tree.h>

class CArboNameLoader;
class CExportWriter;
class CArboPersonLoader;
class IMainWindowServices;
class XmlDocument;

// What every exporter of Export Data shares: the common elements of the
// export document (the "export" element, the "person" element), where an
// exporter's stylesheet and parameter file lie, and the finishing step that
// saves or transforms the document and opens or announces the file.
//
// An exporter writes its records through Export, which streams them to the
// file as XML or gathers them in a document for the HTML transform; the file
// is replaced only once it is complete. Errors (ArbouError) escape to the
// Export Data tool, which shows them.
class CExportDocument
{
  public:
    // Appends the "export" element to the document's root: the project file,
    // the data set's name, the date ("dd MMM yyyy"), the time ("hh:mm:ss
    // AM/PM") and the generator ("Arbo Utility (7.5.00)"), each a value
    // element written also when empty. Called after the records, so it is
    // the root's last child.
    static xmlNodePtr AddExportHeader(xmlNodePtr root, IMainWindowServices& window);
    // The same, as the writer's last record.
    static void AddExportHeader(CExportWriter& output, IMainWindowServices& window);

    // Appends a "person" element to the parent. When the person loads: its
    // reference ID ("id"), "p" = "1" or "0" for the primary flag, "name"
    // and "surname" from the name loader when its current name is this
    // person's (the caller loads it), "role" when not empty, "lifespan" when
    // not empty and "gender" always. A person that does not load leaves the
    // element empty. Both loaders are opened by the caller.
    static xmlNodePtr AddPersonElement(xmlNodePtr parent, CArboPersonLoader& person, CArboNameLoader& name,
                                       qint32 personNumber, const QString& role, bool primary,
                                       IMainWindowServices& window);

    // The path of the data's stylesheet without its extension: the program's
    // XML folder, then the data text, "-" and the stylesheet name in lower
    // case (".xsl" and ".xml" are appended). The files are found in any case
    // when they are read.
    static QString StylesheetBase(const QString& dataText, const QString& stylesheetName);

    // The generator text of the "export" element.
    static QString GeneratorText();

    // The finishing step. HTML: the stylesheet and its parameter file are
    // loaded, the user sets the parameters, the document is transformed and
    // the result written to the output path. XML: with "Set stylesheet" the
    // document gets an "xml-stylesheet" instruction and the stylesheet, with
    // the parameters the user set, is saved beside it under the output's
    // base name and ".xsl"; then the document is saved. Cancel in the
    // parameter dialog writes nothing and shows nothing (False). When the
    // file was written it is opened or announced (True).
    static bool FinishExport(IMainWindowServices& window, const ExportOptions& options, XmlDocument& document,
                             const QString& stylesheetBase);

    // The whole export of a data: `records` writes the records and returns
    // how many; none shows `nothingToExport` and writes nothing. Then the
    // "export" element, `beforeFinish` when given, and the finishing step.
    // As XML the records go straight to the file as they are made (with the
    // "xml-stylesheet" instruction when asked); as HTML they make a document
    // in memory for the transform.
    static void Export(IMainWindowServices& window, const ExportOptions& options,
                       const std::function<qint32(CExportWriter&)>& records, const QString& nothingToExport,
                       const std::function<void()>& beforeFinish = {});

    // The data of the "xml-stylesheet" instruction tying an XML output to its
    // stylesheet copy beside it.
    static QString StylesheetInstruction(const QString& outputPath);

    // The exporter's "nothing to export" message in the program's box.
    static void ShowNothingToExport(IMainWindowServices& window, const QString& message);
};
