#pragma once

#include "tools/common/ControlName.h"
#include "tools/common/IMainWindowServices.h"
#include "tools/common/PanelReader.h"

namespace PanelControl
{

// The option control of that name; a panel that lacks it raises, naming the
// top procedure that asked.
template <class T> T* Find(IMainWindowServices& window, const ControlName<T>& name, const QString& procedure)
{
    return PanelReader::ForProcedure(window, procedure)(name);
}

} // namespace PanelControl
