#pragma once

#include "tools/events/EventPanels.h"

#include <QString>

class IMainWindowServices;

// Fix Sort Dates: gives every event of the data set that has a regular date
// but an empty sort date its date as sort date. No options, no question
// before it starts; the events are walked in record order.
class CFixSortDates
{
  public:
    static constexpr int kFrame = FixSortDatesPanel::Frame;

    explicit CFixSortDates(IMainWindowServices& window);

    static void RunFromPanel(IMainWindowServices& window);

    // False when the walk ended with an error (shown and logged).
    bool Run();

    qint32 EventsRead = 0;
    qint32 SortDatesFixed = 0;

  private:
    IMainWindowServices& m_window;
};
