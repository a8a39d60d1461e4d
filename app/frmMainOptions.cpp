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
#include "tools/common/OptionText.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

// Keeps the Log Only switch and the person flag filter in step with their controls, and gives the
// tools small helpers: a data file prompt that starts in the folder of the last choice, and
// caption readers that hand over to OptionText. The About box is given the supported version range
// before it is loaded and shown.
void frmMain::chkLogOnly_Click()
{
    LogOnly = Frames->chkLogOnly->checkState() != Qt::Unchecked;
}

void frmMain::EditFlagFilter()
{
    // The shown description changes only when EditFilter returns true.
    if (frmArboFlagValue::EditFilter(*FlagFilter, FlagFieldLabels, FlagFieldNames, FlagFieldValues,
                                     FlagFieldCount, this))
        Frames->txtFlagFilter->setText(FlagFilter->GetDescription(FlagFieldNames, FlagFieldLabels));
}

QString frmMain::ChooseDataFile(qint16 kind)
{
    const QString text = QStringLiteral("Text (*.txt)|*.txt");
    const QString csv = QStringLiteral("Comma-Separated (*.csv)|*.csv");
    // Kind 0 offers text files, 1 offers CSV files, and any other value offers both, text first.
    const QString filter = kind == 0 ? text : kind == 1 ? csv : text + QLatin1Char('|') + csv;
    const QString folder =
        m_lastDataFile.isEmpty() ? QString() : Module1::Strings().GetFolder(m_lastDataFile);
    const QString chosen = Questions().AskOpenFileName(this, QStringLiteral("Data file?"), filter, folder);
    // A cancelled prompt returns an empty path and leaves m_lastDataFile alone, so the next prompt
    // still starts in the earlier folder.
    if (!chosen.isEmpty())
        m_lastDataFile = chosen;
    return chosen;
}

QString frmMain::CaptionText(const QWidget* control)
{
    return OptionText::CaptionText(control);
}

QString frmMain::CheckBoxText(const QCheckBox* box)
{
    return OptionText::CheckBoxText(box);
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
