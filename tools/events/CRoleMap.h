#pragma once

#include <QList>
#include <QString>

class CArboTagTypes;

// One pair of a role map.
struct CRoleMapItem {
    // Role ID and name in the old tag type.
    QString TagInRole;
    QString TagInLabel;
    // Role ID in the new tag type and the name shown for it.
    QString TagOutRole;
    QString TagOutLabel;
};

// The roles of one tag type paired with the roles of another, for an event
// that changes its tag type: one item per visible role of the old type, in
// the old type's role order, each found under "R" and its old role ID
// (without regard to case). Computed, never edited.
class CRoleMap
{
  public:
    // Pairs each visible role of the old type with the visible role of the
    // same name (any case) in the new type; a role without one maps to the
    // Witness role "00002", but the principal role "00001" keeps "00001"
    // unless another old role maps to "00001" by name.
    // Roles are read from the tag types given (the
    // "ENGLISH" set, the only one loaded with roles).
    static CRoleMap Build(const CArboTagTypes& tagTypes, qint32 oldType, qint32 newType);

    void Add(const CRoleMapItem& item);
    // The item whose old role ID is roleID (without regard to case); null
    // when none.
    const CRoleMapItem* Find(const QString& roleID) const;
    const QList<CRoleMapItem>& Items() const { return m_items; }
    qsizetype Count() const { return m_items.size(); }

  private:
    QList<CRoleMapItem> m_items;
};
