/*
 * Checks that the tools' options are kept separately for each project, both while the program runs
 * and across a new start. Every test walks ToolOptionKeys::All(), which pairs a control with its
 * settings key, so a newly bound option is covered without a change here. The controls are given
 * values that depend on their position and on the project, the project is closed, which stores
 * them, and they are then compared after reopening or looked up directly in the settings. Two
 * small projects, First and Second, provide the separate keys.
 */
#include "tests/app/AppFixture.h"

#include "app/ToolFrames.h"
#include "app/ToolOptionKeys.h"
#include "settings/Preferences.h"
#include "settings/SettingsRegistryLayout.h"
#include "tests/settings/windows/FakeQuestions.h"
#include "tests/support/ProjectBuilder.h"
#include "tests/support/ProjectDescription.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace
{

// What an option control shows, as text.
QString valueOf(const QWidget* control)
{
    if (auto* check = qobject_cast<const QCheckBox*>(control))
        return check->isChecked() ? QStringLiteral("ticked") : QStringLiteral("clear");
    if (auto* line = qobject_cast<const QLineEdit*>(control))
        return line->text();
    if (auto* memo = qobject_cast<const QPlainTextEdit*>(control))
        return memo->toPlainText();
    // Another kind of control reads the same for both projects, and as setValue() does nothing to
    // it either, the test that the two projects differ would fail and point it out.
    return QStringLiteral("?");
}

// Gives the control a value of its own for one project: a check box ticked
// or clear by its position and the project, a text the digits of its
// position (only as many as the box takes).
void setValue(QWidget* control, int position, int project)
{
    // Position 3 gives a clear box for project 0 and a ticked one for project 1. A text box at
    // position 7 gets 107 and 507, so positions below 400 never share a number between the
    // projects.
    if (auto* check = qobject_cast<QCheckBox*>(control))
        check->setChecked((position + project) % 2 == 0);
    else if (auto* line = qobject_cast<QLineEdit*>(control))
        line->setText(QString::number(project * 400 + 100 + position));
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(control))
        memo->setPlainText(QStringLiteral("If Surname contains \"%1\"").arg(project * 400 + position));
}

class ProjectOptionsTest : public AppFixture
{
  protected:
    void SetUp() override
    {
        // The base comes first because build() needs the test folder that path() refers to.
        AppFixture::SetUp();
        first = build(QStringLiteral("First"));
        second = build(QStringLiteral("Second"));
        window = newWindow();
    }

    void TearDown() override
    {
        // The window goes before the base cleans up, so that it is not still holding project files
        // or settings at that point.
        window.reset();
        AppFixture::TearDown();
    }

    QString build(const QString& prefix)
    {
        const ProjectDescription description = ProjectDescription::parse(
            QStringLiteral("prefix: %1\nversion: 8.0\n[$]\nSex=M\n[n]\nNPer=1 | Primary=T | Given=Ann | "
                           "Surname=Hale\n")
                .arg(prefix));
        // Each project gets a folder named after its prefix, so the two never share files.
        const QString folder = path(prefix);
        ProjectBuilder::build(description, folder);
        return ProjectBuilder::projectFile(description, folder);
    }

    std::unique_ptr<frmMain> newWindow()
    {
        auto made = std::make_unique<frmMain>(QStringList{QStringLiteral("arbou")});
        // The fake answers go in before Form_Load(), so a question asked during start-up cannot
        // open a real box and block the test.
        made->setQuestions(std::make_unique<FakeQuestions>());
        made->Form_Load();
        return made;
    }

    // Each bound control's value, by control name.
    static QHash<QString, QString> values(const frmMain& shown)
    {
        QHash<QString, QString> all;
        // Walks the same bindings as setAll(), so the two maps compared by the tests have the same
        // control names as keys.
        for (const ToolOptionKeys::Binding& binding : ToolOptionKeys::All())
            all.insert(binding.control, valueOf(shown.Frames->Control(binding.control)));
        return all;
    }

