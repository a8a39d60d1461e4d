#pragma once

#include <QString>

// One entry of a value list of the rules (a style, a tag type or a source
// field): the text shown and written in rule lines and the number it stands
// for (style ID, tag type number or part index), as a combo box entry and its
// item data.
struct RuleListItem {
    QString Text;
    qint32 ItemData = 0;
};
