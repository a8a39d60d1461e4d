#include "projectdb/ChooseDataSet.h"

#include "projectdb/CArboDataSetLoader.h"
#include "projectdb/ProjectDbHooks.h"

namespace Arbo_Utilities
{

qint32 ChooseDataSet(CArboDB& db, const DataSetQuestion& ask)
{
    CArboDataSetLoader loader;
    loader.OpenTable(db);
    QList<DataSetChoice> dataSets;
    loader.GoToTop();
    while (loader.GetNextDataSet())
        dataSets.append(DataSetChoice{loader.DSName, loader.DSID});
    if (dataSets.size() < 2)
        return dataSets.isEmpty() ? 0 : dataSets.front().Number;
    const DataSetQuestion& question = ask ? ask : ProjectDbHooks::AskDataSet();
    return question ? question(dataSets) : -1;
}

} // namespace Arbo_Utilities
