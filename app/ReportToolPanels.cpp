#include "app/FramePanel.h"
#include "app/ToolFrames.h"
#include "tools/reports/ReportPanels.h"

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
        using namespace PersonAndSourceReportPanel;
        FramePanel p = newPanel(parent, PersonAndSourceReportPanel::Frame);
        p.Option(optPSReportType(0), s("&Source by Person"), true);
        p.Option(optPSReportType(1), s("&Person by Source"));
        // The Report Options frame is laid over this place.
        p.Placeholder(shpReportOptsPos(PersonAndSourceReportPanel::Frame), 2200);
        p.RunButton(PersonAndSourceReportPanel::Frame, s("&Create Report"), true);
        p.Finish();
    }

    // Find and Replace
    {
        using namespace FindAndReplacePanel;
        FramePanel p = newPanel(parent, FindAndReplacePanel::Frame);
        p.Combo(cmbFindReplaceField, s("Field to change:"));
        p.NameLabel(lblFR(0));
        FramePanel::FixedPitch(p.Text(txtFind, s("&Find what:")));
        p.NameLabel(lblFR(1));
        FramePanel::FixedPitch(p.Text(txtReplace, s("Replace &with:")));
        p.NameLabel(lblFR(2));
        // "In:" one of the two tag lists, shown for the fields that have one.
        p.BeginRow(s("In:"), lblFR(3));
        p.Combo(cmbFREventTags, QString())->setVisible(false);
        p.Combo(cmbFRNameTags, QString())->setVisible(false);
        p.EndRow();
        Control(lblFR(3))->setVisible(false);
        p.Check(chkWholeFieldMatch, s("Contents must match Find What exactly"));
        p.Check(chkUsePattern, s("&Use Pattern Matching"));
        p.Check(chkMatchCase, s("&Match case"));
        p.Check(chkWholeWord, s("Find whole word &only"));
        p.Check(chkFRConvertDate, s("Convert to Regular Date"), true);
        p.Check(chkFRCopytoSortDate, s("Copy to Sort Date"), true);
        p.ButtonRow({cmdFindOrReplace(1), cmdFindOrReplace(0)}, {s("Find All"), s("Replace All")});
        Button(cmdFindOrReplace(0))->setEnabled(false);
        Button(cmdFindOrReplace(1))->setEnabled(false);
        // Find and Replace runs from its own buttons; its run button is a
        // hidden, disabled placeholder.
        p.RunButton(FindAndReplacePanel::Frame, s("Dummy"), false)->setVisible(false);
        p.Finish();
    }

    // Export Data
    {
        using namespace ExportDataPanel;
        FramePanel p = newPanel(parent, ExportDataPanel::Frame);
        p.Combo(cmbExportData, s("Data to export:"));
        p.Combo(cmbExportFormat, s("Export format:"));
        p.Check(chkExportSetStylesheet, s("Set stylesheet"), true);
        p.Combo(cmbExportStylesheet, s("Stylesheet:"));
        p.Check(chkExportOpenFile, s("Open output file"), true);
        p.RunButton(ExportDataPanel::Frame, s("Export Data..."), true);
        p.Finish();
    }

    // Show DB
    {
        using namespace ShowDBPanel;
        FramePanel p = newPanel(parent, ShowDBPanel::Frame);
        p.Check(chkSDBHTML, s("Show HTML"), true);
        p.RunButton(ShowDBPanel::Frame, s("Show DB"), true);
        p.Finish();
    }
}
