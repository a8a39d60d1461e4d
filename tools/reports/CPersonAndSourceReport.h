#pragma once

#include "tools/reports/ReportPanels.h"

#include <QString>

class IMainWindowServices;

// Person and Source Report: which sources cite which people, with the number
// of citations of each person and source pair, grouped by person or by
// source, as text or as tab-delimited columns. A citation counts for a person
// when it cites one of the person's event participations, names or
// parent-child links (as parent or as child).
//
// The pairs go through the temporary sort table, one row per citation, so the
// report is bounded by disk, not memory. The report goes to a file the user
// names, which is then shown in the log window; the project is only read.
class CPersonAndSourceReport
{
  public:
    static constexpr int kFrame = PersonAndSourceReportPanel::Frame;
    static constexpr qint32 kProgressInterval = 100;
    // Each reference number of a sort key is padded to this many digits, so
    // that every pair has its own key and keys sort as the numbers do.
    static constexpr int kKeyDigits = 10;

    enum ReportType { SourceByPerson = 0, PersonBySource = 1 };
    enum Format { Text = 0, TabDelimited = 1 };

    struct Options {
        ReportType Type = SourceByPerson;
        Format OutputFormat = Text;
        // As typed: empty, or a reference number above 0.
        QString PersonText;
        QString SourceText;
    };

    explicit CPersonAndSourceReport(IMainWindowServices& window);

    // Reads optPSReportType(1), cmbReportFormat, txtReportPerson and
    // txtReportSource, then runs.
    static void RunFromPanel(IMainWindowServices& window);

    // Refuses numbers that are not whole and above 0, asks for the report's
    // file, writes it and shows it in the log window. False when refused,
    // cancelled or failed (the error shown, the log window not opened).
    bool Run(const Options& options);
    // Writes the report to path; raises on any failure, leaving an earlier
    // file at path as it was.
    void WriteReport(const Options& options, const QString& path);

    // Where the sort table is made; the sorter's own folder when empty.
    QString SortFolder;

    // Of the last run: people taken, citations counted, report lines.
    qint32 People = 0;
    qint32 Citations = 0;
    qint32 Lines = 0;

  private:
    IMainWindowServices& m_window;
};
