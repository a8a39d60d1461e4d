#pragma once

#include "tools/people/PeoplePanels.h"

#include <QString>

class IMainWindowServices;

// Change Name Type: gives every name of one name tag type another, for all
// names or only the primary or only the non-primary ones, of the people who
// pass the flag filter. Only the name's tag type field changes, written in
// place while the name table is walked in person order.
class CChangeNameType
{
  public:
    static constexpr int kFrame = ChangeNameTypePanel::Frame;

    enum Restriction { AllNames = 0, PrimaryOnly = 1, NonPrimaryOnly = 2 };

    struct Options {
        // Tag type numbers and texts of the "from" and "to" name tags.
        qint32 FromType = 0;
        QString FromText;
        qint32 ToType = 0;
        QString ToText;
        Restriction Names = AllNames;
        // The caption of the chosen option button.
        QString NamesText;
    };

    explicit CChangeNameType(IMainWindowServices& window);

    // The top procedure: reads frame 15 and runs.
    static void RunFromPanel(IMainWindowServices& window);

    // Checks the options (both types chosen and different), confirms, then
    // walks, logs and counts; False when the options are incomplete or the
    // user cancelled (nothing done, no log).
    bool Run(const Options& options);

    // The counts of the last run.
    qint32 Names = 0;
    qint32 FromTags = 0;
    qint32 SkippedPrimary = 0;
    qint32 SkippedFlag = 0;
    qint32 TagsChanged = 0;

  private:
    IMainWindowServices& m_window;
};
