/*
 * Asks whether a role that an import file uses, but the tag definition lacks, is to be added and
 * under which name. SetRoles builds the message and the list, and has to come before ShowModal.
 * ShowModal presets the skip answer, which stands unless the add button replaces it; afterwards
 * the caller reads Result and RoleName.
 */
#include "tools/events/frmRenameRole.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

frmRenameRole::frmRenameRole(QWidget* owner) : QDialog(owner)
{
    setWindowTitle(QStringLiteral("Add Role"));
    lblMessage = new QLabel(this);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblMessage->setWordWrap(true);
    // Plain text keeps tag and role names with characters such as "<" from being taken as markup.
    lblMessage->setTextFormat(Qt::PlainText);
    lblMessage->setMinimumWidth(lblMessage->fontMetrics().averageCharWidth() * 50);

    cmbRoleNames = new QComboBox(this);
    cmbRoleNames->setObjectName(QStringLiteral("cmbRoleNames"));
    cmdAddRole = new QPushButton(QStringLiteral("Add Role with Name:"), this);
    cmdAddRole->setObjectName(QStringLiteral("cmdAddRole"));
    cmdAddRole->setDefault(true);
    Command1 = new QPushButton(QStringLiteral("Do Not Add Role"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    // Keeps Enter for the default button, Add Role, even when this button has the focus.
    Command1->setAutoDefault(false);

    auto* choice = new QHBoxLayout;
    choice->addWidget(cmdAddRole);
    choice->addWidget(cmbRoleNames, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblMessage);
    layout->addLayout(choice);
    auto* skip = new QHBoxLayout;
    skip->addStretch(1);
    skip->addWidget(Command1);
    layout->addLayout(skip);

    connect(cmdAddRole, &QPushButton::clicked, this, [this] {
        // The box is not editable, so the name is one of the roles passed to SetRoles.
        RoleName = cmbRoleNames->currentText();
        Result = 1;
        hide();
    });
    // Esc answers "Do Not Add Role" (QDialog's reject).
    connect(Command1, &QPushButton::clicked, this, [this] {
        RoleName.clear();
        Result = 2;
        hide();
    });
}

void frmRenameRole::SetRoles(const QString& tagName, const QStringList& roles)
{
    const QString q = QStringLiteral("\"");
    // value(0) gives an empty string for an empty list, where at(0) would be out of range.
    lblMessage->setText(
        QStringLiteral("The import file includes ") + QStringLiteral(" the role ") + q + roles.value(0) + q +
        QStringLiteral(" which does not exist") + QStringLiteral(" in the ") + tagName +
        QStringLiteral(" definition in the database.") + QStringLiteral("\r\n\r\n") +
        QStringLiteral("You may add the role using that name,") +
        QStringLiteral(" or the name of an existing role,") + QStringLiteral(" or skip the new role."));
    cmbRoleNames->clear();
    cmbRoleNames->addItems(roles);
    cmbRoleNames->setCurrentIndex(roles.isEmpty() ? -1 : 0);
}

void frmRenameRole::ShowModal()
{
    // Closed without either button: the role is skipped.
    Result = 2;
    RoleName.clear();
    // Sized at each showing, because the wrapped message changes its height with the names in it.
    adjustSize();
    exec();
}
