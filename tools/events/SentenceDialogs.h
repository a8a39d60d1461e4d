#pragma once

#include <QStringList>

#include <functional>
#include <memory>

class ArbouError;
class QWidget;
class frmImport;
class frmRenameRole;

// Where Import Sentences gets its two dialogs. Tests replace the makers
// with ones whose dialogs answer by driving their own controls.
namespace SentenceDialogs
{

using ImportMaker = std::function<std::unique_ptr<frmImport>(
    QWidget* owner, const QStringList& knownLanguages, std::function<void(const ArbouError&)> showError)>;
using RenameRoleMaker = std::function<std::unique_ptr<frmRenameRole>(QWidget* owner)>;

ImportMaker& MakeImport();
RenameRoleMaker& MakeRenameRole();
// Puts the makers of the real dialogs back.
void Reset();

} // namespace SentenceDialogs
