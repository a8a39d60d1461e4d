// The Standard Options (Log Only and the person flag filter), the option
// helpers the tools use, and the About box.
#include "app/frmMain.h"

#include "app/Module1Main.h"
#include "app/ToolFrames.h"
#include "app/frmAbout.h"
#include "core/ArbouError.h"
#include "core/CStrings.h"
#include "core/Module1.h"
#include "projectdb/CArboFlagFilter.h"
#include "projectdb/dialogs/frmArboFlagValue.h"
#include "settings/windows/IUserQuestions.h"
#include "settings/windows/Module1Boxes.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

void frmMain::chkLogOnly_Click()
{
    LogOnly = Frames->chkLogOnly->checkState() != Qt::Unchecked;
}

void frmMain::EditFlagFilter()
{
    if (frmArboFlagValue::EditFilter(*FlagFilter, FlagFieldLabels, FlagFieldNames, FlagFieldValues,
                                     FlagFieldCount, this))
        Frames->txtFlagFilter->setText(FlagFilter->GetDescription(FlagFieldNames, FlagFieldLabels));
}

QString frmMain::ChooseDataFile(qint16 kind)
{
    QString filter;
    switch (kind) {
    case 0:
        filter = QStringLiteral("Text (*.txt)");
        break;
    case 1:
        filter = QStringLiteral("Comma-Separated (*.csv)");
        break;
    case 2:
        filter = QStringLiteral("Text (*.txt);;Comma-Separated (*.csv)");
        break;
    default:
        break;
    }
    const QString folder =
        m_lastDataFile.isEmpty() ? QString() : Module1::Strings().GetFolder(m_lastDataFile);
    const QString chosen = OpenFileDialog(this, QStringLiteral("Data file?"), folder, filter);
    if (!chosen.isEmpty())
        m_lastDataFile = chosen;
    return chosen;
}

QString frmMain::CaptionText(const QWidget* control)
{
    QString caption;
    if (auto* button = qobject_cast<const QAbstractButton*>(control))
        caption = button->text();
    else if (auto* frame = qobject_cast<const QGroupBox*>(control))
        caption = frame->title();
    else if (auto* label = qobject_cast<const QLabel*>(control))
        caption = label->text();
    return caption.remove(QLatin1Char('&'));
}

QString frmMain::CheckBoxText(const QCheckBox* box)
{
    return box->checkState() == Qt::Checked ? QStringLiteral("Checked") : QStringLiteral("Unchecked");
}

void frmMain::ShowAboutBox()
{
    QString low;
    QString high;
    GetSupportedVersionRange(low, high);
    frmAbout about(this);
    about.SetArboVersionRange({low, high});
    about.Form_Load();
    Module1::Hooks().ShowModal(about);
}
