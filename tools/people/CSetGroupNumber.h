#pragma once

#include "tools/people/PeoplePanels.h"

#include <QString>

class IMainWindowServices;

// Set Group Number: writes each person's family group code into a chosen
// one-character flag field (the engine CArboGroups). It does not respect
// Log Only and so refuses to run under it; it asks nothing.
class CSetGroupNumber
{
  public:
    static constexpr int kFrame = SetGroupNumberPanel::Frame;

    struct Options {
        // The flag field's name and label; an empty name is no choice.
        QString FlagField;
        QString FlagLabel;
        qint32 MinimumGroupSize = 2;
    };

    explicit CSetGroupNumber(IMainWindowServices& window);

    static void RunFromPanel(IMainWindowServices& window);
    // False when refused (no flag field, or Log Only): nothing written, no log.
    bool Run(const Options& options);

  private:
    IMainWindowServices& m_window;
};
