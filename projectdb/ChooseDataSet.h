#pragma once

#include <QtGlobal>
#include <functional>

class CArboDB;
class QWidget;
class frmArboDataSetID;

namespace Arbo_Utilities
{

// Shows the filled dialog and returns when the user has closed it; the
// default shows it modally over its owner. Tests answer it themselves.
using DataSetDialogRunner = std::function<void(frmArboDataSetID& dialog)>;

// The data set a newly opened project works on: the only one (0 when the
// table holds none) without asking, else the one the user picks in
// frmArboDataSetID (listed in table order, the first selected); -1 when the
// user cancels. Errors of opening the data set table reach the caller.
qint32 ChooseDataSet(CArboDB& db, QWidget* owner, const DataSetDialogRunner& showDialog = {});

} // namespace Arbo_Utilities
