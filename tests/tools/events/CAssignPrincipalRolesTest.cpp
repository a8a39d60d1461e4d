/*
 * Checks a tool that replaces the roles of an event type's principals, chosen either by the
 * person's gender or by first or second position in the event. One table of option sets runs in
 * log-only mode over the same unchanged project, a separate test does a real run and reads the
 * role column back, and another confirms that incomplete choices are refused. The last test drives
 * the panel handlers through real Qt widgets, with no tool run. Expected roles and counts all
 * follow from the project text below, so an edit there shifts many of them.
 */
#include "tools/events/CAssignPrincipalRoles.h"

#include "tests/tools/events/ToolTestSupport.h"
#include "tools/common/PanelHandlers.h"

#include <QComboBox>
#include <QLabel>
#include <QRadioButton>

#include <gtest/gtest.h>

using namespace EventToolTest;

namespace
{

// Wed (120): Husband twice (00003, 00006), Wife, Spouse. People: 1 M, 2 F,
// 3 "?", 4 "m", 5 blank, 6 "X", 7 M. Events: 1 a couple with a witness;
// 2 "?" and "m", the first with a sentence of its own, the second already
// Wife; 3 blank and "X"; 4 deleted; 5 a missing person 9 and #2 already
// Wife; 6 one principal; 7 a Divorce (12) of #1 and #2.
const char* const kProject = R"(
[t]
Admin=6 | ETypeNum=120 | ETypeName=Wed | TSentence=[LABELS:][RL=00001][L=ENGLISH]Principal[RL=00002][L=ENGLISH]Witness[RL=00003][L=ENGLISH]Husband[RL=00004][L=ENGLISH]Wife[RL=00005][L=ENGLISH]Spouse[RL=00006][L=ENGLISH]Husband[:LABELS]\n[L=ENGLISH][R=Principal][P] wed [PO]
[$]
Sex=M
Sex=F
Sex=?
Sex=m
Sex=
Sex=X
Sex=M
[g]
EType=Wed | Per1=1 | Per2=2
EType=Wed | Per1=3 | Per2=4
EType=Wed | Per1=5 | Per2=6
EType=Wed | Per1=1 | Per2=2 | deleted
EType=Wed | Per1=9 | Per2=2
EType=Wed | Per1=7
EType=Divorce | Per1=1 | Per2=2
[e]
EPer=1 | GNum=1 | Role=00001
EPer=2 | GNum=1 | Role=00001
EPer=7 | GNum=1 | Role=00002
EPer=3 | GNum=2 | Role=00001 | WSentence=[L=ENGLISH][P] wed in secret
EPer=4 | GNum=2 | Role=00004
EPer=5 | GNum=3 | Role=00001
EPer=6 | GNum=3 | Role=00001
EPer=1 | GNum=4 | Role=00001
EPer=9 | GNum=5 | Role=00001
EPer=2 | GNum=5 | Role=00004
EPer=7 | GNum=6 | Role=00001
EPer=1 | GNum=7 | Role=00001
EPer=2 | GNum=7 | Role=00001
)";

// Both the end of the option block in the log and the point after which the changed people are
// listed, so it must match the logged header exactly.
const QString kHeader = QStringLiteral("ID, New Role, Old Role (if not 'Principal')");

class CAssignPrincipalRolesTest : public ::testing::TestWithParam<const char*>
{
  protected:
    FakeWindow w;

    void SetUp() override
    {
        // As the project text starts with a line break, the version value ends before the first
        // section.
        ASSERT_TRUE(w.open(QStringLiteral("prefix: Apr\nversion: ") + QLatin1String(GetParam()) +
                           QLatin1String(kProject)));
    }

    // Builds the choices a user would make for Wed. The labels follow the mode because the tool
    // writes them into the log in front of the role names; an empty role name stands for a list
    // left without a choice.
    static CAssignPrincipalRoles::Options options(CAssignPrincipalRoles::Mode mode, bool two,
                                                  bool principalOnly, const char* r0, const char* r1,
                                                  const char* r2)
    {
        CAssignPrincipalRoles::Options o;
        o.TagType = 120;
        o.TagName = QStringLiteral("Wed");
        o.AssignBy = mode;
        o.TwoPrincipalsRequired = two;
        o.PrincipalOnly = principalOnly;
        o.RoleNames = {QString::fromLatin1(r0), QString::fromLatin1(r1), QString::fromLatin1(r2)};
        if (mode == CAssignPrincipalRoles::ByGender)
            o.RoleLabels = {QStringLiteral("Role for males:"), QStringLiteral("Role for females:"),
                            QStringLiteral("Role for gender unknown:")};
        else
            o.RoleLabels = {QStringLiteral("Role for P1:"), QStringLiteral("Role for P2:"),
                            QStringLiteral("Choose a role:")};
        return o;
    }

