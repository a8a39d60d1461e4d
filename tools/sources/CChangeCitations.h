#pragma once

#include "tools/sources/SourcePanels.h"

#include <QString>
#include <QtGlobal>

class IMainWindowServices;

// Change Citations: moves every citation of the current data set from one
// source to another (both named by reference number) and sets the citation
// detail on the way: an empty detail takes the new one, an existing detail
// is skipped, or gets the new one appended or prepended. It can be limited
// to citations whose detail contains a text or matches a pattern (case
// ignored), can delete that text, and can ask before each change.
class CChangeCitations
{
  public:
    static constexpr int kFrame = ChangeCitationsPanel::Frame;

    enum ExistingDetail { SkipExisting = 0, AppendToExisting = 1, PrependToExisting = 2 };

    struct Options {
        // The two source-number boxes as typed.
        QString FromSource;
        QString ToSource;
        // The new citation detail as typed (trimmed by the run).
        QString CitationDetail;
        ExistingDetail Existing = SkipExisting;
        bool DetailContains = false;
        QString FindText;
        bool UsePattern = false;
        bool DeleteTarget = false;
        bool Prompt = false;
    };

    explicit CChangeCitations(IMainWindowServices& window);

    // Reads frame 5 (txtSourceNumber(0/1), txtCitationDetail,
    // optHandleExistingCD(0-2), chkCCCDContains, txtCCFind, chkCCUsePattern,
    // chkCCDeleteTarget, chkCCPrompt) and runs.
    static void RunFromPanel(IMainWindowServices& window);

    // False when a source number names no source of the data set, or the
    // options were refused: nothing opened further, no log.
    bool Run(const Options& options);

    // The counts of the last run.
    qint32 Citations = 0;
    qint32 CitationsToSource = 0;
    qint32 Changed = 0;

  private:
    IMainWindowServices& m_window;
};
