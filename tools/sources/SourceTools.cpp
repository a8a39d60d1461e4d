#include "tools/sources/SourceTools.h"

#include "tools/common/ToolRegistry.h"
#include "tools/common/PanelHandlers.h"
#include "tools/sources/CEditExhibitImageMap.h"
#include "tools/sources/CExcludeCitationsBySource.h"
#include "tools/sources/CExportImages.h"
#include "tools/sources/CVerifyExhibitPaths.h"

namespace SourceTools
{

void RegisterAll()
{
    ToolRegistry::Register(CVerifyExhibitPaths::kFrame, &CVerifyExhibitPaths::RunFromPanel);
    ToolRegistry::Register(CExportImages::kFrame, &CExportImages::RunFromPanel);
    PanelHandlers::Register(QStringLiteral("cmdGetFolder(0)"), &CExportImages::ChooseFolder);
    ToolRegistry::Register(CEditExhibitImageMap::kFrame, &CEditExhibitImageMap::RunFromPanel);
    PanelHandlers::Register(QStringLiteral("cmdEditImageMap"), &CEditExhibitImageMap::EditImageFileMap);
    ToolRegistry::Register(CExcludeCitationsBySource::kFrame, &CExcludeCitationsBySource::RunFromPanel);
}

} // namespace SourceTools