    // The role numbers of all participant rows in file order, those of the deleted and the Divorce
    // event included, so an unwanted write to any row shows up.
    QString roles()
    {
        return readWithPythonDbf(w.folder(), "import dbf,sys\n"
                                             "e=dbf.Table(sys.argv[1]+'/Apre.dbf'); e.open()\n"
                                             "print(' '.join(r.role.strip() for r in e))\n")
            .trimmed();
    }
};

TEST_P(CAssignPrincipalRolesTest, AssignsByGenderOrPositionUnderEachOption)
{
    using Mode = CAssignPrincipalRoles::Mode;
    // Wed has ten participant rows outside the deleted event. The row of missing person 9 isn't
    // counted, which leaves 9 participants; without the witness there are 8 principals, and
    // without #7, alone in event 6, there are 7 in events with two principals. By gender six of
    // these change, since #2 in event 5 is already Wife. With principal-only set, #4 keeps Wife
    // and five change.
    const struct Case {
        CAssignPrincipalRoles::Options options;
        QStringList optionLines;
        QStringList lines;
        QStringList counts;
    } cases[] = {
        {options(Mode::ByGender, true, false, "Husband", "Wife", "Spouse"),
         {"  Option: Assign Role by Gender", "  Tag Name: Wed", "  Two Principals Required: Checked",
          "  Change Role=Principal only: Unchecked", "  Role for males: Husband", "  Role for females: Wife",
          "  Role for gender unknown: Spouse"},
         {"#1, Husband", "#2, Wife", "#3, Spouse <gender=\"?\"> <custom sentence>", "#4, Husband, Wife",
          "#5, Spouse", "#6, Spouse"},
         {"Wed participants=9", "Wed principals=8", "Wed w/two principals=7", "Wed roles changed=6"}},
        {options(Mode::ByGender, true, true, "Husband", "Wife", "Spouse"),
         {"  Option: Assign Role by Gender", "  Tag Name: Wed", "  Two Principals Required: Checked",
          "  Change Role=Principal only: Checked", "  Role for males: Husband", "  Role for females: Wife",
          "  Role for gender unknown: Spouse"},
         {"#1, Husband", "#2, Wife", "#3, Spouse <gender=\"?\"> <custom sentence>", "#5, Spouse",
          "#6, Spouse"},
         {"Wed participants=9", "Wed principals=8", "Wed w/two principals=7", "Wed roles changed=5"}},
        // Only the first role: events with a principal 2 are left alone.
        {options(Mode::ByPosition, false, false, "Husband", "", ""),
         {"  Option: Assign Role by P1/P2", "  Tag Name: Wed", "  Two Principals Required: Unchecked",
          "  Change Role=Principal only: Unchecked", "  Role for P1: Husband",
          "  Role for P2: <No role chosen>"},
         {"#7, Husband"},
         {"Wed participants=9", "Wed principals=8", "Wed roles changed=1"}},
        // Only the second role: every event has a principal 1.
        {options(Mode::ByPosition, false, false, "", "Wife", ""),
         {"  Option: Assign Role by P1/P2", "  Tag Name: Wed", "  Two Principals Required: Unchecked",
          "  Change Role=Principal only: Unchecked", "  Role for P1: <No role chosen>",
          "  Role for P2: Wife"},
         {},
         {"Wed participants=9", "Wed principals=8", "Wed roles changed=0"}},
        {options(Mode::ByPosition, true, false, "Husband", "Wife", ""),
         {"  Option: Assign Role by P1/P2", "  Tag Name: Wed", "  Two Principals Required: Checked",
          "  Change Role=Principal only: Unchecked", "  Role for P1: Husband", "  Role for P2: Wife"},
         {"#1, Husband", "#2, Wife", "#3, Husband <gender=\"?\"> <custom sentence>", "#5, Husband",
          "#6, Wife"},
         {"Wed participants=9", "Wed principals=8", "Wed w/two principals=7", "Wed roles changed=5"}},
    };
    // Log-only keeps the data the same for each case; a real run would leave fewer roles to change
    // for the next one.
    w.logOnly = true;
    const Files before = snapshot(w.folder());
    for (const Case& c : cases) {
        CAssignPrincipalRoles tool(w);
        EXPECT_TRUE(tool.Run(c.options));
        EXPECT_TRUE(w.errors.empty()) << w.shown.join('\n').toStdString();
        // The option lines are matched as one block up to the column header, so an extra line
        // fails as well. By position, for instance, the third role must not be listed.
        EXPECT_TRUE(w.logText.contains(QStringLiteral("Function=Assign Principal Role\r\nOptions:\r\n") +
                                       c.optionLines.join(QStringLiteral("\r\n")) +
                                       QStringLiteral("\r\n\r\n") + kHeader + QStringLiteral("\r\n")))
            << w.logText.toStdString();
        EXPECT_EQ(walkLines(w, kHeader), c.lines) << c.optionLines.join('|').toStdString();
        EXPECT_EQ(countLines(w), c.counts) << c.optionLines.join('|').toStdString();
        // Follows the logged changes even though nothing is written; the case that finds no role
        // to change must report none.
        EXPECT_EQ(w.changesReported, c.lines.size() > 0);
    }
    EXPECT_TRUE(w.questions.asked.isEmpty());
    EXPECT_EQ(changedFiles(before, snapshot(w.folder())), QStringList());
}

