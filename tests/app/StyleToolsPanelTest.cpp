/*
 * Puts four tools through one shared table, once with Log Only and once for real. Each Tool entry
 * holds a frame number, a function that sets the options through the controls, and texts the log
 * must contain. Both tests hand these to run() and compare the project files before and after: no
 * difference is allowed with Log Only, and some difference is required without it. The real runs
 * work on the same project one after another, so the order of the table matters.
 */
#include "tests/app/SamplePanelFixture.h"

#include <QLineEdit>

namespace
{

// The capitalization and style tools from their panels to their logs, on
// the sample project: the options set through the controls as a user sets
// them, the run button pressed.
class StyleToolsPanelTest : public SamplePanelFixture
{
  protected:
    // Chooses the first entry whose text contains the given text.
    void choose(const QString& combo, const QString& text) const
    {
        QComboBox* c = control<QComboBox>(combo);
        int at = -1;
        // The extra condition ends the loop at the first match; with no match the index stays -1
        // and the assertion below reports the text.
        for (int i = 0; i < c->count() && at < 0; ++i)
            if (c->itemText(i).contains(text))
                at = i;
        ASSERT_GE(at, 0) << text.toStdString();
        c->setCurrentIndex(at);
        // QComboBox emits activated() for a user's choice but not for setCurrentIndex(), so it is
        // sent by hand to reach handlers that listen for it.
        emit c->activated(at);
    }

    // The log texts are matched as substrings and may stand anywhere in the log.
    struct Tool {
        int frame;
        std::function<void()> setOptions;
        QStringList logged;
    };

    std::vector<Tool> tools()
    {
        // Frame 39 has to come before 46: its real run takes the names off the style that 46 then
        // removes as unused.
        return {
            {6,
             [this] {
                 // Unchecking every part disables the run button.
                 for (int i = 0; i < 7; ++i)
                     control<QCheckBox>(QStringLiteral("chkNameFields(%1)").arg(i))->click();
                 // click() toggles a box, so the first loop clears seven boxes that start checked
                 // and the second one checks them again for the run.
                 EXPECT_FALSE(window->Frames->RunButton(6)->isEnabled());
                 for (int i = 0; i < 7; ++i)
                     control<QCheckBox>(QStringLiteral("chkNameFields(%1)").arg(i))->click();
             },
             {"#3, 'WILLIAM BRANDT', 'William Brandt'", "#6, 'ELLEN PRICE', 'Ellen Price'", "Names changed"}},
            {38,
             [this] {
                 choose(QStringLiteral("cmbCSStyle(0)"), QStringLiteral("Standard place"));
                 // One style alone is not enough; the second must be chosen too.
                 EXPECT_FALSE(window->Frames->RunButton(38)->isEnabled());
                 choose(QStringLiteral("cmbCSStyle(1)"), QStringLiteral("City and country"));
                 choose(QStringLiteral("cmbCSFilter(0)"), QStringLiteral("contain target"));
                 // Choosing the "contain target" filter disables the button again until its
                 // further fields are filled in.
                 EXPECT_FALSE(window->Frames->RunButton(38)->isEnabled());
                 choose(QStringLiteral("cmbCSSubField(0)"), QStringLiteral("City"));
                 control<QLineEdit>(QStringLiteral("txtCSTarget(0)"))->setText(QStringLiteral("zanes"));
             },
             {"  Target text: \"zanes\"", "Place styles changed"}},
            {39,
             [this] {
                 // The styles are the old and the new one: #5 goes from "Hartley, Samuel James" to
                 // "Samuel James".
                 choose(QStringLiteral("cmbCSStyle(2)"), QStringLiteral("Surname first again"));
                 choose(QStringLiteral("cmbCSStyle(3)"), QStringLiteral("Given names only"));
                 control<QCheckBox>(QStringLiteral("chkCSOptions(2)"))->click();
             },
             {"#5, 'Hartley, Samuel James', 'Samuel James'", "Name styles changed"}},
            // Merged into its twin under Log Only; after the real Change Name
            // Style run above nothing uses it any more.
            {46, [] {}, {"Name Style 5 'Surname first again'", "Styles (Before)=4"}},
        };
    }
};

TEST_F(StyleToolsPanelTest, LogOnlyRunsChangeNoByte)
{
    for (const Tool& tool : tools()) {
        // A new snapshot for each tool ties a difference to the frame that caused it.
        const auto before = files();
        const QString log = run(tool.frame, true, tool.setOptions);
        for (const QString& line : tool.logged)
            EXPECT_TRUE(log.contains(line)) << tool.frame << "\n" << log.toStdString();
        EXPECT_FALSE(log.contains("*ERROR*")) << log.toStdString();
        EXPECT_EQ(changed(before, files()), QStringList()) << tool.frame;
        EXPECT_TRUE(window->isEnabled());
    }
}

TEST_F(StyleToolsPanelTest, RealRunsWriteWhatTheyLog)
{
    // Nothing is restored between passes, so each tool finds the project as the previous ones left
    // it.
    for (const Tool& tool : tools()) {
        const auto before = files();
        const QString log = run(tool.frame, false, tool.setOptions);
        for (const QString& line : tool.logged)
            EXPECT_TRUE(log.contains(line)) << tool.frame << "\n" << log.toStdString();
        EXPECT_FALSE(log.contains("*ERROR*")) << log.toStdString();
        // A matching log alone would not show that the tool wrote anything.
        EXPECT_FALSE(changed(before, files()).isEmpty()) << tool.frame;
    }
}

} // namespace
