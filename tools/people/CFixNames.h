#pragma once

#include "tools/people/PeoplePanels.h"

#include <QString>

class IMainWindowServices;

// Fix Names: cleans the names of every person of the data set who passes
// the flag filter. It deletes chosen characters (underscores, question
// marks, characters the user types; matched case-sensitively) from all nine
// name parts, and can clear a surname written wholly in parentheses with its
// sort surname. It asks for no confirmation.
class CFixNames
{
  public:
    static constexpr int kFrame = FixNamesPanel::Frame;

    struct Options {
        bool DeleteUnderscores = true;
        bool DeleteQuestionMarks = true;
        bool DeleteSurnamesInParentheses = false;
        bool DeleteUserCharacters = false;
        // As typed; trimmed for the run, shown untrimmed in the log.
        QString UserCharacters;
    };

    explicit CFixNames(IMainWindowServices& window);

    // The top procedure: reads frame 8 and runs.
    static void RunFromPanel(IMainWindowServices& window);

    // The characters a run deletes: "_", "?" and the trimmed user text, as
    // chosen, in that order.
    static QString CharacterSet(const Options& options);

    // Refuses a run with nothing to do ("No editing specified."), then
    // walks, logs and counts; False when refused (nothing done, no log).
    bool Run(const Options& options);

    // The counts of the last run.
    qint32 People = 0;
    qint32 PeopleFiltered = 0;
    qint32 NamesRead = 0;
    qint32 NamesChanged = 0;

  private:
    IMainWindowServices& m_window;
};
