#pragma once

#include <QtGlobal>

// The group of a tag type, as stored in field Admin of table "T". There is
// no group 11.
enum TagTypeGroups : qint32 {
    TagGroupName = 1,
    TagGroupFather = 2,
    TagGroupMother = 3,
    TagGroupBirth = 4,
    TagGroupDeath = 5,
    TagGroupMarriage = 6,
    TagGroupDivorce = 7,
    TagGroupHistory = 8,
    TagGroupBurial = 9,
    TagGroupAddress = 10,
    TagGroupParent = 12,
    TagGroupOther = 99,
};

namespace Arbo_Utilities
{

// Arrays indexed by group run from 1 to 13, group 99 taking the last slot.
inline qint32 TagGroupIndex(qint32 group)
{
    return group == TagGroupOther ? 13 : group;
}

} // namespace Arbo_Utilities
