#pragma once

#include "tools/rules/RulesPanels.h"

#include <QString>

class IMainWindowServices;

// Change Name Parts: applies a name rule set to the names of the open data
// set. The walk runs over the people in number order; the names of every
// person who passes the window's flag filter are tested against the rules'
// filters, and each name that passes gets the actions, is logged with its old
// and new form and (unless Log Only) written back, whether or not the actions
// altered it. The name index is deleted after every run that may have
// written, so that Arbo rebuilds it.
class CChangeNameParts
{
  public:
    static constexpr int kFrame = PartsPanel::NameFrame;

    struct Options {
        // The rule text (lines ending in CR LF).
        QString Rules;
        bool MatchCase = false;
        // Log names as their nine parts rather than formatted.
        bool ShowAllFields = false;
    };

    explicit CChangeNameParts(IMainWindowServices& window);

    // The top procedure: reads the panel (txtMoveRules(0), chkCPMatchCase(0),
    // chkCPShowAllFields(0)) and runs.
    static void RunFromPanel(IMainWindowServices& window);

    // False when the options are incomplete (no rules; nothing done, no log).
    bool Run(const Options& options);

    qint32 People = 0;
    qint32 PeopleFiltered = 0;
    qint32 NamesRead = 0;
    qint32 NamesChanged = 0;

  private:
    IMainWindowServices& m_window;
};
