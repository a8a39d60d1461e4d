#pragma once

#include "tools/events/EventPanels.h"

#include <QString>

#include <array>
#include <vector>

class IMainWindowServices;
class ToolRun;

// Delete Tags by Type: deletes the name tags or the event tags of one tag
// type, retaining each one that meets a retention rule (the first that
// holds, in flag order). An event goes with its participant rows and its
// citations; a name with its citations, its name parts and the links of
// events to it. Primary names are always kept.
class CDeleteTagsByType
{
  public:
    static constexpr int kFrame = DeleteTagsByTypePanel::Frame;
    // Retention flags, in the order they are tested.
    enum Flag { Primary, Dated, Placed, Memo, Cited, Filter, Exhibit, ResearchLog, kFlagCount };

    struct Options {
        qint32 TagType = 0;
        QString TagText;
        // "Retain if primary", "... date not empty", "... place not empty",
        // "... memo not empty", "... has citation".
        std::array<bool, 5> Retain{true, true, true, true, true};
    };

    explicit CDeleteTagsByType(IMainWindowServices& window);

    // Reads cmbDTTags and chkDTTRetain(0) to (4) and runs.
    static void RunFromPanel(IMainWindowServices& window);
    // Checks the options, confirms, and deletes the names or the events of
    // the type. False when nothing was run.
    bool Run(const Options& options);

    // The counts of the last run; names and events share them.
    qint32 Tags = 0;
    qint32 TagsOfType = 0;
    qint32 Retained = 0;
    std::array<qint32, kFlagCount> RetainedBy{};
    qint32 Deleted = 0;
    qint32 WitnessesDeleted = 0;
    qint32 CitationsDeleted = 0;

  private:
    // What a run over names or events writes ahead of its walk and counts.
    struct RunLines {
        // "Names" or "Events".
        QString Noun;
        // The flags whose "Retain if" option is shown, in order.
        std::vector<int> Shown;
        // The flags whose legend line (when on) and "Retained because" count
        // (when above 0) are written, in order.
        std::vector<int> Listed;
        QString ColumnHeader;
        bool Witnesses = false;
    };
    void describeRun(ToolRun& run, const Options& options, const std::array<bool, kFlagCount>& flags,
                     const RunLines& lines);
    // Counts a tag that a retention rule (flag `letter`) keeps and, when
    // `logged`, logs its line with the letter: true. A tag no rule keeps
    // (letter -1) has its line logged and is to go: false.
    bool retained(ToolRun& run, const QString& line, int letter, bool logged);
    void runEvents(const Options& options);
    void runNames(const Options& options);

    IMainWindowServices& m_window;
};
