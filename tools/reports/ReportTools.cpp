#include "tools/reports/ReportTools.h"

#include "tools/common/PanelHandlers.h"
#include "tools/common/ToolRegistry.h"
#include "tools/reports/CExportData.h"
#include "tools/reports/CFindAndReplace.h"

namespace ReportTools
{

void RegisterAll()
{
    // Find and Replace runs from its own two buttons, outside the run
    // dispatcher: the window stays enabled and the shared loaders stay as
    // they are.
    PanelHandlers::Register(QStringLiteral("cmdFindOrReplace(0)"),
                            [](IMainWindowServices& window) { CFindAndReplace::RunFromPanel(window, true); });
    PanelHandlers::Register(QStringLiteral("cmdFindOrReplace(1)"),
                            [](IMainWindowServices& window) { CFindAndReplace::RunFromPanel(window, false); });
    PanelHandlers::Register(QStringLiteral("cmbFindReplaceField"), &CFindAndReplace::FieldChosen);
    PanelHandlers::Register(QStringLiteral("chkUsePattern"), &CFindAndReplace::EnableOptions);
    PanelHandlers::Register(QStringLiteral("chkWholeFieldMatch"), &CFindAndReplace::EnableOptions);

    ToolRegistry::Register(45, &CExportData::RunFromPanel);
    PanelHandlers::Register(QStringLiteral("cmbExportData"), &CExportData::DataChosen);
}

} // namespace ReportTools
