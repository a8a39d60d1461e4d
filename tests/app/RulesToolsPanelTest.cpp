/*
 * Takes the rule-driven name and place tools from the rules editor to the log and the stored data.
 * Editor and input box are modal and would block the test, so what answers them is installed
 * before the click that opens them: a hook for the editor, a callback for the input box and a
 * timer for error boxes. The editor hook is shared state that outlives a test, so both fixtures
 * clear it when they are torn down. One fixture compares the files of the sample project, the
 * other builds a two-person project and has a rule ask for its user variable in the real input
 * box.
 */
#include "tests/app/SamplePanelFixture.h"

#include "settings/windows/Module1Boxes.h"
#include "settings/windows/frmErrorMessage.h"
#include "settings/windows/frmInputBox.h"
#include "tests/settings/windows/ModalDriver.h"
#include "tools/rules/RulesTools.h"
#include "tools/rules/frmRulesEditor.h"

#include <QLineEdit>
#include <QTimer>

namespace
{

// One line of a rule as entered in the editor. The frame selects the set of controls, 0 for the
// "If" terms and 1 for the "Change" terms used here; field and op must match the shown texts
// exactly, as they are looked up with findText.
struct Term {
    int frame;
    QString field, op, value;
};

// Change Name Parts and Change Place Parts from their panels to their logs,
// on the sample project: the rules written in the editor opened by the
// frame's "Set Rules..." button, the run started by the run button.
class RulesToolsPanelTest : public SamplePanelFixture
{
  protected:
    // The project's own files; the program's own index files come and go
    // with the lists it loads.
    RulesToolsPanelTest() : SamplePanelFixture(Snapshot::ProjectFiles) {}

    void TearDown() override
    {
        // The hook is not tied to the window; left in place, it would write these terms into the
        // next editor opened by another test.
        frmRulesEditor::ModalHook() = nullptr;
        SamplePanelFixture::TearDown();
    }

    // Presses "Set Rules..." of the frame and writes the terms in the
    // editor, then OK.
    void setRules(int index, const QList<Term>& terms)
    {
        // The terms are captured by value, because the hook stays installed after setRules has
        // returned and its argument may be gone.
        frmRulesEditor::ModalHook() = [terms](frmRulesEditor& editor) {
            for (const Term& t : terms) {
                const size_t i = size_t(t.frame);
                editor.cmbField[i]->setCurrentIndex(editor.cmbField[i]->findText(t.field));
                editor.cmbOperator[i]->setCurrentIndex(editor.cmbOperator[i]->findText(t.op));
                // Asked only after field and operator are set, so the value goes to whichever
                // control is shown for that choice. isHidden reports the control's own state, even
                // when its window is not on screen.
                if (!editor.txtValue[i]->isHidden())
                    editor.txtValue[i]->setText(t.value);
                if (!editor.cmbStyles[i]->isHidden())
                    editor.cmbStyles[i]->setCurrentIndex(editor.cmbStyles[i]->findText(t.value));
                // Each term is added before the next is entered, since two terms with the same
                // frame share one set of controls.
                editor.cmdAdd[i]->click();
            }
            editor.cmds[1]->click();
        };
        // The index selects the button of the tool's own panel: 0 goes with frame 40 for names, 1
        // with frame 47 for places.
        window->Frames->Button(QStringLiteral("cmdCPSetRules(%1)").arg(index))->click();
    }

    // The files that differ between two snapshots, by name.
    static std::string changed(const QMap<QString, QByteArray>& before,
                               const QMap<QString, QByteArray>& after)
    {
        // The base class is named because this method hides its changed. A file missing from the
        // second snapshot is marked, as in "Samplen.cdx (gone)", and no difference gives an empty
        // string.
        QStringList names = SamplePanelFixture::changed(before, after);
        for (QString& name : names)
            if (!after.contains(name))
                name += QStringLiteral(" (gone)");
        return names.join(QLatin1Char(' ')).toStdString();
    }

