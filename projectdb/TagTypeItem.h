#pragma once

#include "projectdb/KeyedCollection.h"

#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

// One tag type as CArboTagTypes holds it. An empty item has number and group
// 0, empty texts, no role collections and false flags.
//
// The three role collections are filled in the order of the role entries
// of the tag type's label section, so position i of each belongs to the same
// role. A tag type loaded without a language or made virtual has none.
struct TagTypeItem {
    qint32 Number = 0;
    qint32 Group = 0;
    // The stored name trimmed, or its label in the loaded language.
    QString Name;
    QString BaseName;
    // At the field's full width, trailing blanks kept.
    QString GedcomTag;
    QString Abbreviation;
    QString PastTense;
    QString Sentence;
    // Kept for callers; the tag types never touch it.
    std::shared_ptr<KeyedCollection<QVariant>> ItemData;
    // Upper-case role ID -> role name (after the user's renames).
    std::optional<KeyedCollection<QString>> RoleNamesByID;
    // Upper-case role name (a taken name gets "#2", "#3" ...) -> role ID.
    std::optional<KeyedCollection<QString>> RoleIDsByName;
    // Upper-case role ID -> 1, or 0 for a role not offered in role lists.
    std::optional<KeyedCollection<qint16>> RoleFlagsByID;
    bool WitDisp = false;
    bool WitRole = false;
    bool PrinRole = false;
    bool Excluded = false;
    QString DisplayName;
    QString DisplayLabel;
    // "Son-", "Dau-" and "Child-" labels of parent tag types.
    QString SonLabel;
    QString DaughterLabel;
    QString ChildLabel;
    bool IsVirtual = false;
    bool IsHeading = false;
};
