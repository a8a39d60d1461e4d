#include "projectdb/dialogs/ChooseDataSetDialog.h"

#include "projectdb/dialogs/frmArboDataSetID.h"
#include "settings/windows/ArrowPointer.h"

namespace Arbo_Utilities
{

qint32 AskDataSetInDialog(const QList<DataSetChoice>& dataSets, QWidget* owner,
                          const DataSetDialogRunner& showDialog)
{
    frmArboDataSetID dialog(owner);
    dialog.ClearDatasets();
    for (const DataSetChoice& dataSet : dataSets)
        dialog.AddDataSet(dataSet.Name, dataSet.Number);
    if (showDialog) {
        showDialog(dialog);
    } else {
        const ArrowPointer arrow;
        dialog.exec();
    }
    return dialog.DSID();
}

qint32 ChooseDataSet(CArboDB& db, QWidget* owner, const DataSetDialogRunner& showDialog)
{
    return ChooseDataSet(db, [owner, &showDialog](const QList<DataSetChoice>& dataSets) {
        return AskDataSetInDialog(dataSets, owner, showDialog);
    });
}

} // namespace Arbo_Utilities
