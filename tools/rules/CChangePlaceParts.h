#pragma once

#include "tools/rules/RulesPanels.h"

#include <QString>

class IMainWindowServices;

// Change Place Parts: applies a place rule set to every place of the open
// data set, in place-number order. A place that passes the filters gets the
// actions; when any of its parts, years or style came out different (a
// change of case included), the place is logged as a block of its old and
// new values and (unless Log Only) written back.
class CChangePlaceParts
{
  public:
    static constexpr int kFrame = PartsPanel::PlaceFrame;
    // Values compared per place: parts 0 to 12 and the style.
    static constexpr int kValueCount = 14;

    struct Options {
        QString Rules;
        bool MatchCase = false;
        // Log places as their joined parts rather than formatted.
        bool ShowAllFields = false;
    };

    explicit CChangePlaceParts(IMainWindowServices& window);

    // Reads the panel (txtMoveRules(1), chkCPMatchCase(1),
    // chkCPShowAllFields(1)) and runs.
    static void RunFromPanel(IMainWindowServices& window);

    bool Run(const Options& options);

    // The label of compared value `index` in the log ("L1" to "L10",
    // "Comment", "Start Year", "End Year", "Style").
    static QString ValueLabel(int index);

    qint32 Places = 0;
    qint32 PlacesChanged = 0;

  private:
    IMainWindowServices& m_window;
};
