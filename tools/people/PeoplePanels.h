#pragma once

#include "tools/common/ControlName.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

// The option frames of the people tools: each tool's frame number and the
// names of the controls on its panel (app/PeopleToolPanels.cpp builds them,
// the tools read them).

namespace AddMarriedNamesPanel
{
inline constexpr int Frame = 0;
inline constexpr ControlName<QComboBox> cmbAMNNameTags{"cmbAMNNameTags"};
inline constexpr ControlName<QComboBox> cmbAMNStyleOption{"cmbAMNStyleOption"};
inline constexpr ControlName<QComboBox> cmbAMNStyle{"cmbAMNStyle"};
inline constexpr ControlArray<QLineEdit> txtMarriedTitle{"txtMarriedTitle"};
inline constexpr ControlName<QComboBox> cmbAMNGivenNameOpts{"cmbAMNGivenNameOpts"};
inline constexpr ControlName<QCheckBox> chkAMNCopyDate{"chkAMNCopyDate"};
inline constexpr ControlArray<QCheckBox> chkSurToSuf{"chkSurToSuf"};
inline constexpr ControlName<QComboBox> cmbAMNSubField{"cmbAMNSubField"};
// The sub-frame of the surname options, shown while chkSurToSuf(0) is ticked.
inline constexpr ControlArray<QWidget> frmSurToSuf{"frmSurToSuf"};
inline constexpr ControlArray<QLineEdit> txtLeader{"txtLeader"};
inline constexpr ControlArray<QLineEdit> txtTrailer{"txtTrailer"};
inline constexpr ControlArray<QLineEdit> txtSuffixIfBlank{"txtSuffixIfBlank"};
inline constexpr ControlArray<QLabel> lblAMN{"lblAMN"};
} // namespace AddMarriedNamesPanel

namespace AddStandardNamesPanel
{
inline constexpr int Frame = 1;
inline constexpr ControlArray<QLineEdit> txtStdName{"txtStdName"};
inline constexpr ControlName<QCheckBox> chkASNIgnoreNameMarr{"chkASNIgnoreNameMarr"};
inline constexpr ControlName<QComboBox> cmbASNNameTags{"cmbASNNameTags"};
inline constexpr ControlName<QCheckBox> chkASNRetainNameStyle{"chkASNRetainNameStyle"};
inline constexpr ControlName<QComboBox> cmbASNStyle{"cmbASNStyle"};
} // namespace AddStandardNamesPanel

namespace CapitalizeNamesPanel
{
inline constexpr int Frame = 6;
inline constexpr ControlArray<QLabel> lbls{"lbls"};
inline constexpr ControlArray<QCheckBox> chkNameFields{"chkNameFields"};
inline constexpr ControlName<QCheckBox> chkAllUpperNames{"chkAllUpperNames"};
} // namespace CapitalizeNamesPanel

namespace CapitalizePlacesPanel
{
inline constexpr int Frame = 7;
// Elements 0 to 6 and 8; there is no element 7.
inline constexpr ControlArray<QCheckBox> chkPlaceFields{"chkPlaceFields"};
inline constexpr ControlName<QCheckBox> chkAllUpperPlaces{"chkAllUpperPlaces"};
} // namespace CapitalizePlacesPanel

namespace FixNamesPanel
{
inline constexpr int Frame = 8;
inline constexpr ControlArray<QCheckBox> chkNameEdits{"chkNameEdits"};
inline constexpr ControlName<QLineEdit> txtBadCharacters{"txtBadCharacters"};
} // namespace FixNamesPanel

namespace SetReferenceByNamePanel
{
inline constexpr int Frame = 10;
inline constexpr ControlArray<QLineEdit> txtFiles{"txtFiles"};
inline constexpr ControlArray<QPushButton> cmdGetFile{"cmdGetFile"};
inline constexpr ControlName<QLineEdit> txtFiller{"txtFiller"};
} // namespace SetReferenceByNamePanel

