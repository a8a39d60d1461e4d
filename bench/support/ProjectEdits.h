#pragma once

#include <QString>

#include <utility>
#include <vector>

class CArboDB;
class XbCursor;
using DATA4 = XbCursor;

// Changes made to a copy of the generated project before a benchmark run
// (untimed), so that a tool finds something to change.
class ProjectEdits
{
  public:
    // The generator puts the husband first in every two-principal event:
    // every fifth of them gets its principals swapped, so that Make P1 Male
    // has wives first to put back. The events swapped.
    static long swapSomePrincipals(CArboDB& db);

    // The tag type most events of the data set have (0 when it has none).
    static qint32 mostFrequentEventType(CArboDB& db);

    // The internal number of the source with reference number 1 (0 when
    // there is none).
    static qint32 firstSource(CArboDB& db);

    // The character and memo fields (field number, text) of the first live
    // name style of the open style table `st`, to copy into a new style;
    // empty when the table has no name style.
    static std::vector<std::pair<int, QString>> nameStyleTexts(CArboDB& db, DATA4* st, const QString& alias);
};
