/*
 * Turns the two choices of the group number panel into options and hands them to the CArboGroups
 * engine, which does the searching in the project. The panel entry builds an Options value and
 * calls Run; Run tests Log Only first, then the options, and opens the tables and searches inside
 * ToolRun::Execute. Options that fail a test never reach the engine.
 */
#include "tools/people/CSetGroupNumber.h"

#include "settings/windows/IUserQuestions.h"
#include "tools/common/IMainWindowServices.h"
#include "tools/common/ToolRun.h"
#include "tools/people/CArboGroups.h"
#include "tools/people/PanelControl.h"
#include "tools/people/PeoplePanels.h"

#include <QComboBox>

CSetGroupNumber::CSetGroupNumber(IMainWindowServices& window) : m_window(window) {}

void CSetGroupNumber::RunFromPanel(IMainWindowServices& window)
{
    const QString procedure = QStringLiteral("RunSetGroupNumber");
    Options options;
    QComboBox* flags = PanelControl::Find<QComboBox>(window, SetGroupNumberPanel::cmbFlagFields, procedure);
    const int chosen = flags->currentIndex();
    // List row n stands for flag name n - 1, so row 3 takes FlagNames().at(2). Row 0, no row (-1)
    // or a row past the names leaves FlagField empty, which Run refuses.
    if (chosen >= 1 && chosen - 1 < window.FlagNames().size()) {
        options.FlagField = window.FlagNames().at(chosen - 1).trimmed();
        options.FlagLabel = flags->currentText();
    }
    // Text that is not a number converts to 0, and Run refuses a size below 1.
    options.MinimumGroupSize =
        PanelControl::Find<QComboBox>(window, SetGroupNumberPanel::cmbGroupSize, procedure)
            ->currentText()
            .toInt();
    CSetGroupNumber(window).Run(options);
}

bool CSetGroupNumber::Run(const Options& options)
{
    const QString title = QStringLiteral("Set Group Number");
    if (m_window.IsLogOnly()) {
        m_window.Questions().ShowMessage(m_window.Owner(),
                                         QStringLiteral("Sorry, ") + title +
                                             QStringLiteral(" does not respect the \"Log Only\" setting.\r\n\r\n"
                                                            "If you want to use this function, you must turn it off."),
                                         QString());
        return false;
    }
    ToolRun run(m_window, title);
    if (!run.Require(!options.FlagField.isEmpty() && options.MinimumGroupSize >= 1,
                     QStringLiteral("Choose a flag field.")))
        return false;
    run.AddOption(QStringLiteral("Flag field"), options.FlagLabel);
    run.AddOption(QStringLiteral("Minimum group size"), QString::number(options.MinimumGroupSize));
    run.OmitColumnHeader();
    run.Execute([&] {
        CArboGroups groups;
        groups.GroupField = options.FlagField;
        groups.OpenTables(run.Project(), run.Log());
        // One less than the smallest size wanted is passed: a minimum of 2 gives 1.
        groups.FindAllGroups(options.MinimumGroupSize - 1);
    });
    return true;
}
