#pragma once

#include "tools/events/EventPanels.h"

#include <QString>

#include <array>

class IMainWindowServices;

// Assign Principal Roles: the principals of every event of one tag type in
// the current data set get a role chosen on the panel: by gender (the role
// for males, for females or for unknown gender, after the person's sex) or
// by position (principal 1 the first role, principal 2 the second). Options
// keep to events with two principals and to principals whose role is still
// the Principal role.
class CAssignPrincipalRoles
{
  public:
    static constexpr int kFrame = AssignPrincipalRolesPanel::Frame;

    enum Mode { NoMode, ByGender, ByPosition };

    struct Options {
        qint32 TagType = 0;
        QString TagName;
        Mode AssignBy = NoMode;
        bool TwoPrincipalsRequired = true;
        bool PrincipalOnly = false;
        // The chosen role names ("" for a list without a role chosen) and
        // the captions of their labels, for the log.
        std::array<QString, 3> RoleNames;
        std::array<QString, 3> RoleLabels;
    };

    explicit CAssignPrincipalRoles(IMainWindowServices& window);

    // Registers the run button and the panel's handlers.
    static void Register();
    // Reads optARCommand, chkAPROpts, cmbARTags, cmbARRole(0-2) and the
    // labels lblRole1-3, and runs.
    static void RunFromPanel(IMainWindowServices& window);
    // Refills the three role lists (every visible role) from cmbARTags and
    // chooses again the roles chosen before where the new lists hold them.
    static void TagsChanged(IMainWindowServices& window);
    // A mode chosen: the role labels say what each list is for; the third
    // list is shown only by gender.
    static void ModeChosen(IMainWindowServices& window, Mode mode);

    // Checks the options as the run button's rule does, then walks, logs
    // and counts; asks nothing. False when the options are incomplete.
    bool Run(const Options& options);

    // The counts of the last run.
    qint32 Participants = 0;
    qint32 Principals = 0;
    qint32 TwoPrincipalEvents = 0;
    qint32 RolesChanged = 0;

  private:
    IMainWindowServices& m_window;
};
