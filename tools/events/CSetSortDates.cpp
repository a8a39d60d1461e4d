/*
 * Hands the sort date estimation to the main window's tag list and wires the list's buttons. The
 * panel runner makes a short-lived object and calls Run, which prepares the list, lets it walk all
 * people and then copies its totals into this object's counts.
 */
#include "tools/events/CSetSortDates.h"

#include "core/ArbouError.h"
#include "settings/CLogFile.h"
#include "settings/windows/IUserQuestions.h"
#include "settings/windows/Module1Boxes.h"
#include "tools/common/CEventList.h"
#include "tools/common/IMainWindowServices.h"
#include "tools/common/PanelHandlers.h"
#include "tools/common/ToolRegistry.h"
#include "tools/common/ToolRun.h"
#include "tools/events/EventPanels.h"

CSetSortDates::CSetSortDates(IMainWindowServices& window) : m_window(window) {}

void CSetSortDates::Register()
{
    ToolRegistry::Register(kFrame, &CSetSortDates::RunFromPanel);
    // Turns a list action into a panel handler. The list is looked up at each click, not at
    // registration, so a click while there is no list does nothing.
    const auto onList = [](void (*action)(CEventList&)) {
        return [action](IMainWindowServices& window) {
            if (CEventList* list = window.SortDateList())
                action(*list);
        };
    };
    PanelHandlers::Register(SetSortDatesPanel::cmdUpDown(0),
                            onList([](CEventList& l) { l.MoveCurrent(false); }));
    PanelHandlers::Register(SetSortDatesPanel::cmdUpDown(1),
                            onList([](CEventList& l) { l.MoveCurrent(true); }));
    PanelHandlers::Register(SetSortDatesPanel::cmdCheckAll(0),
                            onList([](CEventList& l) { l.CheckAll(true); }));
    PanelHandlers::Register(SetSortDatesPanel::cmdCheckAll(1),
                            onList([](CEventList& l) { l.CheckAll(false); }));
}

void CSetSortDates::RunFromPanel(IMainWindowServices& window)
{
    CSetSortDates(window).Run();
}

bool CSetSortDates::Run()
{
    // Zeroed before the list is looked up, so a run that throws for a missing list does not leave
    // the counts of an earlier run.
    TagsChanged = UnrecognizedTypes = 0;
    CEventList* list = m_window.SortDateList();
    if (!list)
        throw ArbouError(-1, QStringLiteral("[frmMain.RunSetSortDates]"),
                         QStringLiteral("The tag list of Set Sort Dates is not loaded."));

    ToolRun run(m_window, QStringLiteral("Set Sort Dates"));
    // The list's entries are the option lines, written by the engine.
    run.WriteOwnHeading();
    run.AddCount(QStringLiteral("Tags changed"), TagsChanged);
    run.SetChangeCount(TagsChanged);
    // The walk counts in the list, not in this object. This step brings the totals over, and the
    // step below reads the number of unrecognized types from the member.
    run.AtEnd([this, list] {
        TagsChanged = list->TotalChanges;
        UnrecognizedTypes = list->BadTypes;
    });
    // Also under Log Only and after an error.
    run.AfterCounts([this, &run] {
        if (UnrecognizedTypes <= 0)
            return;
        run.Log().CountLine(QStringLiteral("Tags w/unrecognized types"), UnrecognizedTypes);
        m_window.Questions().ShowMessage(
            m_window.Owner(),
            QString::number(UnrecognizedTypes) +
                QStringLiteral(" tags with unrecognized tag types were found. ") +
                QStringLiteral(" Review the error messages in the log and then "
                               "use Arbo's Repair") +
                QStringLiteral(" function to fix the database."),
            Module1::ProgramTitle());
    });

    return run.Execute([&] {
        // AtEnd copies these totals as they stand, so they start from zero before the walk.
        list->BadTypes = 0;
        list->TotalChanges = 0;
        list->LogOnly = run.LogOnly();
        list->LogChangesByPerson = false;
        list->CopyTagData();
        list->OpenTables(run.Project(), run.Log(), m_window.PersonCrossIndex());
        list->ProcessAllPeople(run);
    });
}
