/*
 * Sends each open request to the replacement opener if one is set, otherwise to the desktop's own
 * shell, with the same result codes.
 */
#include "tools/common/Desktop.h"

#include "settings/windows/UtilityWidgets.h"

namespace Desktop
{

namespace
{

Opener& current()
{
    static Opener opener;
    return opener;
}

} // namespace

qint32 Open(const QString& target, const QString& folder)
{
    if (current())
        return current()(target, folder);
    return Utility::ShellOpen(target, folder);
}

void SetOpener(Opener opener)
{
    current() = std::move(opener);
}

} // namespace Desktop
