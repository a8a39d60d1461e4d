#include "app/FramePanel.h"
#include "app/ToolFrames.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace
{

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
        FramePanel p = newPanel(parent, 4);
        p.Combo(s("cmbSourceOrder"), s("Choose Sort Sequence:"),
                {s("Abbreviation"), s("Source Number"), s("Title")});
        p.Option(s("optMSPSources(0)"), s("Web sources only"), true);
        p.Option(s("optMSPSources(1)"), s("All sources"));
        p.RunButton(4, s("Make Source Page"), true);
        p.Finish();
    }

    // Set One-Citation Surety
    {
        FramePanel p = newPanel(parent, 33);
        p.Text(s("txtSuretySource"), s("&Source #:"));
        p.Combo(s("cmbSureties"), s("S&urety:"), {s("-"), s("0"), s("1"), s("2"), s("3")});
        p.Check(s("chkOCSBlankOnly"), s("Change All Blank Surety Only"), true);
        p.RunButton(33, s("Set Surety"), false);
        p.Finish();
    }

    // Exclude Citations by Tag Type
    {
        FramePanel p = newPanel(parent, 19);
        p.Combo(s("cmbECTags"), s("Tags to change:"));
        p.Option(s("optIncExcCitations(0)"), s("Exclude"), true);
        p.Option(s("optIncExcCitations(1)"), s("Include"));
        p.RunButton(19, s("Exclude Citations on Selected Tags"), false);
        p.Finish();
    }

    // Exclude Citations by Source
    {
        FramePanel p = newPanel(parent, 28);
        QLineEdit* source = p.Text(s("txtECBSSourceNumber"), s("&Source Number:"));
        // Digits only, as the number is typed.
        source->setMaxLength(9);
        source->setValidator(new QRegularExpressionValidator(QRegularExpression(s("[0-9]*")), source));
        p.Option(s("optECBSIncExc(0)"), s("&Exclude"), true);
        p.Option(s("optECBSIncExc(1)"), s("&Include"));
        p.Check(s("chkECSIfOthers"), s("If &Other Sources Cited"));
        p.RunButton(28, s("Exclude Citations to Source"), false);
        p.Finish();
    }

    // Export Images
    {
        FramePanel p = newPanel(parent, 37);
        p.BeginRow(s("&Output Folder:"));
        p.Text(s("txtFolders(0)"), QString());
        p.Button(s("cmdGetFolder(0)"), s("Choose &Folder..."))
            ->setToolTip(s("Click to change output folder"));
        p.EndRow();
        p.Combo(s("cmbExpImg(0)"), s("&Exhibit Types:"),
                {s("Internal Images Only"), s("Internal and External Images"), s("External Images Only")})
            ->setToolTip(s("Choose exhibit type(s) to process"));
        p.Check(s("chkExpImg(0)"), s("&Convert Internal to External"));
        p.Check(s("chkExpImg(1)"), s("&Resize Image"));
        p.Check(s("chkExpImg(2)"), s("Reduce Dimensions Only"), true);
        p.Text(s("txtImgExpRes(0)"), s("&Width:"))->setToolTip(s("Maximum width, in pixels"));
        p.Text(s("txtImgExpRes(1)"), s("&Height:"))->setToolTip(s("Maximum height, in pixels"));
        p.RunButton(37, s("Export Images"), false);
        p.Finish();
    }

    // Verify Exhibit Paths
    {
        FramePanel p = newPanel(parent, 36);
        p.Check(s("chkVEPMissingOnly"), s("&Missing exhibits only"));
        p.Check(s("chkVEPFolderReport"), s("&Create folders report"));
        p.Check(s("chkVEPIgnoreAssocFiles"), s("&Ignore associated files"));
        p.RunButton(36, s("Verify Exhibit Paths"), false);
        p.Finish();
    }

    // Edit Exhibit Image Map
    {
        FramePanel p = newPanel(parent, 41);
        // Edits the image map of any image file, outside the project.
        p.Button(s("cmdEditImageMap"), s("Edit Image Map"));
        p.RunButton(41, s("Edit Exhibit Image Map"), true);
        p.Finish();
    }

    // The panels whose tools have no node in the tool tree.

    // Change Citations
    {
        FramePanel p = newPanel(parent, 5);
        p.Text(s("txtSourceNumber(0)"), s("&Change source #"));
        p.Text(s("txtSourceNumber(1)"), s("&To source #"));
        p.Memo(s("txtCitationDetail"), s("w/ Citation &Detail"), false);
        p.Option(s("optHandleExistingCD(0)"), s("&Skip citations with an existing CD"), true);
        p.Option(s("optHandleExistingCD(1)"), s("&Append new CD to existing CD"));
        p.Option(s("optHandleExistingCD(2)"), s("&Prepend new CD to existing CD"));
        p.BeginRow();
        p.Check(s("chkCCCDContains"), s("CD c&ontains:"));
        p.Text(s("txtCCFind"), QString())->setEnabled(false);
        p.EndRow();
        p.Check(s("chkCCUsePattern"), s("&Use Pattern Matching"))->setEnabled(false);
        p.Check(s("chkCCDeleteTarget"), s("Delete target if found"))->setEnabled(false);
        p.Check(s("chkCCPrompt"), s("Prompt &before each change"));
        p.RunButton(5, s("Change Citations"), false);
        p.Finish();
    }
}
