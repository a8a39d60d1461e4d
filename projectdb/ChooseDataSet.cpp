#include "projectdb/ChooseDataSet.h"

#include "projectdb/CArboDataSetLoader.h"
#include "projectdb/frmArboDataSetID.h"
#include "settings/ArrowPointer.h"

namespace Arbo_Utilities
{

qint32 ChooseDataSet(CArboDB& db, QWidget* owner, const DataSetDialogRunner& showDialog)
{
    CArboDataSetLoader loader;
    loader.OpenTable(db);
    qint32 count = 0;
    qint32 last = 0;
    loader.GoToTop();
    while (loader.GetNextDataSet()) {
        ++count;
        last = loader.DSID;
    }
    if (count < 2)
        return last;

    frmArboDataSetID dialog(owner);
    dialog.ClearDatasets();
    loader.GoToTop();
    while (loader.GetNextDataSet())
        dialog.AddDataSet(loader.DSName, loader.DSID);
    if (showDialog) {
        showDialog(dialog);
    } else {
        const ArrowPointer arrow;
        dialog.exec();
    }
    return dialog.DSID();
}

} // namespace Arbo_Utilities
