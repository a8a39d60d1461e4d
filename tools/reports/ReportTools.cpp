#include "tools/reports/ReportTools.h"

#include "tools/common/PanelHandlers.h"
#include "tools/common/ToolRegistry.h"
#include "tools/reports/CExportData.h"
#include "tools/reports/CFindAndReplace.h"
#include "tools/reports/CPersonAndSourceReport.h"
#include "tools/reports/CShowDB.h"
#include "tools/reports/ReportPanels.h"

namespace ReportTools
{

void RegisterAll()
{
    // Find and Replace runs from its own two buttons, outside the run
    // dispatcher: the window stays enabled and the shared loaders stay as
    // they are.
    PanelHandlers::Register(FindAndReplacePanel::cmdFindOrReplace(0),
                            [](IMainWindowServices& window) { CFindAndReplace::RunFromPanel(window, true); });
    PanelHandlers::Register(FindAndReplacePanel::cmdFindOrReplace(1), [](IMainWindowServices& window) {
        CFindAndReplace::RunFromPanel(window, false);
    });
    PanelHandlers::Register(FindAndReplacePanel::cmbFindReplaceField, &CFindAndReplace::FieldChosen);
    PanelHandlers::Register(FindAndReplacePanel::chkUsePattern, &CFindAndReplace::EnableOptions);
    PanelHandlers::Register(FindAndReplacePanel::chkWholeFieldMatch, &CFindAndReplace::EnableOptions);
    ToolRegistry::Register(CPersonAndSourceReport::kFrame, &CPersonAndSourceReport::RunFromPanel);
    ToolRegistry::Register(CShowDB::kFrame, &CShowDB::RunFromPanel);

    ToolRegistry::Register(45, &CExportData::RunFromPanel);
    PanelHandlers::Register(ExportDataPanel::cmbExportData, &CExportData::DataChosen);
}

} // namespace ReportTools
