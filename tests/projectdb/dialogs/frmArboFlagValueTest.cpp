#include "projectdb/dialogs/frmArboFlagValue.h"
#include "projectdb/CArboFlagFilter.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace
{

const QStringList kLabels{QStringLiteral("Living"), QStringLiteral("Proved")};
const QStringList kFields{QStringLiteral("FLAG_LIV"), QStringLiteral("FLAG_PRV")};
const QStringList kValues{QStringLiteral("Y N ?"), QStringLiteral("Y N")};

// Runs `action` on the modal dialog once it is up.
void WhenModal(std::function<void(frmArboFlagValue*)> action)
{
    QTimer::singleShot(0, [action] {
        auto* dialog = qobject_cast<frmArboFlagValue*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        action(dialog);
    });
}

TEST(frmArboFlagValueTest, WithoutFlagFieldsOnlyOkIsEnabled)
{
    frmArboFlagValue dialog;
    dialog.SetFlagFields({}, {}, {}, 0);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Set Flag Value Filter"));
    EXPECT_EQ(dialog.cmbFlagLabels->count(), 1);
    EXPECT_EQ(dialog.cmbFlagLabels->itemText(0), QStringLiteral("<No flag field filter>"));
    EXPECT_EQ(dialog.cmbInclude->currentText(), QStringLiteral("Include"));
    EXPECT_TRUE(dialog.IncludeValues());
    EXPECT_TRUE(dialog.cmdOK->isEnabled());
    EXPECT_FALSE(dialog.cmbInclude->isEnabled());
    EXPECT_FALSE(dialog.txtValues->isEnabled());
    EXPECT_EQ(dialog.FlagField(), QString());
    EXPECT_EQ(dialog.ReturnCode(), 0);
}

TEST(frmArboFlagValueTest, ChoosingAFlagNeedsValuesAndUpperCasesThem)
{
    frmArboFlagValue dialog;
    dialog.SetFlagFields(kLabels, kFields, kValues, 2);
    dialog.setFlagField(QStringLiteral("flag_prv"));
    EXPECT_EQ(dialog.FlagField(), QStringLiteral("FLAG_PRV"));
    EXPECT_EQ(dialog.lblValues->text(), QStringLiteral("Y N"));
    EXPECT_TRUE(dialog.txtValues->isEnabled());
    EXPECT_FALSE(dialog.cmdOK->isEnabled());

    dialog.setFlagValues(QStringLiteral("  "));
    EXPECT_FALSE(dialog.cmdOK->isEnabled());

    dialog.setFlagValues(QStringLiteral("XZ"));
    dialog.txtValues->setCursorPosition(1);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Y, Qt::NoModifier, QStringLiteral("y"));
    QApplication::sendEvent(dialog.txtValues, &press);
    EXPECT_EQ(dialog.FlagValues(), QStringLiteral("XYZ"));
    EXPECT_EQ(dialog.txtValues->cursorPosition(), 2);
    EXPECT_TRUE(dialog.cmdOK->isEnabled());

    dialog.setIncludeValues(false);
    EXPECT_EQ(dialog.cmbInclude->currentText(), QStringLiteral("Exclude"));
    dialog.cmbFlagLabels->setCurrentIndex(0);
    EXPECT_FALSE(dialog.txtValues->isEnabled());
    EXPECT_EQ(dialog.lblValues->text(), QString());
}

TEST(frmArboFlagValueTest, OkStoresTheChoiceInTheFilter)
{
    CArboFlagFilter filter;
    filter.SetFilter(QStringLiteral("FLAG_LIV"), true, QStringLiteral("Y"));
    WhenModal([](frmArboFlagValue* dialog) {
        EXPECT_EQ(dialog->FlagField(), QStringLiteral("FLAG_LIV"));
        EXPECT_EQ(dialog->FlagValues(), QStringLiteral("Y"));
        dialog->setIncludeValues(false);
        dialog->setFlagValues(QStringLiteral("yn"));
        dialog->cmdOK->click();
    });
    EXPECT_TRUE(frmArboFlagValue::EditFilter(filter, kLabels, kFields, kValues, 2, nullptr));
    EXPECT_EQ(filter.FlagField(), QStringLiteral("FLAG_LIV"));
    EXPECT_FALSE(filter.IncludeValues());
    EXPECT_EQ(filter.FlagValues(), QStringLiteral("YN"));
    EXPECT_FALSE(filter.TestValue(QStringLiteral("N")));
    EXPECT_EQ(filter.GetDescription(kFields, kLabels), QStringLiteral("Living <> ('Y' or 'N')"));
}

// A filter kept from another project: the dialog says so once and offers
// no field in its place.
TEST(frmArboFlagValueTest, UnknownFieldIsReported)
{
    frmArboFlagValue dialog;
    QStringList shown;
    dialog.ShowMessage = [&shown](const QString& message) { shown << message; };
    dialog.SetFlagFields(kLabels, kFields, kValues, 2);
    dialog.setFlagField(QStringLiteral("FLAG_LIV"));
    dialog.setFlagField(QStringLiteral("FLAG_OLD"));
    EXPECT_EQ(shown, QStringList{QStringLiteral("FLAG_OLD is not a custom flag field in this database.")});
    EXPECT_EQ(dialog.cmbFlagLabels->currentIndex(), 0);
    EXPECT_EQ(dialog.FlagField(), QString());
}

TEST(frmArboFlagValueTest, CancelLeavesTheFilterAlone)
{
    CArboFlagFilter filter;
    filter.SetFilter(QStringLiteral("FLAG_PRV"), true, QStringLiteral("Y"));
    WhenModal([](frmArboFlagValue* dialog) {
        dialog->cmbFlagLabels->setCurrentIndex(0);
        dialog->cmdCancel->click();
    });
    EXPECT_FALSE(frmArboFlagValue::EditFilter(filter, kLabels, kFields, kValues, 2, nullptr));
    EXPECT_EQ(filter.FlagField(), QStringLiteral("FLAG_PRV"));
    EXPECT_TRUE(filter.TestValue(QStringLiteral("Y")));
    EXPECT_FALSE(filter.TestValue(QStringLiteral("N")));
}

} // namespace
