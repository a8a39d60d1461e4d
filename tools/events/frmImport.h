#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>

class ArbouError;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// "Import Language": shows the sentence file and the project it was made
// from, and asks which language of the file to import (FROM) under which
// language of this project (TO), and whether to ask before each tag type.
// Import is offered only when both lists have a choice past their first
// line.
class frmImport : public QDialog
{
  public:
    // knownLanguages fill the TO list; showError shows the errors of the
    // file scan.
    frmImport(QWidget* owner, const QStringList& knownLanguages,
              std::function<void(const ArbouError&)> showError);

    // The choices once a button was used.
    QString SrcLanguage;
    QString DstLanguage;
    // 0 until a button is used, 1 import, 2 cancel.
    int Result = 0;

    // Scans the sentence file: its path and the header's project into the
    // two boxes, and the languages of its markers ("[L=...]", the first
    // spelling of each, in the order first seen) into the FROM list. An
    // error stops the scan and is shown; the FROM list then stays empty.
    void SetFile(const QString& fileName);
    // Shows the dialog modally; Result says which button ended it.
    virtual void ShowModal();

    QLineEdit* txtInfo[2] = {};
    QComboBox* cmbSrcLang = nullptr;
    QComboBox* cmbDstLang = nullptr;
    QCheckBox* chkProcessTagPrompt = nullptr;
    QPushButton* cmdImport = nullptr;
    QPushButton* cmdCancel = nullptr;

  private:
    void EnableImport();
    void scan(const QString& fileName);

    std::function<void(const ArbouError&)> m_showError;
};
