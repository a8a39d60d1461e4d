#pragma once

#include "tools/sources/SourcePanels.h"

#include <QString>

class IMainWindowServices;

// Set One-Citation Surety: gives a chosen surety to the citations of one
// source whose tag has no other citation. Only the positions the cited tag
// has something for (principals, date, place, memo) are set on the
// citation; the same five-position code goes into the tag's own surety
// fields.
class CSetOneCitationSurety
{
  public:
    static constexpr int kFrame = SetOneCitationSuretyPanel::Frame;

    struct Options {
        // The source box as typed: the source's reference number.
        QString SourceNumber;
        // One of "-", "0", "1", "2", "3".
        QString Surety = QStringLiteral("1");
        // Only citations whose five positions are all blank.
        bool BlankOnly = true;
    };

    explicit CSetOneCitationSurety(IMainWindowServices& window);

    // Reads the panel (txtSuretySource, cmbSureties, chkOCSBlankOnly) and
    // runs.
    static void RunFromPanel(IMainWindowServices& window);

    // False when the number names no source: nothing read further, no log.
    bool Run(const Options& options);

    // The counts of the last run.
    qint32 Citations = 0;
    qint32 CitationsToSource = 0;
    qint32 AllBlank = 0;
    qint32 Changed = 0;

  private:
    IMainWindowServices& m_window;
};
