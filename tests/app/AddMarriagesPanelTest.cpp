#include "tests/app/SamplePanelFixture.h"

namespace
{

// Add Marriages from its panel to its log, on the sample project.
class AddMarriagesPanelTest : public SamplePanelFixture
{
  protected:
    AddMarriagesPanelTest() : SamplePanelFixture(Snapshot::AllFiles) {}

    void SetUp() override
    {
        SamplePanelFixture::SetUp();
        window->ShowToolFrame(26);
    }

    // Chooses the tag, sets the options and presses the run button; the log
    // text of the run.
    QString run(bool logOnly)
    {
        auto* tags = qobject_cast<QComboBox*>(window->Frames->Control(QStringLiteral("cmbAddMarriageTag")));
        auto* runButton = window->Frames->RunButton(26);
        if (tags->currentIndex() <= 0) {
            EXPECT_FALSE(runButton->isEnabled()) << "enabled before a tag is chosen";
        }
        tags->setCurrentIndex(tags->findText(QStringLiteral("Marriage")));
        EXPECT_TRUE(runButton->isEnabled());
        window->Frames->chkLogOnly->setChecked(logOnly);
        questions->answers = {IUserQuestions::OK};
        runButton->click();
        return lastLog();
    }
};

TEST_F(AddMarriagesPanelTest, LogOnlyRunLogsEveryChildAndWritesNoByte)
{
    const auto before = files();
    const QString log = run(true);
    EXPECT_EQ(files(), before);
    EXPECT_TRUE(log.contains("Function=Add Marriages")) << log.toStdString();
    EXPECT_TRUE(
        log.contains("Options:\r\n  Marriage Tag: Marriage\r\n  Prompt before adding marriage: False\r\n\r\n"
                     "Child, Father, Mother\r\n#5, #1, #2\r\n#7, #1, #2\r\n#9, #5, #6\r\n#11, #5, #6\r\n"))
        << log.toStdString();
    EXPECT_TRUE(log.contains("Marriage events added=4"));
    EXPECT_TRUE(log.contains("No changes were made because the Log Only option is selected."));
    EXPECT_TRUE(window->isEnabled());
}

TEST_F(AddMarriagesPanelTest, RealRunWritesTheLoggedMarriagesAndOnlyThem)
{
    const auto before = files();
    const QString log = run(false);
    EXPECT_TRUE(log.contains("Child, Father, Mother\r\n#5, #1, #2\r\n#9, #5, #6\r\n\r\n"))
        << log.toStdString();
    EXPECT_TRUE(log.contains("People w/unmarried parents=2\r\nMarriage events added=2"));
    EXPECT_FALSE(log.contains("No changes were made"));
    const auto after = files();
    QStringList changed;
    for (auto it = after.begin(); it != after.end(); ++it)
        if (before.value(it.key()) != it.value())
            changed << QFileInfo(it.key()).fileName();
    changed.sort();
    // The event and participant tables and their indexes; nothing else.
    for (const QString& name : changed)
        EXPECT_TRUE(name.startsWith("Sampleg.", Qt::CaseInsensitive) ||
                    name.startsWith("Samplee.", Qt::CaseInsensitive))
            << name.toStdString();
    EXPECT_TRUE(changed.contains("Sampleg.dbf", Qt::CaseInsensitive)) << changed.join(',').toStdString();

    // Run again: every couple has its marriage now.
    const QString second = run(false);
    EXPECT_TRUE(second.contains("Marriage events added=0")) << second.toStdString();
}

} // namespace
