#pragma once

#include "tools/events/EventPanels.h"

#include <QString>

#include <array>

class IMainWindowServices;

// Set Year Only Dates: reduces the exact dates (with a month) of events of
// chosen tag groups to their year when at least one principal may be living.
// Only the month and day of the event date become zeros; the sort date keeps
// its full date.
class CSetYearOnlyDates
{
  public:
    static constexpr int kFrame = SetYearOnlyDatesPanel::Frame;
    // The check boxes are numbered by tag group; 13 stands for group 99.
    static constexpr int kOtherGroupIndex = 13;
    static constexpr std::array<int, 7> kGroupBoxes = {4, 5, 6, 7, 9, 10, 13};

    struct Options {
        // By box number (tag group, 13 for 99).
        std::array<bool, 14> Groups{};
    };

    explicit CSetYearOnlyDates(IMainWindowServices& window);

    // The top procedure: reads chkYearOnlyGroup(4, 5, 6, 7, 9, 10, 13).
    static void RunFromPanel(IMainWindowServices& window);

    // Confirms (OK the default), then walks the events in principal-1 order;
    // False when the user cancelled (nothing done, no log).
    bool Run(const Options& options);

    // The counts of the last run.
    qint32 EventsRead = 0;
    qint32 EventsInGroups = 0;
    qint32 DatesModified = 0;

  private:
    IMainWindowServices& m_window;
};