namespace SetLivingNPanel
{
inline constexpr int Frame = 11;
inline constexpr ControlName<QLineEdit> txtSLFYear{"txtSLFYear"};
inline constexpr ControlName<QCheckBox> chkUseParents{"chkUseParents"};
inline constexpr ControlName<QCheckBox> chkUseChildren{"chkUseChildren"};
inline constexpr ControlName<QCheckBox> chkFiveGenerations{"chkFiveGenerations"};
} // namespace SetLivingNPanel

namespace SetGroupNumberPanel
{
inline constexpr int Frame = 13;
inline constexpr ControlName<QComboBox> cmbFlagFields{"cmbFlagFields"};
inline constexpr ControlName<QComboBox> cmbGroupSize{"cmbGroupSize"};
} // namespace SetGroupNumberPanel

// Options only: no tool runs from it.
namespace ChangeMarriedNamesPanel
{
inline constexpr int Frame = 14;
inline constexpr ControlName<QComboBox> cmbCMNGivenNameOpts{"cmbCMNGivenNameOpts"};
} // namespace ChangeMarriedNamesPanel

namespace ChangeNameTypePanel
{
inline constexpr int Frame = 15;
inline constexpr ControlName<QComboBox> cmbCNTags1{"cmbCNTags1"};
inline constexpr ControlName<QComboBox> cmbCNTags2{"cmbCNTags2"};
inline constexpr ControlArray<QRadioButton> optNamePrimary{"optNamePrimary"};
} // namespace ChangeNameTypePanel

namespace SetPersonFieldPanel
{
inline constexpr int Frame = 17;
inline constexpr ControlName<QComboBox> cmbSPFFields{"cmbSPFFields"};
inline constexpr ControlName<QCheckBox> chkSPFStripQuotes{"chkSPFStripQuotes"};
inline constexpr ControlName<QPushButton> cmdSetPersonFieldToLiteral{"cmdSetPersonFieldToLiteral"};
inline constexpr ControlName<QPushButton> cmdClearPersonField{"cmdClearPersonField"};
// 0 lower case, 1 upper case.
inline constexpr ControlArray<QPushButton> cmdSetPersonFieldCase{"cmdSetPersonFieldCase"};
// The buttons that set the chosen field to one value, offered only for a
// field that has a value to clear it to.
inline constexpr ControlName<QPushButton> ValueButtons[] = {
    cmdClearPersonField, cmdSetPersonFieldToLiteral, cmdSetPersonFieldCase(0), cmdSetPersonFieldCase(1)};
} // namespace SetPersonFieldPanel

namespace SetBirthOrderPanel
{
inline constexpr int Frame = 34;
} // namespace SetBirthOrderPanel

// Change Place Style (element 0) and Change Name Style (element 1) share one
// layout; cmbCSStyle holds the old and new style of each, 2 * element and
// 2 * element + 1.
namespace ChangeStylePanel
{
inline constexpr int PlaceFrame = 38;
inline constexpr int NameFrame = 39;
inline constexpr ControlArray<QComboBox> cmbCSStyle{"cmbCSStyle"};
inline constexpr ControlName<QComboBox> cmbCNSNameTag{"cmbCNSNameTag"};
inline constexpr ControlArray<QComboBox> cmbCSFilter{"cmbCSFilter"};
inline constexpr ControlArray<QComboBox> cmbCSSubField{"cmbCSSubField"};
inline constexpr ControlArray<QLineEdit> txtCSTarget{"txtCSTarget"};
// 0 and 1 pattern matching of each; 2 names in the log (names only).
inline constexpr ControlArray<QCheckBox> chkCSOptions{"chkCSOptions"};
} // namespace ChangeStylePanel

namespace SelectDNADescendantsPanel
{
inline constexpr int Frame = 44;
inline constexpr ControlName<QLineEdit> txtSDDProgenitor{"txtSDDProgenitor"};
inline constexpr ControlName<QComboBox> cmbSDDType{"cmbSDDType"};
inline constexpr ControlName<QComboBox> cmbSDDFlagFields{"cmbSDDFlagFields"};
inline constexpr ControlName<QLineEdit> txtSDDFlagValue{"txtSDDFlagValue"};
} // namespace SelectDNADescendantsPanel

namespace OptimizeStylesPanel
{
inline constexpr int Frame = 46;
} // namespace OptimizeStylesPanel
