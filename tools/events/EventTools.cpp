#include "tools/events/EventTools.h"

#include "tools/common/ToolRegistry.h"
#include "tools/events/CAddMarriages.h"
#include "tools/events/CCopyCustomSentences.h"
#include "tools/events/CExportSentences.h"
#include "tools/events/CImportSentences.h"
#include "tools/events/CRenameLanguage.h"

namespace EventTools
{

void RegisterAll()
{
    ToolRegistry::Register(CAddMarriages::kFrame, &CAddMarriages::RunFromPanel);
    CRenameLanguage::Register();
    CCopyCustomSentences::Register();
    CExportSentences::Register();
    CImportSentences::Register();
}

} // namespace EventTools
