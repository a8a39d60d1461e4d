/*
 * Drives a complete main window with the sample project loaded: it selects tools in the tree,
 * changes options and sends keys, then checks what the window did in answer. Each change travels
 * through the control's signal to a registered panel handler, if there is one, and then to the
 * option rules, so no test here calls the rules itself. Messages the window would show the user
 * are collected in questions->asked, and help pages go to an opener that the test supplies.
 * Handlers and the opener are registered outside the window, so they have to be removed again when
 * a test is done with them.
 */
#include "tests/app/SamplePanelFixture.h"

#include "core/ArbouError.h"
#include "tests/settings/windows/ModalDriver.h"
#include "tools/common/Desktop.h"
#include "tools/common/PanelHandlers.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTreeWidget>

namespace
{

// The sample project open in a real main window, driven as a user drives it:
// through the controls' own signals, the tree and the keyboard.
class PanelEventsTest : public SamplePanelFixture
{
  protected:
    // The window has to be on screen for the checks with isVisible, which is false for a child of
    // a window not shown, and for the tests that give a control the focus.
    void beforeLoad() override { window->show(); }

    // Runs after each test, even one that an assertion ended early. The help test's opener refers
    // to that test's local variables, so it must not stay installed after them.
    void TearDown() override
    {
        Desktop::SetOpener({});
        SamplePanelFixture::TearDown();
    }

