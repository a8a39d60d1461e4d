/*
 * Replaces one role by another for participants in events of one tag type, principals and
 * witnesses alike. The panel handler fills both role lists from the chosen type, and RunFromPanel
 * gathers the names into Options. ChangeEventRole turns the names into IDs, refuses pairs that
 * cannot work, then seeks the events of the type in g and the rows of each event in e, optionally
 * testing each person's flag before the role is written. The index tags of both tables must be
 * selected before the seeks start.
 */
#include "tools/events/CChangeRole.h"

#include "core/ArbouError.h"
#include "loaders/CArboPersonLoader.h"
#include "platform/xbase/CdxApi.h"
#include "platform/xbase/CodeBase.h"
#include "projectdb/CArboDB.h"
#include "projectdb/CArboFlagFilter.h"
#include "projectdb/CArboTagTypes.h"
#include "settings/CLogFile.h"
#include "tools/common/IMainWindowServices.h"
#include "tools/common/PanelHandlers.h"
#include "tools/common/PanelReader.h"
#include "tools/common/ToolRegistry.h"
#include "tools/common/ToolRun.h"
#include "tools/events/EventPanels.h"
#include "tools/events/RoleTools.h"

#include <QComboBox>

#include <memory>

namespace
{
constexpr qint32 kProgressInterval = 100;
const QString kSource = QStringLiteral("[frmMain.RunChangeRole]");

// The callers use the result without a null test, so it is meant for combo boxes the panel must
// have.
QComboBox* combo(IMainWindowServices& window, const ControlName<QComboBox>& name)
{
    return PanelReader(window, kSource, QStringLiteral("The Change Role panel is missing {name}."))(name);
}
} // namespace

CChangeRole::CChangeRole(IMainWindowServices& window) : m_window(window) {}

void CChangeRole::Register()
{
    ToolRegistry::Register(kFrame, &CChangeRole::RunFromPanel);
    PanelHandlers::Register(ChangeRolePanel::cmbCRTags, &CChangeRole::TagsChanged);
}

void CChangeRole::TagsChanged(IMainWindowServices& window)
{
    QComboBox* tags = combo(window, ChangeRolePanel::cmbCRTags);
    // Without a selection both lists are filled for type 0, so no roles of an earlier type are
    // asked for.
    const qint32 type = tags->currentIndex() >= 0 ? tags->currentData().toInt() : 0;
    RoleTools::FillRoleCombo(window, ChangeRolePanel::cmbCRRoleName(0), type, true);
    RoleTools::FillRoleCombo(window, ChangeRolePanel::cmbCRRoleName(1), type, true);
}

void CChangeRole::RunFromPanel(IMainWindowServices& window)
{
    QComboBox* tags = combo(window, ChangeRolePanel::cmbCRTags);
    Options options;
    options.TagName = tags->currentText();
    options.TagType = tags->currentIndex() >= 0 ? tags->currentData().toInt() : 0;
    options.OldRoleName = combo(window, ChangeRolePanel::cmbCRRoleName(0))->currentText();
    options.NewRoleName = combo(window, ChangeRolePanel::cmbCRRoleName(1))->currentText().trimmed();
    CChangeRole(window).Run(options);
}

