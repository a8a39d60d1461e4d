#pragma once

#include "tools/people/PeoplePanels.h"

#include <QString>

class IMainWindowServices;

// Change Name Style and Change Place Style: the names, or the places, of the
// data set that use one style get another, optionally only those whose parts
// in a range contain a target text (literal, case ignored, or a regular
// expression, case respected), or are all empty, or all non-empty; names
// also only of one name tag type. Each record is rewritten through its
// loader, so what the loader derives from the style follows.
class CChangeStyle
{
  public:
    static constexpr int kPlaceFrame = ChangeStylePanel::PlaceFrame;
    static constexpr int kNameFrame = ChangeStylePanel::NameFrame;

    enum Kind { Places, Names };
    enum Filter { NoFilter = 0, ContainsTarget = 1, AllEmpty = 2, NoneEmpty = 3 };

    struct Options {
        Kind Records = Names;
        qint32 OldStyle = 0;
        QString OldText;
        qint32 NewStyle = 0;
        QString NewText;
        // Names only: 0 for every name tag type.
        qint32 TagType = 0;
        QString TagText;
        Filter Test = NoFilter;
        QString FilterText;
        // 0 every part, k the single part k - 1.
        int SubField = 0;
        QString SubFieldText;
        QString Target;
        bool UsePattern = false;
        // Names only.
        bool LogNames = false;
    };

    explicit CChangeStyle(IMainWindowServices& window);

    static void RunPlacesFromPanel(IMainWindowServices& window);
    static void RunNamesFromPanel(IMainWindowServices& window);

    // Walks, logs and counts (no confirmation); False when the options are
    // incomplete or the run ended in an error.
    bool Run(const Options& options);

    qint32 Records = 0;
    qint32 WithOldStyle = 0;
    qint32 WithTagType = 0;
    qint32 WithTarget = 0;
    qint32 StylesChanged = 0;

  private:
    static void runFromPanel(IMainWindowServices& window, Kind kind);

    IMainWindowServices& m_window;
};
