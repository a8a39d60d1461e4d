/*
 * Exercises the rule editor directly, setting its combo boxes and text boxes and clicking its
 * buttons without a modal loop. Choosing a field decides the operators on offer, the operator
 * decides which value control shows, and Add or Update turns the controls into a line of the list;
 * selecting a line goes the other way and fills the controls. Fake services stand in for file
 * dialogs, help and error reports, and record what the editor asks of them. Most checks compare
 * list lines or the whole rule text with lines built by the helpers of RuleLines.h.
 */
#include "RuleLines.h"

#include "core/ArbouError.h"
#include "tests/settings/windows/FakeQuestions.h"
#include "tools/rules/frmRulesEditor.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

// The numbers differ from the positions in the list, so a test can tell an entry's number from its
// index. The entries numbered 0 must not reach the editor's lists.
const std::vector<RuleListItem> kStyles{{"<Choose Name Style>", 0}, {"Standard", 2}, {"Last First", 7}};
const std::vector<RuleListItem> kTags{{"<All name tag types>", 0}, {"Name-Std", 11}, {"Name-Var", 12}};

// Frame 0 holds the filters ("If ...") and frame 1 the actions ("Change ..."). The control arrays
// are indexed by frame, except that txtValue has a third box, index 2, for the replacement text of
// frame 1.
class frmRulesEditorTest : public ::testing::Test
{
  protected:
    frmRulesEditor editor;
    FakeQuestions questions;
    QStringList help;
    std::vector<ArbouError> errors;
    QTemporaryDir dir;

    void SetUp() override
    {
        editor.SetServices(
            &questions, [this](const QString& page) { help << page; },
            [this](const ArbouError& e) { errors.push_back(e); });
        editor.SetUserRulesFolder(dir.path());
        editor.Init(CRulesEngine::Names, kStyles, kTags);
    }

    // Chooses field, operator and value in a frame as the user does.
    void choose(int frame, const QString& field, const QString& op, const QString& value = QString(),
                const QString& replacement = QString())
    {
        // The order is field, operator, value: a new field can change the operator, and the
        // operator decides which value controls are shown. A failed ASSERT leaves only this
        // helper, so the calling test goes on with the controls half set.
        const size_t i = size_t(frame);
        const int f = editor.cmbField[i]->findText(field);
        ASSERT_GE(f, 0) << field.toStdString();
        editor.cmbField[i]->setCurrentIndex(f);
        const int o = editor.cmbOperator[i]->findText(op);
        ASSERT_GE(o, 0) << op.toStdString();
        editor.cmbOperator[i]->setCurrentIndex(o);
        // isHidden() and not isVisible(): most tests never show the window, and then isVisible()
        // is false for every control, while isHidden() still tells which ones the editor has put
        // away.
        if (!editor.txtValue[i]->isHidden())
            editor.txtValue[i]->setText(value);
        // A text missing from the list gives index -1, which clears the selection of the combo box
        // instead of failing here.
        for (QComboBox* list : {editor.cmbStyles[i], editor.cmbTags[i], editor.cmbCopy[i]})
            if (!list->isHidden())
                list->setCurrentIndex(list->findText(value));
        if (frame == 1 && !editor.txtValue[2]->isHidden())
            editor.txtValue[2]->setText(replacement);
    }
    QStringList lines(int frame) const
    {
        QStringList all;
        for (int r = 0; r < editor.lstTerms[size_t(frame)]->count(); ++r)
            all << editor.lstTerms[size_t(frame)]->item(r)->text();
        return all;
    }
    void select(int frame, int row) { editor.lstTerms[size_t(frame)]->setCurrentRow(row); }
};

