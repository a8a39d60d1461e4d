#include "tests/app/SamplePanelFixture.h"

#include <QLineEdit>

namespace
{

// The family tools from their panels to their logs, on the sample project:
// the options set through the controls as a user sets them, the run button
// pressed.
class FamilyWalksPanelTest : public SamplePanelFixture
{
  protected:
    FamilyWalksPanelTest() : SamplePanelFixture(Snapshot::AllFiles) {}

    // Shows the frame, sets its options, presses its run button; the log
    // text of the run (empty when none was written).
    QString run(int frame, bool logOnly, const std::function<void()>& setOptions)
    {
        window->ShowToolFrame(frame);
        QPushButton* runButton = window->Frames->RunButton(frame);
        window->Frames->chkLogOnly->setChecked(logOnly);
        setOptions();
        EXPECT_TRUE(runButton->isEnabled()) << frame;
        questions->answers = {IUserQuestions::OK};
        questions->asked.clear();
        runButton->click();
        return takeLog();
    }
};

TEST_F(FamilyWalksPanelTest, SetLivingNFollowsItsYearAndItsDescendantsBox)
{
    const auto setOptions = [this] {
        QLineEdit* year = control<QLineEdit>("txtSLFYear");
        year->setText(QString());
        EXPECT_FALSE(window->Frames->RunButton(11)->isEnabled());
        year->setText(QStringLiteral("18x"));
        EXPECT_FALSE(window->Frames->RunButton(11)->isEnabled());
        year->setText(QStringLiteral("1850"));
        QCheckBox* children = control<QCheckBox>("chkUseChildren");
        QCheckBox* five = control<QCheckBox>("chkFiveGenerations");
        children->click();
        EXPECT_FALSE(five->isEnabled());
        EXPECT_TRUE(five->isChecked());
        children->click();
        EXPECT_TRUE(five->isEnabled());
    };
    const auto before = files();
    const QString logOnly = run(11, true, setOptions);
    EXPECT_TRUE(logOnly.contains("Use Five Generations Rule: True\r\n\r\nID, Event and Year\r\n"))
        << logOnly.toStdString();
    EXPECT_EQ(files(), before);

    const QString real = run(11, false, setOptions);
    EXPECT_FALSE(real.contains("*ERROR*")) << real.toStdString();
    // Under Log Only and in the real run the same people are found.
    const auto body = [](const QString& log) { return log.mid(log.indexOf("ID, Event and Year")); };
    EXPECT_EQ(body(real).section("Finished", 0, 0), body(logOnly).section("Finished", 0, 0));
    EXPECT_FALSE(real.contains("Set Living 'N'=0")) << real.toStdString();
    EXPECT_EQ(changed(before, files()), QStringList{"Sample$.dbf"});
}

TEST_F(FamilyWalksPanelTest, SetBirthOrderAsksNothingAndWritesOnlyThePersonTable)
{
    const auto before = files();
    const QString logOnly = run(34, true, [] {});
    EXPECT_TRUE(logOnly.contains("Options:\r\n  Flag Filter: <No Filter>\r\n\r\nParent1, Parent2\r\n"))
        << logOnly.toStdString();
    EXPECT_TRUE(questions->asked.isEmpty());
    EXPECT_EQ(files(), before);

    const QString real = run(34, false, [] {});
    EXPECT_FALSE(real.contains("*ERROR*")) << real.toStdString();
    // The same lines as under Log Only, up to the footer's times.
    const auto body = [](const QString& log) {
        return log.section("Parent1, Parent2", 1).section("Finished at ", 0, 0);
    };
    EXPECT_FALSE(body(real).isEmpty());
    EXPECT_EQ(body(real), body(logOnly));
    for (const QString& name : changed(before, files()))
        EXPECT_EQ(name, "Sample$.dbf");
}

TEST_F(FamilyWalksPanelTest, SetGroupNumberRefusesUnderLogOnlyAndWritesTheChosenFlag)
{
    const auto setOptions = [this] {
        QComboBox* flags = control<QComboBox>("cmbFlagFields");
        flags->setCurrentIndex(0);
        EXPECT_FALSE(window->Frames->RunButton(13)->isEnabled());
        ASSERT_GT(flags->count(), 1);
        flags->setCurrentIndex(1);
        QComboBox* size = control<QComboBox>("cmbGroupSize");
        size->setCurrentIndex(size->findText("3"));
    };
    // The smallest size is chosen when the project opens.
    EXPECT_EQ(control<QComboBox>("cmbGroupSize")->currentText(), "2");
    const auto before = files();
    EXPECT_EQ(run(13, true, setOptions), QString());
    EXPECT_EQ(questions->asked.value(0).left(46), "Sorry, Set Group Number does not respect the \"");
    EXPECT_EQ(files(), before);

    const QString real = run(13, false, setOptions);
    EXPECT_TRUE(real.contains("  Minimum group size: 3\r\n\r\nReset ")) << real.toStdString();
    EXPECT_TRUE(real.contains("Orphans (Group 'O') contains ")) << real.toStdString();
    EXPECT_FALSE(real.contains("*ERROR*")) << real.toStdString();
    EXPECT_EQ(changed(before, files()), QStringList{"Sample$.dbf"});
}

} // namespace
