#pragma once

#include "tools/people/PeoplePanels.h"

#include <QString>

class IMainWindowServices;

// Set Living=N: sets the living flag "?" to "N" for the people whose own
// birth, death, marriage or burial event, or optionally a descendant's or
// an ancestor's within limits that widen per generation, is dated before a
// given year, or who have descendants five generations down. Deleted people
// of the data set are tested too.
class CSetLivingN
{
  public:
    static constexpr int kFrame = SetLivingNPanel::Frame;

    struct Options {
        qint32 Year = 0;
        bool UseParents = true;
        bool UseChildren = true;
        bool FiveGenerations = true;
        // Years added per generation down and taken per generation up.
        qint32 ChildYears = 10;
        qint32 ParentYears = 60;
    };

    explicit CSetLivingN(IMainWindowServices& window);

    // The top procedure: reads frame 11 and the program ini file, and runs.
    static void RunFromPanel(IMainWindowServices& window);
    // A tick on "Use Descendant's Events" makes the five-generation rule
    // available; its value stays.
    static void UseChildrenChanged(IMainWindowServices& window);

    // Checks the year, confirms, walks, logs and counts; False when the
    // year is not above 0 or the user cancelled (nothing done, no log).
    bool Run(const Options& options);

    qint32 People = 0;
    qint32 Undecided = 0;
    qint32 OwnEvents = 0;
    qint32 AncestorEvents = 0;
    qint32 DescendantEvents = 0;
    qint32 FiveGenerationMatches = 0;
    qint32 FlagsSet = 0;

  private:
    IMainWindowServices& m_window;
};
