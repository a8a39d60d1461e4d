#pragma once

#include "tools/sources/SourcePanels.h"

#include <QString>

class IMainWindowServices;

// Exclude Citations by Source: marks every citation of the current data set
// that cites one source (named by its reference number) as excluded, or as
// included again. In Exclude mode it can be limited to citations whose tag
// also cites some other source.
class CExcludeCitationsBySource
{
  public:
    static constexpr int kFrame = ExcludeCitationsBySourcePanel::Frame;

    struct Options {
        // The source-number box as typed.
        QString SourceNumber;
        // Exclude ("T") or Include ("F").
        bool Exclude = true;
        // Exclude only where the tag also cites another source; ignored when
        // including.
        bool IfOthersCited = false;
    };

    explicit CExcludeCitationsBySource(IMainWindowServices& window);

    // Reads the panel (txtECBSSourceNumber, optECBSIncExc(0), chkECSIfOthers)
    // and runs.
    static void RunFromPanel(IMainWindowServices& window);

    // False when the number names no source or the user cancelled: nothing
    // read further, no log.
    bool Run(const Options& options);

    // The counts of the last run.
    qint32 Citations = 0;
    qint32 CitationsToSource = 0;
    qint32 TagsWithOneCitation = 0;
    qint32 Changed = 0;

  private:
    IMainWindowServices& m_window;
};
