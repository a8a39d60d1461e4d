#pragma once

#include "tools/events/EventPanels.h"

#include <QString>

class IMainWindowServices;

// Set Sort Dates: gives the names and events of every person of the data set
// that lack a usable sort date an estimated one, in the order of the main
// window's tag list (CEventList), and writes them unless Log Only is set. It
// asks nothing before it starts; the list's entries are its option lines.
class CSetSortDates
{
  public:
    // The frame of its option panel and run button.
    static constexpr int kFrame = SetSortDatesPanel::Frame;

    explicit CSetSortDates(IMainWindowServices& window);

    // Registers the runner and the list's buttons (Move Up, Move Down,
    // Check All, Check None).
    static void Register();
    static void RunFromPanel(IMainWindowServices& window);

    // The run over the window's tag list; False when the walk ended with an
    // error (shown and logged).
    bool Run();

    // The counts of the last run.
    qint32 TagsChanged = 0;
    qint32 UnrecognizedTypes = 0;

  private:
    IMainWindowServices& m_window;
};
