#include "projectdb/dialogs/frmArboFlagValue.h"

#include "core/VbFormat.h"
#include "projectdb/CArboFlagFilter.h"
#include "settings/windows/ArrowPointer.h"
#include "settings/windows/Module1Boxes.h"
#include "settings/windows/QtUserQuestions.h"
#include "settings/windows/Twips.h"
#include "settings/windows/UtilityWidgets.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace
{

constexpr int kClientWidth = 4680;
constexpr int kClientHeight = 2655;
const QString kNoFlag = QStringLiteral("<No flag field filter>");

} // namespace

frmArboFlagValue::frmArboFlagValue(QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setWindowTitle(QStringLiteral("Set Flag Value Filter"));
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(9.75);
    setFont(font);

    auto label = [this](const QString& text, int left, int top, int width, int height, Qt::Alignment align) {
        auto* l = new QLabel(text, this);
        l->setGeometry(Twips::ToPixels(left, top, width, height, this));
        l->setAlignment(align | Qt::AlignVCenter);
        return l;
    };
    lblFV[0] = label(QStringLiteral("&Flag Labels:"), 120, 240, 1455, 375, Qt::AlignRight);
    cmbFlagLabels = new QComboBox(this);
    cmbFlagLabels->setObjectName(QStringLiteral("cmbFlagLabels"));
    cmbFlagLabels->setGeometry(Twips::ToPixels(1680, 240, 2895, 360, this));
    lblFV[0]->setBuddy(cmbFlagLabels);

    cmbInclude = new QComboBox(this);
    cmbInclude->setObjectName(QStringLiteral("cmbInclude"));
    cmbInclude->setGeometry(Twips::ToPixels(1680, 720, 2895, 360, this));

    lblFV[1] = label(QStringLiteral("&Values:"), 120, 1200, 1455, 375, Qt::AlignRight);
    // Ctrl+A in the values selects all of them: the line edit's own key.
    txtValues = new QLineEdit(this);
    txtValues->setObjectName(QStringLiteral("txtValues"));
    txtValues->setGeometry(Twips::ToPixels(1680, 1200, 2895, 495, this));
    lblFV[1]->setBuddy(txtValues);

    lblValues = label(QString(), 1680, 1800, 2895, 315, Qt::AlignLeft);
    lblValues->setObjectName(QStringLiteral("lblValues"));
    lblValues->setTextFormat(Qt::PlainText);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(Twips::ToPixels(1680, 2220, 1230, 375, this));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(Twips::ToPixels(3360, 2220, 1230, 375, this));
    cmdCancel->setAutoDefault(false);

    setFixedSize(Twips::ToPixelsX(kClientWidth, this), Twips::ToPixelsY(kClientHeight, this));
    setTabOrder(cmbFlagLabels, cmbInclude);
    setTabOrder(cmbInclude, txtValues);
    setTabOrder(txtValues, cmdOK);
    setTabOrder(cmdOK, cmdCancel);

    ShowMessage = [this](const QString& message) {
        QtUserQuestions().ShowMessage(this, message, Module1::ProgramTitle());
    };

    cmbFlagLabels->addItem(kNoFlag);
    cmbFlagLabels->setCurrentIndex(0);
    Utility::FillCombo(cmbInclude, 1, QStringLiteral("Exclude||Include"));

    connect(cmbFlagLabels, &QComboBox::currentIndexChanged, this, &frmArboFlagValue::UpdateControls);
    connect(txtValues, &QLineEdit::textChanged, this, &frmArboFlagValue::txtValuesChange);
    connect(cmdOK, &QPushButton::clicked, this, &frmArboFlagValue::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &frmArboFlagValue::reject);
    UpdateControls();
}

void frmArboFlagValue::SetFlagFields(const QStringList& flagLabels, const QStringList& flagFields,
                                     const QStringList& flagAllValues, qint16 count)
{
    m_flagFields = QStringList{QString()};
    m_flagAllValues = QStringList{QString()};
    const QSignalBlocker blocker(cmbFlagLabels);
    cmbFlagLabels->clear();
    cmbFlagLabels->addItem(kNoFlag);
    for (qint16 i = 0; i < count; ++i) {
        cmbFlagLabels->addItem(flagLabels.value(i));
        m_flagFields.append(flagFields.value(i));
        m_flagAllValues.append(flagAllValues.value(i));
    }
    cmbFlagLabels->setCurrentIndex(0);
    UpdateControls();
}

bool frmArboFlagValue::IncludeValues() const
{
    return cmbInclude->currentIndex() == 1;
}

void frmArboFlagValue::setIncludeValues(bool includeValues)
{
    cmbInclude->setCurrentIndex(includeValues ? 1 : 0);
}

QString frmArboFlagValue::FlagField() const
{
    const int index = cmbFlagLabels->currentIndex();
    return index > 0 ? m_flagFields.value(index) : QString();
}

void frmArboFlagValue::setFlagField(const QString& fieldName)
{
    int chosen = 0;
    if (!fieldName.isEmpty()) {
        const QString wanted = fieldName.toUpper();
        for (int i = 1; i < m_flagFields.size(); ++i) {
            if (m_flagFields[i].toUpper() == wanted) {
                chosen = i;
                break;
            }
        }
        if (chosen == 0 && ShowMessage)
            ShowMessage(fieldName + QStringLiteral(" is not a custom flag field in this database."));
    }
    cmbFlagLabels->setCurrentIndex(chosen);
    UpdateControls();
}

QString frmArboFlagValue::FlagValues() const
{
    return txtValues->text();
}

void frmArboFlagValue::setFlagValues(const QString& values)
{
    txtValues->setText(values);
}

void frmArboFlagValue::UpdateControls()
{
    const int index = cmbFlagLabels->currentIndex();
    const bool flagChosen = index > 0;
    cmbInclude->setEnabled(flagChosen);
    txtValues->setEnabled(flagChosen);
    cmdOK->setEnabled(!flagChosen || !VbFormat::Trim(txtValues->text()).isEmpty());
    lblValues->setText(flagChosen ? m_flagAllValues.value(index) : QString());
}

void frmArboFlagValue::txtValuesChange()
{
    const QString text = txtValues->text();
    const QString upper = text.toUpper();
    if (text != upper) {
        const int caret = txtValues->cursorPosition();
        const int selectionStart = txtValues->selectionStart();
        const int selectionLength = int(txtValues->selectedText().size());
        const QSignalBlocker blocker(txtValues);
        txtValues->setText(upper);
        if (selectionStart >= 0 && selectionLength > 0)
            txtValues->setSelection(selectionStart, selectionLength);
        else
            txtValues->setCursorPosition(caret);
    }
    UpdateControls();
}

void frmArboFlagValue::accept()
{
    m_returnCode = 1;
    QDialog::accept();
}

void frmArboFlagValue::reject()
{
    m_returnCode = 2;
    QDialog::reject();
}

bool frmArboFlagValue::EditFilter(CArboFlagFilter& filter, const QStringList& flagLabels,
                                  const QStringList& flagFields, const QStringList& flagAllValues,
                                  qint16 count, QWidget* owner)
{
    frmArboFlagValue dialog(owner);
    dialog.SetFlagFields(flagLabels, flagFields, flagAllValues, count);
    dialog.setFlagField(filter.FlagField());
    dialog.setIncludeValues(filter.IncludeValues());
    dialog.setFlagValues(filter.FlagValues());
    {
        const ArrowPointer arrow;
        dialog.exec();
    }
    if (dialog.ReturnCode() != 1)
        return false;
    filter.SetFilter(dialog.FlagField(), dialog.IncludeValues(), dialog.FlagValues());
    return true;
}
