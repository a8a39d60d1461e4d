#pragma once

#include "settings/windows/IUserQuestions.h"

// The user's questions asked with the program's dialogs: message boxes,
// frmYesNo, frmInputBox and the file dialog. Each shows the normal arrow
// pointer while it is up. Once a message box has closed, the windows it
// covered are repainted before the answer is returned, so a long run that
// follows a confirmation does not leave the box's picture behind.
class QtUserQuestions : public IUserQuestions
{
  public:
    qint16 Confirm(QWidget* owner, const QString& message, const QString& title) override;
    qint16 ConfirmDefaultOK(QWidget* owner, const QString& message, const QString& title) override;
    qint16 AskYesNo(QWidget* owner, const QString& message, const QString& title) override;
    qint16 AskYesNoCancel(QWidget* owner, const QString& message, const QString& title) override;
    qint16 AskYesNoAll(QWidget* owner, const QString& message) override;
    QString InputBox(QWidget* owner, const QString& prompt, const QString& title, bool& cancelled,
                     const QString& defaultText) override;
    void ShowMessage(QWidget* owner, const QString& message, const QString& title) override;
    qint16 ShowErrorOKCancel(QWidget* owner, const QString& message, const QString& title) override;
    QString AskSaveFileName(QWidget* owner, const QString& title, const QString& filter,
                            const QString& defaultExt, const QString& initialPath) override;
    QString AskOpenFileName(QWidget* owner, const QString& title, const QString& filter,
                            const QString& initialFolder) override;
    QString AskOpenFileNamed(QWidget* owner, const QString& title, const QString& filter, const QString& defaultExt,
                             const QString& fileName) override;
    QString BrowseForFolder(QWidget* owner, const QString& title, const QString& initialFolder) override;
};
