/*
 * Builds the option panels of the event tools, one block per panel. In a block, newPanel opens a
 * FramePanel on the panel's frame index, the calls on it add controls from top to bottom,
 * RunButton adds a button tied to the same index, and Finish settles the spare height. The order
 * of calls is the order on screen. NameLabel and StretchLast act on what was added last, so they
 * must directly follow the row they belong to. The braces limit each using-directive to its own
 * panel, which keeps control names of different panels apart.
 */
#include "app/FramePanel.h"
#include "app/ToolFrames.h"
#include "tools/events/EventPanels.h"

#include <QComboBox>
#include <QLineEdit>

namespace
{

// Turns a UTF-8 literal into a QString. The result for a literal is non-null even when it is
// empty, which matters because FramePanel treats a null label as "no label" and gives any other
// label a form row.
QString s(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

// The panels of the event tools (tools/events), in the order of the tool tree.
void ToolFrames::declareEventPanels(QWidget* parent)
{
    // Declared outside the blocks because several panels below share this tip.
    const QString changeTip = s("Choose event type to CHANGE");
    const QString newTypeTip = s("Choose new event type");

    // Adjust Birth and Death
    {
        using namespace AdjustBirthDeathPanel;
        // The same frame index goes to newPanel and RunButton. RunButton builds the button's name
        // from it as cmds(index), so the two must stay equal for the button to belong to this
        // frame.
        FramePanel p = newPanel(parent, AdjustBirthDeathPanel::Frame);
        p.Check(chkAuditChoosePrimary, s("Choose primary if no existing primary"));
        // The last argument is the button's state at the start. Panels that pass false begin with
        // a disabled button, which other code has to enable.
        p.RunButton(AdjustBirthDeathPanel::Frame, s("Adjust Birth and Death"), true);
        p.Finish();
    }

    // Add Events
    {
        using namespace AddEventsPanel;
        FramePanel p = newPanel(parent, AddEventsPanel::Frame);
        p.Combo(cmbAEEvent, s("&Event Type to add:"));
        // Names the label that the Combo call above created. Moved below the next Combo, it would
        // name that row's label instead.
        p.NameLabel(lblAE(0));
        p.Combo(cmbAEPlaceStyle, s("&Place Style for new places:"));
        p.NameLabel(lblAE(1));
        p.RunButton(AddEventsPanel::Frame, s("Add Events"), false);
        p.Finish();
    }

    // Add Marriages
    {
        using namespace AddMarriagesPanel;
        FramePanel p = newPanel(parent, AddMarriagesPanel::Frame);
        p.Combo(cmbAddMarriageTag, s("Choose a marriage event type:"));
        p.NameLabel(lblRR(3));
        // With no third argument a check box starts cleared.
        p.Check(chkPromptOnAddMarriage, s("Prompt before adding marriage"));
        p.RunButton(AddMarriagesPanel::Frame, s("Add Marriages"), false);
        p.Finish();
    }

    // Change Event Type
    {
        using namespace ChangeEventTypePanel;
        FramePanel p = newPanel(parent, ChangeEventTypePanel::Frame);
        // Combo returns the combo box, so the tip is set on the field and not on its label.
        p.Combo(cmbCEEventTags1, s("From event type:"))->setToolTip(changeTip);
        p.Combo(cmbCEEventTags2, s("To event type:"))->setToolTip(newTypeTip);
        p.List(lstCERoleMap, s("Old role = new role:"));
        p.StretchLast();
        p.RunButton(ChangeEventTypePanel::Frame, s("Change Event Type"), false);
        p.Finish();
    }

    // Fix Sort Dates
    {
        using namespace FixSortDatesPanel;
        FramePanel p = newPanel(parent, FixSortDatesPanel::Frame);
        p.RunButton(FixSortDatesPanel::Frame, s("Fix Sort Dates"), true);
        p.Finish();
    }

    // Make P1 Male
    {
        using namespace MakeP1MalePanel;
        FramePanel p = newPanel(parent, MakeP1MalePanel::Frame);
        p.Combo(cmbMPMTags, s("Choose an event type:"))->setToolTip(changeTip);
        // Starts ticked, unlike the check boxes that leave out the last argument.
        p.Check(chkVariableUsage, s("Filter by sentence"), true);
        p.RunButton(MakeP1MalePanel::Frame, s("Make P1 Male"), true);
        p.Finish();
    }

    // Set Year Only Dates
    {
        using namespace SetYearOnlyDatesPanel;
        FramePanel p = newPanel(parent, SetYearOnlyDatesPanel::Frame);
        // Element numbers are the tag groups; 13 stands for group 99.
        const struct {
            int element;
            const char* caption;
        } groups[] = {{4, "Birth Group"},  {5, "Death Group"},    {6, "Marriage Group"}, {7, "Divorce Group"},
                      {9, "Burial Group"}, {10, "Address Group"}, {13, "Other Group"}};
        // The element number becomes part of the control's name, so it must not be replaced by the
        // position in the table: the last entry makes chkYearOnlyGroup(13), not (6). Only element
        // 4, "Birth Group", starts ticked. Elements 8, 11 and 12 get no check box here.
        for (const auto& group : groups)
            p.Check(chkYearOnlyGroup(group.element), s(group.caption), group.element == 4);
        p.RunButton(SetYearOnlyDatesPanel::Frame, s("Set Year Only Dates"), true);
        p.Finish();
    }

    // Set Sort Dates
    {
        using namespace SetSortDatesPanel;
        FramePanel p = newPanel(parent, SetSortDatesPanel::Frame);
        // Without a label the list is placed straight in the frame's vertical layout, where
        // StretchLast can find it.
        p.List(lstTags);
        // Has to come before the button rows: each button registered there becomes the last
        // control, and the list would no longer be the one that grows.
        p.StretchLast();
        // Names and captions are matched by position, so element 0 moves up and element 1 moves
        // down.
        p.ButtonRow({cmdUpDown(0), cmdUpDown(1)}, {s("Move &Up"), s("Move &Down")});
        p.ButtonRow({cmdCheckAll(0), cmdCheckAll(1)}, {s("Check &All"), s("Check &None")});
        p.RunButton(SetSortDatesPanel::Frame, s("Set Sort Dates"), true);
        p.Finish();
    }

    // Delete Tags by Type
    {
        using namespace DeleteTagsByTypePanel;
        FramePanel p = newPanel(parent, DeleteTagsByTypePanel::Frame);
        p.Label(lblDTT(0), s("Tags to delete:"));
        // The null label puts the combo box on a line of its own below the text above, instead of
        // beside a label in a form row.
        p.Combo(cmbDTTags, QString());
        // All five retain options start ticked, so the panel opens with the most cautious choice.
        p.Check(chkDTTRetain(0), s("Retain if primary"), true);
        p.Check(chkDTTRetain(1), s("Retain if date not empty"), true);
        p.Check(chkDTTRetain(2), s("Retain if place not empty"), true);
        p.Check(chkDTTRetain(3), s("Retain if memo not empty"), true);
        p.Check(chkDTTRetain(4), s("Retain if has citation"), true);
        p.Label(lblDTT(1), s("Events linked to exhibits or research log entries are always retained."));
        p.RunButton(DeleteTagsByTypePanel::Frame, s("Delete Tags"), false);
        p.Finish();
    }

    // Copy Custom Sentences
    {
        using namespace CopyCustomSentencesPanel;
        FramePanel p = newPanel(parent, CopyCustomSentencesPanel::Frame);
        p.Combo(cmbCCSSrcLang, s("Copy FROM language:"));
        p.Combo(cmbCCSDstLang, s("Copy TO language:"));
        p.Check(chkCCSMove, s("Move sentence (delete FROM version)"));
        p.RunButton(CopyCustomSentencesPanel::Frame, s("Copy Custom Sentences"), false);
        p.Finish();
    }

    // Assign Principal Roles
    {
        using namespace AssignPrincipalRolesPanel;
        FramePanel p = newPanel(parent, AssignPrincipalRolesPanel::Frame);
        p.Combo(cmbARTags, s("Choose an event type:"))->setToolTip(changeTip);
        // Neither option is selected at the start. Both buttons have the frame as parent, so Qt
        // makes them exclusive and choosing one clears the other.
        p.Option(optARCommand(0), s("Assign roles by gender"));
        p.Option(optARCommand(1), s("Assign roles by P1/P2"));
        // The labels name the roles once a mode is chosen.
        for (int i = 0; i < 3; ++i) {
            p.Combo(cmbARRole(i), s("Choose a role:"))->setToolTip(changeTip);
            // Must stay inside the loop, because the next Combo replaces the remembered label and
            // only the third one would get a name.
            p.NameLabel(lblRole[i]);
        }
        // The label is a widget of its own, so it has to be hidden together with its combo box.
        // Both lookups go by name and therefore come after the loop that registers them.
        Control(cmbARRole(2))->setVisible(false);
        Control(lblRole[2])->setVisible(false);
        p.Check(chkAPROpts(0), s("Two principals required"), true);
        p.Check(chkAPROpts(1), s("Change Role=Principal only"));
        p.RunButton(AssignPrincipalRolesPanel::Frame, s("Assign Role(s)"), false);
        p.Finish();
    }

    // Change Role
    {
        using namespace ChangeRolePanel;
        FramePanel p = newPanel(parent, ChangeRolePanel::Frame);
        // Same wording as changeTip but a separate string, so an edit to one does not reach the
        // other.
        const QString tip = s("Choose event type to CHANGE");
        p.Combo(cmbCRTags, s("Choose an event type:"))->setToolTip(tip);
        // Element 0 holds the old role and element 1 the new one.
        p.Combo(cmbCRRoleName(0), s("Choose old role:"))->setToolTip(tip);
        p.Combo(cmbCRRoleName(1), s("Choose new role:"))->setToolTip(tip);
        p.RunButton(ChangeRolePanel::Frame, s("Change Role"), false);
        p.Finish();
    }

    // Show Role Usage
    {
        using namespace ShowRoleUsagePanel;
        FramePanel p = newPanel(parent, ShowRoleUsagePanel::Frame);
        p.Check(chkSRUOptions(0), s("Include Unused Roles"));
        p.Check(chkSRUOptions(1), s("Include R=Principal, R=Witness"));
        p.RunButton(ShowRoleUsagePanel::Frame, s("Show Role Usage"), true);
        p.Finish();
    }

    // The panels whose tools have no node in the tool tree.

    // Export Sentences
    {
        using namespace ExportSentencesPanel;
        FramePanel p = newPanel(parent, ExportSentencesPanel::Frame);
        p.Combo(cmbSRLanguage, s("Language:"));
        p.RunButton(ExportSentencesPanel::Frame, s("Export Sentences..."), true);
        p.Finish();
    }

    // Import Sentences
    {
        using namespace ImportSentencesPanel;
        FramePanel p = newPanel(parent, ImportSentencesPanel::Frame);
        p.RunButton(ImportSentencesPanel::Frame, s("Import a Language..."), true);
        p.Finish();
    }

    // Rename Role
    {
        using namespace RenameRolePanel;
        FramePanel p = newPanel(parent, RenameRolePanel::Frame);
        p.Combo(cmbRRTags, s("Choose an event type:"))->setToolTip(changeTip);
        p.Combo(cmbRoles, s("Choose old role name:"))->setToolTip(changeTip);
        // No width is given, so only the typeface changes and the box can still grow with the
        // form.
        FramePanel::FixedPitch(p.Text(txtNewRoleName, s("Type new role name:")));
        p.RunButton(RenameRolePanel::Frame, s("Rename Role"), true);
        p.Finish();
    }

    // Rename Language
    {
        using namespace RenameLanguagePanel;
        FramePanel p = newPanel(parent, RenameLanguagePanel::Frame);
        p.Combo(cmbRLLanguage, s("Choose a language:"));
        p.Text(txtRLNewLanguage, s("New language:"));
        p.RunButton(RenameLanguagePanel::Frame, s("Rename Language"), false);
        p.Finish();
    }
}
