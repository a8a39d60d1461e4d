#pragma once

#include "tools/events/EventPanels.h"

#include <QString>

class IMainWindowServices;

// Add Marriages: gives every couple who have a child together, and whom no
// event of the marriage group links yet, an event of the chosen marriage tag
// type. The walk runs over the person table in birth order, so a marriage
// written for a couple is found for its later children and sorts before the
// birth of its earliest-born child.
class CAddMarriages
{
  public:
    // Tag group of the marriage events.
    static constexpr qint32 kMarriageGroup = 6;
    // The frame of its option panel and run button.
    static constexpr int kFrame = AddMarriagesPanel::Frame;

    struct Options {
        // Tag type number and text of the chosen marriage tag.
        qint32 TagType = 0;
        QString TagText;
        // Ask before each marriage is added.
        bool PromptBefore = false;
    };

    explicit CAddMarriages(IMainWindowServices& window);

    // The top procedure: reads the panel (cmbAddMarriageTag,
    // chkPromptOnAddMarriage) and runs.
    static void RunFromPanel(IMainWindowServices& window);

    // Checks the options (a tag type above 0), confirms, then walks, logs
    // and counts; False when the options are incomplete or the user
    // cancelled (nothing done, no log).
    bool Run(const Options& options);

    // The counts of the last run.
    qint32 People = 0;
    qint32 PeopleWithTwoParents = 0;
    qint32 PeopleWithUnmarriedParents = 0;
    qint32 EventsAdded = 0;

  private:
    IMainWindowServices& m_window;
};
