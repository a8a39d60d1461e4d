#pragma once

#include "tools/people/PeoplePanels.h"

#include <QString>

class IMainWindowServices;

// Optimize Styles: deletes the name and place styles of the data set that
// no name or place of it uses, and merges every used style whose group and
// templates equal those of an earlier style into the first such style (its
// names or places get that style's number). The main window's style lists
// are refilled at the end.
class COptimizeStyles
{
  public:
    static constexpr int kFrame = OptimizeStylesPanel::Frame;

    explicit COptimizeStyles(IMainWindowServices& window);

    static void RunFromPanel(IMainWindowServices& window);

    // Confirms, then walks, logs and counts; False when the user cancelled
    // or the run ended in an error.
    bool Run();

    qint32 Before = 0;
    qint32 Merged = 0;
    qint32 Removed = 0;
    // Removed - Merged and Before - Removed, kept up to date for the log.
    qint32 Deleted = 0;
    qint32 After = 0;

  private:
    IMainWindowServices& m_window;
};
