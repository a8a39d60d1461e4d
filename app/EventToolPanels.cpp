#include "app/FramePanel.h"
#include "app/ToolFrames.h"

#include <QComboBox>
#include <QLineEdit>

namespace
{

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

// The panels of the event tools (tools/events), in the order of the tool tree.
void ToolFrames::declareEventPanels(QWidget* parent)
{
    const QString changeTip = s("Choose event type to CHANGE");
    const QString newTypeTip = s("Choose new event type");

    // Adjust Birth and Death
    {
        FramePanel p = newPanel(parent, 42);
        p.Check(s("chkAuditChoosePrimary"), s("Choose primary if no existing primary"));
        p.RunButton(42, s("Adjust Birth and Death"), true);
        p.Finish();
    }

    // Add Events
    {
        FramePanel p = newPanel(parent, 32);
        p.Combo(s("cmbAEEvent"), s("&Event Type to add:"));
        p.NameLabel(s("lblAE(0)"));
        p.Combo(s("cmbAEPlaceStyle"), s("&Place Style for new places:"));
        p.NameLabel(s("lblAE(1)"));
        p.RunButton(32, s("Add Events"), false);
        p.Finish();
    }

    // Add Marriages
    {
        FramePanel p = newPanel(parent, 26);
        p.Combo(s("cmbAddMarriageTag"), s("Choose a marriage event type:"));
        p.NameLabel(s("lblRR(3)"));
        p.Check(s("chkPromptOnAddMarriage"), s("Prompt before adding marriage"));
        p.RunButton(26, s("Add Marriages"), false);
        p.Finish();
    }

    // Change Event Type
    {
        FramePanel p = newPanel(parent, 2);
        p.Combo(s("cmbCEEventTags1"), s("From event type:"))->setToolTip(changeTip);
        p.Combo(s("cmbCEEventTags2"), s("To event type:"))->setToolTip(newTypeTip);
        p.List(s("lstCERoleMap"), s("Old role = new role:"));
        p.StretchLast();
        p.RunButton(2, s("Change Event Type"), false);
        p.Finish();
    }

    // Fix Sort Dates
    {
        FramePanel p = newPanel(parent, 31);
        p.RunButton(31, s("Fix Sort Dates"), true);
        p.Finish();
    }

    // Make P1 Male
    {
        FramePanel p = newPanel(parent, 3);
        p.Combo(s("cmbMPMTags"), s("Choose an event type:"))->setToolTip(changeTip);
        p.Check(s("chkVariableUsage"), s("Filter by sentence"), true);
        p.RunButton(3, s("Make P1 Male"), true);
        p.Finish();
    }

    // Set Year Only Dates
    {
        FramePanel p = newPanel(parent, 43);
        // Element numbers are the tag groups; 13 stands for group 99.
        const struct {
            int element;
            const char* caption;
        } groups[] = {{4, "Birth Group"},  {5, "Death Group"},    {6, "Marriage Group"}, {7, "Divorce Group"},
                      {9, "Burial Group"}, {10, "Address Group"}, {13, "Other Group"}};
        for (const auto& group : groups)
            p.Check(QStringLiteral("chkYearOnlyGroup(%1)").arg(group.element), s(group.caption),
                    group.element == 4);
        p.RunButton(43, s("Set Year Only Dates"), true);
        p.Finish();
    }

    // Set Sort Dates
    {
        FramePanel p = newPanel(parent, 12);
        p.List(s("lstTags"));
        p.StretchLast();
        p.ButtonRow({s("cmdUpDown(0)"), s("cmdUpDown(1)")}, {s("Move &Up"), s("Move &Down")});
        p.ButtonRow({s("cmdCheckAll(0)"), s("cmdCheckAll(1)")}, {s("Check &All"), s("Check &None")});
        p.RunButton(12, s("Set Sort Dates"), true);
        p.Finish();
    }

    // Delete Tags by Type
    {
        FramePanel p = newPanel(parent, 29);
        p.Label(s("lblDTT(0)"), s("Tags to delete:"));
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

    // Copy Custom Sentences
    {
        FramePanel p = newPanel(parent, 22);
        p.Combo(s("cmbCCSSrcLang"), s("Copy FROM language:"));
        p.Combo(s("cmbCCSDstLang"), s("Copy TO language:"));
        p.Check(s("chkCCSMove"), s("Move sentence (delete FROM version)"));
        p.RunButton(22, s("Copy Custom Sentences"), false);
        p.Finish();
    }

    // Assign Principal Roles
    {
        FramePanel p = newPanel(parent, 24);
        p.Combo(s("cmbARTags"), s("Choose an event type:"))->setToolTip(changeTip);
        p.Option(s("optARCommand(0)"), s("Assign roles by gender"));
        p.Option(s("optARCommand(1)"), s("Assign roles by P1/P2"));
        // The labels name the roles once a mode is chosen.
        for (int i = 0; i < 3; ++i) {
            p.Combo(QStringLiteral("cmbARRole(%1)").arg(i), s("Choose a role:"))->setToolTip(changeTip);
            p.NameLabel(QStringLiteral("lblRole%1").arg(i + 1));
        }
        Control(s("cmbARRole(2)"))->setVisible(false);
        Control(s("lblRole3"))->setVisible(false);
        p.Check(s("chkAPROpts(0)"), s("Two principals required"), true);
        p.Check(s("chkAPROpts(1)"), s("Change Role=Principal only"));
        p.RunButton(24, s("Assign Role(s)"), false);
        p.Finish();
    }

    // Change Role
    {
        FramePanel p = newPanel(parent, 35);
        const QString tip = s("Choose event type to CHANGE");
        p.Combo(s("cmbCRTags"), s("Choose an event type:"))->setToolTip(tip);
        p.Combo(s("cmbCRRoleName(0)"), s("Choose old role:"))->setToolTip(tip);
        p.Combo(s("cmbCRRoleName(1)"), s("Choose new role:"))->setToolTip(tip);
        p.RunButton(35, s("Change Role"), false);
        p.Finish();
    }

    // Show Role Usage
    {
        FramePanel p = newPanel(parent, 27);
        p.Check(s("chkSRUOptions(0)"), s("Include Unused Roles"));
        p.Check(s("chkSRUOptions(1)"), s("Include R=Principal, R=Witness"));
        p.RunButton(27, s("Show Role Usage"), true);
        p.Finish();
    }

    // The panels whose tools have no node in the tool tree.

    // Export Sentences
    {
        FramePanel p = newPanel(parent, 18);
        p.Combo(s("cmbSRLanguage"), s("Language:"));
        p.RunButton(18, s("Export Sentences..."), true);
        p.Finish();
    }

    // Import Sentences
    {
        FramePanel p = newPanel(parent, 21);
        p.RunButton(21, s("Import a Language..."), true);
        p.Finish();
    }

    // Rename Role
    {
        FramePanel p = newPanel(parent, 23);
        p.Combo(s("cmbRRTags"), s("Choose an event type:"))->setToolTip(changeTip);
        p.Combo(s("cmbRoles"), s("Choose old role name:"))->setToolTip(changeTip);
        FramePanel::FixedPitch(p.Text(s("txtNewRoleName"), s("Type new role name:")));
        p.RunButton(23, s("Rename Role"), true);
        p.Finish();
    }

    // Rename Language
    {
        FramePanel p = newPanel(parent, 25);
        p.Combo(s("cmbRLLanguage"), s("Choose a language:"));
        p.Text(s("txtRLNewLanguage"), s("New language:"));
        p.RunButton(25, s("Rename Language"), false);
        p.Finish();
    }
}
