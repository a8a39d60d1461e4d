#include "projectdb/CArboTagTypes.h"

#include "core/ArbouError.h"
#include "core/CStrings.h"
#include "core/Module1.h"
#include "core/VbFormat.h"
#include "projectdb/KeywordValue.h"
#include "settings/CFileChoice.h"

// The roles of the tag types: the label section of a sentence memo and the
// role queries.

namespace
{

const QString kSectionStart = QStringLiteral("[LABELS:]");
const QString kSectionEnd = QStringLiteral("[:LABELS]");

// A role ID is stored as digits ("00001"); anything the run time would not
// take for a number is a role name given as it stands.
bool isNumeric(const QString& text)
{
    try {
        VbFormat::CDbl(text);
        return true;
    } catch (const ArbouError&) {
        return false;
    }
}

} // namespace

QString CArboTagTypes::GetLabelsSection(const QString& memo)
{
    const qsizetype start = memo.indexOf(kSectionStart, 0, Qt::CaseInsensitive);
    if (start < 0)
        return QString();
    const qsizetype from = start + kSectionStart.size();
    const qsizetype end = memo.indexOf(kSectionEnd, from, Qt::CaseInsensitive);
    if (end < 0)
        return QString();
    return Module1::Strings().RemoveControlChars(memo.mid(from, end - from), 31);
}

void CArboTagTypes::LoadRoleInfo(const CFileChoice* renames, TagTypeItem& item, const QString& memo,
                                 const QString& language)
{
    const QString wanted = language.toUpper();
    if (wanted.isEmpty())
        return;
    const QString english = QStringLiteral("ENGLISH");
    const QString roleNames = QStringLiteral("RoleNames");
    QString roleID;
    // The roles read so far stay; the rest of this tag type's section is
    // skipped and the load goes on with the next tag type.
    auto reportDuplicate = [&] {
        if (ShowMessage)
            ShowMessage(QStringLiteral("Duplicate key loading role information, tag type=") +
                        item.DisplayName + QStringLiteral(", language=") + language +
                        QStringLiteral(", role ID=") + roleID);
    };
    try {
        QString section = GetLabelsSection(memo);
        while (!section.isEmpty()) {
            const KeywordValue role = Arbo_Utilities::NextKeywordValue(section, QStringLiteral("RL"));
            if (role.Keyword.isEmpty())
                break;
            roleID = role.Keyword;
            qint16 flag = 1;
            if (roleID.startsWith(QLatin1Char('\\'))) {
                roleID = roleID.mid(1);
                flag = 0;
            }
            const QString idKey = roleID.toUpper();
            if (!item.RoleFlagsByID->Add(idKey, flag)) {
                reportDuplicate();
                return;
            }

            QString names = role.Value.toString();
            QString name;
            while (!names.isEmpty()) {
                const KeywordValue label = Arbo_Utilities::NextKeywordValue(names, QStringLiteral("L"));
                if (label.Keyword.isEmpty())
                    break;
                const QString labelLanguage = label.Keyword.toUpper();
                if (labelLanguage == wanted) {
                    name = label.Value.toString();
                    break;
                }
                if (labelLanguage == english)
                    name = label.Value.toString();
            }
            AddRoleName(*item.RoleIDsByName, name.toUpper(), roleID);

            if (renames) {
                const QString perTagType =
                    renames->GetIniString(roleNames, item.Name + QLatin1Char('.') + name, QString());
                name = perTagType.isEmpty() ? renames->GetIniString(roleNames, name, name) : perTagType;
            }
            if (!item.RoleNamesByID->Add(idKey, name)) {
                reportDuplicate();
                return;
            }
        }
    } catch (const ArbouError& error) {
        throw ArbouError(error.number(), QStringLiteral("CArboTagTypes.LoadRoleInfo"), error.description());
    }
}

void CArboTagTypes::AddRoleName(KeyedCollection<QString>& collection, const QString& key,
                                const QString& roleID)
{
    if (collection.Add(key, roleID))
        return;
    for (qint32 count = 2;; ++count) {
        if (collection.Add(key + QLatin1Char('#') + QString::number(count), roleID))
            return;
    }
}

QString CArboTagTypes::RoleName(qint32 number, const QString& role) const
{
    if (!isNumeric(role))
        return role;
    try {
        const TagTypeItem& tagType = byNumber(number);
        if (tagType.RoleNamesByID) {
            if (const QString* name = tagType.RoleNamesByID->Find(role.toUpper()))
                return *name;
        }
    } catch (const ArbouError&) {
        // A number outside the index answers like an unknown role.
    }
    return role;
}

qint32 CArboTagTypes::RoleCount(qint32 number) const
{
    const TagTypeItem& tagType = byNumber(number);
    return tagType.RoleIDsByName ? tagType.RoleIDsByName->Count() : 0;
}

QString CArboTagTypes::RoleNameAt(qint32 number, qint32 position) const
{
    const TagTypeItem& tagType = byNumber(number);
    if (!tagType.RoleNamesByID)
        RunTimeError::raise(RunTimeError::SubscriptOutOfRange);
    return tagType.RoleNamesByID->At(position);
}

QString CArboTagTypes::RoleIDAt(qint32 number, qint32 position) const
{
    const TagTypeItem& tagType = byNumber(number);
    if (!tagType.RoleIDsByName)
        RunTimeError::raise(RunTimeError::SubscriptOutOfRange);
    return tagType.RoleIDsByName->At(position);
}

bool CArboTagTypes::RoleFlag(qint32 number, const QString& roleID) const
{
    try {
        const TagTypeItem& tagType = byNumber(number);
        if (tagType.RoleFlagsByID) {
            if (const qint16* flag = tagType.RoleFlagsByID->Find(roleID.toUpper()))
                return *flag != 0;
        }
    } catch (const ArbouError&) {
        // Unknown roles are offered.
    }
    return true;
}

bool CArboTagTypes::RoleFlagAt(qint32 number, qint32 position) const
{
    try {
        const TagTypeItem& tagType = byNumber(number);
        if (tagType.RoleFlagsByID && position >= 1 && position <= tagType.RoleFlagsByID->Count())
            return tagType.RoleFlagsByID->At(position) != 0;
    } catch (const ArbouError&) {
        // Unknown positions are offered.
    }
    return true;
}

QString CArboTagTypes::RoleIDByName(qint32 number, const QString& roleName) const
{
    try {
        const TagTypeItem& tagType = byNumber(number);
        if (tagType.RoleIDsByName) {
            if (const QString* id = tagType.RoleIDsByName->Find(roleName.toUpper()))
                return *id;
        }
    } catch (const ArbouError&) {
        // An unknown tag type has no roles.
    }
    return roleName;
}
