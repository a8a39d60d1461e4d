#pragma once

// The source, citation and exhibit tools: each registers its runner
// (ToolRegistry) and the handlers of its panel (PanelHandlers) here, once,
// when the main window is built.
namespace SourceTools
{

void RegisterAll();

} // namespace SourceTools
