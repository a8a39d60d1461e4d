/*
 * Builds the option frames with indexes 0 to 24, one braced block per frame. Each block opens a
 * FramePanel on a new frame, adds the controls from top to bottom, adds the run button and ends
 * with Finish. The panel is given registerControl, so that Control and Button can afterwards find
 * the controls by name. Calls such as NameLabel and StretchLast name no target control, so their
 * place in the sequence matters. The names also tie these controls to the bindings in
 * app/ToolOptionKeys.cpp, so a name changed here must be changed there too.
 */
#include "app/FramePanel.h"
#include "app/ToolFrames.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

// Frames 0 to 24. Lists that the main window fills at load or when a project
// opens start empty here.
void ToolFrames::buildFramesFrom0(QWidget* parent)
{
    // Opens the panel for one index. The new frame comes from newFrame, and this object is passed
    // as the self pointer of registerControl, a static function that could not reach the instance
    // otherwise. Everything is captured by reference, which is fine because the lambda is used
    // only inside this function.
    const auto panel = [&](int index) {
        return FramePanel(newFrame(parent, index), this, &ToolFrames::registerControl);
    };
    // Turns a UTF-8 literal into a QString. Control names and captions both go through it, so text
    // outside ASCII would survive as long as the source file is UTF-8.
    const auto s = [](const char* text) { return QString::fromUtf8(text); };
    const QString changeTip = s("Choose event type to CHANGE");
    const QString newTypeTip = s("Choose new event type");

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
        // Opens the nested group for the surname-to-suffix details, which starts hidden. Its
        // controls are still created, so lookups by name work before the group has ever been
        // shown. The controls up to EndSub belong to it, and a control added after EndSub goes
        // back to the frame itself.
        p.BeginSub(s("frmSurToSuf(0)"))->setVisible(false);
        QLineEdit* leader = p.Text(s("txtLeader(0)"), s("&Leader:"));
        // The default leader and trailer are a pair, "-(" and ")", in the same shape as the "-(?)"
        // suggested below for a blank surname. Change one and the other needs to follow.
        leader->setText(s("-("));
        leader->setToolTip(s("Leave blank, or key a leader such as \"(\" or \"-(\""));
        QLineEdit* trailer = p.Text(s("txtTrailer(0)"), s("&Trailer:"));
        trailer->setText(s(")"));
        trailer->setToolTip(s("Leave blank, or key a trailer such as \")\""));
        p.Text(s("txtSuffixIfBlank(0)"), s("Suffix to assign if the woman has no &primary surname:"))
            ->setToolTip(s("Leave blank, or key what you want, perhaps \"-(?)\""));
        // Its caption follows the subfield chosen beside the check box.
        p.NameLabel(s("lblAMN(4)"));
        p.EndSub();
        // The number repeats the index of the frame, as in each block of this function, because
        // RunButton(index) looks buttons up by it. The last argument is the enabled state at the
        // start; false means that something has to enable the button before the tool can run.
        p.RunButton(0, s("Add Married Names"), false);
        p.Finish();
    }
    {
        FramePanel p = panel(1);
        // Element 0 is the surname to find and element 1, two rows down, the surname to add. The
        // setting keys are bound by these numbers, so swapping them would load each saved surname
        // into the other box.
        p.Text(s("txtStdName(0)"), s("&Find surname:"));
        p.Check(s("chkASNIgnoreNameMarr"), s("&Ignore Name-Marr names"));
        p.Text(s("txtStdName(1)"), s("Add &standard surname:"));
        p.Combo(s("cmbASNNameTags"), s("&Name tag to add:"));
        p.Check(s("chkASNRetainNameStyle"), s("&Assign Name Style from target name"), true);
        p.Combo(s("cmbASNStyle"), s("S&tyle for new name:"));
        p.RunButton(1, s("Add Standard Names"), false);
        p.Finish();
    }
    {
        FramePanel p = panel(2);
        p.Combo(s("cmbCEEventTags1"), s("From event type:"))->setToolTip(changeTip);
        p.Combo(s("cmbCEEventTags2"), s("To event type:"))->setToolTip(newTypeTip);
        p.List(s("lstCERoleMap"), s("Old role = new role:"));
        p.StretchLast();
        p.RunButton(2, s("Change Event Type"), false);
        p.Finish();
    }
    {
        FramePanel p = panel(3);
        p.Combo(s("cmbMPMTags"), s("Choose an event type:"))->setToolTip(changeTip);
        p.Check(s("chkVariableUsage"), s("Filter by sentence"), true);
        // With true the button is enabled in itself, yet it cannot be clicked while the frame is
        // disabled, since Qt disables the children of a disabled parent. It becomes usable
        // together with its frame.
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
        p.Memo(s("txtCitationDetail"), s("w/ Citation &Detail"), false);
        p.Option(s("optHandleExistingCD(0)"), s("&Skip citations with an existing CD"), true);
        p.Option(s("optHandleExistingCD(1)"), s("&Append new CD to existing CD"));
        p.Option(s("optHandleExistingCD(2)"), s("&Prepend new CD to existing CD"));
        p.BeginRow();
        p.Check(s("chkCCCDContains"), s("CD c&ontains:"));
        // The empty caption is deliberate, as the check box in the same row serves as the label.
        // This box and the next two check boxes start disabled, because they refine the "CD
        // contains" condition, which is off at first.
        p.Text(s("txtCCFind"), QString())->setEnabled(false);
        p.EndRow();
        p.Check(s("chkCCUsePattern"), s("&Use Pattern Matching"))->setEnabled(false);
        p.Check(s("chkCCDeleteTarget"), s("Delete target if found"))->setEnabled(false);
        p.Check(s("chkCCPrompt"), s("Prompt &before each change"));
        p.RunButton(5, s("Change Citations"), false);
        p.Finish();
    }
    {
        FramePanel p = panel(6);
        p.Label(s("lbls(1)"), s("Name parts to capitalize:"));
        // The position in this array is the element number of the check box, and the setting keys
        // rely on it: position 4 is Surname, so chkNameFields(4) is bound to the Surname key.
        // Reordering the captions would attach saved choices to the wrong name parts.
        const char* fields[] = {"&Title",   "&Prefix", "&Given Name", "PreSurname",
                                "&Surname", "S&uffix", "&OtherName"};
        // The bound is written out, so it has to change together with the array above.
        for (int i = 0; i < 7; ++i)
            p.Check(QStringLiteral("chkNameFields(%1)").arg(i), s(fields[i]), true);
        p.Check(s("chkAllUpperNames"), s("Capitalize All Uppercase Only"), true);
        p.RunButton(6, s("Capitalize Names"), false);
        p.Finish();
    }
    {
        FramePanel p = panel(7);
        const char* fields[] = {"Capitalize Addressee",  "Capitalize Place Detail", "Capitalize City",
                                "Capitalize County",     "Capitalize State",        "Capitalize Country",
                                "Capitalize Postal Code"};
        // The test i != 0 gives false to Addressee alone; the elements 1 to 6, Place Detail to
        // Postal Code, get true. Temple is added separately below because its number, 8, does not
        // follow on from 6.
        for (int i = 0; i < 7; ++i)
            p.Check(QStringLiteral("chkPlaceFields(%1)").arg(i), s(fields[i]), i != 0);
        // There is no element 7.
        p.Check(s("chkPlaceFields(8)"), s("Capitalize Temple"), true);
        p.Check(s("chkAllUpperPlaces"), s("Capitalize All Uppercase Only"), true);
        p.RunButton(7, s("Capitalize"), false);
        p.Finish();
    }
    {
        FramePanel p = panel(8);
        p.Check(s("chkNameEdits(0)"), s("Delete underscores"), true)->setToolTip(s("_"));
        p.Check(s("chkNameEdits(1)"), s("Delete question marks"), true)->setToolTip(s("?"));
        p.Check(s("chkNameEdits(2)"), s("Delete surnames in parentheses"))->setToolTip(s("(Smith)"));
        p.Check(s("chkNameEdits(3)"), s("Delete the following characters:"))
            ->setToolTip(s("Enter one or more characters"));
        p.Text(s("txtBadCharacters"), QString());
        p.RunButton(8, s("Fix Names"), false);
        p.Finish();
    }
    {
        FramePanel p = panel(9);
        p.Combo(s("cmbFindReplaceField"), s("Field to change:"));
        // Names the label of the control just added. The three calls in this block pair lblFR(0)
        // with the field list, lblFR(1) with the find text and lblFR(2) with the replacement, so a
        // control inserted between a field and its NameLabel would take the wrong name.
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
        // The row label is a widget of its own, so hiding the two combos does not hide it. It is
        // looked up by name and used without a null test, which requires that BeginRow has already
        // registered it.
        Control(s("lblFR(3)"))->setVisible(false);
        p.Check(s("chkWholeFieldMatch"), s("Contents must match Find What exactly"));
        p.Check(s("chkUsePattern"), s("&Use Pattern Matching"));
        p.Check(s("chkMatchCase"), s("&Match case"));
        p.Check(s("chkWholeWord"), s("Find whole word &only"));
        p.Check(s("chkFRConvertDate"), s("Convert to Regular Date"), true);
        p.Check(s("chkFRCopytoSortDate"), s("Copy to Sort Date"), true);
        // Names and captions are matched by position. The numbers run against the display order:
        // element 1, Find All, stands first and element 0, Replace All, second.
        p.ButtonRow({s("cmdFindOrReplace(1)"), s("cmdFindOrReplace(0)")}, {s("Find All"), s("Replace All")});
        // Button raises an error for a name it does not know, so these lines must come after the
        // ButtonRow call that creates both buttons.
        Button(s("cmdFindOrReplace(0)"))->setEnabled(false);
        Button(s("cmdFindOrReplace(1)"))->setEnabled(false);
        // Find and Replace runs from its own buttons; its run button is a
        // hidden, disabled placeholder.
        p.RunButton(9, s("Dummy"), false)->setVisible(false);
        p.Finish();
    }
    {
        FramePanel p = panel(10);
        const char* labels[] = {"Surname Code file:", "Given Name Code file:"};
        const char* buttons[] = {"&Choose File", "C&hoose File"};
        for (int i = 0; i < 2; ++i) {
            p.BeginRow(s(labels[i]));
            QLineEdit* file = p.Text(QStringLiteral("txtFiles(%1)").arg(i), QString());
            // Read-only stops typing but not setText, so code can still fill in the path of a
            // chosen file. The button-coloured background shows the user that the box cannot be
            // edited.
            file->setReadOnly(true);
            file->setStyleSheet(QStringLiteral("background: palette(button);"));
            p.Button(QStringLiteral("cmdGetFile(%1)").arg(i), s(buttons[i]));
            p.EndRow();
        }
        QLineEdit* filler = p.Text(s("txtFiller"), s("&Fill Character:"));
        // The limit also holds for text set by code: QLineEdit cuts a longer value, such as a
        // restored setting, to its first character.
        filler->setMaxLength(1);
        FramePanel::FixedPitch(filler, 1);
        p.RunButton(10, s("Set Reference Field"), false);
        p.Finish();
    }
    {
        FramePanel p = panel(11);
        p.Text(s("txtSLFYear"), s("Set Living=N for people with BMDB event before: (YYYY)"));
        p.Check(s("chkUseParents"), s("Use Ancestor's Events"), true);
        p.Check(s("chkUseChildren"), s("Use Descendant's Events"), true);
        p.BeginSub();
        p.Check(s("chkFiveGenerations"), s("Use 5 Generations Rule"), true);
        p.EndSub();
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
        // The sizes start at 2, so the position in the list is not the size: position 0 is size 2
        // and position 8 is size 10.
        p.Combo(s("cmbGroupSize"), s("Minimum group size:"),
                {s("2"), s("3"), s("4"), s("5"), s("6"), s("7"), s("8"), s("9"), s("10")});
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
        p.Combo(s("cmbCNTags1"), s("From name type:"))->setToolTip(changeTip);
        p.Combo(s("cmbCNTags2"), s("To name type:"))->setToolTip(newTypeTip);
        p.Option(s("optNamePrimary(0)"), s("All Names"), true);
        p.Option(s("optNamePrimary(1)"), s("Primary Names Only"));
        p.Option(s("optNamePrimary(2)"), s("Non-Primary Names Only"));
        p.RunButton(15, s("Change Name Type"), false);
        p.Finish();
    }
    {
        FramePanel p = panel(16);
        p.Check(s("chkSDBHTML"), s("Show HTML"), true);
        p.RunButton(16, s("Show DB"), true);
        p.Finish();
    }
    {
        FramePanel p = panel(17);
        p.Combo(s("cmbSPFFields"), s("Field to change:"));
        p.Check(s("chkSPFStripQuotes"), s("Input values are quoted"), true);
        p.ButtonRow({s("cmdSetPersonFieldToLiteral"), s("cmdClearPersonField")},
                    {s("Set Field to Literal..."), s("Clear Field...")});
        p.ButtonRow({s("cmdSetPersonFieldCase(0)"), s("cmdSetPersonFieldCase(1)")},
                    {s("LowerCase Field"), s("UpperCase Field")});
        // Disables the four buttons of the two rows above. The names have to match those rows
        // letter for letter, because Button raises an error when a name is missing.
        for (const char* name : {"cmdClearPersonField", "cmdSetPersonFieldToLiteral",
                                 "cmdSetPersonFieldCase(0)", "cmdSetPersonFieldCase(1)"})
            Button(s(name))->setEnabled(false);
        p.RunButton(17, s("Set Field from File..."), false);
        p.Finish();
    }
    {
        FramePanel p = panel(18);
        p.Combo(s("cmbSRLanguage"), s("Language:"));
        p.RunButton(18, s("Export Sentences..."), true);
        p.Finish();
    }
    {
        FramePanel p = panel(19);
        p.Combo(s("cmbECTags"), s("Tags to change:"));
        p.Option(s("optIncExcCitations(0)"), s("Exclude"), true);
        p.Option(s("optIncExcCitations(1)"), s("Include"));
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
        p.Check(s("chkCCSMove"), s("Move sentence (delete FROM version)"));
        p.RunButton(22, s("Copy Custom Sentences"), false);
        p.Finish();
    }
    {
        FramePanel p = panel(23);
        p.Combo(s("cmbRRTags"), s("Choose an event type:"))->setToolTip(changeTip);
        p.Combo(s("cmbRoles"), s("Choose old role name:"))->setToolTip(changeTip);
        FramePanel::FixedPitch(p.Text(s("txtNewRoleName"), s("Type new role name:")));
        p.RunButton(23, s("Rename Role"), true);
        p.Finish();
    }
    {
        FramePanel p = panel(24);
        p.Combo(s("cmbARTags"), s("Choose an event type:"))->setToolTip(changeTip);
        // Neither of these two options is given a starting choice, unlike the other option groups
        // in this function, so the frame opens with no mode chosen.
        p.Option(s("optARCommand(0)"), s("Assign roles by gender"));
        p.Option(s("optARCommand(1)"), s("Assign roles by P1/P2"));
        // The labels name the roles once a mode is chosen.
        for (int i = 0; i < 3; ++i) {
            // Combos count from 0 and their labels from 1: cmbARRole(0) goes with lblRole1 and
            // cmbARRole(2) with lblRole3.
            p.Combo(QStringLiteral("cmbARRole(%1)").arg(i), s("Choose a role:"))->setToolTip(changeTip);
            p.NameLabel(QStringLiteral("lblRole%1").arg(i + 1));
        }
        // The third role starts hidden. Combo and label are separate widgets and must be shown or
        // hidden together, or one would be left standing alone.
        Control(s("cmbARRole(2)"))->setVisible(false);
        Control(s("lblRole3"))->setVisible(false);
        p.Check(s("chkAPROpts(0)"), s("Two principals required"), true);
        p.Check(s("chkAPROpts(1)"), s("Change Role=Principal only"));
        p.RunButton(24, s("Assign Role(s)"), false);
        p.Finish();
    }
}
