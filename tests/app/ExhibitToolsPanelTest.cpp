#include "tests/app/SamplePanelFixture.h"

#include "loaders/CArboExtExhibitLoader.h"
#include "tools/sources/CEditExhibitImageMap.h"
#include "tools/sources/IAreaDialogFactory.h"
#include "tools/sources/IAreaEditor.h"
#include "tools/sources/IAreaPropertiesDialog.h"
#include "tools/sources/IExhibitChooser.h"

#include <QLineEdit>

namespace
{

// An editor that saves a map with one area; a chooser that picks the
// sample's farm photograph.
class SavingEditor : public IAreaEditor
{
  public:
    bool SetPicture(const QString&) override { return true; }
    void LoadMapHTML(const QString&) override {}
    void ShowModal() override {}
    // ShowModal() does nothing, so the caller reads this result straight away and goes on as if
    // the user had pressed Save.
    qint16 resultCode() const override { return ResultSave; }
    QString MapHTML() const override
    {
        return QStringLiteral("<map name=\"n\"><area coords=\"1,1,20,20\"></map>");
    }
};
class SavingEditors : public IAreaDialogFactory
{
  public:
    // Each call hands over a new editor, which the caller owns through the unique_ptr.
    std::unique_ptr<IAreaEditor> NewAreaEditor(QWidget*) override { return std::make_unique<SavingEditor>(); }
    // No properties window is needed, because the editor above returns its map without opening
    // one.
    std::unique_ptr<IAreaPropertiesDialog> NewAreaProperties(QWidget*) override { return nullptr; }
};
class FarmChooser : public IExhibitChooser
{
  public:
    void LoadExhibits(IMainWindowServices&) override {}
    void ShowModal() override {}
    qint16 resultCode() const override { return 1; }
    // Must agree with the record whose description the save test reads back, StoredDescription(1).
    qint32 RecNo() const override { return 1; }
};

// The three exhibit tools from their panels on the sample project.
class ExhibitToolsPanelTest : public SamplePanelFixture
{
  protected:
    ExhibitToolsPanelTest() : SamplePanelFixture(Snapshot::AllFiles) {}

    void SetUp() override
    {
        SamplePanelFixture::SetUp();
        CEditExhibitImageMap::SetWindows(
            [](QWidget*) { return std::make_unique<FarmChooser>(); },
            [](IMainWindowServices&) { return std::make_unique<SavingEditors>(); });
    }

    void TearDown() override
    {
        CEditExhibitImageMap::SetWindows({}, {});
        SamplePanelFixture::TearDown();
    }
};

TEST_F(ExhibitToolsPanelTest, LogOnlyRunsLeaveEveryProjectFileAsItWas)
{
    const auto before = files();
    // Ticked once for the whole test; the three tools below all read this same box.
    window->Frames->chkLogOnly->setChecked(true);

    window->ShowToolFrame(36);
    // click() toggles the box as a user would. The option to ignore associated files becomes
    // available only with the folder report.
    control<QCheckBox>("chkVEPFolderReport")->click();
    EXPECT_TRUE(control<QCheckBox>("chkVEPIgnoreAssocFiles")->isEnabled());
    control<QCheckBox>("chkVEPIgnoreAssocFiles")->click();
    window->Frames->RunButton(36)->click();
    const QString verify = lastLog();
    EXPECT_TRUE(verify.contains(QStringLiteral("External Exhibits Found=2"))) << verify.toStdString();
    EXPECT_TRUE(verify.contains(QStringLiteral(" 2 associated files ignored."))) << verify.toStdString();
    EXPECT_EQ(files(), before);

    window->ShowToolFrame(37);
    const QString out = path(QStringLiteral("out"));
    QDir().mkpath(out);
    EXPECT_FALSE(window->Frames->RunButton(37)->isEnabled());
    // The folder dialog's answer must be ready before the click that opens it. The chosen path
    // then appears in the text field.
    questions->folders = {out};
    control<QPushButton>("cmdGetFolder(0)")->click();
    EXPECT_EQ(control<QLineEdit>("txtFolders(0)")->text(), out);
    control<QComboBox>("cmbExpImg(0)")->setCurrentIndex(2);
    EXPECT_TRUE(window->Frames->RunButton(37)->isEnabled());
    control<QCheckBox>("chkExpImg(1)")->setChecked(true);
    // Text that is not a number disables the run. With 32 in both resolution fields it is enabled
    // again.
    control<QLineEdit>("txtImgExpRes(0)")->setText(QStringLiteral("wide"));
    EXPECT_FALSE(window->Frames->RunButton(37)->isEnabled());
    control<QLineEdit>("txtImgExpRes(0)")->setText(QStringLiteral("32"));
    control<QLineEdit>("txtImgExpRes(1)")->setText(QStringLiteral("32"));
    EXPECT_TRUE(window->Frames->RunButton(37)->isEnabled());
    window->Frames->RunButton(37)->click();
    const QString exported = lastLog();
    // In Log Only the count tells what would be exported: it says 2, yet the output folder must
    // still be empty below.
    EXPECT_TRUE(exported.contains(QStringLiteral("Images exported=2"))) << exported.toStdString();
    EXPECT_TRUE(
        exported.contains(QStringLiteral("No changes were made because the Log Only option is selected.")));
    EXPECT_TRUE(QDir(out).isEmpty());
    EXPECT_EQ(files(), before);

    window->ShowToolFrame(41);
    // One refusal for each of the two ways into the editor: the run button, which goes through the
    // chooser, and the Edit Image Map button, which takes a file name. Hence the question is
    // expected twice.
    questions->answers = {IUserQuestions::No, IUserQuestions::No};
    window->Frames->RunButton(41)->click();
    questions->openNames = {folder + QStringLiteral("/Exhibits/hartley-farm.jpg")};
    control<QPushButton>("cmdEditImageMap")->click();
    EXPECT_EQ(questions->asked.count(QStringLiteral("Log Only is checked. Save changes to image map?")), 2)
        << questions->asked.join(u'|').toStdString();
    EXPECT_TRUE(window->isEnabled());
    // The program's own index files go with the project.
    window->UnloadProject();
    const auto after = files();
    // The loop checks each file present now; an added one fails because before.value() gives a
    // default value for an unknown key. A file that vanished would go unnoticed here, so the sizes
    // are compared as well.
    for (auto it = after.begin(); it != after.end(); ++it)
        EXPECT_EQ(before.value(it.key()), it.value()) << it.key().toStdString();
    EXPECT_EQ(after.size(), before.size());
}

TEST_F(ExhibitToolsPanelTest, EditExhibitImageMapSavesIntoTheDescription)
{
    // With Log Only off, the map is saved without a question, as the empty list of questions below
    // confirms.
    window->Frames->chkLogOnly->setChecked(false);
    window->ShowToolFrame(41);
    window->Frames->RunButton(41)->click();
    EXPECT_TRUE(questions->asked.isEmpty()) << questions->asked.join(u'|').toStdString();
    // The table is read back through a loader of its own, so the check rests on what was stored
    // and not on the tool's state.
    CArboExtExhibitLoader exhibits;
    exhibits.OpenTable(*window->ProjectDB);
    // The map from the editor is kept in the description between the [HID:] and [:HID] marks.
    EXPECT_EQ(exhibits.StoredDescription(1),
              QStringLiteral("[HID:]<map name=\"n\"><area coords=\"1,1,20,20\"></map>[:HID]"));
}

} // namespace