bool CChangeRole::ChangeEventRole(const QString& title, const Options& options)
{
    // Cleared before the option check, so a refused run leaves zeros and not the counts of the run
    // before.
    Participants = WithOldRole = SkippedByFilter = RolesChanged = 0;
    ToolRun run(m_window, title);
    // A name the type does not hold comes back as itself.
    const CArboTagTypes& types = m_window.DefaultLanguageTagTypes();
    const QString oldID = types.RoleIDByName(options.TagType, options.OldRoleName);
    const QString newID = types.RoleIDByName(options.TagType, options.NewRoleName);
    // An ID equal to its name means that the type has no such role: if "Helper" is unknown, the
    // lookup returns "Helper" and the run is refused. The IDs are compared with each other, not
    // the names, so two names that lead to one ID are refused as well.
    const bool valid = oldID != options.OldRoleName && newID != options.NewRoleName && oldID != newID;
    if (!run.Require(valid, QStringLiteral("Invalid roles; 'from' and 'to' roles are the same, ") +
                                QStringLiteral("or role definition error in Arbo database.")))
        return false;

    const CArboFlagFilter& filter = m_window.PersonFlagFilter();
    // Without a flag field the loader is never created, and the walk must not touch it.
    const bool filtered = !filter.FlagField().isEmpty();
    const QString oldText = options.OldRoleName + QStringLiteral(" (") + oldID + QStringLiteral(")");
    run.AddOption(QStringLiteral("Tag Name"), options.TagName);
    run.AddOption(QStringLiteral("Old Role"), oldText);
    run.AddOption(QStringLiteral("New Role"),
                  options.NewRoleName + QStringLiteral(" (") + newID + QStringLiteral(")"));
    if (filtered)
        run.AddOption(QStringLiteral("Flag Filter"),
                      filter.GetDescription(m_window.FlagNames(), m_window.FlagLabels()));
    run.SetColumnHeader(QStringLiteral("ID"));
    const QString name = options.TagName;
    run.AddCount(name + QStringLiteral(" participants"), Participants);
    run.AddCount(name + QStringLiteral(" participants with role ") + oldText, WithOldRole);
    run.AddCountIfAny(name + QStringLiteral(" participants skipped due to flag filter"), SkippedByFilter);
    run.AddCount(name + QStringLiteral(" roles changed"), RolesChanged);
    run.SetChangeCount(RolesChanged);

    std::unique_ptr<CArboPersonLoader> people;
    // The loader is declared outside the walk so that this end step can release it.
    run.AtEnd([&] { people.reset(); });

    run.Execute([&] {
        CArboDB& db = run.Project();
        db.OpenTable(QStringLiteral("G"), QStringLiteral("g"));
        DATA4* g = db.GetTable(QStringLiteral("g"));
        // The seeks use the selected tag: event type for g here, event number for e below. The row
        // seek needs the number read from the current event, so the two loops must stay nested
        // this way.
        db.SelectTag(QStringLiteral("g.ByEType"));
        FIELD4* type = db.GetField(QStringLiteral("g.EType"));
        FIELD4* recNo = db.GetField(QStringLiteral("g.RecNo"));
        FIELD4* eventDSID = db.GetFieldIfExists(QStringLiteral("g.DSID"));
        db.OpenTable(QStringLiteral("E"), QStringLiteral("e"));
        DATA4* e = db.GetTable(QStringLiteral("e"));
        FIELD4* person = db.GetField(QStringLiteral("e.EPer"));
        FIELD4* role = db.GetField(QStringLiteral("e.Role"));
        FIELD4* rowDSID = db.GetFieldIfExists(QStringLiteral("e.DSID"));
        db.SelectTag(QStringLiteral("e.ByGNum"));
        if (filtered) {
            people = std::make_unique<CArboPersonLoader>();
            people->setCustomFlagField(filter.FlagField());
            people->OpenTable(db);
        }

        const qint32 records = db.RecordCount(QStringLiteral("g"));
        // Returns before progress starts if there are no events; the counts stay zero.
        if (records < 1)
            return;
        run.StartProgress(records);
        const bool logOnly = run.LogOnly();
        // Numeric keys: a seek finds only the number itself, never a
        // number that begins with its digits.
        int rc = d4seekDouble(g, options.TagType);
        for (; rc == 0; rc = d4seekNextDouble(g, options.TagType)) {
            if (!run.IsWalked(g, eventDSID) || qint32(f4long(type)) != options.TagType)
                continue;
            const double event = double(f4long(recNo));
            int rowRc = d4seekDouble(e, event);
            for (; rowRc == 0; rowRc = d4seekNextDouble(e, event)) {
                if (!run.IsWalked(e, rowDSID))
                    continue;
                ++Participants;
                run.CountProgress(Participants, kProgressInterval);
                // The stored field is trimmed because a character field is padded with blanks and
                // would not equal a shorter ID.
                if (CodeBase::FieldString(role).trimmed() != oldID)
                    continue;
                // Counted before the flag test, so after a finished run it equals SkippedByFilter
                // plus RolesChanged, for example 8 = 3 + 5.
                ++WithOldRole;
                const qint32 perNo = qint32(f4long(person));
                if (filtered) {
                    // A person that cannot be loaded is tested with an empty flag, so the filter
                    // decides about that row too.
                    const QString flag = people->LoadPerson(perNo) ? people->CustomFlag : QString();
                    if (!filter.TestValue(flag)) {
                        ++SkippedByFilter;
                        continue;
                    }
                }
                run.Log().LineOut(m_window.PersonID(perNo));
                // Only the write depends on the log-only setting; the line and the count are
                // produced either way, so RolesChanged then tells how many rows would change.
                if (!logOnly)
                    RoleTools::AssignRole(db, role, newID, perNo);
                ++RolesChanged;
            }
            // The loop stops on any nonzero code, so the last one is checked here for each event,
            // before the next event's seek begins.
            db.CheckWalkEnd(rowRc, e);
        }
        db.CheckWalkEnd(rc, g);
        run.FinishProgress();
    });
    return true;
}
