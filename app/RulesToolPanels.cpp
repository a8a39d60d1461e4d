#include "app/FramePanel.h"
#include "app/ToolFrames.h"
#include "tools/rules/RulesPanels.h"

#include <QPlainTextEdit>

namespace
{

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

// The panels of the rule-driven part tools (tools/rules), in the order of the tool tree.
void ToolFrames::declareRulesPanels(QWidget* parent)
{
    // Change Name Parts
    declarePartsPanel(parent, 0);

    // Change Place Parts
    declarePartsPanel(parent, 1);

    // Change Citation Parts
    declarePartsPanel(parent, 2);
}

// Change Name Parts (element 0), Change Place Parts (element 1) and Change
// Citation Parts (element 2) share one layout.
void ToolFrames::declarePartsPanel(QWidget* parent, int element)
{
    using namespace PartsPanel;
    const char* partTools[] = {"Change Name Parts", "Change Place Parts", "Change Citation Parts"};
    const int partFrames[] = {NameFrame, PlaceFrame, CitationFrame};
    FramePanel p = newPanel(parent, partFrames[element]);
    FramePanel::FixedPitch(p.Memo(txtMoveRules(element), s("Rules:")));
    p.StretchLast();
    p.ButtonRow({cmdCPSetRules(element)}, {s("Set Rules...")});
    p.Check(chkCPMatchCase(element), s("&Match case"));
    if (element == 0)
        p.Check(chkCPShowAllFields(0), s("&Show All Name Fields"));
    else if (element == 1)
        p.Check(chkCPShowAllFields(1), s("&Show All Place Fields"));
    else
        p.Check(chkCCPPrompt, s("&Prompt before each change"));
    p.RunButton(partFrames[element], s(partTools[element]), false);
    p.Finish();
}