TEST_P(CAssignPrincipalRolesTest, WritesTheNewRolesOnly)
{
    const QString before = roles();
    EXPECT_EQ(before, "00001 00001 00002 00001 00004 00001 00001 00001 00001 00004 00001 00001 00001");
    CAssignPrincipalRoles tool(w);
    EXPECT_TRUE(tool.Run(options(CAssignPrincipalRoles::ByGender, true, false, "Husband", "Wife", "Spouse")));
    EXPECT_EQ(tool.RolesChanged, 6);
    EXPECT_TRUE(w.changesReported);
    // Husband is written as 00003, the first of the two roles with that name, not 00006. Rows 1, 2
    // and 4 to 7 change; the witness, the deleted event, event 5, the single principal and the
    // Divorce keep their roles.
    EXPECT_EQ(roles(), "00003 00004 00002 00005 00003 00005 00005 00001 00001 00004 00001 00001 00001");
}

TEST_P(CAssignPrincipalRolesTest, IncompleteChoicesAreRefusedBeforeAnyLog)
{
    using Mode = CAssignPrincipalRoles::Mode;
    // In order: no mode, by gender with one of three roles missing, two principals required with
    // only one role, by position with no role at all, and no event type. One role by position is
    // enough when two principals aren't required, as the cases above show.
    const CAssignPrincipalRoles::Options refused[] = {
        options(Mode::NoMode, true, false, "Husband", "Wife", "Spouse"),
        options(Mode::ByGender, true, false, "Husband", "Wife", ""),
        options(Mode::ByPosition, true, false, "Husband", "", ""),
        options(Mode::ByPosition, false, false, "", "", ""),
        [] {
            auto o = options(Mode::ByPosition, false, false, "Husband", "Wife", "");
            o.TagType = 0;
            return o;
        }(),
    };
    for (const auto& o : refused) {
        // Cleared for each set of choices, so the size below proves exactly one message per
        // refusal.
        w.questions.asked.clear();
        CAssignPrincipalRoles tool(w);
        EXPECT_FALSE(tool.Run(o));
        EXPECT_EQ(w.questions.asked.size(), 1);
    }
    // Checked once after the loop, as nothing may be shown by any of the refused runs.
    EXPECT_TRUE(w.shown.isEmpty()) << w.shown.join('\n').toStdString();
}

