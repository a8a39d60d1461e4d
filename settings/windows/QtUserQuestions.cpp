#include "settings/windows/QtUserQuestions.h"

#include "settings/windows/ArrowPointer.h"
#include "settings/windows/Module1Boxes.h"
#include "settings/windows/cCommonDialog.h"
#include "settings/windows/frmYesNo.h"
#include "settings/windows/modBrowseForFolder.h"

#include <QApplication>
#include <QMessageBox>

namespace
{

QWidget* ownerOrActive(QWidget* owner)
{
    return owner ? owner : QApplication::activeWindow();
}

QMessageBox::StandardButton ask(QWidget* owner, QMessageBox::Icon icon, const QString& message,
                                const QString& title, QMessageBox::StandardButtons buttons,
                                QMessageBox::StandardButton defaultButton = QMessageBox::NoButton)
{
    QMessageBox::StandardButton answer = QMessageBox::NoButton;
    {
        QMessageBox box(icon, title.isEmpty() ? Module1::ProgramTitle() : title, message, buttons,
                        ownerOrActive(owner));
        if (defaultButton != QMessageBox::NoButton)
            box.setDefaultButton(defaultButton);
        ArrowPointer arrow;
        answer = QMessageBox::StandardButton(box.exec());
    }
    // The paints the closed box left pending; no input is taken here.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return answer;
}

qint16 confirm(QWidget* owner, const QString& message, const QString& title,
               QMessageBox::StandardButton defaultButton)
{
    return ask(owner, QMessageBox::Question, message, title, QMessageBox::Ok | QMessageBox::Cancel,
               defaultButton) == QMessageBox::Ok
               ? IUserQuestions::OK
               : IUserQuestions::Cancel;
}

} // namespace

qint16 QtUserQuestions::Confirm(QWidget* owner, const QString& message, const QString& title)
{
    return confirm(owner, message, title, QMessageBox::Cancel);
}

qint16 QtUserQuestions::ConfirmDefaultOK(QWidget* owner, const QString& message, const QString& title)
{
    return confirm(owner, message, title, QMessageBox::Ok);
}

qint16 QtUserQuestions::AskYesNo(QWidget* owner, const QString& message, const QString& title)
{
    return ask(owner, QMessageBox::Question, message, title, QMessageBox::Yes | QMessageBox::No) ==
                   QMessageBox::Yes
               ? Yes
               : No;
}

qint16 QtUserQuestions::AskYesNoCancel(QWidget* owner, const QString& message, const QString& title)
{
    switch (ask(owner, QMessageBox::Question, message, title,
                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    case QMessageBox::Yes:
        return Yes;
    case QMessageBox::No:
        return No;
    default:
        return Cancel;
    }
}

qint16 QtUserQuestions::AskYesNoAll(QWidget* owner, const QString& message)
{
    frmYesNo dialog(ownerOrActive(owner));
    dialog.setMessage(message);
    ArrowPointer arrow;
    dialog.exec();
    return dialog.Result;
}

QString QtUserQuestions::InputBox(QWidget* owner, const QString& prompt, const QString& title,
                                  bool& cancelled, const QString& defaultText)
{
    return Module1::ShowInputBox(prompt, title, cancelled, owner, defaultText);
}

void QtUserQuestions::ShowMessage(QWidget* owner, const QString& message, const QString& title)
{
    ask(owner, QMessageBox::NoIcon, message, title, QMessageBox::Ok);
}

qint16 QtUserQuestions::ShowErrorOKCancel(QWidget* owner, const QString& message, const QString& title)
{
    return ask(owner, QMessageBox::Critical, message, title, QMessageBox::Ok | QMessageBox::Cancel) ==
                   QMessageBox::Ok
               ? OK
               : Cancel;
}

QString QtUserQuestions::AskSaveFileName(QWidget* owner, const QString& title, const QString& filter,
                                         const QString& defaultExt, const QString& initialPath)
{
    cCommonDialog dialog;
    dialog.hWnd = ownerOrActive(owner);
    dialog.DialogTitle = title;
    dialog.Filter = filter;
    dialog.DefaultExt = defaultExt;
    dialog.FileName = initialPath;
    dialog.Flags = cCommonDialog::OFN_OVERWRITEPROMPT;
    dialog.CancelError = false;
    dialog.ShowSave();
    return dialog.FileName;
}

QString QtUserQuestions::AskOpenFileName(QWidget* owner, const QString& title, const QString& filter,
                                         const QString& initialFolder)
{
    cCommonDialog dialog;
    dialog.hWnd = ownerOrActive(owner);
    dialog.DialogTitle = title;
    dialog.Filter = filter;
    dialog.InitDir = initialFolder;
    dialog.Flags = cCommonDialog::OFN_FILEMUSTEXIST | cCommonDialog::OFN_HIDEREADONLY;
    dialog.CancelError = false;
    dialog.ShowOpen();
    return dialog.FileName;
}

QString QtUserQuestions::AskOpenFileNamed(QWidget* owner, const QString& title, const QString& filter,
                                          const QString& defaultExt, const QString& fileName)
{
    cCommonDialog dialog;
    dialog.hWnd = ownerOrActive(owner);
    dialog.DialogTitle = title;
    dialog.Filter = filter;
    dialog.DefaultExt = defaultExt;
    dialog.FileName = fileName;
    dialog.Flags = cCommonDialog::OFN_FILEMUSTEXIST | cCommonDialog::OFN_HIDEREADONLY;
    dialog.CancelError = false;
    dialog.ShowOpen();
    return dialog.FileName;
}

QString QtUserQuestions::BrowseForFolder(QWidget* owner, const QString& title, const QString& initialFolder)
{
    ArrowPointer arrow;
    return modBrowseForFolder::BrowseForFolder(ownerOrActive(owner), title, initialFolder, 0x40);
}
