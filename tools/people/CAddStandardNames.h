#pragma once

#include "tools/people/PeoplePanels.h"

#include <QString>

class IMainWindowServices;

// Add Standard Names: gives everybody who bears a "target" surname and no
// name with the "standard" surname a copy of their first target-surname
// name with the standard surname, as a non-primary name of a chosen name
// tag. Surnames compare without regard to case, the presurname apart.
class CAddStandardNames
{
  public:
    static constexpr int kFrame = AddStandardNamesPanel::Frame;

    struct Options {
        // Trimmed by the run.
        QString TargetSurname;
        QString StandardSurname;
        // Tag type number and text of the name tag to add.
        qint32 TagType = 0;
        QString TagText;
        // The new name takes the target name's style, else StyleID.
        bool RetainNameStyle = true;
        qint32 StyleID = 0;
        QString StyleText;
        // Names of the married-name tag are left out of the search.
        bool IgnoreNameMarr = false;
        // The married-name tag's text ("Name-Marr Tag" of the program ini
        // file) and its number among the name tags (0 when not listed).
        QString NameMarrText;
        qint32 NameMarrType = 0;
    };

    explicit CAddStandardNames(IMainWindowServices& window);

    // The top procedure: reads frame 1 and runs.
    static void RunFromPanel(IMainWindowServices& window);

    // Checks the options, confirms, then walks, logs and counts; False when
    // the options are incomplete, the surnames are equal or the user
    // cancelled (nothing done, no log).
    bool Run(const Options& options);

    // The counts of the last run.
    qint32 People = 0;
    qint32 PeopleWithTarget = 0;
    qint32 NamesWithTarget = 0;
    qint32 PeopleWithStandard = 0;
    qint32 NamesWithStandard = 0;
    qint32 StandardNamesAdded = 0;

  private:
    IMainWindowServices& m_window;
};
