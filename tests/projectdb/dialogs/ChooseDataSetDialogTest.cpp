#include "projectdb/dialogs/ChooseDataSetDialog.h"

#include "core/ArbouError.h"
#include "core/Module1.h"
#include "projectdb/ProjectDbHooks.h"
#include "projectdb/dialogs/ProjectDbDialogs.h"
#include "projectdb/dialogs/frmArboDataSetID.h"
#include "settings/windows/frmErrorMessage.h"
#include "tests/projectdb/db/ProjectFixture.h"
#include "tests/settings/windows/ModalDriver.h"

#include <QComboBox>
#include <QFile>
#include <QPushButton>

namespace
{

QString project(const QString& dataSets, const QString& extra = QString())
{
    return QStringLiteral("prefix: Ds\nversion: 5.0\n") + dataSets + extra;
}

} // namespace

class ChooseDataSetDialogTest : public ProjectFixture
{
  protected:
    void TearDown() override { ProjectDbHooks::Reset(); }
};

TEST_F(ChooseDataSetDialogTest, TwoDataSetsAreOfferedInTheDialog)
{
    // 40000 does not fit 16 bits: the chosen number keeps its 32.
    auto db = open(project(QStringLiteral("dataset: 2 = Import\ndataset: 40000 = Large\n")));
    QStringList entries;
    auto choose = [&](int index, bool ok) {
        return Arbo_Utilities::ChooseDataSet(*db, nullptr, [&](frmArboDataSetID& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Choose Arbo Dataset from Project"));
            entries.clear();
            for (int i = 0; i < dialog.cmbDataSets->count(); ++i)
                entries << dialog.cmbDataSets->itemText(i);
            EXPECT_EQ(dialog.cmbDataSets->currentIndex(), 0);
            if (index >= 0)
                dialog.cmbDataSets->setCurrentIndex(index);
            (ok ? dialog.cmdOK : dialog.cmdCancel)->click();
            EXPECT_EQ(dialog.ReturnCode(), ok ? 1 : 2);
        });
    };
    EXPECT_EQ(choose(-1, true), 1);
    EXPECT_EQ(entries, (QStringList{"1: Main", "2: Import", "40000: Large"}));
    EXPECT_EQ(choose(1, true), 2);
    EXPECT_EQ(choose(2, true), 40000);
    EXPECT_EQ(choose(1, false), -1);
    EXPECT_EQ(db->OpenTableCount(), 0);
}

// Installed, the project database's defaults are the program's dialogs.
TEST_F(ChooseDataSetDialogTest, InstallShowsTheDataSetDialogAndTheErrorBox)
{
    ProjectDbDialogs::Install();
    auto db = open(project(QStringLiteral("dataset: 2 = Import\n")));
    QString title;
    WhenModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<frmArboDataSetID*>(modal);
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        dialog->cmbDataSets->setCurrentIndex(1);
        dialog->cmdOK->click();
    });
    EXPECT_EQ(Arbo_Utilities::ChooseDataSet(*db), 2);
    EXPECT_EQ(title, QStringLiteral("Choose Arbo Dataset from Project"));

    CArboDB failing;
    const QString file = build(project(QString()), QStringLiteral("failing"));
    ASSERT_TRUE(QFile::remove(folder(QStringLiteral("failing")) + QStringLiteral("/Ds$.cdx")));
    failing.SetProjectFile(file);
    QString caption;
    QString message;
    WhenModal([&](QWidget* modal) {
        auto* box = qobject_cast<frmErrorMessage*>(modal);
        ASSERT_NE(box, nullptr);
        caption = box->windowTitle();
        message = box->Message();
        box->cmdOK->click();
    });
    EXPECT_FALSE(failing.OpenProject());
    EXPECT_EQ(caption, QStringLiteral("Arbo Utility Error"));
    EXPECT_TRUE(message.startsWith(QStringLiteral("Error -1 from [CArboDB.VerifyIndexFiles]")))
        << qPrintable(message);
    EXPECT_EQ(Module1::LastErrorText, message);
}
