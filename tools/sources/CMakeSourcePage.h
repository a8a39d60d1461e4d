#pragma once

#include "tools/sources/SourcePanels.h"

#include <QDateTime>
#include <QString>

class IMainWindowServices;

// Make Source Page: one HTML page listing the sources of the data set
// (number, abbreviation, title) in a chosen order, each with the first web
// address ("http:") and the first e-mail address of its Info and of its
// Title as links; then the page is opened on the desktop. It reads the
// project only and writes no log.
//
// Every text that comes from the project (abbreviation, title, the links,
// the project and data set names) is escaped for markup, so a source cannot
// put tags or script into the page.
class CMakeSourcePage
{
  public:
    static constexpr int kFrame = MakeSourcePagePanel::Frame;
    static constexpr qint32 kProgressInterval = 25;

    struct Options {
        // 0 abbreviation, 1 source number, 2 title.
        int Order = 0;
        // The order's name as the list shows it.
        QString OrderName = QStringLiteral("Abbreviation");
        // Also the sources without any address.
        bool AllSources = false;
    };

    explicit CMakeSourcePage(IMainWindowServices& window);

    // Reads cmbSourceOrder and optMSPSources(1), then runs.
    static void RunFromPanel(IMainWindowServices& window);

    // Asks for the page's file, writes it and opens it. False when the user
    // cancelled or the page could not be written (the error shown, the page
    // not opened).
    bool Run(const Options& options);
    // Writes the page; raises on any failure, leaving an earlier file at
    // path as it was.
    void WritePage(const Options& options, const QString& path);

    // The page's date stamp; the time of the run when not set.
    QDateTime Now;

    // Of the last run: sources of the data set walked, rows written.
    qint32 Sources = 0;
    qint32 Rows = 0;

  private:
    IMainWindowServices& m_window;
};
