#pragma once

#include "tools/events/EventPanels.h"

#include <QString>

class CArboDB;
class IMainWindowServices;

// Change Event Type: gives every event of one tag type in the current data
// set another tag type. With the flag filter set, only events whose
// principals pass it change. Participants get the roles of the role map,
// and the role references in the event memo and in the participants'
// sentences and memos follow it. An event moved into the Birth or Death
// group, or into Burial with one principal, sets or clears the primary flag
// of principal 1; a two-principal event never moves into Birth or Death
// from another group.
class CChangeEventType
{
  public:
    static constexpr int kFrame = ChangeEventTypePanel::Frame;

    struct Options {
        qint32 FromType = 0;
        qint32 ToType = 0;
        // The names as the panel shows them.
        QString FromText;
        QString ToText;
    };

    explicit CChangeEventType(IMainWindowServices& window);

    // Registers the run button and the refresh of the role map list.
    static void Register();
    // Reads cmbCEEventTags1 and cmbCEEventTags2 and runs.
    static void RunFromPanel(IMainWindowServices& window);
    // Fills lstCERoleMap from the two combo boxes when both name a tag type;
    // otherwise the list keeps what it shows.
    static void RefreshRoleMapList(IMainWindowServices& window);

    // Checks the options, refuses equal types, confirms, then walks, logs
    // and counts. False when nothing was run.
    bool Run(const Options& options);

    // The variant driven by the stored date: from-type events whose date
    // starts with the prefix of the from type ("0WP " for 1003, "0BP " for
    // 1002, any date otherwise) change type; no role map, no flag filter,
    // no question. No panel offers it.
    bool RunChangeTagTypeByDate(const Options& options);

    // Whether the role name is the standard principal role of the named tag
    // type's group. Closes every table of the project at the end.
    static bool IsStandardPrincipalRole(CArboDB& db, const QString& tagTypeName, const QString& roleName);

    // The counts of the last run.
    qint32 EventsRead = 0;
    qint32 ExistingFrom = 0;
    qint32 ExistingTo = 0;
    qint32 SkippedByFilter = 0;
    qint32 SkippedTwoPrincipals = 0;
    qint32 EventsChanged = 0;
    qint32 TotalTo = 0;

  private:
    bool run(const Options& options, bool byDate);

    IMainWindowServices& m_window;
};
