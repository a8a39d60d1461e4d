#pragma once

#include "projectdb/ChooseDataSet.h"

#include <functional>

class QWidget;
class frmArboDataSetID;

namespace Arbo_Utilities
{

// Shows the filled dialog and returns when the user has closed it; the
// default shows it modally over its owner. Tests answer it themselves.
using DataSetDialogRunner = std::function<void(frmArboDataSetID& dialog)>;

// Offers the data sets in frmArboDataSetID over the owner, the first one
// selected: the chosen number, -1 after Cancel.
qint32 AskDataSetInDialog(const QList<DataSetChoice>& dataSets, QWidget* owner,
                          const DataSetDialogRunner& showDialog = {});

// ChooseDataSet asking in frmArboDataSetID over the owner: the main window
// calls it, with itself as owner, when it opens a project.
qint32 ChooseDataSet(CArboDB& db, QWidget* owner, const DataSetDialogRunner& showDialog = {});

} // namespace Arbo_Utilities