    QString run(int frame, bool logOnly)
    {
        // Set for each run, so the choice of an earlier run does not carry over.
        window->Frames->chkLogOnly->setChecked(logOnly);
        window->Frames->RunButton(frame)->click();
        return lastLog();
    }
};

TEST_F(RulesToolsPanelTest, ChangeNamePartsFromItsPanel)
{
    window->ShowToolFrame(40);
    EXPECT_FALSE(window->Frames->RunButton(40)->isEnabled()) << "enabled without rules";
    EXPECT_TRUE(window->Frames->cmdSetFlagFilter->isEnabled());
    // The comparison ignores case, so "brandt" finds both Brandt and BRANDT. [GIVENNAME] is filled
    // in per person: Mary Brandt becomes Mary Brandt-Mary, and WILLIAM BRANDT gets the surname
    // Brandt-WILLIAM.
    setRules(
        0, {{0, "If Surname", "equal to", "brandt"}, {1, "Change Surname", "set to", "Brandt-[GIVENNAME]"}});
    EXPECT_TRUE(window->Frames->RunButton(40)->isEnabled());

    const auto before = files();
    const QString log = run(40, true);
    EXPECT_EQ(changed(before, files()), "") << "a Log Only run wrote, or deleted the name index";
    EXPECT_TRUE(log.contains("Function=Change Name Parts")) << log.toStdString();
    EXPECT_TRUE(log.contains("ID, Old Name, New Name\r\n"
                             "#2, 'Mary Brandt', 'Mary Brandt-Mary'\r\n"
                             "#3, 'WILLIAM BRANDT', 'WILLIAM Brandt-WILLIAM'\r\n"
                             "#8, 'Jacob Brandt', 'Jacob Brandt-Jacob'\r\n"))
        << log.toStdString();
    EXPECT_TRUE(log.contains("Names changed=3")) << log.toStdString();
    EXPECT_TRUE(log.contains("No changes were made because the Log Only option is selected."));

    const QString real = run(40, false);
    EXPECT_TRUE(real.contains("Names changed=3")) << real.toStdString();
    const auto after = files();
    // A real name run leaves the project without this index, while the log-only run before it had
    // to keep it.
    EXPECT_FALSE(after.contains("Samplen.cdx")) << "the name index is rebuilt by Arbo";
    EXPECT_NE(after.value("Samplen.dbf"), before.value("Samplen.dbf"));
    EXPECT_TRUE(window->isEnabled());

    // The names read back as written: the rules pass them no more.
    const QString again = run(40, true);
    // A surname such as Brandt-Mary no longer equals "brandt", so the same rules select nobody.
    EXPECT_TRUE(again.contains("Names changed=0")) << again.toStdString();
}

TEST_F(RulesToolsPanelTest, ChangePlacePartsFromItsPanel)
{
    window->ShowToolFrame(47);
    EXPECT_FALSE(window->Frames->cmdSetFlagFilter->isEnabled());
    EXPECT_EQ(window->Frames->cmdSetFlagFilter->text(), "<Filter Unavailable>");
    // The appended text brings its own leading blank; without it Muskingum would become
    // MuskingumCounty.
    setRules(1, {{0, "If City", "equal to", "Zanesville"}, {1, "Change County", "append", " County"}});

    const auto before = files();
    const QString log = run(47, true);
    EXPECT_EQ(changed(before, files()), "");
    // L4 holds the county, and the new place is the old one with just that part replaced. The
    // second changed place, record 5, is checked only by the start of its row.
    EXPECT_TRUE(log.contains("RecNo,Changes\r\n"
                             "2       Old Place: Zanesville, Muskingum, Ohio, USA\r\n"
                             "        Old L4: Muskingum\r\n"
                             "        New L4: Muskingum County\r\n"
                             "        New Place: Zanesville, Muskingum County, Ohio, USA\r\n\r\n"
                             "5       Old Place: "))
        << log.toStdString();
    EXPECT_TRUE(log.contains("Places changed=2")) << log.toStdString();

    const QString real = run(47, false);
    EXPECT_TRUE(real.contains("Places changed=2")) << real.toStdString();
    EXPECT_TRUE(files().contains("Samplen.cdx")) << "a place run keeps the name index";
    const QString again = run(47, true);
    // The condition looks at the city, which the run leaves alone, so the same two places match
    // again and the count stays 2. That the first run was stored shows in the old county, now
    // "Muskingum County".
    EXPECT_TRUE(again.contains("Places changed=2")) << "the county was not stored";
    EXPECT_TRUE(again.contains("Old L4: Muskingum County\r\n")) << again.toStdString();
}

TEST_F(RulesToolsPanelTest, RulesOutliveTheProject)
{
    window->ShowToolFrame(40);
    setRules(0, {{0, "If Surname", "starts with", "Har"}, {1, "Change Surname", "replace", "a"}});
    const QString rules = RulesTools::RulesBoxText(*window, 0);
    // Confirms that the text contains a no-break space, so the comparison after reloading covers
    // that character too.
    ASSERT_TRUE(rules.contains(QChar(0x00A0))) << rules.toStdString();
    // The rules are kept with the window, not the project: unloading and loading again in the same
    // window must give back the identical text.
    window->UnloadProject();
    ASSERT_TRUE(window->LoadProject(projectFile));
    EXPECT_EQ(RulesTools::RulesBoxText(*window, 0), rules);
}

// The questions of the window, but the user variables are asked in the
// program's own input box.
class RealInputBox : public FakeQuestions
{
  public:
    // Only this question is overridden; the others stay with FakeQuestions. ShowInputBox takes the
    // owner after the cancelled flag, so the arguments change places, and the flag is passed on by
    // reference to reach the caller.
    QString InputBox(QWidget* owner, const QString& prompt, const QString& title, bool& cancelled,
                     const QString& defaultText) override
    {
        return Module1::ShowInputBox(prompt, title, cancelled, owner, defaultText);
    }
};

// The shipped rule file that asks for a married surname, loaded with the
// rules editor's Load button and run from the Change Name Parts panel, the
// answer typed into the input box.
class UserVariableRunTest : public AppFixture
{
  protected:
    std::unique_ptr<frmMain> window;
    // Not owned: the object is moved into the window, so the pointer must not be used after the
    // window is reset.
    RealInputBox* questions = nullptr;
    // The texts of the error boxes shown, each closed as it comes up.
    QStringList errors;
    QTimer errorCloser;

