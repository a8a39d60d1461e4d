/*
 * Runs four tools on a sample project, once as log only and once for real, and expects the same
 * log text from both. tools() pairs a frame number with a function that sets the controls and with
 * the expected text; each test hands these to run and then looks at the files on disk. The name
 * index must survive a log-only run and be gone after a real one, so the second test puts it back
 * after each tool.
 */
#include "tests/app/SamplePanelFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace
{

// The four name tools from their panels to their logs, on the sample
// project: the options set through the controls as a user sets them, the
// run button pressed.
class NameToolsPanelTest : public SamplePanelFixture
{
  protected:
    QString nameIndex;

    NameToolsPanelTest() : SamplePanelFixture(Snapshot::AllFiles) {}

    void SetUp() override
    {
        // The base goes first because the next line uses its folder. If the assertion fails, the
        // test body is not run.
        SamplePanelFixture::SetUp();
        nameIndex = QDir(folder).filePath(QStringLiteral("Samplen.cdx"));
        ASSERT_TRUE(QFile::exists(nameIndex));
    }

    struct Tool {
        int frame;
        // Called during run, not when tools() builds the list, so the expectations inside it see
        // the panel as it is then. It captures the fixture and must not outlive it.
        std::function<void()> setOptions;
        // What the log holds, under either run.
        QString logged;
    };

    std::vector<Tool> tools()
    {
        return {
            {0,
             [this] {
                 // "Name-Marr" is chosen when the project opens.
                 EXPECT_EQ(control<QComboBox>("cmbAMNNameTags")->currentText(), "Name-Marr");
                 EXPECT_FALSE(window->Frames->RunButton(0)->isEnabled());
                 choose("cmbAMNStyleOption", "Use style from wife's name");
                 // click toggles the box, so the result depends on its state when the panel is
                 // reached.
                 control<QCheckBox>("chkSurToSuf(0)")->click();
                 choose("cmbAMNSubField", "OtherName");
                 EXPECT_EQ(control<QLabel>("lblAMN(4)")->text(),
                           "OtherName to assign if the woman has no &primary surname:");
             },
             QStringLiteral("ID, New Name\r\n#4, Catherine BRANDT\r\n#10, Anna Hartley\r\n\r\n")},
            {1,
             [this] {
                 // The target matches in any case, and the replacement goes in exactly as typed:
                 // 'WILLIAM BRANDT' becomes 'WILLIAM Brant'.
                 control<QLineEdit>("txtStdName(0)")->setText(QStringLiteral("brandt"));
                 EXPECT_FALSE(window->Frames->RunButton(1)->isEnabled());
                 control<QLineEdit>("txtStdName(1)")->setText(QStringLiteral("Brant"));
             },
             QStringLiteral("ID, Target, Standard\r\n#2,'Mary Brandt','Mary Brant'\r\n"
                            "#3,'WILLIAM BRANDT','WILLIAM Brant'\r\n")},
            {8,
             [this] {
                 control<QCheckBox>("chkNameEdits(3)")->click();
                 control<QLineEdit>("txtBadCharacters")->setText(QStringLiteral("W"));
             },
             QStringLiteral("ID, Old Name, New Name\r\n#3, 'WILLIAM BRANDT', 'ILLIAM BRANDT'\r\n")},
            {15,
             [this] {
                 choose("cmbCNTags1", "Name-Std");
                 // One tag is not enough to run; the second has to be chosen as well.
                 EXPECT_FALSE(window->Frames->RunButton(15)->isEnabled());
                 choose("cmbCNTags2", "Name-Var");
                 control<QRadioButton>("optNamePrimary(2)")->click();
             },
             QStringLiteral("Options:\r\n  From Name Tag: Name-Std\r\n  To Name Tag: Name-Var\r\n"
                            "  Names: Non-Primary Names Only\r\n")},
        };
    }
};

TEST_F(NameToolsPanelTest, LogOnlyRunsChangeNoByteAndKeepTheNameIndex)
{
    for (const Tool& tool : tools()) {
        const auto before = files();
        const QString log = run(tool.frame, true, tool.setOptions);
        EXPECT_TRUE(log.contains(tool.logged)) << log.toStdString();
        EXPECT_EQ(files(), before) << tool.frame;
        EXPECT_TRUE(QFile::exists(nameIndex));
        EXPECT_TRUE(window->isEnabled());
    }
}

TEST_F(NameToolsPanelTest, RealRunsWriteTheLoggedNamesAndDeleteTheNameIndex)
{
    for (const Tool& tool : tools()) {
        // Saved before the run, since a real run deletes the index.
        QFile::copy(QDir(folder).filePath(QStringLiteral("Samplen.cdx")), path(QStringLiteral("n.cdx")));
        const QString log = run(tool.frame, false, tool.setOptions);
        EXPECT_TRUE(log.contains(tool.logged)) << log.toStdString();
        // Finding the expected text does not rule out errors elsewhere in the log, so they are
        // looked for separately.
        EXPECT_FALSE(log.contains("*ERROR*")) << log.toStdString();
        EXPECT_FALSE(QFile::exists(nameIndex)) << tool.frame;
        // Put the index back for the next tool.
        QFile::copy(path(QStringLiteral("n.cdx")), nameIndex);
        // QFile::copy does not overwrite, so a leftover copy would make the next round's save
        // fail.
        QFile::remove(path(QStringLiteral("n.cdx")));
    }
}

} // namespace
