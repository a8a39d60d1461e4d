#include "tools/events/CRoleMap.h"

#include "projectdb/CArboTagTypes.h"

namespace
{
const QString kPrincipalRole = QStringLiteral("00001");
const QString kWitnessRole = QStringLiteral("00002");
} // namespace

CRoleMap CRoleMap::Build(const CArboTagTypes& tagTypes, qint32 oldType, qint32 newType)
{
    CRoleMap map;
    const qint32 count = tagTypes.RoleCount(oldType);
    for (qint32 position = 1; position <= count; ++position) {
        if (!tagTypes.RoleFlagAt(oldType, position))
            continue;
        CRoleMapItem item;
        item.TagInLabel = tagTypes.RoleNameAt(oldType, position);
        item.TagInRole = tagTypes.RoleIDAt(oldType, position);
        QString candidate = tagTypes.RoleIDByName(newType, item.TagInLabel);
        // A role of that name that is hidden in the new type is no counterpart.
        if (!tagTypes.RoleFlag(newType, candidate))
            candidate = item.TagInLabel;
        if (candidate != item.TagInLabel) {
            item.TagOutRole = candidate;
            item.TagOutLabel = item.TagInLabel;
        } else {
            // The principal stays the principal: mapping it to the witness
            // role would merge its references with the witnesses' for good.
            const QString& fallback = item.TagInRole == kPrincipalRole ? kPrincipalRole : kWitnessRole;
            item.TagOutRole = fallback;
            item.TagOutLabel = tagTypes.RoleName(newType, fallback);
        }
        map.Add(item);
    }
    return map;
}

void CRoleMap::Add(const CRoleMapItem& item)
{
    // The first item of a key holds, as in a keyed collection.
    if (!Find(item.TagInRole))
        m_items.append(item);
}

const CRoleMapItem* CRoleMap::Find(const QString& roleID) const
{
    for (const CRoleMapItem& item : m_items)
        if (item.TagInRole.compare(roleID, Qt::CaseInsensitive) == 0)
            return &item;
    return nullptr;
}
