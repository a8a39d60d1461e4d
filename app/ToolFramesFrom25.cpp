/*
 * Builds the option frames with indexes 25 to 48, again with one FramePanel per frame that is
 * filled from top to bottom and closed with Finish. Most frames have a block of their own. The two
 * style tools and the three parts tools are built in loops, because their frames differ only in
 * numbers, captions and a few extra controls. Those loops create the frames 38 to 40, 47 and 48,
 * so the blocks do not run strictly in index order. Lookups go by index or name, so the order of
 * creation does not affect them.
 */
#include "app/FramePanel.h"
#include "app/ToolFrames.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

// Frames 25 to 48.
void ToolFrames::buildFramesFrom25(QWidget* parent)
{
    // Passes this object along with the static registerControl, so that each control the panel
    // creates can be recorded under its name in this ToolFrames.
    const auto panel = [&](int index) {
        return FramePanel(newFrame(parent, index), this, &ToolFrames::registerControl);
    };
    const auto s = [](const char* text) { return QString::fromUtf8(text); };

    {
        FramePanel p = panel(25);
        p.Combo(s("cmbRLLanguage"), s("Choose a language:"));
        p.Text(s("txtRLNewLanguage"), s("New language:"));
        p.RunButton(25, s("Rename Language"), false);
        p.Finish();
    }
    {
        FramePanel p = panel(26);
        p.Combo(s("cmbAddMarriageTag"), s("Choose a marriage event type:"));
        p.NameLabel(s("lblRR(3)"));
        p.Check(s("chkPromptOnAddMarriage"), s("Prompt before adding marriage"));
        p.RunButton(26, s("Add Marriages"), false);
        p.Finish();
    }
    {
        FramePanel p = panel(27);
        p.Check(s("chkSRUOptions(0)"), s("Include Unused Roles"));
        p.Check(s("chkSRUOptions(1)"), s("Include R=Principal, R=Witness"));
        p.RunButton(27, s("Show Role Usage"), true);
        p.Finish();
    }
    {
        FramePanel p = panel(28);
        // Nine digits allow at most 999999999, which still fits a 32-bit signed integer (limit
        // 2147483647). A tenth digit could overflow one.
        QLineEdit* source = p.Text(s("txtECBSSourceNumber"), s("&Source Number:"));
        // Digits only, as the number is typed.
        source->setMaxLength(9);
        // The pattern must match the whole text. The star lets the empty string through, so the
        // user can clear the box. The line edit is the parent of the validator, and Qt deletes the
        // validator with it.
        source->setValidator(new QRegularExpressionValidator(QRegularExpression(s("[0-9]*")), source));
        p.Option(s("optECBSIncExc(0)"), s("&Exclude"), true);
        p.Option(s("optECBSIncExc(1)"), s("&Include"));
        p.Check(s("chkECSIfOthers"), s("If &Other Sources Cited"));
        p.RunButton(28, s("Exclude Citations to Source"), false);
        p.Finish();
    }
    {
        FramePanel p = panel(29);
        p.Label(s("lblDTT(0)"), s("Tags to delete:"));
        // The combo has no caption of its own because the label above, lblDTT(0), is a separate
        // named control that does the job.
        p.Combo(s("cmbDTTags"), QString());
        p.Check(s("chkDTTRetain(0)"), s("Retain if primary"), true);
        p.Check(s("chkDTTRetain(1)"), s("Retain if date not empty"), true);
        p.Check(s("chkDTTRetain(2)"), s("Retain if place not empty"), true);
        p.Check(s("chkDTTRetain(3)"), s("Retain if memo not empty"), true);
        p.Check(s("chkDTTRetain(4)"), s("Retain if has citation"), true);
        p.Label(s("lblDTT(1)"), s("Events linked to exhibits or research log entries are always retained."));
        p.RunButton(29, s("Delete Tags"), false);
        p.Finish();
    }
    {
        FramePanel p = panel(30);
        p.Option(s("optPSReportType(0)"), s("&Source by Person"), true);
        p.Option(s("optPSReportType(1)"), s("&Person by Source"));
        // The Report Options frame is laid over this place.
        p.Placeholder(s("shpReportOptsPos(30)"), 2200);
        p.RunButton(30, s("&Create Report"), true);
        p.Finish();
    }
    {
        FramePanel p = panel(31);
        p.RunButton(31, s("Fix Sort Dates"), true);
        p.Finish();
    }
    {
        FramePanel p = panel(32);
        p.Combo(s("cmbAEEvent"), s("&Event Type to add:"));
        p.NameLabel(s("lblAE(0)"));
        p.Combo(s("cmbAEPlaceStyle"), s("&Place Style for new places:"));
        p.NameLabel(s("lblAE(1)"));
        p.RunButton(32, s("Add Events"), false);
        p.Finish();
    }
    {
        FramePanel p = panel(33);
        p.Text(s("txtSuretySource"), s("&Source #:"));
        // The list opens with "-", so each digit sits one position after its value: "0" is at
        // position 1 and "3" at position 4. Code that works with positions has to allow for that
        // shift.
        p.Combo(s("cmbSureties"), s("S&urety:"), {s("-"), s("0"), s("1"), s("2"), s("3")});
        p.Check(s("chkOCSBlankOnly"), s("Change All Blank Surety Only"), true);
        p.RunButton(33, s("Set Surety"), false);
        p.Finish();
    }
    {
        FramePanel p = panel(34);
        // The frame has no input of its own and its button starts disabled, so whatever enables
        // the button must act on something outside this frame.
        p.RunButton(34, s("Set Birth Order"), false);
        p.Finish();
    }
    {
        FramePanel p = panel(35);
        const QString tip = s("Choose event type to CHANGE");
        p.Combo(s("cmbCRTags"), s("Choose an event type:"))->setToolTip(tip);
        // Element 0 is the role to be replaced and element 1 the role that replaces it. Both share
        // the event type tip.
        p.Combo(s("cmbCRRoleName(0)"), s("Choose old role:"))->setToolTip(tip);
        p.Combo(s("cmbCRRoleName(1)"), s("Choose new role:"))->setToolTip(tip);
        p.RunButton(35, s("Change Role"), false);
        p.Finish();
    }
    {
        FramePanel p = panel(36);
        p.Check(s("chkVEPMissingOnly"), s("&Missing exhibits only"));
        p.Check(s("chkVEPFolderReport"), s("&Create folders report"));
        p.Check(s("chkVEPIgnoreAssocFiles"), s("&Ignore associated files"));
        p.RunButton(36, s("Verify Exhibit Paths"), false);
        p.Finish();
    }
    {
        FramePanel p = panel(37);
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
        // This is the one box of the three that is given true, so once resizing is chosen, the
        // default is to shrink images and not to enlarge them.
        p.Check(s("chkExpImg(2)"), s("Reduce Dimensions Only"), true);
        p.Text(s("txtImgExpRes(0)"), s("&Width:"))->setToolTip(s("Maximum width, in pixels"));
        p.Text(s("txtImgExpRes(1)"), s("&Height:"))->setToolTip(s("Maximum height, in pixels"));
        p.RunButton(37, s("Export Images"), false);
        p.Finish();
    }
    // Builds Change Place Style (element 0, frame 38) and Change Name Style (element 1, frame 39).
    // Each has two style lists, so the old style is numbered element * 2 and the new one element *
    // 2 + 1: places use cmbCSStyle(0) and (1), names (2) and (3). The filter, subfield, target and
    // pattern controls exist once per tool and use the element number itself.
    for (int element : {0, 1}) {
        const bool names = element == 1;
        FramePanel p = panel(names ? 39 : 38);
        const QString word = names ? s("name") : s("place");
        p.Combo(QStringLiteral("cmbCSStyle(%1)").arg(element * 2),
                QStringLiteral("&Old %1 style:").arg(word));
        p.Combo(QStringLiteral("cmbCSStyle(%1)").arg(element * 2 + 1),
                QStringLiteral("&New %1 style:").arg(word));
        // Names alone have a tag type to choose, so the place frame has no cmbCNSNameTag. Code
        // shared by both tools must not look it up for places, since a missing name raises an
        // error in Combo.
        if (names)
            p.Combo(s("cmbCNSNameTag"), s("Name tag to &change:"));
        p.Combo(QStringLiteral("cmbCSFilter(%1)").arg(element), s("&Filter option:"));
        p.Combo(QStringLiteral("cmbCSSubField(%1)").arg(element), s("Target &subfield:"));
        FramePanel::FixedPitch(p.Text(QStringLiteral("txtCSTarget(%1)").arg(element),
                                      names ? s("&Target text:") : s("Target &text:")));
        p.Check(QStringLiteral("chkCSOptions(%1)").arg(element), s("Use &Pattern Matching"));
        if (names)
            p.Check(s("chkCSOptions(2)"), s("Include names in Log"));
        p.RunButton(names ? 39 : 38, names ? s("Change Name Style") : s("Change Place Style"), false);
        p.Finish();
    }
    // This array and partFrames are read with the same element number. Element 0 gives frame 40
    // and the name tool, element 1 frame 47 and places, element 2 frame 48 and citations. An entry
    // added to one needs its partner in the other, and the loop bound of 3 has to grow too.
    const char* partTools[] = {"Change Name Parts", "Change Place Parts", "Change Citation Parts"};
    const int partFrames[] = {40, 47, 48};
    for (int element = 0; element < 3; ++element) {
        FramePanel p = panel(partFrames[element]);
        FramePanel::FixedPitch(p.Memo(QStringLiteral("txtMoveRules(%1)").arg(element), s("Rules:")));
        // Takes no name, so it has to follow the memo directly: the rules box is the control meant
        // to take up spare height, not the button or the check boxes below.
        p.StretchLast();
        p.ButtonRow({QStringLiteral("cmdCPSetRules(%1)").arg(element)}, {s("Set Rules...")});
        p.Check(QStringLiteral("chkCPMatchCase(%1)").arg(element), s("&Match case"));
        // Elements 0 and 1 share the name chkCPShowAllFields. Citations have a prompt option in
        // its place, so there is no chkCPShowAllFields(2).
        if (element == 0)
            p.Check(s("chkCPShowAllFields(0)"), s("&Show All Name Fields"));
        else if (element == 1)
            p.Check(s("chkCPShowAllFields(1)"), s("&Show All Place Fields"));
        else
            p.Check(s("chkCCPPrompt"), s("&Prompt before each change"));
        p.RunButton(partFrames[element], s(partTools[element]), false);
        p.Finish();
    }
    {
        FramePanel p = panel(41);
        // Edits the image map of any image file, outside the project.
        p.Button(s("cmdEditImageMap"), s("Edit Image Map"));
        p.RunButton(41, s("Edit Exhibit Image Map"), true);
        p.Finish();
    }
    {
        FramePanel p = panel(42);
        p.Check(s("chkAuditChoosePrimary"), s("Choose primary if no existing primary"));
        p.RunButton(42, s("Adjust Birth and Death"), true);
        p.Finish();
    }
    {
        FramePanel p = panel(43);
        // Element numbers are the tag groups; 13 stands for group 99.
        const struct {
            // Used directly as the number in the control name, so the numbers may have gaps: 8, 11
            // and 12 have no check box. The setting keys are bound by the same numbers, so
            // renumbering a group here would separate it from its saved choice.
            int element;
            const char* caption;
        } groups[] = {{4, "Birth Group"},  {5, "Death Group"},    {6, "Marriage Group"}, {7, "Divorce Group"},
                      {9, "Burial Group"}, {10, "Address Group"}, {13, "Other Group"}};
        // The comparison with 4 gives true to the Birth Group alone; the other six groups get
        // false.
        for (const auto& group : groups)
            p.Check(QStringLiteral("chkYearOnlyGroup(%1)").arg(group.element), s(group.caption),
                    group.element == 4);
        p.RunButton(43, s("Set Year Only Dates"), true);
        p.Finish();
    }
    {
        FramePanel p = panel(44);
        p.Text(s("txtSDDProgenitor"), s("Progenitor ID #:"))
            ->setToolTip(s("Enter the Arbo ID number of the progenitor ancestor"));
        p.Combo(s("cmbSDDType"), s("DNA type:"), {s("Y DNA"), s("mtDNA")})
            ->setToolTip(s("Choose the DNA type"));
        p.Combo(s("cmbSDDFlagFields"), s("Flag to set:"));
        QLineEdit* value = p.Text(s("txtSDDFlagValue"), s("Flag value:"));
        // The flag value is a single character. The line edit enforces this for typed text and for
        // text set by code, so a longer saved value is cut to its first character.
        value->setMaxLength(1);
        value->setToolTip(
            s("Enter a single chanracter to be stored in the flag field if the person is selected"));
        FramePanel::FixedPitch(value, 1);
        p.RunButton(44, s("Select DNA Descendants"), false);
        p.Finish();
    }
    {
        FramePanel p = panel(45);
        p.Combo(s("cmbExportData"), s("Data to export:"));
        p.Combo(s("cmbExportFormat"), s("Export format:"));
        p.Check(s("chkExportSetStylesheet"), s("Set stylesheet"), true);
        p.Combo(s("cmbExportStylesheet"), s("Stylesheet:"));
        p.Check(s("chkExportOpenFile"), s("Open output file"), true);
        p.RunButton(45, s("Export Data..."), true);
        p.Finish();
    }
    {
        FramePanel p = panel(46);
        p.RunButton(46, s("Optimize Styles"), true);
        p.Finish();
    }
}
