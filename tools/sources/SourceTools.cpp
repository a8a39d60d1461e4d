/*
 * Connects the tool frames and some of their panel controls to the code that serves them.
 * RegisterAll stores a runner under each tool's frame number in ToolRegistry, and handlers under
 * control names in PanelHandlers. Registering a caption handler changes no button yet: the stored
 * function is given the main window services when it is called and finds the button then.
 */
#include "tools/sources/SourceTools.h"

#include "tools/common/PanelHandlers.h"
#include "tools/common/ToolRegistry.h"
#include "tools/sources/CChangeCitations.h"
#include "tools/sources/CEditExhibitImageMap.h"
#include "tools/sources/CExcludeCitationsBySource.h"
#include "tools/sources/CExcludeCitationsByTagType.h"
#include "tools/sources/CExportImages.h"
#include "tools/sources/CMakeSourcePage.h"
#include "tools/sources/CSetOneCitationSurety.h"
#include "tools/sources/CVerifyExhibitPaths.h"

#include "tools/common/IMainWindowServices.h"
#include "tools/common/PanelReader.h"
#include "tools/sources/SourcePanels.h"

#include <QPushButton>

namespace SourceTools
{

namespace
{
// The option buttons of the two Exclude Citations panels name the run
// button's action.
PanelHandlers::Handler captionOf(int frame, const char* caption)
{
    // The lambda keeps the bare pointer, not a copy of the text, so caption must outlive the
    // registration; the string literals passed in RegisterAll do.
    return [frame, caption](IMainWindowServices& window) {
        // The run button is looked up at each call, and when Optional yields null the handler does
        // nothing.
        if (auto* run = PanelReader::Optional(window, cmds(frame)))
            run->setText(QString::fromLatin1(caption));
    };
}
} // namespace

void RegisterAll()
{
    ToolRegistry::Register(CVerifyExhibitPaths::kFrame, &CVerifyExhibitPaths::RunFromPanel);
    ToolRegistry::Register(CMakeSourcePage::kFrame, &CMakeSourcePage::RunFromPanel);
    ToolRegistry::Register(CExportImages::kFrame, &CExportImages::RunFromPanel);
    PanelHandlers::Register(ExportImagesPanel::cmdGetFolder(0), &CExportImages::ChooseFolder);
    ToolRegistry::Register(CEditExhibitImageMap::kFrame, &CEditExhibitImageMap::RunFromPanel);
    PanelHandlers::Register(EditExhibitImageMapPanel::cmdEditImageMap,
                            &CEditExhibitImageMap::EditImageFileMap);
    ToolRegistry::Register(CExcludeCitationsBySource::kFrame, &CExcludeCitationsBySource::RunFromPanel);
    ToolRegistry::Register(CExcludeCitationsByTagType::kFrame, &CExcludeCitationsByTagType::RunFromPanel);
    ToolRegistry::Register(CSetOneCitationSurety::kFrame, &CSetOneCitationSurety::RunFromPanel);
    ToolRegistry::Register(CChangeCitations::kFrame, &CChangeCitations::RunFromPanel);
    // Index 0 is the exclude button and 1 the include button, as SourcePanels.h numbers them, so
    // each caption has to stay with its index. Both handlers change the same run button, that of
    // the tool's frame.
    PanelHandlers::Register(ExcludeCitationsBySourcePanel::optECBSIncExc(0),
                            captionOf(CExcludeCitationsBySource::kFrame, "Exclude Citations by Source"));
    PanelHandlers::Register(ExcludeCitationsBySourcePanel::optECBSIncExc(1),
                            captionOf(CExcludeCitationsBySource::kFrame, "Include Citations by Source"));
    PanelHandlers::Register(
        ExcludeCitationsByTagTypePanel::optIncExcCitations(0),
        captionOf(CExcludeCitationsByTagType::kFrame, "Exclude Citations on Selected Tags"));
    PanelHandlers::Register(
        ExcludeCitationsByTagTypePanel::optIncExcCitations(1),
        captionOf(CExcludeCitationsByTagType::kFrame, "Include Citations on Selected Tags"));
}

} // namespace SourceTools