    QHash<QString, QString> setAll(int project)
    {
        // Counts up in binding order, which is the same for both projects, so a control has one
        // position and differs only by project.
        int position = 0;
        for (const ToolOptionKeys::Binding& binding : ToolOptionKeys::All())
            setValue(window->Frames->Control(binding.control), position++, project);
        // Reads the values back from the controls instead of returning what was set, since a box
        // with a length limit may have taken only part of the digits.
        return values(*window);
    }

    QString first;
    QString second;
    std::unique_ptr<frmMain> window;
};

} // namespace

TEST_F(ProjectOptionsTest, EveryOptionKeepsItsValuePerProjectAcrossCloseAndReopen)
{
    ASSERT_TRUE(window->LoadProject(first));
    const QHash<QString, QString> firstValues = setAll(0);
    // Closing the project is what stores its options, so this must come before anything is loaded
    // or looked up.
    window->itmCloseDatabase->trigger();
    ASSERT_FALSE(window->ProjectIsOpen());

    ASSERT_TRUE(window->LoadProject(second));
    const QHash<QString, QString> secondValues = setAll(1);
    // Every control shows another value for the second project.
    for (auto it = firstValues.cbegin(); it != firstValues.cend(); ++it)
        EXPECT_NE(secondValues.value(it.key()), it.value()) << qPrintable(it.key());
    window->itmCloseDatabase->trigger();

    // The controls still show the second project's values at this point, so a match proves that
    // loading brought back those of the first.
    ASSERT_TRUE(window->LoadProject(first));
    EXPECT_EQ(values(*window), firstValues);
    window->itmCloseDatabase->trigger();
    ASSERT_TRUE(window->LoadProject(second));
    EXPECT_EQ(values(*window), secondValues);
    window->itmCloseDatabase->trigger();

    // A new start of the program reads them back from the settings.
    window.reset();
    // The old window was destroyed first, so the values can only come from the stored settings and
    // not from controls still in memory.
    window = newWindow();
    ASSERT_TRUE(window->LoadProject(first));
    EXPECT_EQ(values(*window), firstValues);
    // The flag the window keeps and the box the user sees must agree after the options are loaded.
    EXPECT_EQ(window->LogOnly, window->Frames->chkLogOnly->isChecked());
}

TEST_F(ProjectOptionsTest, EachOptionIsStoredUnderItsOwnKeyOfTheProject)
{
    ASSERT_TRUE(window->LoadProject(first));
    const QHash<QString, QString> shown = setAll(0);
    window->itmCloseDatabase->trigger();
    for (const ToolOptionKeys::Binding& binding : ToolOptionKeys::All()) {
        // "r:<file>\Folder\...\Value" under the project's own key.
        const QString path = binding.key.mid(int(qstrlen("r:<file>\\")));
        // The last backslash parts the folder from the value name: A\B\C has it at 3, which gives
        // the folder A\B and the value C.
        const qsizetype last = path.lastIndexOf(QLatin1Char('\\'));
        const QVariant stored =
            Preferences::QueryUserValue(SettingsRegistryLayout::ProgramKey + QLatin1Char('\\') +
                                            SettingsRegistryLayout::ProjectPrefix(QStringLiteral("First")) +
                                            QLatin1Char('\\') + path.left(last),
                                        path.mid(last + 1));
        // A key that was never written yields an invalid variant, which is told apart here from a
        // stored 0 or an empty text.
        ASSERT_TRUE(stored.isValid()) << qPrintable(binding.key);
        const QString value = shown.value(binding.control);
        // Check boxes are stored as the numbers 1 and 0, the rest as text. The text controls hold
        // values made by setValue(), so none of them can read as one of these two words.
        if (value == QLatin1String("ticked") || value == QLatin1String("clear"))
            EXPECT_EQ(stored.toInt(), value == QLatin1String("ticked") ? 1 : 0) << qPrintable(binding.key);
        else
            EXPECT_EQ(stored.toString(), value) << qPrintable(binding.key);
    }
}
