#pragma once

#include <QString>

class QWidget;

// The questions the program asks its user, behind one small interface so that
// tools and windows can be driven by tests that answer them. QtUserQuestions
// asks with the program's dialogs; a test fakes it.
//
// Every question is modal over its owner (the active window when null).
class IUserQuestions
{
  public:
    // Message-box answer codes, as callers compare them.
    enum Answer : qint16 { OK = 1, Cancel = 2, Yes = 6, No = 7 };

    // The buttons of the four-way Yes/No question (frmYesNo.Result).
    enum YesNoAllButton : qint16 { ButtonYes = 0, ButtonYesToAll = 1, ButtonNo = 2, ButtonNoToAll = 3 };

    virtual ~IUserQuestions() = default;

    // OK/Cancel confirmation with Cancel as the default button (Enter
    // cancels): OK or Cancel.
    virtual qint16 Confirm(QWidget* owner, const QString& message, const QString& title) = 0;
    // The same with OK as the default button, for the few confirmations
    // whose usual answer is to go on.
    virtual qint16 ConfirmDefaultOK(QWidget* owner, const QString& message, const QString& title) = 0;
    // Yes or No.
    virtual qint16 AskYesNo(QWidget* owner, const QString& message, const QString& title) = 0;
    // Yes, No or Cancel, with a question icon.
    virtual qint16 AskYesNoCancel(QWidget* owner, const QString& message, const QString& title) = 0;
    // The four-way question of frmYesNo: the button pressed (YesNoAllButton),
    // or -1 when the dialog closed without one.
    virtual qint16 AskYesNoAll(QWidget* owner, const QString& message) = 0;
    // One line of text; cancelled set and "" returned when the user cancels.
    virtual QString InputBox(QWidget* owner, const QString& prompt, const QString& title, bool& cancelled,
                             const QString& defaultText) = 0;
    // A message with only an OK button.
    virtual void ShowMessage(QWidget* owner, const QString& message, const QString& title) = 0;
    // An error message (error icon) with OK and Cancel: OK or Cancel.
    virtual qint16 ShowErrorOKCancel(QWidget* owner, const QString& message, const QString& title) = 0;
    // A Save As file choice: the chosen path, "" when cancelled. filter is in
    // the "description|pattern" form of the common dialog.
    virtual QString AskSaveFileName(QWidget* owner, const QString& title, const QString& filter,
                                    const QString& defaultExt, const QString& initialPath) = 0;
    // An Open choice of one existing file, starting in initialFolder (the
    // dialog's own choice when empty): the chosen path, "" when cancelled.
    // filter as for AskSaveFileName.
    virtual QString AskOpenFileName(QWidget* owner, const QString& title, const QString& filter,
                                    const QString& initialFolder) = 0;
    // An Open choice of one existing file that offers fileName (a name, or a
    // path whose folder it starts in): the chosen path, "" when cancelled.
    virtual QString AskOpenFileNamed(QWidget* owner, const QString& title, const QString& filter,
                                     const QString& defaultExt, const QString& fileName)
    {
        Q_UNUSED(defaultExt);
        Q_UNUSED(fileName);
        return AskOpenFileName(owner, title, filter, QString());
    }
    // The folder browser, starting at initialFolder: the chosen folder, ""
    // when cancelled.
    virtual QString BrowseForFolder(QWidget* owner, const QString& title, const QString& initialFolder) = 0;
};
