#include "settings/windows/Module1Boxes.h"

#include "core/ArbouError.h"
#include "core/Module1.h"
#include "settings/Preferences.h"
#include "settings/windows/ArrowPointer.h"
#include "settings/windows/IUserQuestions.h"
#include "settings/windows/Twips.h"
#include "settings/windows/frmErrorMessage.h"
#include "settings/windows/frmInputBox.h"

#include <QApplication>
#include <QScreen>

namespace Module1
{

namespace
{

QWidget* ownerOrActive(QWidget* owner)
{
    return owner ? owner : QApplication::activeWindow();
}

void showBox(const QString& caption, const QString& text, bool iconVisible, QWidget* owner)
{
    frmErrorMessage box(ownerOrActive(owner));
    box.setWindowTitle(caption);
    box.setMessage(text);
    box.setIconVisible(iconVisible);
    ArrowPointer arrow;
    box.exec();
}

} // namespace

QString ProgramTitle()
{
    return QStringLiteral("Arbo Utility");
}

void ShowErrorMessage(const ArbouError& error, int subLoc, QWidget* owner)
{
    LastErrorText = ErrorMessageText(error, subLoc);
    showBox(ProgramTitle() + QStringLiteral(" Error"), LastErrorText, true, owner);
}

void ShowMessage(const QString& text, QWidget* owner)
{
    showBox(ProgramTitle(), text, false, owner);
}

QString ShowInputBox(const QString& prompt, const QString& caption, bool& cancelled, QWidget* owner,
                     const QString& defaultText, int left, int top)
{
    frmInputBox box(ownerOrActive(owner));
    box.setWindowTitle(caption);
    box.setPrompt(prompt);
    box.setInputText(defaultText);
    if (left != -1 || top != -1) {
        // A coordinate given as -1 keeps the centred one.
        const QWidget* around = box.parentWidget() ? box.parentWidget()->window() : nullptr;
        const QRect area = around ? around->frameGeometry() : box.screen()->availableGeometry();
        QPoint place = area.center() - QPoint(box.width() / 2, box.height() / 2);
        if (left != -1)
            place.setX(Twips::ToPixelsX(left, &box));
        if (top != -1)
            place.setY(Twips::ToPixelsY(top, &box));
        box.move(place);
    }
    {
        ArrowPointer arrow;
        box.exec();
    }
    if (box.Cancelled()) {
        cancelled = true;
        return QString();
    }
    return box.InputText();
}

bool ShowSettingsFileWarning(IUserQuestions& questions, QWidget* owner)
{
    const QString warning = Preferences::SettingsFileWarning();
    if (warning.isEmpty())
        return false;
    questions.ShowMessage(owner, warning, ProgramTitle());
    return true;
}

} // namespace Module1
