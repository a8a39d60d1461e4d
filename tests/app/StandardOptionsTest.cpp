/*
 * Checks the options the main window offers to its tools, the caption texts written to logs, and
 * the About box. The fixture builds a frmMain, gives it a FakeQuestions and calls Form_Load(),
 * without loading a project. Tests then act on the real widgets and compare window fields, the
 * questions recorded by the fake, or the shown list in which dialogs are noted.
 */
#include "tests/app/AppFixture.h"

#include "app/ToolFrames.h"
#include "app/frmAbout.h"
#include "tests/settings/windows/FakeQuestions.h"
#include "tools/common/OptionText.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace
{

class StandardOptionsTest : public AppFixture
{
  protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        window = std::make_unique<frmMain>(QStringList{QStringLiteral("arbou")});
        auto fake = std::make_unique<FakeQuestions>();
        // The window takes ownership in the next line, so the plain pointer is fetched first; it
        // must not be used once the window is gone.
        questions = fake.get();
        // The fake goes in before Form_Load(), so that questions asked while loading would reach
        // it too.
        window->setQuestions(std::move(fake));
        window->Form_Load();
    }

    std::unique_ptr<frmMain> window;
    FakeQuestions* questions = nullptr;
};

} // namespace

TEST_F(StandardOptionsTest, EveryStartIsInLogOnlyModeAndTheBoxDrivesIt)
{
    QCheckBox* box = window->Frames->chkLogOnly;
    EXPECT_EQ(box->text(), QStringLiteral("Log &Only (database will not be updated)"));
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(window->LogOnly);
    EXPECT_TRUE(window->IsLogOnly());
    box->setChecked(false);
    EXPECT_FALSE(window->LogOnly);
    // A partial check counts as Log Only, leaving the unchecked state as the one that allows
    // updates. CheckBoxText() below treats the same state the other way, as "Unchecked".
    box->setCheckState(Qt::PartiallyChecked);
    EXPECT_TRUE(window->LogOnly);
    EXPECT_EQ(window->Frames->txtFlagFilter->text(), QStringLiteral("<No Filter>"));
}

TEST_F(StandardOptionsTest, DataFilesStartInTheFolderOfTheLastOneChosen)
{
    // One answer per call, used in order; an empty string stands for a cancelled dialog.
    questions->openNames = {QStringLiteral("/data/in/people.txt"), QString(), QString()};
    EXPECT_EQ(window->ChooseDataFile(0), QStringLiteral("/data/in/people.txt"));
    EXPECT_EQ(window->ChooseDataFile(2), QString());
    EXPECT_EQ(window->ChooseDataFile(1), QString());
    // Each record reads title, filters, start folder. The first folder is empty;
    // "/data/in/people.txt" then makes it "/data/in", and the cancelled second call does not reset
    // it for the third. Argument 0 offers text, 1 comma-separated and 2 both.
    EXPECT_EQ(questions->titles,
              (QStringList{QStringLiteral("Data file?|Text (*.txt)|*.txt|"),
                           QStringLiteral("Data file?|Text (*.txt)|*.txt|Comma-Separated (*.csv)|*.csv|/data/in"),
                           QStringLiteral("Data file?|Comma-Separated (*.csv)|*.csv|/data/in")}));
}

TEST_F(StandardOptionsTest, OptionTextsForTheLogs)
{
    QCheckBox check(QStringLiteral("&Use Pattern Matching"));
    QPushButton button(QStringLiteral("Save && &Go"));
    QGroupBox frame(QStringLiteral("&Options"));
    EXPECT_EQ(frmMain::CaptionText(&check), QStringLiteral("Use Pattern Matching"));
    // Ampersands are dropped even where doubled, so "Save && &Go" keeps the two spaces that stood
    // around the pair.
    EXPECT_EQ(frmMain::CaptionText(&button), QStringLiteral("Save  Go"));
    EXPECT_EQ(frmMain::CaptionText(&frame), QStringLiteral("Options"));

    check.setTristate(true);
    const std::pair<Qt::CheckState, const char*> states[] = {
        {Qt::Checked, "Checked"}, {Qt::Unchecked, "Unchecked"}, {Qt::PartiallyChecked, "Unchecked"}};
    for (const auto& [state, text] : states) {
        check.setCheckState(state);
        EXPECT_EQ(frmMain::CheckBoxText(&check), QLatin1String(text));
        EXPECT_EQ(OptionText::FormatCheckBoxOption(&check), QStringLiteral("Use Pattern Matching: ") + QLatin1String(text));
    }
}