TEST_P(CAssignPrincipalRolesTest, EventTypeListRefillsAndChoosesTheRolesAgain)
{
    // Puts the handlers in place that the connections below look up by control name.
    CAssignPrincipalRoles::Register();
    QComboBox tags;
    QComboBox lists[3];
    QLabel labels[3];
    QRadioButton byGender, byPosition;
    tags.addItem(QStringLiteral("<Choose event tag>"), 0);
    tags.addItem(QStringLiteral("Wed"), 120);
    tags.addItem(QStringLiteral("Divorce"), 12);
    w.controls.insert(QStringLiteral("cmbARTags"), &tags);
    w.controls.insert(QStringLiteral("optARCommand(0)"), &byGender);
    w.controls.insert(QStringLiteral("optARCommand(1)"), &byPosition);
    // Counts index changes of all three role lists, to tell a role being chosen from a list merely
    // being refilled.
    int reselections = 0;
    for (int k = 0; k < 3; ++k) {
        // The lists are numbered from 0 and their labels from 1: cmbARRole(0) goes with lblRole1.
        w.controls.insert(QStringLiteral("cmbARRole(%1)").arg(k), &lists[k]);
        w.controls.insert(QStringLiteral("lblRole%1").arg(k + 1), &labels[k]);
        QObject::connect(&lists[k], &QComboBox::currentIndexChanged, [&] { ++reselections; });
    }
    // Connected after the event types were added, so filling that list doesn't call the handler.
    QObject::connect(&tags, &QComboBox::currentIndexChanged,
                     [&] { PanelHandlers::Find(QStringLiteral("cmbARTags"))(w); });
    // A radio button also emits toggled when it is switched off; the handler should run only for
    // the button being switched on.
    QObject::connect(&byGender, &QRadioButton::toggled, [&](bool on) {
        if (on)
            PanelHandlers::Find(QStringLiteral("optARCommand(0)"))(w);
    });
    QObject::connect(&byPosition, &QRadioButton::toggled, [&](bool on) {
        if (on)
            PanelHandlers::Find(QStringLiteral("optARCommand(1)"))(w);
    });

    tags.setCurrentIndex(1);
    // Six Wed roles, with both Husbands kept, and the entry at index 0 that stands for no choice.
    EXPECT_EQ(lists[0].count(), 7);
    // Adding the first item to an empty combo box moves its index from -1 to 0 and would normally
    // signal; the refill has to keep that quiet.
    EXPECT_EQ(reselections, 0);
    lists[0].setCurrentIndex(lists[0].findText(QStringLiteral("Witness")));
    lists[1].setCurrentIndex(lists[1].findText(QStringLiteral("Wife")));
    // The two choices just made by the test were counted as well, so the count starts again here.
    reselections = 0;
    // Divorce holds a Witness but no Wife.
    tags.setCurrentIndex(2);
    EXPECT_EQ(lists[0].currentText(), QStringLiteral("Witness"));
    EXPECT_EQ(lists[1].currentIndex(), 0);
    EXPECT_EQ(lists[2].currentIndex(), 0);
    // Only Witness, found again in the new list, is chosen with a signal. The other two lists fall
    // back to index 0 silently.
    EXPECT_EQ(reselections, 1);
    tags.setCurrentIndex(0);
    // With no event type chosen, the list holds this single entry instead of the usual first one.
    EXPECT_EQ(lists[0].itemText(0), QStringLiteral("<No roles>"));
    EXPECT_EQ(lists[0].count(), 1);

    byGender.setChecked(true);
    EXPECT_EQ(labels[0].text(), QStringLiteral("Role for males:"));
    EXPECT_EQ(labels[2].text(), QStringLiteral("Role for gender unknown:"));
    // The third role serves people of unknown gender, so it is shown by gender, while by position
    // the list and its label both disappear.
    EXPECT_FALSE(lists[2].isHidden());
    byPosition.setChecked(true);
    EXPECT_EQ(labels[0].text(), QStringLiteral("Role for P1:"));
    EXPECT_EQ(labels[1].text(), QStringLiteral("Role for P2:"));
    EXPECT_TRUE(lists[2].isHidden());
    EXPECT_TRUE(labels[2].isHidden());
}

// Without a naming function the two versions are told apart in test names by index, 0 for 4.0d and
// 1 for 8.0.
INSTANTIATE_TEST_SUITE_P(Versions, CAssignPrincipalRolesTest, ::testing::Values("4.0d", "8.0"));

} // namespace
