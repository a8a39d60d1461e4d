#pragma once

#include "core/ArbouError.h"
#include "tools/common/IMainWindowServices.h"

#include <QWidget>

namespace PanelControl
{

// The option control of that name and kind; a panel that lacks it raises,
// naming the top procedure that asked.
template <class T> T* Find(IMainWindowServices& window, const QString& name, const QString& procedure)
{
    T* control = qobject_cast<T*>(window.OptionControl(name));
    if (!control)
        throw ArbouError(-1, QStringLiteral("[frmMain.") + procedure + QStringLiteral("]"),
                         QStringLiteral("The panel has no control ") + name + QStringLiteral("."));
    return control;
}

} // namespace PanelControl
