#pragma once

#include "tools/common/ControlName.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// The option frames of the source, citation and exhibit tools: each tool's
// frame number and the names of the controls on its panel
// (app/SourceToolPanels.cpp builds them, the tools read them).

namespace MakeSourcePagePanel
{
inline constexpr int Frame = 4;
inline constexpr ControlName<QComboBox> cmbSourceOrder{"cmbSourceOrder"};
// 0 web sources only, 1 all sources.
inline constexpr ControlArray<QRadioButton> optMSPSources{"optMSPSources"};
} // namespace MakeSourcePagePanel

namespace ChangeCitationsPanel
{
inline constexpr int Frame = 5;
// 0 the source changed, 1 the source it changes to.
inline constexpr ControlArray<QLineEdit> txtSourceNumber{"txtSourceNumber"};
inline constexpr ControlName<QPlainTextEdit> txtCitationDetail{"txtCitationDetail"};
// 0 skip, 1 append, 2 prepend.
inline constexpr ControlArray<QRadioButton> optHandleExistingCD{"optHandleExistingCD"};
inline constexpr ControlName<QCheckBox> chkCCCDContains{"chkCCCDContains"};
inline constexpr ControlName<QLineEdit> txtCCFind{"txtCCFind"};
inline constexpr ControlName<QCheckBox> chkCCUsePattern{"chkCCUsePattern"};
inline constexpr ControlName<QCheckBox> chkCCDeleteTarget{"chkCCDeleteTarget"};
inline constexpr ControlName<QCheckBox> chkCCPrompt{"chkCCPrompt"};
} // namespace ChangeCitationsPanel

namespace ExcludeCitationsByTagTypePanel
{
inline constexpr int Frame = 19;
inline constexpr ControlName<QComboBox> cmbECTags{"cmbECTags"};
// 0 exclude, 1 include.
inline constexpr ControlArray<QRadioButton> optIncExcCitations{"optIncExcCitations"};
} // namespace ExcludeCitationsByTagTypePanel

// Options only: no tool runs from it.
namespace SourceReportsPanel
{
inline constexpr int Frame = 20;
} // namespace SourceReportsPanel

namespace ExcludeCitationsBySourcePanel
{
inline constexpr int Frame = 28;
inline constexpr ControlName<QLineEdit> txtECBSSourceNumber{"txtECBSSourceNumber"};
// 0 exclude, 1 include.
inline constexpr ControlArray<QRadioButton> optECBSIncExc{"optECBSIncExc"};
inline constexpr ControlName<QCheckBox> chkECSIfOthers{"chkECSIfOthers"};
} // namespace ExcludeCitationsBySourcePanel

namespace SetOneCitationSuretyPanel
{
inline constexpr int Frame = 33;
inline constexpr ControlName<QLineEdit> txtSuretySource{"txtSuretySource"};
inline constexpr ControlName<QComboBox> cmbSureties{"cmbSureties"};
inline constexpr ControlName<QCheckBox> chkOCSBlankOnly{"chkOCSBlankOnly"};
} // namespace SetOneCitationSuretyPanel

namespace VerifyExhibitPathsPanel
{
inline constexpr int Frame = 36;
inline constexpr ControlName<QCheckBox> chkVEPMissingOnly{"chkVEPMissingOnly"};
inline constexpr ControlName<QCheckBox> chkVEPFolderReport{"chkVEPFolderReport"};
inline constexpr ControlName<QCheckBox> chkVEPIgnoreAssocFiles{"chkVEPIgnoreAssocFiles"};
} // namespace VerifyExhibitPathsPanel

namespace ExportImagesPanel
{
inline constexpr int Frame = 37;
inline constexpr ControlArray<QLineEdit> txtFolders{"txtFolders"};
inline constexpr ControlArray<QPushButton> cmdGetFolder{"cmdGetFolder"};
// 0 the exhibit types.
inline constexpr ControlArray<QComboBox> cmbExpImg{"cmbExpImg"};
// 0 convert internal to external, 1 resize, 2 reduce only.
inline constexpr ControlArray<QCheckBox> chkExpImg{"chkExpImg"};
// 0 width, 1 height.
inline constexpr ControlArray<QLineEdit> txtImgExpRes{"txtImgExpRes"};
} // namespace ExportImagesPanel

namespace EditExhibitImageMapPanel
{
inline constexpr int Frame = 41;
inline constexpr ControlName<QPushButton> cmdEditImageMap{"cmdEditImageMap"};
} // namespace EditExhibitImageMapPanel
