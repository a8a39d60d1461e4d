/*
 * Holds the two replaceable factories through which the import and role-renaming dialogs are
 * created. Each lives in a function-local static, built on first use and handed out by reference,
 * so assigning to the result changes what later callers get.
 */
#include "tools/events/SentenceDialogs.h"

#include "tools/events/frmImport.h"
#include "tools/events/frmRenameRole.h"

namespace SentenceDialogs
{

namespace
{
ImportMaker realImport()
{
    return [](QWidget* owner, const QStringList& known, std::function<void(const ArbouError&)> showError) {
        return std::make_unique<frmImport>(owner, known, std::move(showError));
    };
}
RenameRoleMaker realRenameRole()
{
    return [](QWidget* owner) { return std::make_unique<frmRenameRole>(owner); };
}
} // namespace

ImportMaker& MakeImport()
{
    static ImportMaker maker = realImport();
    return maker;
}

RenameRoleMaker& MakeRenameRole()
{
    static RenameRoleMaker maker = realRenameRole();
    return maker;
}

void Reset()
{
    // Uses the same functions that supply the initial makers, so the state after a reset equals
    // that at first use.
    MakeImport() = realImport();
    MakeRenameRole() = realRenameRole();
}

} // namespace SentenceDialogs
