#pragma once

// The event and tag tools: each registers its runner (ToolRegistry) and the
// handlers of its panel (PanelHandlers) here, once, when the main window is
// built.
namespace EventTools
{

void RegisterAll();

} // namespace EventTools
