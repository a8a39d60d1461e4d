#pragma once

#include "tools/events/EventPanels.h"

#include <QString>

class IMainWindowServices;

// Add Events: one event of a chosen tag type per line of a tab-separated
// text file (participants by reference ID and role name, date, sort date,
// ten place parts, memo, source, surety and citation detail). Every line is
// checked in full before anything of it is written; a line with a fault is
// logged with the reason and skipped. Places are matched by their ten parts
// against the data set's places and added, in the chosen style, when new.
class CAddEvents
{
  public:
    static constexpr int kFrame = AddEventsPanel::Frame;
    // Fields of an input line; participant entries used of field 1.
    static constexpr int kFieldCount = 8;
    static constexpr int kMaxEntries = 64;

    struct Options {
        // Tag type number and text of the event type to add.
        qint32 TagType = 0;
        QString TagText;
        // Style of the places the run adds, and its text for the log.
        qint32 PlaceStyle = 0;
        QString PlaceStyleText;
    };

    explicit CAddEvents(IMainWindowServices& window);

    // The top procedure: reads the panel (cmbAEEvent, cmbAEPlaceStyle) and
    // runs.
    static void RunFromPanel(IMainWindowServices& window);

    // Checks the options (an event type and a place style chosen), asks for
    // the data file and confirms, then reads the file line by line; False
    // when the options are incomplete, no file was chosen or the user
    // cancelled (nothing done, no log).
    bool Run(const Options& options);

    // The counts of the last run.
    qint32 Records = 0;
    qint32 EventsAdded = 0;
    qint32 ParticipantsAdded = 0;
    qint32 CitationsAdded = 0;
    qint32 PlacesAdded = 0;

  private:
    IMainWindowServices& m_window;
};
