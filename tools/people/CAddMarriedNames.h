#pragma once

#include "tools/people/PeoplePanels.h"

#include <QString>

class IMainWindowServices;

// Add Married Names: gives each married woman a non-primary name of a chosen
// name tag that carries her husband's surname, unless one of her names
// already carries his full surname. The walk runs over the live marriage
// events of the data set (tag group 6) with two principals, in the order of
// principal 2, through a relation to the tag types and to both principals'
// person records.
class CAddMarriedNames
{
  public:
    static constexpr int kFrame = AddMarriedNamesPanel::Frame;

    struct Options {
        // Tag type number and text of the name tag to add.
        qint32 TagType = 0;
        QString TagText;
        // 0: the chosen style; 1: the style of the wife's name; 2: the style
        // of the husband's name.
        qint32 StyleOption = 0;
        QString StyleOptionText;
        qint32 StyleID = 0;
        QString StyleText;
        // The title of the new name (trimmed by the run; empty clears it).
        QString Prefix;
        // The "Infer Given Name" flag of the new name, and the choice's text.
        bool InferGiven = true;
        QString GivenNameText;
        bool CopyDate = true;
        // Her own surname copied into the Suffix (5) or OtherName (6) part,
        // wrapped in leader and trailer as typed; ValueIfBlank when she has
        // no surname.
        bool CopySurname = false;
        qint32 SubField = 5;
        QString SubFieldText;
        QString Leader;
        QString Trailer;
        QString ValueIfBlank;
    };

    explicit CAddMarriedNames(IMainWindowServices& window);

    // The top procedure: reads frame 0 and runs.
    static void RunFromPanel(IMainWindowServices& window);
    // The caption of lblAMN(4), which follows the chosen subfield.
    static void SubFieldChanged(IMainWindowServices& window);

    // Checks the options (a name tag, and a style unless the style comes
    // from a name), confirms, then walks, logs and counts; False when the
    // options are incomplete or the user cancelled (nothing done, no log).
    bool Run(const Options& options);

    // The counts of the last run. Events is the event table's record count
    // (deleted records included), the progress bar's maximum.
    qint32 Events = 0;
    qint32 Marriages = 0;
    qint32 MarriagesFiltered = 0;
    qint32 NamesAdded = 0;

  private:
    IMainWindowServices& m_window;
};