TEST_F(frmRulesEditorTest, AddMoveAndDeleteKeepTheAndPrefixes)
{
    choose(0, "If Surname", "starts with", "Mac");
    editor.cmdAdd[0]->click();
    choose(0, "If GivenName", "contains", "Ann");
    editor.cmdAdd[0]->click();
    EXPECT_EQ(lines(0), (QStringList{ruleLine({"If Surname", "starts with", quoted("Mac")}),
                                     ruleLine({"And If GivenName", "contains", quoted("Ann")})}));
    // Adding leaves the selection as it was: none.
    EXPECT_TRUE(editor.lstTerms[0]->selectedItems().isEmpty());

    // The prefix belongs to the position, not to the rule: as the second line moves up it loses
    // "And " and the line it passes gains it.
    select(0, 1);
    editor.cmdMoveUp[0]->click();
    EXPECT_EQ(lines(0), (QStringList{ruleLine({"If GivenName", "contains", quoted("Ann")}),
                                     ruleLine({"And If Surname", "starts with", quoted("Mac")})}));
    EXPECT_TRUE(editor.lstTerms[0]->item(0)->isSelected());
    // Works without a new select() because the moved line is still the selected one, now in row 0.
    editor.cmdMoveDown[0]->click();
    EXPECT_EQ(lines(0).value(1), ruleLine({"And If GivenName", "contains", quoted("Ann")}));

    // With the first line gone, the one after it becomes the first and must drop its "And ".
    select(0, 0);
    editor.cmdDelete[0]->click();
    EXPECT_EQ(lines(0), QStringList{ruleLine({"If GivenName", "contains", quoted("Ann")})});
    EXPECT_TRUE(editor.lstTerms[0]->selectedItems().isEmpty());
    EXPECT_EQ(editor.RulesText(true), ruleText({{"If GivenName", "contains", quoted("Ann")}}));
}

