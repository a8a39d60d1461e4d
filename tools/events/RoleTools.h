#pragma once

#include "platform/xbase/XbApi.h"

#include <QString>

class CArboDB;
class CArboTagTypes;
class IMainWindowServices;
class QComboBox;

// The role lists of the role panels and the helpers around them. A role
// list holds the names of one tag type's visible roles in role order,
// behind "<Choose role>", or "<No roles>" alone; the entries carry no item
// data, so a position above 0 means a role was chosen. The Principal
// ("00001") and Witness ("00002") roles are listed only when all roles are
// asked for.
namespace RoleTools
{

// Refills the list from the tag types' roles and selects its first entry
// without announcing the change; a tag type number of 0 or below gives
// "<No roles>".
void FillRoleCombo(QComboBox* combo, const CArboTagTypes& types, qint32 tagType, bool allRoles);
// The same through the window: the list named, the window's English tag
// types (read only for a tag type above 0).
void FillRoleCombo(IMainWindowServices& window, const QString& comboName, qint32 tagType, bool allRoles);

// The names FillRoleCombo would list, joined by the separator; "" for a tag
// type number of 0 or below or when no role qualifies.
QString RoleListText(const CArboTagTypes& types, qint32 tagType, bool allRoles, const QString& separator);

// Fills the list with the role codes of the named tag type's sentence memo
// (its first live record of the data set); errors are not reported and
// leave the list ended as FillRoleCombo ends it.
void FillRoleComboFromSentences(QComboBox* combo, CArboDB& db, qint32 dataSet, const QString& tagName,
                                bool allRoles);

// Renames the role in every language of the named tag type's sentence memo
// (its first live record of the data set); the memo is written only when a
// role changed. Errors are not reported; the tables are closed in any case.
void RenameRoleInSentences(CArboDB& db, qint32 dataSet, const QString& tagName, const QString& oldRole,
                           const QString& newRole);

// Refills the role lists of Assign Principal Roles, Change Role and the
// Rename Role panel, in that order, from their event-type lists.
void RefreshRoleCombos(IMainWindowServices& window);

// The Rename Role panel's handlers: its event-type list (left alone while a
// project opens) and the new role name ("[", "]" and outer blanks dropped).
void RenameRoleTagsChanged(IMainWindowServices& window);
void NewRoleNameChanged(IMainWindowServices& window);

// Writes a participant's role ID into its e.Role field; a failure raises
// with the person number in its text.
void AssignRole(CArboDB& db, FIELD4* role, const QString& roleID, qint32 personNumber);

// Registers the Rename Role panel's handlers.
void Register();

} // namespace RoleTools
