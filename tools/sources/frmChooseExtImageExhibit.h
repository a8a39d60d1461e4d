#pragma once

#include "tools/sources/IExhibitChooser.h"

#include <QDialog>

class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;

// "Choose External Image Exhibit": the exhibits of the data set whose image
// file is found (at its path or by name in the project's exhibit folder),
// by exhibit name, each labelled with what it is attached to and its file.
class frmChooseExtImageExhibit : public QDialog, public IExhibitChooser
{
    Q_OBJECT

  public:
    explicit frmChooseExtImageExhibit(QWidget* owner = nullptr);

    // Fills the list; an error that stops the walk is shown and the items
    // found so far stay.
    void LoadExhibits(IMainWindowServices& window) override;
    void ShowModal() override;
    qint16 resultCode() const override { return m_resultCode; }
    qint32 RecNo() const override { return m_recNo; }

    QListWidget* lstExhibits = nullptr;
    QPlainTextEdit* txtValue = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

  private:
    void itemClicked(QListWidgetItem* item);
    void ok();
    void cancel();

    qint16 m_resultCode = 0;
    qint32 m_recNo = 0;
};
