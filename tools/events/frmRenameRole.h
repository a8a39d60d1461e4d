#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLabel;
class QPushButton;

// "Add Role": the sentence file has a role the tag type lacks; the user adds
// it under its own name or another one from the list, or skips it.
class frmRenameRole : public QDialog
{
  public:
    explicit frmRenameRole(QWidget* owner);

    // 1 add, 2 do not add (also when the window is closed without either
    // button).
    int Result = 2;
    QString RoleName;

    // The explanation for the tag type and the list of names, the missing
    // role first (selected).
    void SetRoles(const QString& tagName, const QStringList& roles);
    virtual void ShowModal();

    QLabel* lblMessage = nullptr;
    QComboBox* cmbRoleNames = nullptr;
    QPushButton* cmdAddRole = nullptr;
    QPushButton* Command1 = nullptr;
};
