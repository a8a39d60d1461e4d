/*
 * Opens each role tool by its frame number, sets its controls by name, and checks what the panel
 * offers and what a run reports. Runs go through press, which gives the log text, while files and
 * changed compare snapshots of the files. The two tools that alter data are run in a fixed order:
 * a log-only run that must touch nothing, a real run that must report the same rows, and another
 * log-only run that must find nothing left to do. The order matters, because the runs of a test
 * share one project and the real run changes it.
 */
#include "tests/app/SamplePanelFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>

namespace
{

// The role tools from their panels to their logs, on the sample project,
// each option set through its control as a user sets it.
class RoleToolsPanelTest : public SamplePanelFixture
{
  protected:
    // Gives the texts in box order, placeholder rows such as "<Choose role>" included. A control
    // that is not found yields the same empty list as a box without items, because the loop tests
    // the pointer first.
    QStringList items(const QString& name)
    {
        QStringList texts;
        auto* box = control<QComboBox>(name);
        for (int i = 0; box && i < box->count(); ++i)
            texts << box->itemText(i);
        return texts;
    }
};

TEST_F(RoleToolsPanelTest, RenameRolePanelListsRolesAndCleansTheNewName)
{
    window->ShowToolFrame(23);
    auto* tags = control<QComboBox>(QStringLiteral("cmbRRTags"));
    auto* newName = control<QLineEdit>(QStringLiteral("txtNewRoleName"));
    // Left unfilled while the project opened.
    EXPECT_EQ(items(QStringLiteral("cmbRoles")), QStringList());
    // findText gives -1 for a text that is not in the box, and setCurrentIndex(-1) only clears the
    // selection, so the role list checked next is what shows that the tag was found.
    tags->setCurrentIndex(tags->findText(QStringLiteral("Baptism")));
    EXPECT_EQ(items(QStringLiteral("cmbRoles")), (QStringList{"<Choose role>", "Witness"}));
    tags->setCurrentIndex(tags->findText(QStringLiteral("Census")));
    EXPECT_EQ(items(QStringLiteral("cmbRoles")), QStringList{"<No roles>"});
    // The cleaning happens as the text is set, with no need to leave the field: the outer blanks
    // and the brackets go, the blank between the words stays.
    newName->setText(QStringLiteral(" [God parent] "));
    EXPECT_EQ(newName->text(), QStringLiteral("God parent"));
    // The button runs nothing.
    const auto before = files();
    EXPECT_TRUE(window->Frames->RunButton(23)->isEnabled());
    window->Frames->RunButton(23)->click();
    // The logs are checked besides the files, because a run can leave a log while changed reports
    // nothing, as the log-only runs of the other tests do.
    EXPECT_TRUE(QDir(window->LogsFolder).entryList({QStringLiteral("*.log")}, QDir::Files).isEmpty());
    EXPECT_EQ(changed(before), QStringList());
}

TEST_F(RoleToolsPanelTest, ChangeRoleFromItsPanel)
{
    window->ShowToolFrame(35);
    auto* tags = control<QComboBox>(QStringLiteral("cmbCRTags"));
    auto* oldRole = control<QComboBox>(QStringLiteral("cmbCRRoleName(0)"));
    auto* newRole = control<QComboBox>(QStringLiteral("cmbCRRoleName(1)"));
    auto* runButton = window->Frames->RunButton(35);
    EXPECT_EQ(tags->currentText(), QStringLiteral("<Choose event tag>"));
    EXPECT_EQ(items(QStringLiteral("cmbCRRoleName(0)")), QStringList{"<No roles>"});
    EXPECT_FALSE(runButton->isEnabled());
    tags->setCurrentIndex(tags->findText(QStringLiteral("Marriage")));
    const QStringList roles{"<Choose role>", "Groom", "Bride", "Witness"};
    EXPECT_EQ(items(QStringLiteral("cmbCRRoleName(0)")), roles);
    EXPECT_EQ(items(QStringLiteral("cmbCRRoleName(1)")), roles);
    // Index 0 is the placeholder, so index 3 is the third role, Witness. An old role alone does
    // not enable the button.
    oldRole->setCurrentIndex(3);
    EXPECT_FALSE(runButton->isEnabled());
    // The same role on both sides, 3 and 3, keeps the button disabled; moving the new role to 2,
    // Bride, makes the pair valid.
    newRole->setCurrentIndex(3);
    EXPECT_FALSE(runButton->isEnabled());
    newRole->setCurrentIndex(2);
    EXPECT_TRUE(runButton->isEnabled());

    const auto before = files();
    const QString logOnly = press(35, true);
    EXPECT_EQ(changed(before), QStringList());
    EXPECT_TRUE(questions->asked.isEmpty());
    EXPECT_TRUE(logOnly.contains("Function=Change Role"));
    // Of the five Marriage participants one holds role 00003, so the list has the single row #12
    // and both role counts further down are 1.
    EXPECT_TRUE(logOnly.contains("Options:\r\n  Tag Name: Marriage\r\n  Old Role: Witness (00003)\r\n"
                                 "  New Role: Bride (00002)\r\n\r\nID\r\n#12\r\n\r\nFinished"))
        << logOnly.toStdString();
    EXPECT_TRUE(
        logOnly.contains("Marriage participants=5\r\nMarriage participants with role Witness (00003)=1\r\n"
                         "Marriage roles changed=1\r\n"))
        << logOnly.toStdString();
    EXPECT_TRUE(logOnly.contains("No changes were made because the Log Only option is selected."));

    const QString real = press(35, false);
    // Only the stretch from "Options:" up to "Finished" is compared, so the text before and after
    // it may differ between the two runs. The second argument of mid is a length, hence the
    // subtraction.
    EXPECT_EQ(
        real.mid(real.indexOf("Options:"), real.indexOf("Finished") - real.indexOf("Options:")),
        logOnly.mid(logOnly.indexOf("Options:"), logOnly.indexOf("Finished") - logOnly.indexOf("Options:")));
    // The snapshot dates from before the log-only run, so this covers both runs. A changed file
    // must have the base name Samplee, with whatever extension and in either case.
    for (const QString& name : changed(before))
        EXPECT_TRUE(name.startsWith("Samplee.", Qt::CaseInsensitive)) << name.toStdString();
    // The loop above also passes when no file changed at all; this makes sure the real run wrote
    // something.
    EXPECT_FALSE(changed(before).isEmpty());
    // Nothing holds the old role any more.
    EXPECT_TRUE(press(35, true).contains("Marriage participants with role Witness (00003)=0"));
}

TEST_F(RoleToolsPanelTest, AssignPrincipalRolesFromItsPanel)
{
    window->ShowToolFrame(24);
    auto* tags = control<QComboBox>(QStringLiteral("cmbARTags"));
    auto* first = control<QComboBox>(QStringLiteral("cmbARRole(0)"));
    auto* second = control<QComboBox>(QStringLiteral("cmbARRole(1)"));
    auto* byPosition = control<QRadioButton>(QStringLiteral("optARCommand(1)"));
    auto* runButton = window->Frames->RunButton(24);
    // Neither option is preset, so the user has to pick one before a run is possible.
    EXPECT_FALSE(control<QRadioButton>(QStringLiteral("optARCommand(0)"))->isChecked());
    EXPECT_FALSE(byPosition->isChecked());
    EXPECT_EQ(control<QLabel>(QStringLiteral("lblRole1"))->text(), QStringLiteral("Choose a role:"));
    EXPECT_FALSE(runButton->isEnabled());
    tags->setCurrentIndex(tags->findText(QStringLiteral("Marriage")));
    const QStringList roles{"<Choose role>", "Groom", "Bride", "Witness"};
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(items(QStringLiteral("cmbARRole(%1)").arg(k)), roles);
    // P1 gets Bride (2) and P2 gets Groom (1), the reverse of the list order; the rows of the log
    // below follow from this. With tag and roles set, the button still waits for the option.
    first->setCurrentIndex(2);
    second->setCurrentIndex(1);
    EXPECT_FALSE(runButton->isEnabled());
    byPosition->setChecked(true);
    EXPECT_EQ(control<QLabel>(QStringLiteral("lblRole1"))->text(), QStringLiteral("Role for P1:"));
    // Assigning by position needs one role for P1 and one for P2, so the third box is hidden.
    EXPECT_TRUE(control<QComboBox>(QStringLiteral("cmbARRole(2)"))->isHidden());
    EXPECT_TRUE(runButton->isEnabled());
    // The roles chosen stay chosen when the event type is chosen again.
    tags->setCurrentIndex(tags->findText(QStringLiteral("Divorce")));
    // A move to another event type puts the role back on its placeholder, and returning to
    // Marriage does not restore it.
    EXPECT_EQ(first->currentIndex(), 0);
    tags->setCurrentIndex(tags->findText(QStringLiteral("Marriage")));
    EXPECT_EQ(first->currentIndex(), 0);
    first->setCurrentIndex(2);
    second->setCurrentIndex(1);
    tags->setCurrentIndex(tags->findText(QStringLiteral("Burial")));
    tags->setCurrentIndex(tags->findText(QStringLiteral("Marriage")));
    EXPECT_EQ(first->currentIndex(), 0);
    first->setCurrentIndex(2);
    second->setCurrentIndex(1);
    // Marriage is already current here, so the index does not change and the roles survive, unlike
    // after the real changes of tag above.
    tags->setCurrentIndex(tags->findText(QStringLiteral("Marriage")));
    EXPECT_EQ(first->currentText(), QStringLiteral("Bride"));

    const auto before = files();
    const QString logOnly = press(24, true);
    EXPECT_EQ(changed(before), QStringList());
    EXPECT_TRUE(questions->asked.isEmpty());
    EXPECT_TRUE(logOnly.contains("Function=Assign Principal Role"));
    // The third column appears only where the old role was not Principal: #3 gives "#3, Bride",
    // while #4 already held Bride and gives "#4, Groom, Bride". The rows alternate between P1 and
    // P2 of two couples, which makes the four principals counted below; the fifth participant is
    // not listed.
    EXPECT_TRUE(
        logOnly.contains("Options:\r\n  Option: Assign Role by P1/P2\r\n  Tag Name: Marriage\r\n"
                         "  Two Principals Required: Checked\r\n  Change Role=Principal only: Unchecked\r\n"
                         "  Role for P1: Bride\r\n  Role for P2: Groom\r\n\r\n"
                         "ID, New Role, Old Role (if not 'Principal')\r\n"
                         "#3, Bride\r\n#4, Groom, Bride\r\n#9, Bride\r\n#10, Groom, Bride\r\n\r\nFinished"))
        << logOnly.toStdString();
    EXPECT_TRUE(logOnly.contains("Marriage participants=5\r\nMarriage principals=4\r\n"
                                 "Marriage w/two principals=4\r\nMarriage roles changed=4\r\n"))
        << logOnly.toStdString();

    const QString real = press(24, false);
    EXPECT_EQ(
        real.mid(real.indexOf("Options:"), real.indexOf("Finished") - real.indexOf("Options:")),
        logOnly.mid(logOnly.indexOf("Options:"), logOnly.indexOf("Finished") - logOnly.indexOf("Options:")));
    EXPECT_FALSE(changed(before).isEmpty());
    for (const QString& name : changed(before))
        EXPECT_TRUE(name.startsWith("Samplee.", Qt::CaseInsensitive)) << name.toStdString();
    // Each principal now holds the role chosen for its position, so the same options find no
    // change, where the first run counted 4.
    EXPECT_TRUE(press(24, true).contains("Marriage roles changed=0"));
}

TEST_F(RoleToolsPanelTest, ShowRoleUsageFromItsPanel)
{
    window->ShowToolFrame(27);
    auto* unused = control<QCheckBox>(QStringLiteral("chkSRUOptions(0)"));
    auto* principalWitness = control<QCheckBox>(QStringLiteral("chkSRUOptions(1)"));
    EXPECT_FALSE(unused->isChecked());
    EXPECT_FALSE(principalWitness->isChecked());
    // The line of a report that starts with the text, blanks and dots
    // between the words and the count taken out.
    const auto line = [](const QString& log, const QString& start) {
        // Each row is a copy, so it can be altered freely. The start is matched before dots and
        // blanks are reduced and must be spelled with its leading blanks; then "
        // *.Principal..... 14" becomes "* Principal 14". The first match wins, and no match gives
        // an empty string.
        for (QString text : log.split(QStringLiteral("\r\n")))
            if (text.startsWith(start))
                return text.replace(QLatin1Char('.'), QLatin1Char(' ')).simplified();
        return QString();
    };

    const auto before = files();
    const QString logOnly = press(27, true);
    EXPECT_TRUE(questions->asked.isEmpty());
    EXPECT_TRUE(logOnly.contains("Function=Show Role Usage"));
    EXPECT_TRUE(logOnly.contains("Options:\r\n  Include Unused Roles: Unchecked\r\n"
                                 "  Include R=Principal, R=Witness: Unchecked\r\n\r\n      Event.Role"))
        << logOnly.toStdString();
    // The Marriage's third participant holds its Witness role (00003); the
    // sentences name the same key.
    const QString marriage = line(logOnly, QStringLiteral("0"));
    // The start "0" finds the first row that opens with a zero-padded role number. Only the end of
    // the row is compared, which leaves the number itself open.
    EXPECT_TRUE(marriage.endsWith(QStringLiteral("Marriage Witness 1"))) << marriage.toStdString();
    EXPECT_EQ(line(logOnly, QStringLiteral("      Total")), QStringLiteral("Total 1"));
    EXPECT_EQ(line(logOnly, QStringLiteral("      *.Principal")), QStringLiteral("* Principal 14"));
    EXPECT_EQ(line(logOnly, QStringLiteral("      *.Witness")), QStringLiteral("* Witness 3"));
    // The grand total is the sum of the three parts: 1 + 14 + 3 = 18.
    EXPECT_EQ(line(logOnly, QStringLiteral("      Grand Total")), QStringLiteral("Grand Total 18"));
    EXPECT_FALSE(logOnly.contains("No changes were made"));

    unused->setChecked(true);
    principalWitness->setChecked(true);
    const QString all = press(27, false);
    EXPECT_TRUE(
        all.contains("  Include Unused Roles: Checked\r\n  Include R=Principal, R=Witness: Checked\r\n"));
    // With the second option checked, the 14 and 3 are counted in the rows of their events, so
    // Total rises from 1 to 18 and the "*" rows disappear.
    EXPECT_EQ(line(all, QStringLiteral("      Total")), QStringLiteral("Total 18"));
    EXPECT_TRUE(line(all, QStringLiteral("      *.Principal")).isEmpty());
    // Five digits, the role, an optional run of dots and a count of 0: a row that is listed only
    // because unused roles are included.
    EXPECT_TRUE(all.contains(QRegularExpression(QStringLiteral("\\d{5} Birth\\.Principal\\.* +0\r\n"))))
        << all.toStdString();
    // Covers both runs, the second one with Log Only off: this tool reports and changes none of
    // the compared files.
    EXPECT_EQ(changed(before), QStringList());
}

} // namespace
