#pragma once

#include "tools/events/EventPanels.h"

#include <QString>

class IMainWindowServices;

// Change Role: every participant of the events of one tag type in the
// current data set who holds the old role gets the new role of the same
// type. With the flag filter set, only participants whose person passes it
// change. Role names lead to role IDs through the English tag types.
class CChangeRole
{
  public:
    static constexpr int kFrame = ChangeRolePanel::Frame;

    struct Options {
        qint32 TagType = 0;
        QString TagName;
        QString OldRoleName;
        QString NewRoleName;
    };

    explicit CChangeRole(IMainWindowServices& window);

    // Registers the run button and the refill of both role lists.
    static void Register();
    // Reads cmbCRTags and cmbCRRoleName(0/1) and runs.
    static void RunFromPanel(IMainWindowServices& window);
    // Refills both role lists (every visible role) from cmbCRTags.
    static void TagsChanged(IMainWindowServices& window);

    // Refuses roles that the tag type does not hold or that lead to one ID
    // (a message, no log); otherwise walks, logs and counts under the title.
    bool ChangeEventRole(const QString& title, const Options& options);
    bool Run(const Options& options) { return ChangeEventRole(QStringLiteral("Change Role"), options); }

    // The counts of the last run.
    qint32 Participants = 0;
    qint32 WithOldRole = 0;
    qint32 SkippedByFilter = 0;
    qint32 RolesChanged = 0;

  private:
    IMainWindowServices& m_window;
};
