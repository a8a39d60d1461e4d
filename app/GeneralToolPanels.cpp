#include "app/FramePanel.h"
#include "app/ToolFrames.h"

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
        FramePanel p = newPanel(parent, 14);
        p.Combo(s("cmbCMNGivenNameOpts"), s("&Given name option:"),
                {s("Set \"Infer Given Name\" flag True"), s("Set \"Infer Given Name\" flag False")});
        p.RunButton(14, s("Change Married Names"), true);
        p.Finish();
    }

    // Source Reports
    {
        FramePanel p = newPanel(parent, 20);
        p.RunButton(20, s("Source Reports"), true);
        p.Finish();
    }
}
