#pragma once

// The report and find-and-replace tools: registers their buttons and panel
// handlers once, when the main window is built.
namespace ReportTools
{

void RegisterAll();

} // namespace ReportTools
