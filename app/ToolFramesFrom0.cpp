#include "app/FramePanel.h"
#include "app/ToolFrames.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

// Frames 0 to 24. Lists that the main window fills at load or when a project
// opens start empty here.
void ToolFrames::buildFramesFrom0(QWidget* parent)
{
    const auto panel = [&](int index) {
        return FramePanel(newFrame(parent, index), this, &ToolFrames::registerControl);
    };
    const auto s = [](const char* text) { return QString::fromUtf8(text); };

    {
        FramePanel p = panel(0);
        p.Combo(s("cmbAMNNameTags"), s("&Name tag to add:"));
        p.Combo(s("cmbAMNStyleOption"), s("Name Style option:"));
        p.Combo(s("cmbAMNStyle"), s("S&tyle for new name:"));
        p.Text(s("txtMarriedTitle(0)"), s("&Prefix:"))
            ->setToolTip(s("Leave blank, or key a title such as \"Mrs.\""));
        p.Combo(s("cmbAMNGivenNameOpts"), s("&Given name option:"),
                {s("Set \"Infer Given Name\" flag True"), s("Set \"Infer Given Name\" flag False")});
        p.Check(s("chkAMNCopyDate"), s("Copy &marriage date"), true);
        p.CheckWithCombo(s("chkSurToSuf(0)"), s("Copy primary &surname to"), s("cmbAMNSubField"), {});
        p.BeginSub(s("frmSurToSuf(0)"))->setVisible(false);
        p.Text(s("txtLeader(0)"), s("&Leader:"))->setText(s("-("));
        p.Text(s("txtTrailer(0)"), s("&Trailer:"))->setText(s(")"));
        p.Text(s("txtSuffixIfBlank(0)"), s("Suffix to assign if the woman has no &primary surname:"));
        p.EndSub();
        p.RunButton(0, s("Add Married Names"), false);
        p.Finish();
    }
    {
        FramePanel p = panel(1);
        p.Text(s("txtStdName(0)"), s("&Find surname:"));
        p.Text(s("txtStdName(1)"), s("Add &standard surname:"));
        p.Combo(s("cmbASNNameTags"), s("&Name tag to add:"));
        p.Check(s("chkASNRetainNameStyle"), s("&Assign Name Style from target name"), true);
        p.Combo(s("cmbASNStyle"), s("S&tyle for new name:"));
        p.RunButton(1, s("Add Standard Names"), false);
        p.Finish();
    }
    {
        FramePanel p = panel(2);
        p.Combo(s("cmbCEEventTags1"), s("Change &from event type:"));
        p.Combo(s("cmbCEEventTags2"), s("&To event type:"));
        p.RunButton(2, s("Change Event Type"), false);
        p.Finish();
    }
    {
        FramePanel p = panel(3);
        p.Combo(s("cmbMPMTags"), s("Choose an event type:"));
        p.Check(s("chkVariableUsage"), s("Filter by sentence"), true);
        p.RunButton(3, s("Make P1 Male"), true);
        p.Finish();
    }
    {
        FramePanel p = panel(4);
        p.Combo(s("cmbSourceOrder"), s("Choose Sort Sequence:"),
                {s("Abbreviation"), s("Source Number"), s("Title")});
        p.Option(s("optMSPSources(0)"), s("Web sources only"), true);
        p.Option(s("optMSPSources(1)"), s("All sources"));
        p.RunButton(4, s("Make Source Page"), true);
        p.Finish();
    }
    {
        FramePanel p = panel(5);
        p.Text(s("txtSourceNumber(0)"), s("&Change source #"));
        p.Text(s("txtSourceNumber(1)"), s("&To source #"));
        p.Check(s("chkCCCDContains"), s("CD c&ontains:"));
        p.Text(s("txtCCFind"), s(""))->setEnabled(false);
        p.Check(s("chkCCUsePattern"), s("&Use Pattern Matching"))->setEnabled(false);
        p.Check(s("chkCCDeleteTarget"), s("Delete target if found"))->setEnabled(false);
        p.RunButton(5, s("Change Citations"), false);
        p.Finish();
    }
    {
        FramePanel p = panel(6);
        const char* fields[] = {"&Title",   "&Prefix", "&Given Name", "PreSurname",
                                "&Surname", "S&uffix", "&OtherName"};
        for (int i = 0; i < 7; ++i)
            p.Check(QStringLiteral("chkNameFields(%1)").arg(i), s(fields[i]), true);
        p.RunButton(6, s("Capitalize Names"), false);
        p.Finish();
    }
    {
        FramePanel p = panel(7);
        const char* fields[] = {"Capitalize Addressee",  "Capitalize Place Detail", "Capitalize City",
                                "Capitalize County",     "Capitalize State",        "Capitalize Country",
                                "Capitalize Postal Code"};
        for (int i = 0; i < 7; ++i)
            p.Check(QStringLiteral("chkPlaceFields(%1)").arg(i), s(fields[i]), i != 0);
        // There is no element 7.
        p.Check(s("chkPlaceFields(8)"), s("Capitalize Temple"), true);
        p.RunButton(7, s("Capitalize"), false);
        p.Finish();
    }
    {
        FramePanel p = panel(8);
        p.Check(s("chkNameEdits(0)"), s("Delete underscores"), true)->setToolTip(s("_"));
        p.Check(s("chkNameEdits(1)"), s("Delete question marks"), true)->setToolTip(s("?"));
        p.Check(s("chkNameEdits(2)"), s("Delete surnames in parentheses"));
        p.Check(s("chkNameEdits(3)"), s("Delete the following characters:"))
            ->setToolTip(s("Enter one or more characters"));
        p.Text(s("txtBadCharacters"), QString());
        p.RunButton(8, s("Fix Names"), false);
        p.Finish();
    }
    {
        FramePanel p = panel(9);
        p.Combo(s("cmbFindReplaceField"), s("Field to change:"));
        p.Text(s("txtFind"), s("&Find what:"));
        p.Text(s("txtReplace"), s("&Replace with:"));
        // "In:" one of the two tag lists, shown for the fields that have one.
        p.Combo(s("cmbFRNameTags"), s("In:"))->setVisible(false);
        p.Combo(s("cmbFREventTags"), s("In:"))->setVisible(false);
        p.Check(s("chkFRConvertDate"), s("Convert to Regular Date"), true);
        p.Check(s("chkFRCopytoSortDate"), s("Copy to Sort Date"), true);
        p.ButtonRow({s("cmdFindOrReplace(0)"), s("cmdFindOrReplace(1)")}, {s("Replace All"), s("Find All")});
        Button(s("cmdFindOrReplace(0)"))->setEnabled(false);
        Button(s("cmdFindOrReplace(1)"))->setEnabled(false);
        // Find and Replace runs from its own buttons; its run button is a
        // hidden, disabled placeholder.
        p.RunButton(9, s("Dummy"), false)->setVisible(false);
        p.Finish();
    }
    {
        FramePanel p = panel(10);
        p.Text(s("txtFiles(0)"), s("Surname Code file:"))->setReadOnly(true);
        p.Text(s("txtFiles(1)"), s("Given Name Code file:"))->setReadOnly(true);
        p.RunButton(10, s("Set Reference Field"), false);
        p.Finish();
    }
    {
        FramePanel p = panel(11);
        p.Text(s("txtSLFYear"), s("Set Living=N for people with BMDB event before: (YYYY)"));
        p.RunButton(11, s("Set Living=N"), false);
        p.Finish();
    }
    {
        FramePanel p = panel(12);
        p.List(s("lstTags"));
        p.StretchLast();
        p.ButtonRow({s("cmdUpDown(0)"), s("cmdUpDown(1)")}, {s("Move &Up"), s("Move &Down")});
        p.ButtonRow({s("cmdCheckAll(0)"), s("cmdCheckAll(1)")}, {s("Check &All"), s("Check &None")});
        p.RunButton(12, s("Set Sort Dates"), true);
        p.Finish();
    }
    {
        FramePanel p = panel(13);
        p.Combo(s("cmbFlagFields"), s("Flag to set:"));
        p.RunButton(13, s("Find Groups"), false);
        p.Finish();
    }
    {
        FramePanel p = panel(14);
        p.Combo(s("cmbCMNGivenNameOpts"), s("&Given name option:"),
                {s("Set \"Infer Given Name\" flag True"), s("Set \"Infer Given Name\" flag False")});
        p.RunButton(14, s("Change Married Names"), true);
        p.Finish();
    }
    {
        FramePanel p = panel(15);
        p.Combo(s("cmbCNTags1"), s("Change &from name type:"));
        p.Combo(s("cmbCNTags2"), s("&To name type:"));
        p.RunButton(15, s("Change Name Type"), false);
        p.Finish();
    }
    {
        FramePanel p = panel(16);
        p.RunButton(16, s("Show DB"), true);
        p.Finish();
    }
    {
        FramePanel p = panel(17);
        p.Combo(s("cmbSPFFields"), s("Field to change:"));
        p.ButtonRow({s("cmdClearPersonField"), s("cmdSetPersonFieldToLiteral")},
                    {s("Clear Field..."), s("Set Field to Literal...")});
        p.ButtonRow({s("cmdSetPersonFieldCase(0)"), s("cmdSetPersonFieldCase(1)")},
                    {s("LowerCase Field"), s("UpperCase Field")});
        for (const char* name : {"cmdClearPersonField", "cmdSetPersonFieldToLiteral",
                                 "cmdSetPersonFieldCase(0)", "cmdSetPersonFieldCase(1)"})
            Button(s(name))->setEnabled(false);
        p.RunButton(17, s("Set Field from File..."), false);
        p.Finish();
    }
    {
        FramePanel p = panel(18);
        p.Combo(s("cmbESLanguage"), s("Language:"));
        p.RunButton(18, s("Export Sentences..."), true);
        p.Finish();
    }
    {
        FramePanel p = panel(19);
        p.Combo(s("cmbECTags"), s("Tags to change:"));
        p.Option(s("optIncExcCitations(0)"), s("&Exclude"), true);
        p.Option(s("optIncExcCitations(1)"), s("&Include"));
        p.RunButton(19, s("Exclude Citations on Selected Tags"), false);
        p.Finish();
    }
    {
        FramePanel p = panel(20);
        p.RunButton(20, s("Source Reports"), true);
        p.Finish();
    }
    {
        FramePanel p = panel(21);
        p.RunButton(21, s("Import a Language..."), true);
        p.Finish();
    }
    {
        FramePanel p = panel(22);
        p.Combo(s("cmbCCSSrcLang"), s("Copy FROM language:"));
        p.Combo(s("cmbCCSDstLang"), s("Copy TO language:"));
        p.RunButton(22, s("Copy Custom Sentences"), false);
        p.Finish();
    }
    {
        FramePanel p = panel(23);
        p.Combo(s("cmbRRTags"), s("Choose an event type:"));
        p.RunButton(23, s("Rename Role"), true);
        p.Finish();
    }
    {
        FramePanel p = panel(24);
        p.Combo(s("cmbARTags"), s("Choose an event type:"));
        p.Option(s("optARCommand(0)"), s("Assign roles by gender"));
        p.Option(s("optARCommand(1)"), s("Assign roles by P1/P2"));
        p.Combo(s("cmbARRole(0)"), s("Role 1:"));
        p.Combo(s("cmbARRole(1)"), s("Role 2:"));
        p.Combo(s("cmbARRole(2)"), s("Role 3:"));
        p.Check(s("chkAPROpts(0)"), s("Two principals required"), true);
        p.Check(s("chkAPROpts(1)"), s("Change Role=Principal only"));
        p.RunButton(24, s("Assign Role(s)"), false);
        p.Finish();
    }
}
