#pragma once

#include "loaders/CDNATests.h"
#include "tools/reports/ExportOptions.h"

#include <QString>

class IMainWindowServices;

// The DNA Log data of Export Data: the DNA test definitions ("dna-tests.xml"
// in the program's XML folder) with, added to their root, one "person"
// element per person who has a test (in the order of each one's first test)
// and one element per test of the data set in test-name order: a
// "test-result" that refers to its definition when the test's name has one,
// else a self-describing "result".
class CExportDNALog
{
  public:
    explicit CExportDNALog(IMainWindowServices& window);

    // The export of this data: the document, then "No valid test results to
    // export." or the finishing step. Errors escape to the Export Data tool.
    static void Run(IMainWindowServices& window, const ExportOptions& options);

    // Loads the definitions from the XML folder and adds the persons and
    // results to them; the number of tests written, with or without a
    // definition. A missing or malformed definitions file raises its
    // loading error.
    qint32 BuildDocument();
    XmlDocument& Document() { return *m_tests.Document(); }

    static QString NothingToExport() { return QStringLiteral("No valid test results to export."); }

  private:
    IMainWindowServices& m_window;
    CDNATests m_tests;
};
