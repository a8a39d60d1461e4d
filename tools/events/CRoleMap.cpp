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
    QList<CRoleMapItem> items;
    // The visible roles of the new type that an old role of the same name
    // takes.
    QStringList takenByName;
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
            takenByName << candidate;
        }
        items.append(item);
    }
    for (CRoleMapItem& item : items) {
        if (!item.TagOutRole.isEmpty())
            continue;
        // The principal stays the principal, mapping it to the witness role
        // would merge its references with the witnesses' for good; unless
        // another role takes the principal's ID by its name, which the
        // principal would then be merged with.
        const bool keepPrincipal = item.TagInRole == kPrincipalRole && !takenByName.contains(kPrincipalRole);
        const QString& fallback = keepPrincipal ? kPrincipalRole : kWitnessRole;
        item.TagOutRole = fallback;
        item.TagOutLabel = tagTypes.RoleName(newType, fallback);
    }
    for (const CRoleMapItem& item : items)
        map.Add(item);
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
