#pragma once

#include "platform/xbase/XbApi.h"
#include "tools/events/EventPanels.h"

#include <QString>

class IMainWindowServices;

// Make P1 Male: in every two-principal event of the chosen tag type (or of
// every tag type) whose principal 1 is female and principal 2 male, the two
// principals trade places, with their show flags and the principal
// sureties of the event's citations. "Filter by sentence" leaves an event
// alone when its tag type's sentence or a participant's sentence names a
// principal by position ("[P1" or "[P2").
class CMakeP1Male
{
  public:
    static constexpr int kFrame = MakeP1MalePanel::Frame;

    struct Options {
        // 0 for every tag type.
        qint32 TagType = 0;
        QString TagText;
        bool FilterBySentence = true;
        // The check box's option line; empty for the one made of the option.
        QString FilterLine;
    };

    explicit CMakeP1Male(IMainWindowServices& window);

    // Reads cmbMPMTags and chkVariableUsage and runs.
    static void RunFromPanel(IMainWindowServices& window);
    // Walks, swaps, logs and counts; asks nothing.
    bool Run(const Options& options);

    // The sentences of the event's live participant rows that have one, each
    // followed by CR LF, in the order of the table's selected index.
    static QString GetParticipantSentences(DATA4* participants, FIELD4* sentence, qint32 eventNumber);
    // Swaps the two principal sureties of every live event citation of the
    // event whose two differ; the number changed. The highest principal 1
    // and principal 2 sureties after the swap (over every event citation,
    // from " ") come back in highest1 and highest2.
    static qint32 SwapCitationSureties(DATA4* citations, qint32 eventNumber, QChar& highest1,
                                       QChar& highest2);

    // The counts of the last run.
    qint32 EventsRead = 0;
    qint32 FemaleMale = 0;
    qint32 Swaps = 0;
    qint32 SwapsSkipped = 0;
    qint32 SuretySwaps = 0;

  private:
    IMainWindowServices& m_window;
};