TEST_F(frmRulesEditorTest, ValueControlsFollowTheOperator)
{
    struct Case {
        int frame;
        const char* field;
        const char* op;
        const char* value;
        const char* replacement;
        QString line;
        const char* visible; // "text", "style", "tag", "copy", "none"
        bool second;
    };
    // The lines with list values are spelled out with the separator because such values stand
    // without quotes. An operator without a value still ends in a separator, as "is empty" shows.
    const QString nb(QChar(0x00A0));
    const Case cases[] = {
        {0, "If Surname", "is empty", "", "", "If Surname" + nb + "is empty" + nb, "none", false},
        {0, "If Name Style", "equal to", "Last First", "",
         "If Name Style" + nb + "equal to" + nb + "Last First", "style", false},
        {0, "If Tag Type", "not equal to", "Name-Var", "",
         "If Tag Type" + nb + "not equal to" + nb + "Name-Var", "tag", false},
        {1, "Change SortSurname", "copy", "Surname", "", "Change SortSurname" + nb + "copy" + nb + "Surname",
         "copy", false},
        {1, "Change Surname", "replace", "Mac", "Mc",
         ruleLine({"Change Surname", "replace", quoted("Mac"), "with", quoted("Mc")}), "text", true},
        {1, "Change Surname", "append", "x", "", ruleLine({"Change Surname", "append", quoted("x")}), "text",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        // The cases share one editor, so each starts from the controls the case before it left.
        // That also checks that the control shown earlier is hidden again.
        choose(c.frame, c.field, c.op, c.value, c.replacement);
        const size_t i = size_t(c.frame);
        const QString visible = QString::fromLatin1(c.visible);
        EXPECT_EQ(!editor.txtValue[i]->isHidden(), visible == "text");
        EXPECT_EQ(!editor.cmbStyles[i]->isHidden(), visible == "style");
        EXPECT_EQ(!editor.cmbTags[i]->isHidden(), visible == "tag");
        EXPECT_EQ(!editor.cmbCopy[i]->isHidden(), visible == "copy");
        if (c.frame == 1) {
            EXPECT_EQ(!editor.lblSecondValue->isHidden(), c.second);
            EXPECT_EQ(!editor.txtValue[2]->isHidden(), c.second);
            EXPECT_EQ(editor.lblSecondValue->text(), "with");
        }
        EXPECT_EQ(editor.BuildTermLine(c.frame, true), c.line);
    }
    // Hidden controls keep their contents: back to a text operator, the
    // text typed before is still there.
    choose(0, "If Surname", "contains", "keep");
    // The call passes an empty value, but choose() skips hidden boxes, so "keep" is not
    // overwritten. The next step sets the operator directly for the same reason: choose() would
    // clear the box once it is shown again.
    choose(0, "If Surname", "is empty");
    editor.cmbOperator[0]->setCurrentIndex(editor.cmbOperator[0]->findText("contains"));
    EXPECT_EQ(editor.txtValue[0]->text(), "keep");
}

TEST_F(frmRulesEditorTest, ChangingTheFieldKeepsTheOperatorWhenItCan)
{
    choose(0, "If Surname", "contains");
    editor.cmbField[0]->setCurrentIndex(editor.cmbField[0]->findText("If GivenName"));
    EXPECT_EQ(editor.cmbOperator[0]->currentText(), "contains");
    // "If Name Style" does not offer "contains", so the operator falls back to "equal to".
    editor.cmbField[0]->setCurrentIndex(editor.cmbField[0]->findText("If Name Style"));
    EXPECT_EQ(editor.cmbOperator[0]->currentText(), "equal to");
    // Repeated with "not equal to", which both fields offer. The result differs from the fallback
    // above, so it can only come from keeping the operator.
    choose(0, "If Surname", "not equal to");
    editor.cmbField[0]->setCurrentIndex(editor.cmbField[0]->findText("If Name Style"));
    EXPECT_EQ(editor.cmbOperator[0]->currentText(), "not equal to");
}

TEST_F(frmRulesEditorTest, SelectingALineShowsItAndUpdateRebuildsIt)
{
    // The first value stands in single quotes on purpose: the text box must show it without them,
    // and Update later writes it in the form quoted() gives.
    editor.LoadRulesText(
        ruleText({{"If Surname", "starts with", "'Mac'"},
                  {"And If Name Style", "equal to", "Last First"},
                  {"And If Name Style", "equal to", "Unknown Style"},
                  {"Change Surname", "replace pattern", quoted("^Mac"), "with", quoted("Mc")}}));
    select(0, 0);
    EXPECT_EQ(editor.cmbField[0]->currentText(), "If Surname");
    EXPECT_EQ(editor.cmbOperator[0]->currentText(), "starts with");
    EXPECT_EQ(editor.txtValue[0]->text(), "Mac");
    select(0, 1);
    EXPECT_EQ(editor.cmbStyles[0]->currentText(), "Last First");
    // A style the project does not have leaves the list as it was.
    select(0, 2);
    EXPECT_EQ(editor.cmbStyles[0]->currentText(), "Last First");
    select(1, 0);
    EXPECT_EQ(editor.cmbOperator[1]->currentText(), "replace pattern");
    EXPECT_EQ(editor.txtValue[1]->text(), "^Mac");
    EXPECT_EQ(editor.txtValue[2]->text(), "Mc");

    // Update rebuilds the selected line from the controls, without "And "
    // on the first line.
    select(0, 0);
    editor.txtValue[0]->setText("Mc");
    editor.cmdUpdate[0]->click();
    EXPECT_EQ(lines(0).value(0), ruleLine({"If Surname", "starts with", quoted("Mc")}));
    // The style list still shows "Last First" from row 1, since selecting "Unknown Style" did not
    // change it. Update builds from the controls, so the unknown style is replaced by that entry.
    select(0, 2);
    editor.cmdUpdate[0]->click();
    EXPECT_EQ(lines(0).value(2), ruleLine({"And If Name Style", "equal to", "Last First"}));
}

TEST_F(frmRulesEditorTest, ButtonStates)
{
    // One digit for each button, 1 for enabled, so that a whole state is compared at once and a
    // failure shows which button differs.
    const auto states = [this] {
        std::string s;
        for (QPushButton* b :
             {editor.cmds[1], editor.cmds[2], editor.cmds[3], editor.cmds[4], editor.cmdUpdate[0],
              editor.cmdDelete[0], editor.cmdMoveUp[0], editor.cmdMoveDown[0], editor.cmdAdd[0]})
            s += b->isEnabled() ? '1' : '0';
        return s;
    };
    // OK, Cancel, Save As, Load, Update, Delete, Up, Down, Add.
    EXPECT_EQ(states(), "010100001");
    choose(0, "If Surname", "is empty");
    // Added twice to get two rows, the fewest that have both a line that can only move down and
    // one that can only move up. Equal lines are accepted.
    editor.cmdAdd[0]->click();
    editor.cmdAdd[0]->click();
    EXPECT_EQ(states(), "011100001"); // filters but no action: OK disabled
    // The first row turns on Update, Delete and Down but not Up; the last row below has Up and not
    // Down.
    select(0, 0);
    EXPECT_EQ(states(), "011111011");
    select(0, 1);
    EXPECT_EQ(states(), "011111101");
    choose(1, "Change Surname", "set to", "X");
    editor.cmdAdd[1]->click();
    EXPECT_TRUE(editor.cmds[1]->isEnabled());
    // The new action is the only line of its list and adding did not select it, so it can move in
    // neither direction.
    EXPECT_FALSE(editor.cmdMoveUp[1]->isEnabled());
    EXPECT_FALSE(editor.cmdMoveDown[1]->isEnabled());
}

TEST_F(frmRulesEditorTest, ListsLeaveOutTheNoneEntryAndCitationsHaveNone)
{
    // Three styles went in and the one numbered 0 is left out. "Standard" is then at index 0 but
    // carries the number 2 as its item data.
    ASSERT_EQ(editor.cmbStyles[0]->count(), 2);
    EXPECT_EQ(editor.cmbStyles[0]->itemText(0), "Standard");
    EXPECT_EQ(editor.cmbStyles[0]->itemData(0).toInt(), 2);
    EXPECT_EQ(editor.cmbTags[1]->itemText(0), "Name-Std");

    // A second Init on the same editor must empty the lists filled by the first, not add to them.
    editor.Init(CRulesEngine::Citations);
    EXPECT_EQ(editor.cmbStyles[0]->count(), 0);
    EXPECT_EQ(editor.cmbTags[0]->count(), 0);
    for (int i = 0; i < editor.cmbField[0]->count(); ++i) {
        EXPECT_NE(editor.cmbField[0]->itemText(i), "If Tag Type");
        EXPECT_FALSE(editor.cmbField[0]->itemText(i).contains("Style"));
    }
}

TEST_F(frmRulesEditorTest, SaveAsAndLoadRoundTrip)
{
    const QString text = ruleText({{"If Surname", "starts with", quoted("Mac")},
                                   {"And If GivenName", "contains", quoted("[V1:Given]")},
                                   {"Change Surname", "replace", quoted("Mac"), "with", quoted("Mc")}});
    editor.LoadRulesText(text);
    const QString path = dir.filePath("mac.u5rn");
    questions.saveNames = {path};
    editor.cmds[3]->click();
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // Windows-1252: the separator is the byte A0; variables as written.
    QByteArray expected = text.toLatin1();
    EXPECT_EQ(saved.readAll(), expected);

    // A second editor with its own services starts empty, so the text it shows afterwards can only
    // have come from the file.
    frmRulesEditor other;
    FakeQuestions otherQuestions;
    std::vector<ArbouError> otherErrors;
    other.SetServices(&otherQuestions, {}, [&](const ArbouError& e) { otherErrors.push_back(e); });
    other.SetUserRulesFolder(dir.path());
    other.Init(CRulesEngine::Names, kStyles, kTags);
    otherQuestions.openNames = {path};
    other.cmds[4]->click();
    EXPECT_EQ(other.RulesText(true), text);
    EXPECT_TRUE(other.cmds[1]->isEnabled());
    // The file filter follows the mode given to Init, and the dialog starts in the folder set by
    // SetUserRulesFolder.
    EXPECT_EQ(otherQuestions.titles.value(0),
              "Choose Rule File|Arbo Utility Rule Files (*.u5rn)|*.u5rn|" + dir.path());
    // Save As proposes the file last loaded, by its base name.
    otherQuestions.saveNames = {QString()};
    other.cmds[3]->click();
    EXPECT_EQ(otherQuestions.titles.value(1), "Save Rules As");

    // Loading a file that is not there, or an empty one, reports it and
    // keeps both lists.
    QFile empty(dir.filePath("empty.u5rn"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    // One name for each of the two clicks, in this order, so the second error is the one about the
    // empty file. Both errors arrive through the callback, and the clicks return normally.
    otherQuestions.openNames = {dir.filePath("missing.u5rn"), empty.fileName()};
    other.cmds[4]->click();
    other.cmds[4]->click();
    EXPECT_EQ(other.RulesText(true), text);
    EXPECT_EQ(other.lstTerms[0]->count(), 2);
    EXPECT_EQ(other.lstTerms[1]->count(), 1);
    ASSERT_EQ(otherErrors.size(), 2u);
    EXPECT_EQ(otherErrors[1].number(), 62);
    EXPECT_TRUE(otherErrors[1].description().contains("empty.u5rn"))
        << qPrintable(otherErrors[1].description());
}

TEST_F(frmRulesEditorTest, OkCancelEscAndF1)
{
    // One filter and one action are the least that enables OK; click() on a disabled button does
    // nothing. The Cancel below then overwrites the result of OK.
    editor.LoadRulesText(
        ruleText({{"If Surname", "is empty", ""}, {"Change Surname", "set to", quoted("X")}}));
    editor.cmds[1]->click();
    EXPECT_EQ(editor.Result(), frmRulesEditor::OK);
    editor.cmds[2]->click();
    EXPECT_EQ(editor.Result(), frmRulesEditor::Cancel);

    editor.show();
    editor.txtValue[0]->setFocus();
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    // The key goes to the text box that would have the focus, not to the form, as the editor must
    // catch F1 from its child controls too. The list box gets the same event below.
    QCoreApplication::sendEvent(editor.txtValue[0], &f1);
    EXPECT_EQ(help, QStringList{"ruleseditornames.htm"});
    editor.Init(CRulesEngine::Places);
    QCoreApplication::sendEvent(editor.lstTerms[1], &f1);
    // value(1) gives an empty string when the page was not recorded, so the test fails here
    // instead of reading past the end of the list.
    EXPECT_EQ(help.value(1), "ruleseditornames.htm");

    // Ctrl+A selects the whole text of a text box.
    editor.activateWindow();
    // "If City" is on offer because the editor was switched to Places above.
    choose(0, "If City", "contains", "Hartley");
    editor.txtValue[0]->setFocus();
    // Sets the cursor inside the text with nothing selected, so the selection checked below must
    // come from Ctrl+A.
    editor.txtValue[0]->setCursorPosition(2);
    QKeyEvent ctrlA(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
    QCoreApplication::sendEvent(editor.txtValue[0], &ctrlA);
    EXPECT_EQ(editor.txtValue[0]->selectedText(), "Hartley");
    EXPECT_EQ(editor.ShiftState, 2);

    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // open() returns at once, where exec() would wait for the dialog to close and the key could
    // not be sent from here.
    editor.open();
    // With OK enabled as well, Esc must still end in Cancel and close the window.
    editor.cmds[1]->setEnabled(true);
    QCoreApplication::sendEvent(&editor, &esc);
    EXPECT_EQ(editor.Result(), frmRulesEditor::Cancel);
    EXPECT_FALSE(editor.isVisible());
}

} // namespace