    // A missing name is recorded as a failure, but null is still returned: a method with a return
    // value cannot use the assertions that stop a test. Names passed here must therefore exist.
    QWidget* control(const QString& name) const
    {
        QWidget* found = window->Frames->Control(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    // Sets a control as the user would: a combo box to "#n" (position) or
    // to an entry's text, a check box to "1" or "0", an option button
    // selected, a text box to the text.
    void set(const QString& name, const QString& value) const
    {
        QWidget* target = control(name);
        if (auto* combo = qobject_cast<QComboBox*>(target)) {
            // "#0" becomes position 0, while "Proved" is looked up by its full text, with case
            // respected. An unknown text gives -1, which the assertion below reports.
            const int index =
                value.startsWith(QLatin1Char('#')) ? value.mid(1).toInt() : combo->findText(value);
            ASSERT_GE(index, 0) << name.toStdString() << " has no entry " << value.toStdString();
            // Signals a change only if the position differs from the current one, so repeating a
            // value does not run the rules again.
            combo->setCurrentIndex(index);
        } else if (auto* check = qobject_cast<QCheckBox*>(target)) {
            // A click toggles the box, so it is made only when the box is not yet in the wanted
            // state. That lets the fix names case repeat chkNameEdits(3) = "1" to look at a second
            // control without changing anything.
            if (check->isChecked() != (value == QLatin1String("1")))
                check->click();
        } else if (auto* option = qobject_cast<QRadioButton*>(target)) {
            // The value is ignored, since a click can only select an option button. To clear one,
            // a test selects another button of its group.
            option->click();
        } else if (auto* line = qobject_cast<QLineEdit*>(target)) {
            // Emits textChanged but not textEdited, and nothing at all if the text is the same as
            // before.
            line->setText(value);
        } else {
            FAIL() << name.toStdString() << " is no option control";
        }
    }

    // The tool node's frame shown by the tree, as a click on it shows it.
    void showTool(const QString& key) const
    {
        QTreeWidgetItem* node = window->Node(key);
        ASSERT_NE(node, nullptr) << key.toStdString();
        // Changing the current item is what brings up the tool's frame. Choosing the node that is
        // already current emits no change, so the frame would not be switched.
        window->tv->setCurrentItem(node);
    }
};

TEST_F(PanelEventsTest, ChoosingTheMarriageTagEnablesAddMarriagesAndGoingBackDisablesIt)
{
    showTool(QStringLiteral("addmarriages"));
    ASSERT_EQ(window->CurrentTool, 26);
    auto* tags = qobject_cast<QComboBox*>(control(QStringLiteral("cmbAddMarriageTag")));
    QPushButton* run = window->Frames->RunButton(26);
    // Entry 0 is a prompt and no tag, so the tool must not be runnable while it is selected.
    EXPECT_EQ(tags->currentIndex(), 0);
    EXPECT_EQ(tags->currentText(), QStringLiteral("<Choose marriage tag>"));
    EXPECT_FALSE(run->isEnabled());

    // Chosen with the keyboard in the list, as a user picks it.
    tags->setFocus();
    // Moves down one entry at a time and stops at the last one, so a list without the tag ends the
    // loop and fails the assertion below instead of running forever.
    while (tags->currentText() != QStringLiteral("Marriage") && tags->currentIndex() < tags->count() - 1)
        SendKey(tags, Qt::Key_Down);
    ASSERT_EQ(tags->currentText(), QStringLiteral("Marriage"));
    EXPECT_TRUE(run->isEnabled());

    // Home leads back to the prompt. The button must go off again, which shows that the rules
    // follow changes in both directions.
    SendKey(tags, Qt::Key_Home);
    EXPECT_EQ(tags->currentIndex(), 0);
    EXPECT_FALSE(run->isEnabled());
}

// One change and one look at its effect. The value is written in the form that set() takes, and
// the watched control may be another than the one changed.
struct Step {
    const char* control;
    const char* value;
    // The control whose enabled state the step changes, and that state.
    const char* watched;
    bool enabled;
};

// The steps of one case run in order on the same panel without a reset, so each builds on those
// before it. In the first case one tag leaves the button off, the second tag turns it on, and
// putting the first back to "#0" turns it off.
struct RuleCase {
    const char* tool;
    int frame;
    QList<Step> steps;
};

// Works through the cases in a single window. In the DNA case the number 5 alone enables the
// button, choosing the flag Proved disables it because its value is still missing, and the value
// "Y" enables it again.
TEST_F(PanelEventsTest, EachPanelsRulesFollowItsControls)
{
    const QList<RuleCase> cases = {
        {"changeevents",
         2,
         {{"cmbCEEventTags1", "Birth", "cmds(2)", false},
          {"cmbCEEventTags2", "Death", "cmds(2)", true},
          {"cmbCEEventTags1", "#0", "cmds(2)", false}}},
        {"fixnames",
         8,
         {{"chkNameEdits(0)", "0", "txtBadCharacters", false},
          {"chkNameEdits(1)", "0", "txtBadCharacters", false},
          {"chkNameEdits(2)", "0", "txtBadCharacters", false},
          {"chkNameEdits(3)", "0", "cmds(8)", false},
          {"chkNameEdits(3)", "1", "txtBadCharacters", true},
          {"chkNameEdits(3)", "1", "cmds(8)", true},
          {"chkNameEdits(3)", "0", "cmds(8)", false}}},
        {"setliving",
         11,
         {{"txtSLFYear", "1900", "cmds(11)", true},
          {"txtSLFYear", "19x0", "cmds(11)", false},
          {"txtSLFYear", "", "cmds(11)", false},
          {"txtSLFYear", "1850", "cmds(11)", true}}},
        {"exccitbysrc",
         28,
         {{"optECBSIncExc(1)", "", "chkECSIfOthers", false},
          {"optECBSIncExc(0)", "", "chkECSIfOthers", true},
          {"txtECBSSourceNumber", "3", "cmds(28)", true},
          {"txtECBSSourceNumber", "", "cmds(28)", false}}},
        {"personandsource",
         30,
         {{"txtReportSource", "x", "cmds(30)", false},
          {"txtReportSource", "2", "cmds(30)", true},
          {"txtReportPerson", "0", "cmds(30)", false},
          {"txtReportPerson", "", "cmds(30)", true}}},
        {"verifyexhibitpaths",
         36,
         {{"chkVEPFolderReport", "1", "chkVEPIgnoreAssocFiles", true},
          {"chkVEPFolderReport", "0", "chkVEPIgnoreAssocFiles", false}}},
        {"exportimages",
         37,
         {{"cmbExpImg(0)", "#1", "chkExpImg(0)", false}, {"cmbExpImg(0)", "#0", "chkExpImg(0)", true}}},
        {"selectdnadescendants",
         44,
         {{"txtSDDProgenitor", "5", "cmds(44)", true},
          {"cmbSDDFlagFields", "Proved", "cmds(44)", false},
          {"txtSDDFlagValue", "Y", "cmds(44)", true},
          {"cmbSDDFlagFields", "#0", "cmds(44)", true},
          {"txtSDDProgenitor", "", "cmds(44)", false}}},
        {"exportdata",
         45,
         {{"cmbExportFormat", "HTML", "chkExportSetStylesheet", false},
          {"cmbExportFormat", "XML", "chkExportSetStylesheet", true}}},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.tool);
        showTool(QString::fromLatin1(c.tool));
        // Confirms that the tree key led to the expected frame. Otherwise the steps would act on
        // controls of a panel that is not showing.
        ASSERT_EQ(window->CurrentTool, c.frame);
        for (const Step& step : c.steps) {
            set(QString::fromLatin1(step.control), QString::fromLatin1(step.value));
            // Uses isEnabled, which also takes the surrounding frame into account, so the control
            // must be usable as the user sees it. On failure the message names the state that was
            // found, the opposite of the one expected.
            EXPECT_EQ(control(QString::fromLatin1(step.watched))->isEnabled(), step.enabled)
                << step.control << " = \"" << step.value << "\" leaves " << step.watched
                << (step.enabled ? " disabled" : " enabled");
        }
    }
}

TEST_F(PanelEventsTest, RegisteredHandlersRunOnTheirControlsEventsThenTheRules)
{
    QStringList calls;
    const QString move = QStringLiteral("cmdUpDown(0)");
    const QString field = QStringLiteral("cmbSDDFlagFields");
    const QString option = QStringLiteral("optECBSIncExc(1)");
    const QString text = QStringLiteral("txtSLFYear");
    // Each handler keeps its own copy of the name, since the loop variable is gone by the time it
    // runs, but shares the list by reference. The handlers must therefore be unregistered before
    // the list goes out of scope.
    for (const QString& name : {move, field, option, text})
        PanelHandlers::Register(name, [&calls, name](IMainWindowServices& services) {
            calls << name;
            // The window stays usable while a panel handler runs.
            EXPECT_TRUE(services.Owner()->isEnabled());
        });

    showTool(QStringLiteral("sortdates"));
    qobject_cast<QPushButton*>(control(move))->click();
    showTool(QStringLiteral("selectdnadescendants"));
    set(field, QStringLiteral("Proved"));
    showTool(QStringLiteral("exccitbysrc"));
    set(QStringLiteral("optECBSIncExc(0)"), QString());
    set(option, QString());
    // Cleared by selecting the other button: no second call.
    set(QStringLiteral("optECBSIncExc(0)"), QString());
    showTool(QStringLiteral("setliving"));
    set(text, QStringLiteral("1900"));
    // The rules ran after the handler.
    EXPECT_TRUE(window->Frames->RunButton(11)->isEnabled());
    // Comparing the joined texts checks the order and also that each handler ran exactly once. A
    // second call for the option button would add a name and fail here.
    EXPECT_EQ(calls.join(QLatin1Char(',')), QStringList({move, field, option, text}).join(QLatin1Char(',')));

    // An error escaping a handler is shown, and the window stays usable.
    PanelHandlers::Register(text, [](IMainWindowServices&) {
        // Thrown while the text box's change is being handled, so it must be caught inside the
        // window and not reach the set() call below that caused it.
        throw ArbouError(-1, QStringLiteral("[Test.Handler]"), QStringLiteral("the handler failed"));
    });
    QString boxTitle;
    // Arranged before the failing change because a modal box holds up the call that opened it.
    // Closing the box from here lets that call return.
    WhenModal([&boxTitle](QWidget* box) {
        boxTitle = box->windowTitle();
        box->close();
    });
    set(text, QStringLiteral("1901"));
    // The title stays empty if no box appeared, so this also proves that the error was shown.
    EXPECT_EQ(boxTitle, QStringLiteral("Arbo Utility Error"));
    EXPECT_TRUE(window->isEnabled());
    EXPECT_TRUE(window->Frames->RunButton(11)->isEnabled());

    // The handlers would outlive the list they refer to. The test body itself uses only EXPECT
    // checks, which do not leave it early, so this loop is reached even after a failed one.
    for (const QString& name : {move, field, option, text})
        PanelHandlers::Unregister(name);
}

TEST_F(PanelEventsTest, TheToolTreeAnswersTheKeyboard)
{
    window->tv->setFocus();
    // Starts on a category node. Right opens it, and each Down then moves to the next tool under
    // it and must switch the frame without a click or Enter.
    window->tv->setCurrentItem(window->Node(QStringLiteral("p")));
    SendKey(window->tv, Qt::Key_Right);
    EXPECT_TRUE(window->Node(QStringLiteral("p"))->isExpanded());
    SendKey(window->tv, Qt::Key_Down);
    EXPECT_EQ(window->tv->currentItem(), window->Node(QStringLiteral("setbirthorder")));
    EXPECT_EQ(window->CurrentTool, 34);
    EXPECT_TRUE(window->Frames->Frame(34)->isVisible());
    SendKey(window->tv, Qt::Key_Down);
    EXPECT_EQ(window->CurrentTool, 11);
    EXPECT_TRUE(window->Frames->Frame(11)->isVisible());
    // Showing a tool must also take away the one before it, so the old frame is checked along with
    // the new.
    EXPECT_FALSE(window->Frames->Frame(34)->isVisible());

    // Enter and Space show the current node's frame again.
    for (const int key : {int(Qt::Key_Return), int(Qt::Key_Enter), int(Qt::Key_Space)}) {
        // Shows another tool's frame directly, which the check below relies on to leave the tree's
        // current node where it was. The key then has real work to do: CurrentTool must go from 26
        // back to 11.
        window->ShowToolFrame(26);
        // Key_Enter is the key on the number pad and is sent with the keypad modifier, as a real
        // keyboard does. Key_Return is the main one.
        SendKey(window->tv, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_EQ(window->CurrentTool, 11) << key;
    }

    // On a category they open and close it.
    QTreeWidgetItem* names = window->Node(QStringLiteral("n"));
    window->tv->setCurrentItem(names);
    // Taken as found, so the test works whether the category starts open or closed: Return must
    // reverse the state and Space must bring it back.
    const bool open = names->isExpanded();
    SendKey(window->tv, Qt::Key_Return);
    EXPECT_EQ(names->isExpanded(), !open);
    SendKey(window->tv, Qt::Key_Space);
    EXPECT_EQ(names->isExpanded(), open);
}

TEST_F(PanelEventsTest, TheStatusBarForgetsAClosedProject)
{
    // Checked first so that the empty text below is a real change and not just a bar that was
    // never filled.
    EXPECT_TRUE(window->sbPanel[0]->text().startsWith(QStringLiteral("Project: ")))
        << window->sbPanel[0]->text().toStdString();
    window->itmCloseDatabase->trigger();
    EXPECT_FALSE(window->ProjectIsOpen());
    EXPECT_EQ(window->sbPanel[0]->text(), QString());
}

TEST_F(PanelEventsTest, AFileThatIsNoProjectIsNamedAsSuch)
{
    QFile notes(path(QStringLiteral("notes.txt")));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("not a project\n");
    // Closed before loading, so the text is in the file on disk when the window reads it.
    notes.close();
    // A project file alone, without its tables.
    QDir().mkpath(path(QStringLiteral("lonely")));
    // QFile::copy creates no folders, hence the mkpath before it, and it does not overwrite. It
    // returns false if the target already exists.
    ASSERT_TRUE(QFile::copy(projectFile, path(QStringLiteral("lonely/Sample_.pjc"))));

    // Each row pairs a file with the part of the message that follows the common opening words: a
    // text file, a project file without its tables, and a path where nothing exists.
    const struct {
        QString file;
        QString says;
    } cases[] = {
        {path(QStringLiteral("notes.txt")), QStringLiteral("notes.txt is not an Arbo project file")},
        {path(QStringLiteral("lonely/Sample_.pjc")),
         QStringLiteral("Sample_.pjc has no project tables beside it: Sample$.dbf was not found")},
        {path(QStringLiteral("gone/Sample_.pjc")), QStringLiteral("The project file was not found")},
    };
    for (const auto& c : cases) {
        // Emptied for each file, so the count of one below refers to this attempt alone.
        questions->asked.clear();
        EXPECT_FALSE(window->LoadProject(c.file));
        // The sample project is open when the test begins, so the first failed attempt must also
        // leave that one closed.
        EXPECT_FALSE(window->ProjectIsOpen());
        ASSERT_EQ(questions->asked.size(), 1) << c.file.toStdString();
        // Only the beginning of the message is compared, so further details may follow it.
        EXPECT_TRUE(questions->asked.first().startsWith(QStringLiteral("Database not opened: \r\n") + c.says))
            << questions->asked.first().toStdString();
        EXPECT_FALSE(questions->asked.first().contains(QStringLiteral("Index files"), Qt::CaseInsensitive));
        EXPECT_EQ(window->sbPanel[0]->text(), QString());
    }
    // The project itself still opens.
    EXPECT_TRUE(window->LoadProject(projectFile));
}

TEST_F(PanelEventsTest, HelpSaysWhenNoProgramCanShowThePage)
{
    QStringList opened;
    // Chooses what the opener returns. With 42 no message follows; with 2 the window tells the
    // user that no program can show the page.
    bool takes = true;
    Desktop::SetOpener([&](const QString& target, const QString&) {
        opened << target;
        return takes ? 42 : 2;
    });
    // The contents page is handed to the opener and the user is told nothing, since the opener
    // reported success.
    window->itmContents->trigger();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened.first().endsWith(QStringLiteral("/help/toc.htm"))) << opened.first().toStdString();
    EXPECT_TRUE(questions->asked.isEmpty());

    takes = false;
    showTool(QStringLiteral("addmarriages"));
    window->itmCurrentWindow->trigger();
    // The page was still passed on before the failure was reported, so the number of opened
    // targets grows as well as the number of messages.
    ASSERT_EQ(opened.size(), 2);
    EXPECT_TRUE(opened.last().endsWith(QStringLiteral("/help/addmarriages.htm")));
    ASSERT_EQ(questions->asked.size(), 1);
    EXPECT_TRUE(
        questions->asked.first().startsWith(QStringLiteral("No program is set up to show the help page ")))
        << questions->asked.first().toStdString();

    // A page the program lacks is named, and nothing is handed on.
    window->ShowHelpPage(QStringLiteral("nosuchpage.htm"));
    EXPECT_EQ(opened.size(), 2);
    ASSERT_EQ(questions->asked.size(), 2);
    EXPECT_TRUE(questions->asked.last().startsWith(QStringLiteral("The help page was not found: ")));
    EXPECT_TRUE(questions->asked.last().endsWith(QStringLiteral("nosuchpage.htm")));
}

} // namespace
