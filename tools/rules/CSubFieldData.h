#pragma once

#include <QString>

// One row of the rule catalogue: a field that a filter tests or an action
// changes, or an operator of one operator set.
//
// Group: -1 a filter field, -11 an action field, -2 to -8 a filter operator
// set, -12 to -16 an action operator set. Value: a field's field code or an
// operator's operator code. SubGroup: for a field the group of its operator
// set, for an operator its value kind (0 text, 1 style, 2 tag type, 3 none,
// 4 another field of the record, 5 number text).
struct CSubFieldData {
    qint32 Group = 0;
    QString Name;
    qint32 Value = 0;
    qint32 SubGroup = 0;
};
