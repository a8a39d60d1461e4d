#pragma once

#include "tools/sources/SourcePanels.h"

#include <QString>

class IMainWindowServices;

// Exclude Citations by Tag Type: marks every citation of the current data
// set whose cited tag is of one chosen tag type as excluded, or as included
// again. The tag type's group decides which kind of tag (name, relationship,
// event) the citations must point to.
class CExcludeCitationsByTagType
{
  public:
    static constexpr int kFrame = ExcludeCitationsByTagTypePanel::Frame;

    struct Options {
        // The chosen tag type number (0: "<Choose tag>") and its text.
        qint32 TagType = 0;
        QString TagText;
        bool Exclude = true;
    };

    explicit CExcludeCitationsByTagType(IMainWindowServices& window);

    // Reads the panel (cmbECTags, optIncExcCitations(0)) and runs.
    static void RunFromPanel(IMainWindowServices& window);

    // False when no tag type is chosen, the user cancelled or the type's
    // group names no kind of tag: nothing read or written, no log.
    bool Run(const Options& options);

    // The counts of the last run.
    qint32 Citations = 0;
    qint32 CitationsOnTags = 0;
    qint32 Already = 0;
    qint32 Changed = 0;

  private:
    IMainWindowServices& m_window;
};
