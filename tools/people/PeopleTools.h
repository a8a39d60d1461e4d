#pragma once

// The people and name tools: each registers its runner (ToolRegistry) and
// the handlers of its panel (PanelHandlers) here, once, when the main window
// is built.
namespace PeopleTools
{

void RegisterAll();

} // namespace PeopleTools
