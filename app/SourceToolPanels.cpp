/*
 * Builds the panels of the source, citation and exhibit tools while ToolFrames is being
 * constructed. Each block gets a hidden, disabled frame from newPanel, adds its controls under the
 * names from SourcePanels.h, and ends with the run button and Finish. Those names are the keys by
 * which ToolFrames later finds the controls. A control that ToolOptionKeys lists must therefore
 * keep its name, or bindOptionKeys throws at start-up. The blocks also keep the panel namespaces
 * apart, since several of them declare a Frame.
 */
#include "app/FramePanel.h"
#include "app/ToolFrames.h"
#include "tools/sources/SourcePanels.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace
{

// Decodes the literals as UTF-8, so captions may hold characters outside ASCII.
QString s(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

// The panels of the source, citation and exhibit tools (tools/sources), in the order of the tool tree.
void ToolFrames::declareSourcePanels(QWidget* parent)
{
    // Make Source Page
    {
        using namespace MakeSourcePagePanel;
        FramePanel p = newPanel(parent, MakeSourcePagePanel::Frame);
        // The positions are 0 for Abbreviation, 1 for Source Number and 2 for Title; code that
        // goes by the index depends on this order.
        p.Combo(cmbSourceOrder, s("Choose Sort Sequence:"),
                {s("Abbreviation"), s("Source Number"), s("Title")});
        p.Option(optMSPSources(0), s("Web sources only"), true);
        p.Option(optMSPSources(1), s("All sources"));
        // Frame has to be qualified in spite of the using directive: inside a member function the
        // plain name finds the method ToolFrames::Frame first.
        p.RunButton(MakeSourcePagePanel::Frame, s("Make Source Page"), true);
        p.Finish();
    }

    // Set One-Citation Surety
    {
        using namespace SetOneCitationSuretyPanel;
        FramePanel p = newPanel(parent, SetOneCitationSuretyPanel::Frame);
        p.Text(txtSuretySource, s("&Source #:"));
        // "-" takes position 0, so the index is one more than the digit shown: surety "0" is at
        // index 1 and "3" at index 4.
        p.Combo(cmbSureties, s("S&urety:"), {s("-"), s("0"), s("1"), s("2"), s("3")});
        p.Check(chkOCSBlankOnly, s("Change All Blank Surety Only"), true);
        p.RunButton(SetOneCitationSuretyPanel::Frame, s("Set Surety"), false);
        p.Finish();
    }

    // Exclude Citations by Tag Type
    {
        using namespace ExcludeCitationsByTagTypePanel;
        FramePanel p = newPanel(parent, ExcludeCitationsByTagTypePanel::Frame);
        // Created without items here, so the list has to be filled before a tag type can be
        // chosen.
        p.Combo(cmbECTags, s("Tags to change:"));
        // Index 0 is Exclude and 1 is Include, the reverse of the order in the control's name. The
        // options of Exclude Citations by Source follow the same numbering.
        p.Option(optIncExcCitations(0), s("Exclude"), true);
        p.Option(optIncExcCitations(1), s("Include"));
        p.RunButton(ExcludeCitationsByTagTypePanel::Frame, s("Exclude Citations on Selected Tags"), false);
        p.Finish();
    }

    // Exclude Citations by Source
    {
        using namespace ExcludeCitationsBySourcePanel;
        FramePanel p = newPanel(parent, ExcludeCitationsBySourcePanel::Frame);
        QLineEdit* source = p.Text(txtECBSSourceNumber, s("&Source Number:"));
        // Digits only, as the number is typed.
        source->setMaxLength(9);
        // The pattern also accepts an empty field, so the tool can still meet a missing number.
        // Nine digits reach 999,999,999 at most, which fits a signed 32-bit integer. The validator
        // checks what the user enters, not text set with setText, and it is deleted with its
        // parent, the line edit.
        source->setValidator(new QRegularExpressionValidator(QRegularExpression(s("[0-9]*")), source));
        p.Option(optECBSIncExc(0), s("&Exclude"), true);
        p.Option(optECBSIncExc(1), s("&Include"));
        p.Check(chkECSIfOthers, s("If &Other Sources Cited"));
        p.RunButton(ExcludeCitationsBySourcePanel::Frame, s("Exclude Citations to Source"), false);
        p.Finish();
    }

    // Export Images
    {
        using namespace ExportImagesPanel;
        FramePanel p = newPanel(parent, ExportImagesPanel::Frame);
        // The row carries the label for both the folder field and its button, which is why the
        // field itself gets an empty one.
        p.BeginRow(s("&Output Folder:"));
        p.Text(txtFolders(0), QString());
        p.Button(cmdGetFolder(0), s("Choose &Folder..."))->setToolTip(s("Click to change output folder"));
        p.EndRow();
        p.Combo(cmbExpImg(0), s("&Exhibit Types:"),
                {s("Internal Images Only"), s("Internal and External Images"), s("External Images Only")})
            ->setToolTip(s("Choose exhibit type(s) to process"));
        p.Check(chkExpImg(0), s("&Convert Internal to External"));
        p.Check(chkExpImg(1), s("&Resize Image"));
        p.Check(chkExpImg(2), s("Reduce Dimensions Only"), true);
        p.Text(txtImgExpRes(0), s("&Width:"))->setToolTip(s("Maximum width, in pixels"));
        p.Text(txtImgExpRes(1), s("&Height:"))->setToolTip(s("Maximum height, in pixels"));
        p.RunButton(ExportImagesPanel::Frame, s("Export Images"), false);
        p.Finish();
    }

    // Verify Exhibit Paths
    {
        using namespace VerifyExhibitPathsPanel;
        FramePanel p = newPanel(parent, VerifyExhibitPathsPanel::Frame);
        p.Check(chkVEPMissingOnly, s("&Missing exhibits only"));
        p.Check(chkVEPFolderReport, s("&Create folders report"));
        p.Check(chkVEPIgnoreAssocFiles, s("&Ignore associated files"));
        p.RunButton(VerifyExhibitPathsPanel::Frame, s("Verify Exhibit Paths"), false);
        p.Finish();
    }

    // Edit Exhibit Image Map
    {
        using namespace EditExhibitImageMapPanel;
        FramePanel p = newPanel(parent, EditExhibitImageMapPanel::Frame);
        // Edits the image map of any image file, outside the project.
        p.Button(cmdEditImageMap, s("Edit Image Map"));
        p.RunButton(EditExhibitImageMapPanel::Frame, s("Edit Exhibit Image Map"), true);
        p.Finish();
    }

    // The panels whose tools have no node in the tool tree.

    // Change Citations
    {
        using namespace ChangeCitationsPanel;
        FramePanel p = newPanel(parent, ChangeCitationsPanel::Frame);
        // Index 0 is the source to change from and index 1 the one to change to; swapping them
        // would reverse the tool's direction.
        p.Text(txtSourceNumber(0), s("&Change source #"));
        p.Text(txtSourceNumber(1), s("&To source #"));
        p.Memo(txtCitationDetail, s("w/ Citation &Detail"), false);
        p.Option(optHandleExistingCD(0), s("&Skip citations with an existing CD"), true);
        p.Option(optHandleExistingCD(1), s("&Append new CD to existing CD"));
        p.Option(optHandleExistingCD(2), s("&Prepend new CD to existing CD"));
        p.BeginRow();
        p.Check(chkCCCDContains, s("CD c&ontains:"));
        // The search text starts disabled, as do the pattern and delete boxes below, because the
        // three belong to "CD contains". Code that switches one of them with that box should
        // switch them together.
        p.Text(txtCCFind, QString())->setEnabled(false);
        p.EndRow();
        p.Check(chkCCUsePattern, s("&Use Pattern Matching"))->setEnabled(false);
        p.Check(chkCCDeleteTarget, s("Delete target if found"))->setEnabled(false);
        p.Check(chkCCPrompt, s("Prompt &before each change"));
        p.RunButton(ChangeCitationsPanel::Frame, s("Change Citations"), false);
        p.Finish();
    }
}
