/*
 * Declares the option frames of the people tools, one block for each. A block opens a FramePanel
 * for its frame number, adds the controls under the names from the tool's namespace, then the run
 * button, and closes with Finish. The place and name style frames share declareStylePanel, called
 * once for each. The option rules look the controls up by these same names and element numbers, so
 * a change here must be matched there.
 */
#include "app/FramePanel.h"
#include "app/ToolFrames.h"
#include "tools/people/PeoplePanels.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace
{

// Takes a pointer, so it also accepts entries of the caption arrays below, which QStringLiteral
// cannot, as it needs a literal.
QString s(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

// The panels of the people tools (tools/people), in the order of the tool tree.
void ToolFrames::declarePeoplePanels(QWidget* parent)
{
    const QString changeTip = s("Choose event type to CHANGE");
    const QString newTypeTip = s("Choose new event type");

    // Set Birth Order
    {
        using namespace SetBirthOrderPanel;
        // Frame is written with its namespace because ToolFrames has a member of that name, which
        // an unqualified Frame would find first. The braces keep the using directive inside this
        // block, so equal names of other panels do not clash.
        FramePanel p = newPanel(parent, SetBirthOrderPanel::Frame);
        p.RunButton(SetBirthOrderPanel::Frame, s("Set Birth Order"), false);
        p.Finish();
    }

    // Set Living=N
    {
        using namespace SetLivingNPanel;
        FramePanel p = newPanel(parent, SetLivingNPanel::Frame);
        p.Text(txtSLFYear, s("Set Living=N for people with BMDB event before: (YYYY)"));
        p.Check(chkUseParents, s("Use Ancestor's Events"), true);
        p.Check(chkUseChildren, s("Use Descendant's Events"), true);
        // This sub-frame is given no name, as no option rule has to find it; compare
        // frmSurToSuf(0), which is shown and hidden.
        p.BeginSub();
        p.Check(chkFiveGenerations, s("Use 5 Generations Rule"), true);
        p.EndSub();
        p.RunButton(SetLivingNPanel::Frame, s("Set Living=N"), false);
        p.Finish();
    }

    // Set Person Field
    {
        using namespace SetPersonFieldPanel;
        FramePanel p = newPanel(parent, SetPersonFieldPanel::Frame);
        p.Combo(cmbSPFFields, s("Field to change:"));
        p.Check(chkSPFStripQuotes, s("Input values are quoted"), true);
        p.ButtonRow({cmdSetPersonFieldToLiteral, cmdClearPersonField},
                    {s("Set Field to Literal..."), s("Clear Field...")});
        p.ButtonRow({cmdSetPersonFieldCase(0), cmdSetPersonFieldCase(1)},
                    {s("LowerCase Field"), s("UpperCase Field")});
        // Comes after both ButtonRow calls, since Button looks up buttons that are already
        // declared. The buttons start disabled, and the frame's rule opens them together once the
        // chosen field has a clear value.
        for (const auto& name : ValueButtons)
            Button(name)->setEnabled(false);
        p.RunButton(SetPersonFieldPanel::Frame, s("Set Field from File..."), false);
        p.Finish();
    }

    // Set Reference by Name
    {
        using namespace SetReferenceByNamePanel;
        FramePanel p = newPanel(parent, SetReferenceByNamePanel::Frame);
        const char* labels[] = {"Surname Code file:", "Given Name Code file:"};
        // The mnemonics differ on purpose of use: Alt+C reaches the first button and Alt+H the
        // second, although both read "Choose File".
        const char* buttons[] = {"&Choose File", "C&hoose File"};
        for (int i = 0; i < 2; ++i) {
            // The caption goes to the row, which is why the text box below gets an empty one.
            // BeginRow and EndRow must stay paired around the box and its button.
            p.BeginRow(s(labels[i]));
            QLineEdit* file = p.Text(txtFiles(i), QString());
            // The path cannot be typed, and the button-coloured background shows it. The run
            // button waits until both boxes hold a text.
            file->setReadOnly(true);
            file->setStyleSheet(QStringLiteral("background: palette(button);"));
            p.Button(cmdGetFile(i), s(buttons[i]));
            p.EndRow();
        }
        QLineEdit* filler = p.Text(txtFiller, s("&Fill Character:"));
        // Limits the filler to one character. It may also be left empty: the frame's rule looks at
        // the two file boxes alone.
        filler->setMaxLength(1);
        FramePanel::FixedPitch(filler, 1);
        p.RunButton(SetReferenceByNamePanel::Frame, s("Set Reference Field"), false);
        p.Finish();
    }

    // Select DNA Descendants
    {
        using namespace SelectDNADescendantsPanel;
        FramePanel p = newPanel(parent, SelectDNADescendantsPanel::Frame);
        p.Text(txtSDDProgenitor, s("Progenitor ID #:"))
            ->setToolTip(s("Enter the Arbo ID number of the progenitor ancestor"));
        p.Combo(cmbSDDType, s("DNA type:"), {s("Y DNA"), s("mtDNA")})->setToolTip(s("Choose the DNA type"));
        // No entries are passed here, unlike the DNA type above with its two fixed ones. Entry 0
        // has to mean "no flag", because the rule treats it as no choice.
        p.Combo(cmbSDDFlagFields, s("Flag to set:"));
        QLineEdit* value = p.Text(txtSDDFlagValue, s("Flag value:"));
        // A single character at most. The rule makes this box read-only while the flag combo
        // stands on entry 0 and requires a value once a flag is chosen.
        value->setMaxLength(1);
        value->setToolTip(
            s("Enter a single chanracter to be stored in the flag field if the person is selected"));
        FramePanel::FixedPitch(value, 1);
        p.RunButton(SelectDNADescendantsPanel::Frame, s("Select DNA Descendants"), false);
        p.Finish();
    }

    // Add Married Names
    {
        using namespace AddMarriedNamesPanel;
        FramePanel p = newPanel(parent, AddMarriedNamesPanel::Frame);
        p.Combo(cmbAMNNameTags, s("&Name tag to add:"));
        p.Combo(cmbAMNStyleOption, s("Name Style option:"));
        p.Combo(cmbAMNStyle, s("S&tyle for new name:"));
        p.Text(txtMarriedTitle(0), s("&Prefix:"))
            ->setToolTip(s("Leave blank, or key a title such as \"Mrs.\""));
        p.Combo(cmbAMNGivenNameOpts, s("&Given name option:"),
                {s("Set \"Infer Given Name\" flag True"), s("Set \"Infer Given Name\" flag False")});
        p.Check(chkAMNCopyDate, s("Copy &marriage date"), true);
        p.CheckWithCombo(chkSurToSuf(0), s("Copy primary &surname to"), cmbAMNSubField, {});
        // Starts hidden; the option rule shows it when the check box above is ticked. What is
        // declared up to EndSub belongs to it.
        p.BeginSub(frmSurToSuf(0))->setVisible(false);
        QLineEdit* leader = p.Text(txtLeader(0), s("&Leader:"));
        // The preset leader "-(" opens the parenthesis that the preset trailer ")" closes, so
        // change the two together.
        leader->setText(s("-("));
        leader->setToolTip(s("Leave blank, or key a leader such as \"(\" or \"-(\""));
        QLineEdit* trailer = p.Text(txtTrailer(0), s("&Trailer:"));
        trailer->setText(s(")"));
        trailer->setToolTip(s("Leave blank, or key a trailer such as \")\""));
        p.Text(txtSuffixIfBlank(0), s("Suffix to assign if the woman has no &primary surname:"))
            ->setToolTip(s("Leave blank, or key what you want, perhaps \"-(?)\""));
        // Its caption follows the subfield chosen beside the check box.
        p.NameLabel(lblAMN(4));
        // Closed before the run button is added, so that the button is not hidden together with
        // the sub-frame.
        p.EndSub();
        p.RunButton(AddMarriedNamesPanel::Frame, s("Add Married Names"), false);
        p.Finish();
    }

    // Add Standard Names
    {
        using namespace AddStandardNamesPanel;
        FramePanel p = newPanel(parent, AddStandardNamesPanel::Frame);
        // Element 0 is the surname to find and element 1 the one to add. The run button needs
        // both, and blanks alone do not count.
        p.Text(txtStdName(0), s("&Find surname:"));
        p.Check(chkASNIgnoreNameMarr, s("&Ignore Name-Marr names"));
        p.Text(txtStdName(1), s("Add &standard surname:"));
        p.Combo(cmbASNNameTags, s("&Name tag to add:"));
        // While this is ticked the rule disables the style combo below, and the run button no
        // longer asks for a style.
        p.Check(chkASNRetainNameStyle, s("&Assign Name Style from target name"), true);
        p.Combo(cmbASNStyle, s("S&tyle for new name:"));
        p.RunButton(AddStandardNamesPanel::Frame, s("Add Standard Names"), false);
        p.Finish();
    }

    // Change Name Type
    {
        using namespace ChangeNameTypePanel;
        FramePanel p = newPanel(parent, ChangeNameTypePanel::Frame);
        // The run rule needs an entry above 0 in both combos; the three radio buttons below have
        // no part in it.
        p.Combo(cmbCNTags1, s("From name type:"))->setToolTip(changeTip);
        p.Combo(cmbCNTags2, s("To name type:"))->setToolTip(newTypeTip);
        p.Option(optNamePrimary(0), s("All Names"), true);
        p.Option(optNamePrimary(1), s("Primary Names Only"));
        p.Option(optNamePrimary(2), s("Non-Primary Names Only"));
        p.RunButton(ChangeNameTypePanel::Frame, s("Change Name Type"), false);
        p.Finish();
    }

    // Change Name Style
    declareStylePanel(parent, 1);

    // Capitalize Names
    {
        using namespace CapitalizeNamesPanel;
        FramePanel p = newPanel(parent, CapitalizeNamesPanel::Frame);
        p.Label(lbls(1), s("Name parts to capitalize:"));
        // The position in this array is the element number of the check box: 0 is the title, 4 the
        // surname, 6 the other name. The option rule runs over the same seven elements, so a new
        // entry means changing both loops.
        const char* fields[] = {"&Title",   "&Prefix", "&Given Name", "PreSurname",
                                "&Surname", "S&uffix", "&OtherName"};
        for (int i = 0; i < 7; ++i)
            p.Check(chkNameFields(i), s(fields[i]), true);
        // Ticking this box alone does not enable the run button, as it chooses no name part.
        p.Check(chkAllUpperNames, s("Capitalize All Uppercase Only"), true);
        p.RunButton(CapitalizeNamesPanel::Frame, s("Capitalize Names"), false);
        p.Finish();
    }

    // Fix Names
    {
        using namespace FixNamesPanel;
        FramePanel p = newPanel(parent, FixNamesPanel::Frame);
        p.Check(chkNameEdits(0), s("Delete underscores"), true)->setToolTip(s("_"));
        p.Check(chkNameEdits(1), s("Delete question marks"), true)->setToolTip(s("?"));
        p.Check(chkNameEdits(2), s("Delete surnames in parentheses"))->setToolTip(s("(Smith)"));
        p.Check(chkNameEdits(3), s("Delete the following characters:"))
            ->setToolTip(s("Enter one or more characters"));
        // Has no caption of its own, because the check box above serves as one. The rule opens it
        // while that box, element 3, is ticked.
        p.Text(txtBadCharacters, QString());
        p.RunButton(FixNamesPanel::Frame, s("Fix Names"), false);
        p.Finish();
    }

    // Change Place Style
    declareStylePanel(parent, 0);

    // Optimize Styles
    {
        using namespace OptimizeStylesPanel;
        FramePanel p = newPanel(parent, OptimizeStylesPanel::Frame);
        p.RunButton(OptimizeStylesPanel::Frame, s("Optimize Styles"), true);
        p.Finish();
    }

    // The panels whose tools have no node in the tool tree.

    // Capitalize Places
    {
        using namespace CapitalizePlacesPanel;
        FramePanel p = newPanel(parent, CapitalizePlacesPanel::Frame);
        const char* fields[] = {"Capitalize Addressee",  "Capitalize Place Detail", "Capitalize City",
                                "Capitalize County",     "Capitalize State",        "Capitalize Country",
                                "Capitalize Postal Code"};
        // Covers elements 0 to 6, from addressee to postal code. The last argument is false for
        // element 0 and true for the other six.
        for (int i = 0; i < 7; ++i)
            p.Check(chkPlaceFields(i), s(fields[i]), i != 0);
        // There is no element 7.
        p.Check(chkPlaceFields(8), s("Capitalize Temple"), true);
        p.Check(chkAllUpperPlaces, s("Capitalize All Uppercase Only"), true);
        p.RunButton(CapitalizePlacesPanel::Frame, s("Capitalize"), false);
        p.Finish();
    }

    // Set Group Number
    {
        using namespace SetGroupNumberPanel;
        FramePanel p = newPanel(parent, SetGroupNumberPanel::Frame);
        p.Combo(cmbFlagFields, s("Flag to set:"));
        // The sizes begin at 2, so the size is the entry's index plus 2: entry 0 is 2 and entry 8
        // is 10. Entry 0 is a real value here, and the run rule therefore tests the flag combo
        // alone.
        p.Combo(cmbGroupSize, s("Minimum group size:"),
                {s("2"), s("3"), s("4"), s("5"), s("6"), s("7"), s("8"), s("9"), s("10")});
        p.RunButton(SetGroupNumberPanel::Frame, s("Find Groups"), false);
        p.Finish();
    }
}

// Change Place Style (element 0) and Change Name Style (element 1) share one
// layout.
void ToolFrames::declareStylePanel(QWidget* parent, int element)
{
    using namespace ChangeStylePanel;
    // Element 1 gives NameFrame with style combos 2 and 3, element 0 gives PlaceFrame with combos
    // 0 and 1. The option rule computes the same numbers from the frame.
    const bool names = element == 1;
    const int frame = names ? NameFrame : PlaceFrame;
    FramePanel p = newPanel(parent, frame);
    const QString word = names ? s("name") : s("place");
    p.Combo(cmbCSStyle(element * 2), QStringLiteral("&Old %1 style:").arg(word));
    p.Combo(cmbCSStyle(element * 2 + 1), QStringLiteral("&New %1 style:").arg(word));
    if (names)
        p.Combo(cmbCNSNameTag, s("Name tag to &change:"));
    p.Combo(cmbCSFilter(element), s("&Filter option:"));
    p.Combo(cmbCSSubField(element), s("Target &subfield:"));
    FramePanel::FixedPitch(p.Text(txtCSTarget(element), names ? s("&Target text:") : s("Target &text:")));
    // Option elements 0 and 1 are pattern matching for places and names. The log option exists for
    // names alone and takes the next free element, 2.
    p.Check(chkCSOptions(element), s("Use &Pattern Matching"));
    if (names)
        p.Check(chkCSOptions(2), s("Include names in Log"));
    p.RunButton(frame, names ? s("Change Name Style") : s("Change Place Style"), false);
    p.Finish();
}