    void SetUp() override
    {
        AppFixture::SetUp();
        // Ticks inside the event loop of a modal box, which is how an error box gets closed while
        // the click that raised it is still waiting. Other modal windows fail the cast and are
        // left alone, the input box among them.
        QObject::connect(&errorCloser, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<frmErrorMessage*>(QApplication::activeModalWidget())) {
                errors << box->Message();
                box->close();
            }
        });
        // Started before the window is built, so an error box during the project load is collected
        // as well.
        errorCloser.start(20);
        // Person 1's married name has no surname yet; person 2's has one.
        const ProjectDescription description = ProjectDescription::parse(
            QStringLiteral("prefix: Wed\nversion: 8.0\n"
                           "[$]\nPer_No=1 | Sex=F\nPer_No=2 | Sex=F\n"
                           "[n]\n"
                           "NPer=1 | AlType=Name-Std | Primary=T | Given=Mary | Surname=Brandt\n"
                           "NPer=1 | AlType=Name-Marr | Given=Mary\n"
                           "NPer=2 | AlType=Name-Std | Primary=T | Given=Ellen | Surname=Price\n"
                           "NPer=2 | AlType=Name-Marr | Given=Ellen | Surname=Hartley\n"));
        const QString folder = path(QStringLiteral("wed"));
        ProjectBuilder::build(description, folder);
        window = std::make_unique<frmMain>(QStringList{QStringLiteral("arbou")});
        auto real = std::make_unique<RealInputBox>();
        // Fetched before the move, after which real is empty.
        questions = real.get();
        window->setQuestions(std::move(real));
        window->Form_Load();
        ASSERT_TRUE(window->LoadProject(ProjectBuilder::projectFile(description, folder)));
    }

    void TearDown() override
    {
        frmRulesEditor::ModalHook() = nullptr;
        Log::Instance().hide();
        // The window goes before the base fixture is torn down, while what that fixture set up is
        // still in place.
        window.reset();
        AppFixture::TearDown();
    }

    // Runs the tool with the input box answered: the text typed, then OK,
    // Return or Cancel. The log of the run, and what the box offered.
    QString run(bool logOnly, const QString& typed, const QString& how, QString* offered = nullptr)
    {
        // Arranged before the run button is clicked, because that click does not return until the
        // box is answered. The texts are copied into the callback, but offered is a pointer, so
        // the caller's string has to live until the run ends.
        WhenModal([=](QWidget* modal) {
            auto* box = qobject_cast<frmInputBox*>(modal);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->windowTitle(), QStringLiteral("Set User Variable 1"));
            EXPECT_EQ(box->Prompt(), QStringLiteral("Married surname"));
            if (offered)
                *offered = box->Text1->text();
            // A null string leaves the offered text untouched, which is how a test accepts the
            // proposed answer.
            if (!typed.isNull())
                SendText(box->Text1, typed);
            // Any value other than "OK" or "Return" cancels the box.
            if (how == QStringLiteral("OK"))
                box->cmdOK->click();
            else if (how == QStringLiteral("Return"))
                SendKey(box->Text1, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            else
                box->cmdCancel->click();
        });
        QDir logs(window->LogsFolder);
        // The log of this run is found by difference: names present before the click are taken out
        // of the names present after it. Exactly one must remain; otherwise the test is marked as
        // failed and a null string is returned.
        const QStringList earlier = logs.entryList({QStringLiteral("*.log")}, QDir::Files);
        window->Frames->chkLogOnly->setChecked(logOnly);
        window->Frames->RunButton(40)->click();
        QStringList names = logs.entryList({QStringLiteral("*.log")}, QDir::Files);
        for (const QString& name : earlier)
            names.removeOne(name);
        if (names.size() != 1) {
            ADD_FAILURE() << "logs written: " << names.size();
            return QString();
        }
        QFile log(logs.filePath(names.first()));
        EXPECT_TRUE(log.open(QIODevice::ReadOnly));
        // The file was opened without the Text flag, so the "\r\n" line ends that the tests look
        // for are kept.
        return Windows1252::decode(log.readAll());
    }
};

