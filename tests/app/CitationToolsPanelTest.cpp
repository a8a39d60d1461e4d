/*
 * Drives the citation tools through their panel controls and checks the log text and the project
 * files that result. Each test shows a tool frame by its number, sets controls until the run
 * button is enabled, and keeps a snapshot of the files. It then runs with Log Only on, which must
 * leave the files equal to the snapshot, and afterwards runs for real and compares against the
 * same snapshot. The real run comes last because it alters the data that the expected log rows and
 * counts are based on.
 */
#include "tests/app/SamplePanelFixture.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

namespace
{

// The citation tools from their panels to their logs, on the sample project.
class CitationToolsPanelTest : public SamplePanelFixture
{
  protected:
    CitationToolsPanelTest() : SamplePanelFixture(Snapshot::AllFiles) {}

    // Presses the run button; the text of the newest log ("" when none).
    QString run(int frame, bool logOnly)
    {
        // The check box and the answers are set before the click because the tool runs, and may
        // ask its question, while click() is still executing. Both are set on each call, so a test
        // can go from a Log Only run to a real one without resetting anything.
        window->Frames->chkLogOnly->setChecked(logOnly);
        questions->answers = {IUserQuestions::OK};
        window->Frames->RunButton(frame)->click();
        return lastLog();
    }
};

TEST_F(CitationToolsPanelTest, ExcludeBySourceFromItsPanel)
{
    window->ShowToolFrame(28);
    auto* number = control<QLineEdit>("txtECBSSourceNumber");
    auto* others = control<QCheckBox>("chkECSIfOthers");
    QPushButton* runButton = window->Frames->RunButton(28);
    // Setting the text is enough to refresh the button, as setText emits textChanged. Empty text,
    // zero and letters must each keep the run disabled, while 3 enables it below.
    for (const char* text : {"", "0", "abc"}) {
        number->setText(QString::fromLatin1(text));
        EXPECT_FALSE(runButton->isEnabled()) << text;
    }
    number->setText(QStringLiteral("3"));
    EXPECT_TRUE(runButton->isEnabled());

    // The option buttons name the action; If Other Sources only for Exclude.
    control<QRadioButton>("optECBSIncExc(1)")->click();
    EXPECT_EQ(runButton->text(), "Include Citations by Source");
    EXPECT_FALSE(others->isEnabled());
    control<QRadioButton>("optECBSIncExc(0)")->click();
    EXPECT_EQ(runButton->text(), "Exclude Citations by Source");
    EXPECT_TRUE(others->isEnabled());

    // A number that names no source: an error box with OK and Cancel, no
    // log, nothing written.
    const auto untouched = files();
    // The logs are compared by file name, so a log that a rejected run had begun and left behind
    // would show up as an extra entry.
    const QStringList logsBefore = QDir(window->LogsFolder).entryList({QStringLiteral("*.log")}, QDir::Files);
    // 99 passes the panel's check and is refused only when the tool runs. A click on a disabled
    // button does nothing, so the recorded error box also proves that the button was enabled for
    // 99.
    for (const int frame : {28, 33}) {
        window->ShowToolFrame(frame);
        control<QLineEdit>(frame == 28 ? "txtECBSSourceNumber" : "txtSuretySource")
            ->setText(QStringLiteral("99"));
        // Cleared per frame, so that the comparison below sees just the one message from this run.
        questions->asked.clear();
        questions->answers = {IUserQuestions::OK};
        window->Frames->RunButton(frame)->click();
        EXPECT_EQ(questions->asked, QStringList{"[error, OK Cancel] Invalid source number: 99"}) << frame;
    }
    EXPECT_EQ(files(), untouched);
    EXPECT_EQ(QDir(window->LogsFolder).entryList({QStringLiteral("*.log")}, QDir::Files), logsBefore);
    // The loop left frame 33 showing and 99 in the field. Both are put back, and the recorded
    // questions are cleared so that value(0) further down is the confirmation of the next run.
    window->ShowToolFrame(28);
    number->setText(QStringLiteral("3"));
    questions->asked.clear();

    const auto before = files();
    const QString log = run(28, true);
    EXPECT_EQ(files(), before);
    EXPECT_TRUE(log.contains("Function=Exclude Citation by Source Number")) << log.toStdString();
    // The heading is followed by one row per citation to source 3. The three rows must agree with
    // the count of 3 checked next, and the False line reflects the If Other Sources box, which was
    // left unticked.
    EXPECT_TRUE(
        log.contains("  Source: 3 Hartley Bible\r\n  Exclude/Include: exclude\r\n"
                     "  If Other Sources Cited: False\r\n\r\nType, RecNo\r\nE, 9\r\nE, 1\r\nN, 1\r\n"))
        << log.toStdString();
    EXPECT_TRUE(log.contains("Citations excluded=3"));
    EXPECT_TRUE(log.contains("No changes were made because the Log Only option is selected."));
    // value(0) gives an empty string when nothing was asked, so a missing question fails the
    // comparison instead of reading past the end of the list.
    EXPECT_EQ(questions->asked.value(0),
              "Click [OK] to exclude citations to source number 3 (\"Hartley Bible\").");

    run(28, false);
    // The snapshot dates from before the Log Only run, so this covers both runs together: only the
    // citation table's file may differ.
    EXPECT_EQ(changed(before), QStringList{"Samples.dbf"});
    EXPECT_TRUE(window->isEnabled());
}

TEST_F(CitationToolsPanelTest, ExcludeByTagTypeFromItsPanel)
{
    window->ShowToolFrame(19);
    auto* tags = control<QComboBox>("cmbECTags");
    QPushButton* runButton = window->Frames->RunButton(19);
    EXPECT_EQ(tags->currentText(), "<Choose tag>");
    EXPECT_FALSE(runButton->isEnabled());
    // findText returns -1 for a missing name, and setCurrentIndex(-1) clears the selection. The
    // Tag: Death line in the log below therefore also confirms that the type was found.
    tags->setCurrentIndex(tags->findText(QStringLiteral("Death")));
    EXPECT_TRUE(runButton->isEnabled());
    // Switching between include and exclude renames the button but must not disable it, since the
    // chosen tag is still valid.
    control<QRadioButton>("optIncExcCitations(1)")->click();
    EXPECT_EQ(runButton->text(), "Include Citations on Selected Tags");
    EXPECT_TRUE(runButton->isEnabled());
    control<QRadioButton>("optIncExcCitations(0)")->click();
    EXPECT_EQ(runButton->text(), "Exclude Citations on Selected Tags");

    const auto before = files();
    const QString log = run(19, true);
    EXPECT_EQ(files(), before);
    // The comparison is case sensitive: this tool logs "Exclude" with a capital, whereas the tool
    // for source numbers logs "exclude".
    EXPECT_TRUE(log.contains("  Tag: Death\r\n  Exclude/Include: Exclude\r\n\r\nID, RecNo\r\n#1, 2\r\n"))
        << log.toStdString();
    // The counts add up: one citation on Death tags, none of them excluded beforehand, so one is
    // newly excluded.
    EXPECT_TRUE(
        log.contains("Citations on Death tags=1\r\nCitations already excluded=0\r\nCitations excluded=1"))
        << log.toStdString();

    run(19, false);
    EXPECT_EQ(changed(before), QStringList{"Samples.dbf"});
}

TEST_F(CitationToolsPanelTest, SetOneCitationSuretyFromItsPanel)
{
    window->ShowToolFrame(33);
    auto* source = control<QLineEdit>("txtSuretySource");
    QPushButton* runButton = window->Frames->RunButton(33);
    // The run below relies on these two defaults: surety 1 is the value written, and only
    // citations whose sureties are all blank are touched.
    EXPECT_EQ(control<QComboBox>("cmbSureties")->currentText(), "1");
    EXPECT_TRUE(control<QCheckBox>("chkOCSBlankOnly")->isChecked());
    source->setText(QStringLiteral("0"));
    EXPECT_FALSE(runButton->isEnabled());
    source->setText(QStringLiteral("3"));
    EXPECT_TRUE(runButton->isEnabled());

    const auto before = files();
    const QString log = run(33, true);
    EXPECT_EQ(files(), before);
    // The marriage's citation has a date surety and is left alone; John's
    // birth (principal, date, place) and his name get the surety.
    EXPECT_TRUE(log.contains("Source#, New Surety, Context\r\n3, [1.11.], Event: Birth "))
        << log.toStdString();
    // The brackets hold one place per surety, with a dot where none is set. The name gets just the
    // first, [1....], while the birth above gets the first, third and fourth, [1.11.].
    EXPECT_TRUE(log.contains("3, [1....], Name: Name-Std ")) << log.toStdString();
    // Source 3 has three citations. The marriage's already holds a surety, which leaves two that
    // are all blank, and both are changed.
    EXPECT_TRUE(log.contains("Citations to source 3=3\r\nAll Blank Surety=2\r\nCitations changed=2"))
        << log.toStdString();
    // This tool asks for no confirmation, so the OK that run() supplies goes unused.
    EXPECT_TRUE(questions->asked.isEmpty());

    run(33, false);
    // The local list hides the fixture's method of the same name, hence this->. Sorting makes the
    // comparison independent of the order in which the files are reported.
    QStringList changed = this->changed(before);
    changed.sort(Qt::CaseInsensitive);
    EXPECT_EQ(changed, (QStringList{"Sampleg.dbf", "Samplen.dbf", "Samples.dbf"}))
        << changed.join(',').toStdString();
}

TEST_F(CitationToolsPanelTest, ChangeCitationsFromItsPanel)
{
    window->ShowToolFrame(5);
    auto* from = control<QLineEdit>("txtSourceNumber(0)");
    auto* to = control<QLineEdit>("txtSourceNumber(1)");
    auto* contains = control<QCheckBox>("chkCCCDContains");
    auto* find = control<QLineEdit>("txtCCFind");
    QPushButton* runButton = window->Frames->RunButton(5);
    EXPECT_FALSE(runButton->isEnabled());
    // One source number is not enough: the button stays disabled until both the old and the new
    // one are filled in.
    from->setText(QStringLiteral("3"));
    EXPECT_FALSE(runButton->isEnabled());
    to->setText(QStringLiteral("1"));
    EXPECT_TRUE(runButton->isEnabled());
    // The search text and the pattern option depend on the Contains box, so it has to be ticked
    // before they can be used.
    EXPECT_FALSE(find->isEnabled());
    contains->click();
    EXPECT_TRUE(find->isEnabled());
    EXPECT_TRUE(control<QCheckBox>("chkCCUsePattern")->isEnabled());
    // Upper case on purpose: the stored details say "page", so the two matches below show that the
    // plain search ignores case.
    find->setText(QStringLiteral("PAGE"));
    control<QRadioButton>("optHandleExistingCD(1)")->click();
    // The surrounding blanks must be trimmed, as the log shows "checked" without them.
    control<QPlainTextEdit>("txtCitationDetail")->setPlainText(QStringLiteral("  checked  "));

    const auto before = files();
    const QString log = run(5, true);
    EXPECT_EQ(files(), before);
    EXPECT_TRUE(log.contains("Function=Change Citations")) << log.toStdString();
    EXPECT_TRUE(
        log.contains("  With Citation Detail: checked\r\n  Append to existing citation detail\r\n"
                     "  CD Contains: True\r\n  Use Pattern Matching: False\r\n  Text to find: PAGE\r\n"))
        << log.toStdString();
    // The marriage's and the birth's details hold "page"; the name's
    // citation has none.
    EXPECT_TRUE(log.contains("3, 'Marriage page', 1, 'Marriage page, checked', Event: Marriage"))
        << log.toStdString();
    // A row gives the old source and detail, then the new ones. Appending joins the texts with a
    // comma and a blank: 'Births page' and "checked" become 'Births page, checked'.
    EXPECT_TRUE(log.contains("3, 'Births page', 1, 'Births page, checked', Event: Birth"))
        << log.toStdString();
    EXPECT_TRUE(log.contains("Citations to source 3=3\r\nCitations changed=2")) << log.toStdString();

    run(5, false);
    QStringList changed = this->changed(before);
    changed.sort(Qt::CaseInsensitive);
    // filter() keeps the names that contain "Samples.", so equality means that no other file
    // changed. An empty list would also pass, which is why the next check is needed.
    EXPECT_EQ(changed.filter(QStringLiteral("Samples."), Qt::CaseInsensitive), changed)
        << changed.join(',').toStdString();
    EXPECT_FALSE(changed.isEmpty());
}

} // namespace
