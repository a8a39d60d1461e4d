#pragma once

#include <QList>
#include <QString>

// The per-project options of the tool frames: each option control with the
// setting it keeps (its DataFieldOptionKey, "r:<file>\" followed by the tool
// and the option). The main window loads them when a project opens and saves
// them when it closes; controls not listed here keep nothing.
namespace ToolOptionKeys
{

struct Binding {
    QString control;
    QString key;
};

// Every binding, frame by frame, the Standard Options first.
const QList<Binding>& All();

} // namespace ToolOptionKeys
