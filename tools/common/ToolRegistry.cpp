/*
 * Keeps the runners in one hash that registering and finding share.
 */
#include "tools/common/ToolRegistry.h"

#include <QHash>

namespace ToolRegistry
{

namespace
{

QHash<int, Runner>& runners()
{
    // Built on the first call, so registration during static initialization finds it ready.
    static QHash<int, Runner> table;
    return table;
}

} // namespace

void Register(int frame, Runner runner)
{
    runners().insert(frame, std::move(runner));
}

void Unregister(int frame)
{
    runners().remove(frame);
}

Runner Find(int frame)
{
    return runners().value(frame);
}

} // namespace ToolRegistry
