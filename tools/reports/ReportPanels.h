#pragma once

#include "tools/common/ControlName.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

// The option frames of the report and export tools: each tool's frame number
// and the names of the controls on its panel (app/ReportToolPanels.cpp builds
// them, the tools read them).

namespace FindAndReplacePanel
{
inline constexpr int Frame = 9;
inline constexpr ControlName<QComboBox> cmbFindReplaceField{"cmbFindReplaceField"};
// The labels of the field, the find and replace texts, and the tag lists.
inline constexpr ControlArray<QLabel> lblFR{"lblFR"};
inline constexpr ControlName<QLineEdit> txtFind{"txtFind"};
inline constexpr ControlName<QLineEdit> txtReplace{"txtReplace"};
inline constexpr ControlName<QComboBox> cmbFREventTags{"cmbFREventTags"};
inline constexpr ControlName<QComboBox> cmbFRNameTags{"cmbFRNameTags"};
inline constexpr ControlName<QCheckBox> chkWholeFieldMatch{"chkWholeFieldMatch"};
inline constexpr ControlName<QCheckBox> chkUsePattern{"chkUsePattern"};
inline constexpr ControlName<QCheckBox> chkMatchCase{"chkMatchCase"};
inline constexpr ControlName<QCheckBox> chkWholeWord{"chkWholeWord"};
inline constexpr ControlName<QCheckBox> chkFRConvertDate{"chkFRConvertDate"};
inline constexpr ControlName<QCheckBox> chkFRCopytoSortDate{"chkFRCopytoSortDate"};
// 0 Replace All, 1 Find All.
inline constexpr ControlArray<QPushButton> cmdFindOrReplace{"cmdFindOrReplace"};
} // namespace FindAndReplacePanel

namespace ShowDBPanel
{
inline constexpr int Frame = 16;
inline constexpr ControlName<QCheckBox> chkSDBHTML{"chkSDBHTML"};
} // namespace ShowDBPanel

namespace PersonAndSourceReportPanel
{
inline constexpr int Frame = 30;
// 0 source by person, 1 person by source.
inline constexpr ControlArray<QRadioButton> optPSReportType{"optPSReportType"};
// The place of this frame that the Report Options frame covers.
inline constexpr ControlArray<QWidget> shpReportOptsPos{"shpReportOptsPos"};
} // namespace PersonAndSourceReportPanel

// The Report Options frame, shown over the Person and Source Report's panel.
namespace ReportOptionsPanel
{
inline constexpr ControlName<QLineEdit> txtReportPerson{"txtReportPerson"};
inline constexpr ControlName<QLineEdit> txtReportSource{"txtReportSource"};
inline constexpr ControlName<QLineEdit> txtReportRepository{"txtReportRepository"};
inline constexpr ControlName<QComboBox> cmbReportFormat{"cmbReportFormat"};
} // namespace ReportOptionsPanel

namespace ExportDataPanel
{
inline constexpr int Frame = 45;
inline constexpr ControlName<QComboBox> cmbExportData{"cmbExportData"};
inline constexpr ControlName<QComboBox> cmbExportFormat{"cmbExportFormat"};
inline constexpr ControlName<QCheckBox> chkExportSetStylesheet{"chkExportSetStylesheet"};
inline constexpr ControlName<QComboBox> cmbExportStylesheet{"cmbExportStylesheet"};
inline constexpr ControlName<QCheckBox> chkExportOpenFile{"chkExportOpenFile"};
} // namespace ExportDataPanel
