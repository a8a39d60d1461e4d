/*
 * Tests three tools that work on events by their type, from the choices on the panel to the log
 * and the changed files. Combo boxes start on a placeholder or a catch-all entry, and the choices
 * made there decide whether the run button is enabled and which events are processed. For the
 * change of type, the role map shown on the panel must match the one the run logs. A second
 * fixture adds two tag types to the sample project to force a case where matching roles by name
 * and by position disagree.
 */
#include "tests/app/SamplePanelFixture.h"

#include <QListWidget>

namespace
{

// Change Event Type, Make P1 Male and Delete Tags by Type from their panels
// to their logs, on the sample project, each option set through its control
// as a user sets it.
class EventTypePanelsTest : public SamplePanelFixture
{
};

TEST_F(EventTypePanelsTest, ChangeEventTypeFromItsPanel)
{
    window->ShowToolFrame(2);
    auto* from = control<QComboBox>(QStringLiteral("cmbCEEventTags1"));
    auto* to = control<QComboBox>(QStringLiteral("cmbCEEventTags2"));
    auto* roles = control<QListWidget>(QStringLiteral("lstCERoleMap"));
    auto* runButton = window->Frames->RunButton(2);
    EXPECT_FALSE(runButton->isEnabled());
    from->setCurrentIndex(from->findText(QStringLiteral("Burial")));
    EXPECT_FALSE(runButton->isEnabled());
    // With only the old type chosen there is nothing to map to, so the role list must still be
    // empty.
    EXPECT_EQ(roles->count(), 0);
    to->setCurrentIndex(to->findText(QStringLiteral("Residence")));
    EXPECT_TRUE(runButton->isEnabled());
    QStringList shown;
    for (int i = 0; i < roles->count(); ++i)
        shown << roles->item(i)->text();
    // The principal stays the principal although Residence has no Interred.
    EXPECT_EQ(shown, (QStringList{"Interred = Resident", "Witness = Witness"}));
    // The placeholder leaves the map on display and disables the run.
    to->setCurrentIndex(0);
    EXPECT_EQ(roles->count(), 2);
    EXPECT_FALSE(runButton->isEnabled());
    // Chosen again because the placeholder disabled the button, and a click on a disabled button
    // would start no run.
    to->setCurrentIndex(to->findText(QStringLiteral("Residence")));

    const auto before = files();
    questions->answers = {IUserQuestions::OK};
    const QString logOnly = press(2, true);
    EXPECT_EQ(changed(before), QStringList());
    // The log repeats the role map with role numbers, then lists one row per event. The two rows,
    // for #1 and #9, match the count of 2 below.
    EXPECT_TRUE(
        logOnly.contains("Options:\r\n  From Event: Burial\r\n  To Event: Residence\r\n"
                         "  Flag Filter: <No Filter>\r\n  Role map:\r\n"
                         "    Interred (00001) -> Resident (00001)\r\n"
                         "    Witness (00002) -> Witness (00002)\r\n\r\nP1, P2\r\n#1, #0\r\n#9, #0\r\n"))
        << logOnly.toStdString();
    EXPECT_TRUE(logOnly.contains("Burial events changed=2\r\nResidence events (total)=2"));
    EXPECT_TRUE(logOnly.contains("No changes were made because the Log Only option is selected."));

    questions->answers = {IUserQuestions::OK};
    const QString real = press(2, false);
    // Log Only and real runs must report the same work. Just the stretch from "Options:" up to
    // "Finished" is compared, because the closing part differs by the Log Only notice. The second
    // argument of mid() is a length, hence the subtraction.
    EXPECT_EQ(
        real.mid(real.indexOf("Options:"), real.indexOf("Finished") - real.indexOf("Options:")),
        logOnly.mid(logOnly.indexOf("Options:"), logOnly.indexOf("Finished") - logOnly.indexOf("Options:")));
    for (const QString& name : changed(before))
        EXPECT_TRUE(name.startsWith("Sampleg.", Qt::CaseInsensitive) ||
                    name.startsWith("Samplee.", Qt::CaseInsensitive))
            << name.toStdString();
    questions->answers = {IUserQuestions::OK};
    // No Burial events remain after the real run, so a further run counts 0. Log Only is enough
    // for this check.
    EXPECT_TRUE(press(2, true).contains("Burial events changed=0"));
}

// Sponsorship's "00001" is Godparent: Christening's godparent takes it by name,
// so the principal goes to the witness role, on the list as in the run.
class ChangeEventTypeRoleListTest : public SamplePanelFixture
{
  protected:
    ProjectDescription description() const override
    {
        // In these literals \n ends a line of the project description, while \\n puts a backslash
        // and an n inside the TSentence value. The RL labels number the roles: Godparent is 00002
        // in Christening but 00001 in Sponsorship, and the test turns on that difference.
        return sampleWith(QStringLiteral(
            "\n[t]\nAdmin=99 | ETypeName=Christening | "
            "TSentence=[LABELS:][RL=00001][L=ENGLISH]Principal[RL=00002][L=ENGLISH]Godparent[RL=00003][L="
            "ENGLISH]"
            "Witness[:LABELS]\\n[L=ENGLISH][R=Principal][P] christened\n"
            "Admin=99 | ETypeName=Sponsorship | "
            "TSentence=[LABELS:][RL=00001][L=ENGLISH]Godparent[RL=00002][L=ENGLISH]Witness[:LABELS]\\n"
            "[L=ENGLISH][R=Godparent][P] sponsored\n"));
    }
};

TEST_F(ChangeEventTypeRoleListTest, TheRoleListShowsTheMapTheRunUses)
{
    window->ShowToolFrame(2);
    auto* from = control<QComboBox>(QStringLiteral("cmbCEEventTags1"));
    auto* to = control<QComboBox>(QStringLiteral("cmbCEEventTags2"));
    auto* roles = control<QListWidget>(QStringLiteral("lstCERoleMap"));
    from->setCurrentIndex(from->findText(QStringLiteral("Christening")));
    to->setCurrentIndex(to->findText(QStringLiteral("Sponsorship")));
    // Index 0 is the placeholder and a missing name gives -1. Either would mean that the added
    // types did not reach the lists, and the role checks below would be pointless.
    ASSERT_GT(from->currentIndex(), 0);
    ASSERT_GT(to->currentIndex(), 0);
    QStringList shown;
    for (int i = 0; i < roles->count(); ++i)
        shown << roles->item(i)->text();
    // Godparent and Witness find their namesakes first. Principal has none, and its natural
    // counterpart 00001 is already taken by Godparent, so it falls to Witness. In the Burial test
    // 00001 was unclaimed, so Interred could go to Resident.
    EXPECT_EQ(shown, (QStringList{"Principal = Witness", "Godparent = Godparent", "Witness = Witness"}));

    questions->answers = {IUserQuestions::OK};
    const QString logOnly = press(2, true);
    // The same three pairs as on the list, now with numbers: two old roles end in 00002, and
    // Godparent moves from 00002 to 00001.
    EXPECT_TRUE(logOnly.contains("  Role map:\r\n"
                                 "    Principal (00001) -> Witness (00002)\r\n"
                                 "    Godparent (00002) -> Godparent (00001)\r\n"
                                 "    Witness (00003) -> Witness (00002)\r\n"))
        << logOnly.toStdString();
}

TEST_F(EventTypePanelsTest, MakeP1MaleFromItsPanel)
{
    window->ShowToolFrame(3);
    auto* tags = control<QComboBox>(QStringLiteral("cmbMPMTags"));
    auto* filter = control<QCheckBox>(QStringLiteral("chkVariableUsage"));
    EXPECT_EQ(tags->currentText(), "<All two-principal events>");
    EXPECT_TRUE(filter->isChecked());
    // The sentence filter is on by default. It is switched off so that the events are judged
    // without it, which the log confirms as "Unchecked".
    filter->setChecked(false);
    tags->setCurrentIndex(tags->findText(QStringLiteral("Marriage")));

    const auto before = files();
    const QString logOnly = press(3, true);
    EXPECT_EQ(changed(before), QStringList());
    EXPECT_TRUE(questions->asked.isEmpty());
    // The heading is followed directly by a blank line and "Finished", which pins down that no
    // event was listed.
    EXPECT_TRUE(
        logOnly.contains("Options:\r\n  For Event type: Marriage\r\n  Filter by sentence: Unchecked\r\n"
                         "\r\nP1, P2\r\n\r\nFinished"))
        << logOnly.toStdString();
    // All 14 events are read although one type is chosen; the zero counts apply to the chosen
    // type.
    EXPECT_TRUE(logOnly.contains("Events read=14\r\nEvents with P1 Female, P2 Male=0\r\nPrincipal swaps=0\r\n"
                                 "Principal swaps skipped=0\r\n"));
    // Every couple of the sample has the man first: nothing to write.
    const QString real = press(3, false);
    EXPECT_TRUE(real.contains("Principal swaps=0\r\nPrincipal swaps skipped=0\r\nSurety swaps=0"))
        << real.toStdString();
    EXPECT_EQ(changed(before), QStringList());
}

TEST_F(EventTypePanelsTest, DeleteTagsByTypeFromItsPanel)
{
    window->ShowToolFrame(29);
    auto* tags = control<QComboBox>(QStringLiteral("cmbDTTags"));
    auto* runButton = window->Frames->RunButton(29);
    EXPECT_FALSE(runButton->isEnabled());
    tags->setCurrentIndex(tags->findText(QStringLiteral("Death")));
    EXPECT_TRUE(runButton->isEnabled());
    // All five retention boxes are set, so the test does not depend on their defaults. Only number
    // 4 ends up ticked, which the log below names as the citation rule.
    for (int i = 0; i < 5; ++i)
        control<QCheckBox>(QStringLiteral("chkDTTRetain(%1)").arg(i))->setChecked(i == 4);

    const auto before = files();
    questions->answers = {IUserQuestions::OK};
    const QString logOnly = press(29, true);
    EXPECT_EQ(changed(before), QStringList());
    EXPECT_EQ(questions->asked.value(0),
              "Click [OK] to delete all Death tags that do not meet retention criteria.");
    EXPECT_TRUE(logOnly.contains("  Tag Type: Death\r\n  Retain if primary: False\r\n"
                                 "  Retain if date not empty: False\r\n  Retain if place not empty: False\r\n"
                                 "  Retain if memo not empty: False\r\n  Retain if has citation: True\r\n"))
        << logOnly.toStdString();
    // The first death is cited.
    EXPECT_TRUE(logOnly.contains("RecNo, P1, P2\r\n2, #1, #0 (R:C)\r\n7, #5, #0\r\n10, #9, #0\r\n"))
        << logOnly.toStdString();
    // Three deaths split into one retained and two deleted. No citation is deleted, because the
    // only cited death is the one that stays.
    EXPECT_TRUE(logOnly.contains("Death Events=3\r\nEvents retained=1\r\n"
                                 "... Retained because tag has citation=1\r\nEvents deleted=2\r\n"
                                 "Witnesses deleted=2\r\nCitations deleted=0"));

    // Without the citation rule the cited one goes too, with its citation.
    control<QCheckBox>(QStringLiteral("chkDTTRetain(4)"))->setChecked(false);
    // The real run asks for confirmation as well, so the answer is supplied again.
    questions->answers = {IUserQuestions::OK};
    const QString real = press(29, false);
    // The first row no longer carries the (R:C) mark that showed it was retained for its citation.
    EXPECT_TRUE(real.contains("RecNo, P1, P2\r\n2, #1, #0\r\n7, #5, #0\r\n10, #9, #0\r\n"))
        << real.toStdString();
    // With nothing retained, each count rises by one against the Log Only run: three events and
    // three witness records go, together with the one citation.
    EXPECT_TRUE(real.contains("Events deleted=3\r\nWitnesses deleted=3\r\nCitations deleted=1"))
        << real.toStdString();
    // The citation file is allowed here because the cited tag takes its citation with it.
    for (const QString& name : changed(before))
        EXPECT_TRUE(name.startsWith("Sampleg.", Qt::CaseInsensitive) ||
                    name.startsWith("Samplee.", Qt::CaseInsensitive) ||
                    name.startsWith("Samples.", Qt::CaseInsensitive))
            << name.toStdString();
}

} // namespace
