#include "app/FramePanel.h"
#include "app/ToolFrames.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace
{

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

// The panels of the report and export tools (tools/reports), in the order of the tool tree.
void ToolFrames::declareReportPanels(QWidget* parent)
{
    // Person and Source Report
    {
        FramePanel p = newPanel(parent, 30);
        p.Option(s("optPSReportType(0)"), s("&Source by Person"), true);
        p.Option(s("optPSReportType(1)"), s("&Person by Source"));
        // The Report Options frame is laid over this place.
        p.Placeholder(s("shpReportOptsPos(30)"), 2200);
        p.RunButton(30, s("&Create Report"), true);
        p.Finish();
    }

    // Find and Replace
    {
        FramePanel p = newPanel(parent, 9);
        p.Combo(s("cmbFindReplaceField"), s("Field to change:"));
        p.NameLabel(s("lblFR(0)"));
        FramePanel::FixedPitch(p.Text(s("txtFind"), s("&Find what:")));
        p.NameLabel(s("lblFR(1)"));
        FramePanel::FixedPitch(p.Text(s("txtReplace"), s("Replace &with:")));
        p.NameLabel(s("lblFR(2)"));
        // "In:" one of the two tag lists, shown for the fields that have one.
        p.BeginRow(s("In:"), s("lblFR(3)"));
        p.Combo(s("cmbFREventTags"), QString())->setVisible(false);
        p.Combo(s("cmbFRNameTags"), QString())->setVisible(false);
        p.EndRow();
        Control(s("lblFR(3)"))->setVisible(false);
        p.Check(s("chkWholeFieldMatch"), s("Contents must match Find What exactly"));
        p.Check(s("chkUsePattern"), s("&Use Pattern Matching"));
        p.Check(s("chkMatchCase"), s("&Match case"));
        p.Check(s("chkWholeWord"), s("Find whole word &only"));
        p.Check(s("chkFRConvertDate"), s("Convert to Regular Date"), true);
        p.Check(s("chkFRCopytoSortDate"), s("Copy to Sort Date"), true);
        p.ButtonRow({s("cmdFindOrReplace(1)"), s("cmdFindOrReplace(0)")}, {s("Find All"), s("Replace All")});
        Button(s("cmdFindOrReplace(0)"))->setEnabled(false);
        Button(s("cmdFindOrReplace(1)"))->setEnabled(false);
        // Find and Replace runs from its own buttons; its run button is a
        // hidden, disabled placeholder.
        p.RunButton(9, s("Dummy"), false)->setVisible(false);
        p.Finish();
    }

    // Export Data
    {
        FramePanel p = newPanel(parent, 45);
        p.Combo(s("cmbExportData"), s("Data to export:"));
        p.Combo(s("cmbExportFormat"), s("Export format:"));
        p.Check(s("chkExportSetStylesheet"), s("Set stylesheet"), true);
        p.Combo(s("cmbExportStylesheet"), s("Stylesheet:"));
        p.Check(s("chkExportOpenFile"), s("Open output file"), true);
        p.RunButton(45, s("Export Data..."), true);
        p.Finish();
    }

    // Show DB
    {
        FramePanel p = newPanel(parent, 16);
        p.Check(s("chkSDBHTML"), s("Show HTML"), true);
        p.RunButton(16, s("Show DB"), true);
        p.Finish();
    }
}
