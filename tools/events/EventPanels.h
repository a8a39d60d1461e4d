#pragma once

#include "tools/common/ControlName.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

// The option frames of the event, sentence and role tools: each tool's frame
// number and the names of the controls on its panel
// (app/EventToolPanels.cpp builds them, the tools read them).

namespace ChangeEventTypePanel
{
inline constexpr int Frame = 2;
inline constexpr ControlName<QComboBox> cmbCEEventTags1{"cmbCEEventTags1"};
inline constexpr ControlName<QComboBox> cmbCEEventTags2{"cmbCEEventTags2"};
inline constexpr ControlName<QListWidget> lstCERoleMap{"lstCERoleMap"};
} // namespace ChangeEventTypePanel

namespace MakeP1MalePanel
{
inline constexpr int Frame = 3;
inline constexpr ControlName<QComboBox> cmbMPMTags{"cmbMPMTags"};
inline constexpr ControlName<QCheckBox> chkVariableUsage{"chkVariableUsage"};
} // namespace MakeP1MalePanel

namespace SetSortDatesPanel
{
inline constexpr int Frame = 12;
inline constexpr ControlName<QListWidget> lstTags{"lstTags"};
// 0 up, 1 down.
inline constexpr ControlArray<QPushButton> cmdUpDown{"cmdUpDown"};
// 0 all, 1 none.
inline constexpr ControlArray<QPushButton> cmdCheckAll{"cmdCheckAll"};
} // namespace SetSortDatesPanel

namespace ExportSentencesPanel
{
inline constexpr int Frame = 18;
inline constexpr ControlName<QComboBox> cmbSRLanguage{"cmbSRLanguage"};
} // namespace ExportSentencesPanel

namespace ImportSentencesPanel
{
inline constexpr int Frame = 21;
} // namespace ImportSentencesPanel

namespace CopyCustomSentencesPanel
{
inline constexpr int Frame = 22;
inline constexpr ControlName<QComboBox> cmbCCSSrcLang{"cmbCCSSrcLang"};
inline constexpr ControlName<QComboBox> cmbCCSDstLang{"cmbCCSDstLang"};
inline constexpr ControlName<QCheckBox> chkCCSMove{"chkCCSMove"};
} // namespace CopyCustomSentencesPanel

namespace RenameRolePanel
{
inline constexpr int Frame = 23;
inline constexpr ControlName<QComboBox> cmbRRTags{"cmbRRTags"};
inline constexpr ControlName<QComboBox> cmbRoles{"cmbRoles"};
inline constexpr ControlName<QLineEdit> txtNewRoleName{"txtNewRoleName"};
} // namespace RenameRolePanel

namespace AssignPrincipalRolesPanel
{
inline constexpr int Frame = 24;
inline constexpr ControlName<QComboBox> cmbARTags{"cmbARTags"};
// 0 by gender, 1 by P1/P2.
inline constexpr ControlArray<QRadioButton> optARCommand{"optARCommand"};
inline constexpr ControlArray<QComboBox> cmbARRole{"cmbARRole"};
// The labels of cmbARRole(0) to (2), "lblRole1" to "lblRole3".
inline constexpr ControlName<QLabel> lblRole[] = {
    ControlName<QLabel>{"lblRole1"}, ControlName<QLabel>{"lblRole2"}, ControlName<QLabel>{"lblRole3"}};
// 0 two principals required, 1 Role=Principal only.
inline constexpr ControlArray<QCheckBox> chkAPROpts{"chkAPROpts"};
} // namespace AssignPrincipalRolesPanel

namespace RenameLanguagePanel
{
inline constexpr int Frame = 25;
inline constexpr ControlName<QComboBox> cmbRLLanguage{"cmbRLLanguage"};
inline constexpr ControlName<QLineEdit> txtRLNewLanguage{"txtRLNewLanguage"};
} // namespace RenameLanguagePanel

namespace AddMarriagesPanel
{
inline constexpr int Frame = 26;
inline constexpr ControlName<QComboBox> cmbAddMarriageTag{"cmbAddMarriageTag"};
inline constexpr ControlArray<QLabel> lblRR{"lblRR"};
inline constexpr ControlName<QCheckBox> chkPromptOnAddMarriage{"chkPromptOnAddMarriage"};
} // namespace AddMarriagesPanel

namespace ShowRoleUsagePanel
{
inline constexpr int Frame = 27;
// 0 unused roles, 1 R=Principal and R=Witness.
inline constexpr ControlArray<QCheckBox> chkSRUOptions{"chkSRUOptions"};
} // namespace ShowRoleUsagePanel

namespace DeleteTagsByTypePanel
{
inline constexpr int Frame = 29;
inline constexpr ControlArray<QLabel> lblDTT{"lblDTT"};
inline constexpr ControlName<QComboBox> cmbDTTags{"cmbDTTags"};
// 0 primary, 1 dated, 2 placed, 3 memo, 4 cited.
inline constexpr ControlArray<QCheckBox> chkDTTRetain{"chkDTTRetain"};
} // namespace DeleteTagsByTypePanel

namespace FixSortDatesPanel
{
inline constexpr int Frame = 31;
} // namespace FixSortDatesPanel

namespace AddEventsPanel
{
inline constexpr int Frame = 32;
inline constexpr ControlName<QComboBox> cmbAEEvent{"cmbAEEvent"};
inline constexpr ControlArray<QLabel> lblAE{"lblAE"};
inline constexpr ControlName<QComboBox> cmbAEPlaceStyle{"cmbAEPlaceStyle"};
} // namespace AddEventsPanel

namespace ChangeRolePanel
{
inline constexpr int Frame = 35;
inline constexpr ControlName<QComboBox> cmbCRTags{"cmbCRTags"};
// 0 old role, 1 new role.
inline constexpr ControlArray<QComboBox> cmbCRRoleName{"cmbCRRoleName"};
} // namespace ChangeRolePanel

namespace AdjustBirthDeathPanel
{
inline constexpr int Frame = 42;
inline constexpr ControlName<QCheckBox> chkAuditChoosePrimary{"chkAuditChoosePrimary"};
} // namespace AdjustBirthDeathPanel

namespace SetYearOnlyDatesPanel
{
inline constexpr int Frame = 43;
// Elements are the tag groups 4, 5, 6, 7, 9 and 10; 13 stands for group 99.
inline constexpr ControlArray<QCheckBox> chkYearOnlyGroup{"chkYearOnlyGroup"};
} // namespace SetYearOnlyDatesPanel
