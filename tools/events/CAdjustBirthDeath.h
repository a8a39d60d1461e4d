#pragma once

#include "tools/events/EventPanels.h"

#include <QString>

class IMainWindowServices;

// Adjust Birth and Death: makes each person's lifespan dates (p.PBirth,
// p.PDeath) equal to the dates of the person's primary birth-group and
// death-group events; a person with no such primary event gets an empty
// lifespan date. With Choose primary, a person who is a principal in events
// of the group but primary in none is first made primary in the one with the
// lowest sort date.
class CAdjustBirthDeath
{
  public:
    static constexpr int kFrame = AdjustBirthDeathPanel::Frame;
    static constexpr qint32 kBirthGroup = 4;
    static constexpr qint32 kDeathGroup = 5;

    struct Options {
        bool ChoosePrimary = false;
    };

    explicit CAdjustBirthDeath(IMainWindowServices& window);

    // The top procedure: reads chkAuditChoosePrimary and runs.
    static void RunFromPanel(IMainWindowServices& window);

    // Asks nothing; walks the people in reference ID order, logs and counts.
    void Run(const Options& options);

    // The counts of the last run.
    qint32 People = 0;
    qint32 PrimaryBirthsOnInput = 0;
    qint32 PrimaryBirthsSet = 0;
    qint32 BirthsChanged = 0;
    qint32 PrimaryDeathsOnInput = 0;
    qint32 PrimaryDeathsSet = 0;
    qint32 DeathsChanged = 0;
    qint32 TotalChanges = 0;

  private:
    IMainWindowServices& m_window;
};
