#include "app/FramePanel.h"
#include "app/ToolFrames.h"
#include "tools/people/PeoplePanels.h"
#include "tools/sources/SourcePanels.h"

namespace
{

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

// The panels that belong to no tool: Change Married Names and Source Reports
// have option controls only. No top procedure runs from them, and the tool
// tree has no node for them.
void ToolFrames::declareGeneralPanels(QWidget* parent)
{
    // Change Married Names
    {
        using namespace ChangeMarriedNamesPanel;
        FramePanel p = newPanel(parent, ChangeMarriedNamesPanel::Frame);
        p.Combo(cmbCMNGivenNameOpts, s("&Given name option:"),
                {s("Set \"Infer Given Name\" flag True"), s("Set \"Infer Given Name\" flag False")});
        p.RunButton(ChangeMarriedNamesPanel::Frame, s("Change Married Names"), true);
        p.Finish();
    }

    // Source Reports
    {
        using namespace SourceReportsPanel;
        FramePanel p = newPanel(parent, SourceReportsPanel::Frame);
        p.RunButton(SourceReportsPanel::Frame, s("Source Reports"), true);
        p.Finish();
    }
}