TEST_F(UserVariableRunTest, MarriedSurnameFromUserRuns)
{
    const QString file = window->RulesFolder + QStringLiteral("/Married surname from user.u5rn");
    ASSERT_TRUE(QFile::exists(file)) << qPrintable(file);
    window->ShowToolFrame(40);
    // Gives the file name for the editor's Load button, so it has to be set before the editor
    // opens.
    questions->openNames = {file};
    frmRulesEditor::ModalHook() = [](frmRulesEditor& editor) {
        // Loading comes first; the second click is OK, which accepts the loaded rules and closes
        // the editor.
        editor.cmds[4]->click();
        editor.cmds[1]->click();
    };
    window->Frames->Button(QStringLiteral("cmdCPSetRules(0)"))->click();
    // The marker carries both the number and the prompt of the variable, which run expects as "Set
    // User Variable 1" and "Married surname".
    ASSERT_TRUE(RulesTools::RulesBoxText(*window, 0).contains(QStringLiteral("[V1:Married surname]")));

    // Cancelling stops the run before any name is read; no person is named.
    const QString cancelled = run(false, QStringLiteral("Hartley"), QStringLiteral("Cancel"));
    // This is the only error box of the test: the count is still 1 at the end, so none of the
    // later runs raised another.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("Canceled by User"))) << errors[0].toStdString();
    EXPECT_TRUE(cancelled.contains(QStringLiteral("Canceled by User"))) << cancelled.toStdString();
    EXPECT_FALSE(cancelled.contains(QStringLiteral("processing Arbo ID"))) << cancelled.toStdString();
    EXPECT_TRUE(cancelled.contains(QStringLiteral("Names read=0"))) << cancelled.toStdString();

    const QString logOnly = run(true, QStringLiteral("Hartley"), QStringLiteral("Return"));
    EXPECT_FALSE(logOnly.contains(QStringLiteral("*ERROR*"))) << logOnly.toStdString();
    EXPECT_TRUE(logOnly.contains(QStringLiteral("  User Variable 1: Hartley\r\n"))) << logOnly.toStdString();
    // Only person 1 is listed, as the married name of person 2 already has a surname; hence one
    // changed name.
    EXPECT_TRUE(logOnly.contains(QStringLiteral("#1, 'Mary', 'Mary Hartley'\r\n"))) << logOnly.toStdString();
    EXPECT_TRUE(logOnly.contains(QStringLiteral("Names changed=1"))) << logOnly.toStdString();

    // OK keeps the answer offered from the run before; the name is stored.
    QString offered;
    const QString real = run(false, QString(), QStringLiteral("OK"), &offered);
    // Nothing was typed in this run, so the surname stored by it is the offered one.
    EXPECT_EQ(offered, QStringLiteral("Hartley"));
    EXPECT_FALSE(real.contains(QStringLiteral("*ERROR*"))) << real.toStdString();
    EXPECT_TRUE(real.contains(QStringLiteral("Names changed=1"))) << real.toStdString();
    const QString again = run(true, QString(), QStringLiteral("OK"));
    // Person 1's married name now has its surname too, so the rule finds nothing to fill in.
    EXPECT_TRUE(again.contains(QStringLiteral("Names changed=0"))) << again.toStdString();
    EXPECT_EQ(errors.size(), 1) << errors.join(QLatin1Char('\n')).toStdString();
}

} // namespace
