#pragma once

#include "projectdb/TagTypeGroups.h"
#include "projectdb/TagTypeItem.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class CArboDB;
class CFileChoice;
class TagTypeSelection;

// The tag types (event and relationship kinds) of the current data set, read
// once from table "T" and then looked up by tag type number.
//
// Loaded in a language, each tag type takes its labels in that language from
// the "l_<LANGUAGE>=" and "p_<LANGUAGE>=" lines of its Properties memo and
// its roles from the label section of its sentence memo:
//
//   [LABELS:][RL=00001][L=ENGLISH]Husband[L=FRENCH]Mari[RL=\00002]...[:LABELS]
//
// A role ID written with a backslash is defined but not offered in role
// lists (its flag is 0). Loaded without a language, names are as stored and
// there are no roles.
//
// Positions: loaded tag types take positions 1, 2, ... in table order;
// position 0 is the empty item, which answers every lookup of a number that
// no tag type has. At most 2047 tag types fit. Number lookups work only
// after LoadTags has finished and, like TagNumberAt, raise 9 (subscript out
// of range) outside the number index (0 to the highest number + 512); the
// role queries RoleName, RoleFlag, RoleFlagAt and RoleIDByName never raise.
class CArboTagTypes
{
  public:
    static constexpr qint32 kMaxPositions = 2048;

    CArboTagTypes();

    // Empties the object; the number index stays until the next load.
    void Clear();

    // Appends the tag types of the data set db.DSID (and data set 0) from
    // table "T" of the open project. Without renames the display names are
    // the names; with renames (a settings file) they come from its
    // "TagNames" and "RoleNames" sections. An error closes the table and is
    // raised on with the source "[CArboTagTypes.LoadTags]" in front; the tag
    // types read so far stay, but the number index is not built.
    void LoadTags(CArboDB& db, const CFileChoice* renames, const QString& language);

    // Selects the list's items by the group of their tag type: mode 0 all,
    // above 1 Birth, Death, Marriage and Burial, otherwise none. A list on
    // screen keeps its scroll position (TagTypeListWidget).
    void PreselectTags(qint32 mode, TagTypeSelection& list) const;

    // Adds a tag type of its own for a caller, numbered behind the loaded
    // ones, unless one of that name exists (by display or stored name): then
    // that one's number. Raises 2048 "Too many tag types" when full and 9
    // after 511 virtual tag types.
    qint32 AddVirtualTagType(qint32 group, const QString& name, const QString& abbreviation);
    void RemoveVirtualTagTypes();

    // The text after the first "-"; the whole text without one.
    static QString TextAfterDash(const QString& text);

    // The label section of a sentence memo with every control character
    // removed; "" without both "[LABELS:]" and a "[:LABELS]" behind it.
    static QString GetLabelsSection(const QString& memo);
    // The trimmed value of the line prefix "_" language "=" of a Properties
    // memo (key found without regard to case); the default when the key is
    // missing or its line has no carriage return.
    static QString GetLanguageProperty(const QString& properties, const QString& prefix,
                                       const QString& language, const QString& defaultValue);

    // Number of the first Birth tag type in table order; -1 when none.
    qint32 FirstBirthTag() const { return m_firstBirthTag; }
    // One more than the number of tag types held.
    qint32 ItemCount() const { return m_itemCount; }
    // The number at a position from 0 to 2047 (0 for an empty position).
    qint32 TagNumberAt(qint32 position) const;

    // --- By tag type number --------------------------------------------------
    qint16 TagGroup(qint32 number) const;
    // "Birth", "Other" ...; "" for a group without a name.
    QString GroupName(qint32 number) const;
    QString TagName(qint32 number) const;
    QString BaseTagName(qint32 number) const;
    QString GedcomTag(qint32 number) const;
    QString Abbreviation(qint32 number) const;
    QString PastTense(qint32 number) const;
    bool WitDisp(qint32 number) const;
    bool WitRole(qint32 number) const;
    bool PrinRole(qint32 number) const;
    QString Sentence(qint32 number) const;
    void setSentence(qint32 number, const QString& sentence);
    std::shared_ptr<KeyedCollection<QVariant>> ItemData(qint32 number) const;
    void setItemData(qint32 number, std::shared_ptr<KeyedCollection<QVariant>> data);
    bool Excluded(qint32 number) const;
    void setExcluded(qint32 number, bool excluded);
    QString DisplayName(qint32 number) const;
    QString DisplayLabel(qint32 number) const;
    bool IsHeading(qint32 number) const;
    QString ChildLabel(qint32 number) const;
    QString DaughterLabel(qint32 number) const;
    QString SonLabel(qint32 number) const;

    // First tag type whose name (FindByTagName) or display or stored name
    // (FindByDisplayName) equals the name without regard to case; 0 when none.
    qint32 FindByTagName(const QString& name) const;
    qint32 FindByDisplayName(const QString& name) const;

    // --- Roles ---------------------------------------------------------------
    // A numeric role is taken as a role ID and gives its name; any other
    // text, or an ID the tag type does not have, comes back unchanged.
    QString RoleName(qint32 number, const QString& role) const;
    // 0 for a tag type without roles.
    qint32 RoleCount(qint32 number) const;
    // Positions from 1 to RoleCount; raise 9 outside.
    QString RoleNameAt(qint32 number, qint32 position) const;
    QString RoleIDAt(qint32 number, qint32 position) const;
    // False only for a role defined with a backslash.
    bool RoleFlag(qint32 number, const QString& roleID) const;
    bool RoleFlagAt(qint32 number, qint32 position) const;
    // The role ID of a role name; the name itself when there is none.
    QString RoleIDByName(qint32 number, const QString& roleName) const;

    // Shows the duplicate-role message: ProjectDbHooks::ShowMessage (a
    // message box with the program's title once the dialogs are installed)
    // unless replaced (tests observe the message here).
    std::function<void(const QString&)> ShowMessage;

  private:
    void ClearItem(qint32 position);
    void LoadRoleInfo(const CFileChoice* renames, TagTypeItem& item, const QString& memo,
                      const QString& language);
    static void AddRoleName(KeyedCollection<QString>& collection, const QString& key, const QString& roleID);
    QString MakeDisplayLabel(qint32 position, const QString& name);
    void BuildIndex();
    void loadTable(CArboDB& db, const QString& alias, const CFileChoice* renames, const QString& language);

    // Position of a number through the number index; raises 9 outside it.
    qint32 positionOf(qint32 number) const;
    const TagTypeItem& item(qint32 position) const;
    TagTypeItem& itemForWrite(qint32 position);
    const TagTypeItem& byNumber(qint32 number) const { return item(positionOf(number)); }

    // Positions 0 to ItemCount - 1 (grown as tag types come); every position
    // behind them up to 2047 reads as the empty item.
    std::vector<TagTypeItem> m_items;
    qint32 m_itemCount = 1;
    qint32 m_firstBirthTag = -1;
    std::vector<qint16> m_numberIndex;
    qint32 m_nextNumber = 0;
};
