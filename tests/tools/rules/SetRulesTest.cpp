/*
 * Drives the rule editor through RulesTools::SetRules on a fake window and checks what comes back.
 * A test may fill one of three text boxes; press() then installs a hook that runs while the editor
 * is open, notes its contents in seen, adds an action and clicks a closing button. Afterwards the
 * test compares seen, the rule box and the count of user variables. The index 0, 1 or 2 picks both
 * the box and the editor's mode.
 */
#include "RuleLines.h"

#include "tests/support/FakeWindow.h"
#include "tools/rules/RulesTools.h"
#include "tools/rules/frmRulesEditor.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace
{

// "Set Rules..." of the three frames, the editor driven inside its modal
// show as the user drives it.
class SetRulesTest : public ::testing::Test
{
  protected:
    FakeWindow w;
    QPlainTextEdit rules[3];
    QComboBox nameStyles, placeStyles, nameTags, eventTags;
    QStringList seen;

    void SetUp() override
    {
        for (int i = 0; i < 3; ++i)
            w.controls.insert(QStringLiteral("txtMoveRules(%1)").arg(i), &rules[i]);
        // Each list holds an entry numbered 0 and one real entry. The name and place tests expect
        // a count of 1 in the editor, so they also show that the 0 entry is left out.
        nameStyles.addItem("<Choose Name Style>", 0);
        nameStyles.addItem("Last First", 7);
        placeStyles.addItem("<Choose Place Style>", 0);
        placeStyles.addItem("City Only", 9);
        nameTags.addItem("<All name tag types>", 0);
        nameTags.addItem("Name-Var", 12);
        eventTags.addItem("<All event types>", 0);
        eventTags.addItem("Birth", 1);
        w.controls.insert("cmbCSStyle(2)", &nameStyles);
        w.controls.insert("cmbCSStyle(0)", &placeStyles);
        w.controls.insert("cmbFRNameTags", &nameTags);
        w.controls.insert("cmbFREventTags", &eventTags);
        // Starts above 0 so that the reset by OK shows: 9 becomes 0 there and stays 9 after
        // Cancel.
        w.userVariables.ValueCount = 9;
        w.userVariables.Values[1] = "Mac";
    }
    // The hook is static and its lambda holds this fixture's address, so it must not outlive the
    // test.
    void TearDown() override { frmRulesEditor::ModalHook() = nullptr; }

    // Shows the editor with the hook: records what it holds, adds an action
    // "set to" value and closes with the button.
    void press(int index, int closeButton)
    {
        frmRulesEditor::ModalHook() = [this, closeButton](frmRulesEditor& editor) {
            seen << QString::number(editor.Mode()) << editor.UserRulesFolder()
                 << QString::number(editor.cmbStyles[0]->count()) << editor.cmbStyles[0]->itemText(0)
                 << QString::number(editor.cmbTags[0]->count())
                 << QString::number(editor.lstTerms[0]->count());
            editor.cmbField[1]->setCurrentIndex(1);
            editor.cmbOperator[1]->setCurrentIndex(editor.cmbOperator[1]->findText("set to"));
            editor.txtValue[1]->setText("[V1]");
            editor.cmdAdd[1]->click();
            editor.cmds[size_t(closeButton)]->click();
        };
        RulesTools::SetRules(w, index);
    }
};

TEST_F(SetRulesTest, OkStoresTheRawRulesAndForgetsTheAnswers)
{
    // The box keeps its lines with LF only.
    rules[0].setPlainText(ruleLine({"If Surname", "starts with", quoted("Mac")}) + "\n");
    press(0, frmRulesEditor::OK);
    EXPECT_EQ(seen, (QStringList{"0", w.folder(), "1", "Last First", "1", "1"}));
    EXPECT_TRUE(w.shown.contains("styles:fill"));
    // Values[1] is "Mac", yet [V1] comes back as typed: variables are not filled in when the rules
    // are stored. Field index 1 in press() is "Change GivenName" in this mode.
    EXPECT_EQ(RulesTools::RulesBoxText(w, 0).toStdString(),
              ruleText({{"If Surname", "starts with", quoted("Mac")},
                        {"Change GivenName", "set to", quoted("[V1]")}})
                  .toStdString());
    EXPECT_EQ(w.userVariables.ValueCount, 0);
}

TEST_F(SetRulesTest, CancelKeepsRulesAndAnswers)
{
    const QString before = ruleLine({"If City", "is empty", ""}) + "\n";
    rules[1].setPlainText(before);
    press(1, frmRulesEditor::Cancel);
    EXPECT_EQ(seen, (QStringList{"1", w.folder(), "1", "City Only", "1", "1"}));
    // The action added in press() is gone, and the LF comes back as CRLF.
    EXPECT_EQ(RulesTools::RulesBoxText(w, 1), before.chopped(1) + "\r\n");
    EXPECT_EQ(w.userVariables.ValueCount, 9);
}

TEST_F(SetRulesTest, CitationRulesHaveNoLists)
{
    press(2, frmRulesEditor::OK);
    // No filter: OK cannot be pressed, so nothing is stored.
    EXPECT_EQ(seen, (QStringList{"2", w.folder(), "0", "", "0", "0"}));
    EXPECT_TRUE(RulesTools::RulesBoxText(w, 2).isEmpty());
    EXPECT_EQ(w.userVariables.ValueCount, 9);
}

} // namespace
