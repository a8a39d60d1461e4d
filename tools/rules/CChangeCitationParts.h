#pragma once

#include "tools/rules/RulesPanels.h"

#include <QString>

class IMainWindowServices;

// Change Citation Parts: applies a citation rule set to every citation of
// the open data set, in table order. For a citation that passes the filters
// it describes the event, relationship or name the citation belongs to and
// offers the names of its people to the rules; it can ask before each
// change (Set Citation Values); it refuses surety values other than "-",
// "0" to "3" and source numbers that name no source; it writes the changed
// fields into the citation and then brings the summary surety of the cited
// record up to date.
class CChangeCitationParts
{
  public:
    static constexpr int kFrame = PartsPanel::CitationFrame;
    // Values compared per citation: detail, memo, reference, the five
    // sureties, source number and excluded.
    static constexpr int kValueCount = 10;

    struct Options {
        QString Rules;
        bool MatchCase = false;
        // Ask in the Set Citation Values dialog before each change.
        bool Prompt = false;
    };

    explicit CChangeCitationParts(IMainWindowServices& window);

    // Reads the panel (txtMoveRules(2), chkCPMatchCase(2), chkCCPPrompt)
    // and runs.
    static void RunFromPanel(IMainWindowServices& window);

    bool Run(const Options& options);

    // The label of compared value `index` in the log ("CD", "Memo",
    // "Reference", "P1 Surety" ... "Source #", "Excluded").
    static QString ValueLabel(int index);

    qint32 Citations = 0;
    qint32 CitationsChanged = 0;
    // Values refused (sureties, source numbers) and left as they were.
    qint32 Errors = 0;

  private:
    IMainWindowServices& m_window;
};
