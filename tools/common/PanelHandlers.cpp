/*
 * Keeps one table of handlers by control name; it is created on first use, so registration can
 * happen even during static initialisation.
 */
#include "tools/common/PanelHandlers.h"

#include <QHash>

namespace PanelHandlers
{

namespace
{

QHash<QString, Handler>& handlers()
{
    static QHash<QString, Handler> table;
    return table;
}

} // namespace

void Register(const QString& control, Handler handler)
{
    handlers().insert(control, std::move(handler));
}

void Unregister(const QString& control)
{
    handlers().remove(control);
}

Handler Find(const QString& control)
{
    return handlers().value(control);
}

} // namespace PanelHandlers
