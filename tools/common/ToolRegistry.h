#pragma once

#include <QString>

#include <functional>

class IMainWindowServices;

// The tool runners the dispatcher calls, keyed by the tool's frame index
// (the number that names its option frame, run button, tree node and help
// page). A runner is the tool's top procedure: it reads its options, asks its
// questions, writes its log through the main window's log steps and reports
// its own errors; an error it lets escape reaches the dispatcher, which shows
// it. Each tool registers its runner once, before its run button is pressed.
namespace ToolRegistry
{

using Runner = std::function<void(IMainWindowServices& window)>;

// Registers (or replaces) the runner of the frame.
void Register(int frame, Runner runner);
// Removes the runner of the frame; nothing when there is none.
void Unregister(int frame);
// The runner of the frame; an empty function when there is none (the run
// button then only renews the factory).
Runner Find(int frame);

} // namespace ToolRegistry