TEST(AboutBoxTest, VersionSentenceAndLabel)
{
    // Leading zeros go, and a third part of zero is left out: "007.004.000" becomes 7.4, while
    // "007.005.010" becomes 7.5.10. Equal bounds give the singular "version". The second part
    // stays even when zero, as in 0.0, and reversed bounds are printed in the order given.
    const struct {
        const char *low, *high, *sentence;
    } ranges[] = {
        {"007.004.000", "007.005.010", "versions 7.4 to 7.5.10"},
        {"008.000.001", "008.000.001", "version 8.0.1"},
        {"999.999.999", "000.000.000", "versions 999.999.999 to 0.0"},
        {"004.000.000", "009.999.999", "versions 4.0 to 9.999.999"},
    };
    for (const auto& r : ranges)
        EXPECT_EQ(frmAbout::VersionSentence(QLatin1String(r.low), QLatin1String(r.high)),
                  QLatin1String(r.sentence));
    // Build 0 is omitted; other builds are padded to two digits, so 7 reads "07".
    EXPECT_EQ(frmAbout::VersionLabel(7, 5, 0), QStringLiteral("Version 7.5"));
    EXPECT_EQ(frmAbout::VersionLabel(7, 5, 7), QStringLiteral("Version 7.5 Build 07"));
}

TEST_F(StandardOptionsTest, AboutBoxNamesTheSupportedRangeAndClosesWithEnterOrEscape)
{
    frmAbout about(window.get());
    // The range must be set before Form_Load(), since the description checked below contains it.
    about.SetArboVersionRange({QStringLiteral("004.000.000"), QStringLiteral("009.999.999")});
    about.Form_Load();
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About Arbo Utility"));
    EXPECT_TRUE(about.lblDescription->text().startsWith(
        QStringLiteral("The ESSENTIAL utility for Arbo databases (project versions 4.0 to 9.999.999)\n\n"
                       "See the help command for more information.")));
    EXPECT_TRUE(about.cmdOK->isDefault());
    about.show();
    // Lets pending layout and paint events run before the picture is taken and the width measured.
    QApplication::processEvents();
    const QImage shot = about.grab().toImage();
    EXPECT_TRUE(shot.save(path(QStringLiteral("about.png"))));
    // With the variable set, a copy of the picture is kept there; the result of that save does not
    // affect the test.
    const QString keep = qEnvironmentVariable("ARBOU_SCREENSHOT_DIR");
    if (!keep.isEmpty())
        shot.save(keep + QStringLiteral("/about.png"));
    // A label narrower than its minimum size hint would have its text cut off.
    EXPECT_GE(about.lblDisclaimer->width(), about.lblDisclaimer->minimumSizeHint().width());
    // QDialog calls reject() on Escape; Enter is covered by the default button checked above.
    about.reject();
    EXPECT_FALSE(about.isVisible());

    // The Help menu's About entry shows it; so does every start.
    shown.clear();
    window->itmAbout->trigger();
    EXPECT_EQ(shown, QStringList{QStringLiteral("modal:About Arbo Utility")});
}

TEST_F(StandardOptionsTest, DevelopmentMenuIsHidden)
{
    // A QMenu's place in the menu bar is controlled by its menuAction(), so that is where hiding
    // shows. The entries still exist and keep their texts.
    EXPECT_FALSE(window->mnuDebug->menuAction()->isVisible());
    EXPECT_EQ(window->itmTest->text(), QStringLiteral("Current Test Function"));
    EXPECT_EQ(window->itmShowDNATests->text(), QStringLiteral("Show DNA Test Results"));
}
