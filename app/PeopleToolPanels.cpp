#include "app/FramePanel.h"
#include "app/ToolFrames.h"

#include <QCheckBox>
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

// The panels of the people tools (tools/people), in the order of the tool tree.
void ToolFrames::declarePeoplePanels(QWidget* parent)
{
    const QString changeTip = s("Choose event type to CHANGE");
    const QString newTypeTip = s("Choose new event type");

    // Set Birth Order
    {
        FramePanel p = newPanel(parent, 34);
        p.RunButton(34, s("Set Birth Order"), false);
        p.Finish();
    }

    // Set Living=N
    {
        FramePanel p = newPanel(parent, 11);
        p.Text(s("txtSLFYear"), s("Set Living=N for people with BMDB event before: (YYYY)"));
        p.Check(s("chkUseParents"), s("Use Ancestor's Events"), true);
        p.Check(s("chkUseChildren"), s("Use Descendant's Events"), true);
        p.BeginSub();
        p.Check(s("chkFiveGenerations"), s("Use 5 Generations Rule"), true);
        p.EndSub();
        p.RunButton(11, s("Set Living=N"), false);
        p.Finish();
    }

    // Set Person Field
    {
        FramePanel p = newPanel(parent, 17);
        p.Combo(s("cmbSPFFields"), s("Field to change:"));
        p.Check(s("chkSPFStripQuotes"), s("Input values are quoted"), true);
        p.ButtonRow({s("cmdSetPersonFieldToLiteral"), s("cmdClearPersonField")},
                    {s("Set Field to Literal..."), s("Clear Field...")});
        p.ButtonRow({s("cmdSetPersonFieldCase(0)"), s("cmdSetPersonFieldCase(1)")},
                    {s("LowerCase Field"), s("UpperCase Field")});
        for (const char* name : {"cmdClearPersonField", "cmdSetPersonFieldToLiteral",
                                 "cmdSetPersonFieldCase(0)", "cmdSetPersonFieldCase(1)"})
            Button(s(name))->setEnabled(false);
        p.RunButton(17, s("Set Field from File..."), false);
        p.Finish();
    }

    // Set Reference by Name
    {
        FramePanel p = newPanel(parent, 10);
        const char* labels[] = {"Surname Code file:", "Given Name Code file:"};
        const char* buttons[] = {"&Choose File", "C&hoose File"};
        for (int i = 0; i < 2; ++i) {
            p.BeginRow(s(labels[i]));
            QLineEdit* file = p.Text(QStringLiteral("txtFiles(%1)").arg(i), QString());
            file->setReadOnly(true);
            file->setStyleSheet(QStringLiteral("background: palette(button);"));
            p.Button(QStringLiteral("cmdGetFile(%1)").arg(i), s(buttons[i]));
            p.EndRow();
        }
        QLineEdit* filler = p.Text(s("txtFiller"), s("&Fill Character:"));
        filler->setMaxLength(1);
        FramePanel::FixedPitch(filler, 1);
        p.RunButton(10, s("Set Reference Field"), false);
        p.Finish();
    }

    // Select DNA Descendants
    {
        FramePanel p = newPanel(parent, 44);
        p.Text(s("txtSDDProgenitor"), s("Progenitor ID #:"))
            ->setToolTip(s("Enter the Arbo ID number of the progenitor ancestor"));
        p.Combo(s("cmbSDDType"), s("DNA type:"), {s("Y DNA"), s("mtDNA")})
            ->setToolTip(s("Choose the DNA type"));
        p.Combo(s("cmbSDDFlagFields"), s("Flag to set:"));
        QLineEdit* value = p.Text(s("txtSDDFlagValue"), s("Flag value:"));
        value->setMaxLength(1);
        value->setToolTip(
            s("Enter a single chanracter to be stored in the flag field if the person is selected"));
        FramePanel::FixedPitch(value, 1);
        p.RunButton(44, s("Select DNA Descendants"), false);
        p.Finish();
    }

    // Add Married Names
    {
        FramePanel p = newPanel(parent, 0);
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
        QLineEdit* leader = p.Text(s("txtLeader(0)"), s("&Leader:"));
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
        p.RunButton(0, s("Add Married Names"), false);
        p.Finish();
    }

    // Add Standard Names
    {
        FramePanel p = newPanel(parent, 1);
        p.Text(s("txtStdName(0)"), s("&Find surname:"));
        p.Check(s("chkASNIgnoreNameMarr"), s("&Ignore Name-Marr names"));
        p.Text(s("txtStdName(1)"), s("Add &standard surname:"));
        p.Combo(s("cmbASNNameTags"), s("&Name tag to add:"));
        p.Check(s("chkASNRetainNameStyle"), s("&Assign Name Style from target name"), true);
        p.Combo(s("cmbASNStyle"), s("S&tyle for new name:"));
        p.RunButton(1, s("Add Standard Names"), false);
        p.Finish();
    }

    // Change Name Type
    {
        FramePanel p = newPanel(parent, 15);
        p.Combo(s("cmbCNTags1"), s("From name type:"))->setToolTip(changeTip);
        p.Combo(s("cmbCNTags2"), s("To name type:"))->setToolTip(newTypeTip);
        p.Option(s("optNamePrimary(0)"), s("All Names"), true);
        p.Option(s("optNamePrimary(1)"), s("Primary Names Only"));
        p.Option(s("optNamePrimary(2)"), s("Non-Primary Names Only"));
        p.RunButton(15, s("Change Name Type"), false);
        p.Finish();
    }

    // Change Name Style
    declareStylePanel(parent, 1);

    // Capitalize Names
    {
        FramePanel p = newPanel(parent, 6);
        p.Label(s("lbls(1)"), s("Name parts to capitalize:"));
        const char* fields[] = {"&Title",   "&Prefix", "&Given Name", "PreSurname",
                                "&Surname", "S&uffix", "&OtherName"};
        for (int i = 0; i < 7; ++i)
            p.Check(QStringLiteral("chkNameFields(%1)").arg(i), s(fields[i]), true);
        p.Check(s("chkAllUpperNames"), s("Capitalize All Uppercase Only"), true);
        p.RunButton(6, s("Capitalize Names"), false);
        p.Finish();
    }

    // Fix Names
    {
        FramePanel p = newPanel(parent, 8);
        p.Check(s("chkNameEdits(0)"), s("Delete underscores"), true)->setToolTip(s("_"));
        p.Check(s("chkNameEdits(1)"), s("Delete question marks"), true)->setToolTip(s("?"));
        p.Check(s("chkNameEdits(2)"), s("Delete surnames in parentheses"))->setToolTip(s("(Smith)"));
        p.Check(s("chkNameEdits(3)"), s("Delete the following characters:"))
            ->setToolTip(s("Enter one or more characters"));
        p.Text(s("txtBadCharacters"), QString());
        p.RunButton(8, s("Fix Names"), false);
        p.Finish();
    }

    // Change Place Style
    declareStylePanel(parent, 0);

    // Optimize Styles
    {
        FramePanel p = newPanel(parent, 46);
        p.RunButton(46, s("Optimize Styles"), true);
        p.Finish();
    }

    // The panels whose tools have no node in the tool tree.

    // Capitalize Places
    {
        FramePanel p = newPanel(parent, 7);
        const char* fields[] = {"Capitalize Addressee",  "Capitalize Place Detail", "Capitalize City",
                                "Capitalize County",     "Capitalize State",        "Capitalize Country",
                                "Capitalize Postal Code"};
        for (int i = 0; i < 7; ++i)
            p.Check(QStringLiteral("chkPlaceFields(%1)").arg(i), s(fields[i]), i != 0);
        // There is no element 7.
        p.Check(s("chkPlaceFields(8)"), s("Capitalize Temple"), true);
        p.Check(s("chkAllUpperPlaces"), s("Capitalize All Uppercase Only"), true);
        p.RunButton(7, s("Capitalize"), false);
        p.Finish();
    }

    // Set Group Number
    {
        FramePanel p = newPanel(parent, 13);
        p.Combo(s("cmbFlagFields"), s("Flag to set:"));
        p.Combo(s("cmbGroupSize"), s("Minimum group size:"),
                {s("2"), s("3"), s("4"), s("5"), s("6"), s("7"), s("8"), s("9"), s("10")});
        p.RunButton(13, s("Find Groups"), false);
        p.Finish();
    }
}

// Change Place Style (element 0, frame 38) and Change Name Style (element 1,
// frame 39) share one layout.
void ToolFrames::declareStylePanel(QWidget* parent, int element)
{
    const bool names = element == 1;
    FramePanel p = newPanel(parent, names ? 39 : 38);
    const QString word = names ? s("name") : s("place");
    p.Combo(QStringLiteral("cmbCSStyle(%1)").arg(element * 2), QStringLiteral("&Old %1 style:").arg(word));
    p.Combo(QStringLiteral("cmbCSStyle(%1)").arg(element * 2 + 1),
            QStringLiteral("&New %1 style:").arg(word));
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
