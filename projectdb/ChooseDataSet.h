#pragma once

#include <QList>
#include <QString>
#include <functional>

class CArboDB;

namespace Arbo_Utilities
{

// One data set as the user is offered it.
struct DataSetChoice {
    QString Name;
    qint32 Number = 0;
};

// Asks the user for one of the data sets (given in table order, the first
// one preselected): the chosen number, -1 when the user cancels.
using DataSetQuestion = std::function<qint32(const QList<DataSetChoice>& dataSets)>;

// The data set a newly opened project works on: the only one (0 when the
// table holds none) without asking, else the one the user picks through
// `ask` (ProjectDbHooks::AskDataSet when none is given); -1 when the user
// cancels. Errors of opening the data set table reach the caller.
qint32 ChooseDataSet(CArboDB& db, const DataSetQuestion& ask = {});

} // namespace Arbo_Utilities
