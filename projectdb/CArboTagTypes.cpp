#include "projectdb/CArboTagTypes.h"

#include "core/ArbouError.h"
#include "core/Utility.h"
#include "core/VbFormat.h"
#include "platform/xbase/CodeBase.h"
#include "projectdb/CArboDB.h"
#include "projectdb/ProjectDbHooks.h"
#include "projectdb/TagTypeSelection.h"
#include "settings/CFileChoice.h"

#include <QScopeGuard>
#include <algorithm>
#include <limits>

// Loading and number lookups. The roles (label sections) are in
// CArboTagTypesRoles.cpp.

namespace
{

// Projects of this structure version and older keep the sentence in
// "Sentence" and have no witness and principal role flags.
const QString kLastOldStructure = QStringLiteral("004.000.000");
// Spare index entries above the highest number, for virtual tag types.
constexpr qint32 kIndexReserve = 512;

QString fieldText(FIELD4* field)
{
    return CodeBase::FieldString(field);
}
QString trimmedField(FIELD4* field)
{
    return VbFormat::Trim(CodeBase::FieldString(field));
}
QString trimmedMemo(FIELD4* field)
{
    return VbFormat::Trim(CodeBase::MemoString(field));
}

const TagTypeItem& emptyItem()
{
    static const TagTypeItem empty;
    return empty;
}

} // namespace

CArboTagTypes::CArboTagTypes()
{
    ShowMessage = [](const QString& message) {
        if (const auto& show = ProjectDbHooks::ShowMessage())
            show(message);
    };
    Clear();
}

void CArboTagTypes::Clear()
{
    m_items.assign(1, TagTypeItem());
    m_itemCount = 1;
    m_firstBirthTag = -1;
}

void CArboTagTypes::ClearItem(qint32 position)
{
    if (position >= 0 && size_t(position) < m_items.size())
        m_items[size_t(position)] = TagTypeItem();
}

void CArboTagTypes::LoadTags(CArboDB& db, const CFileChoice* renames, const QString& language)
{
    const QString alias = db.NewAlias() + QLatin1Char('.');
    try {
        db.OpenTable(QStringLiteral("T"), alias);
        loadTable(db, alias, renames, language);
        BuildIndex();
        db.CloseTable(alias);
    } catch (const ArbouError& error) {
        try {
            db.CloseTable(alias);
        } catch (const ArbouError&) {
            // The load's own error is the one the caller needs.
        }
        throw ArbouError(
            error.number(),
            Utility::ErrorSource(QStringLiteral("CArboTagTypes"), QStringLiteral("LoadTags"), error.source()),
            error.description());
    }
}

void CArboTagTypes::loadTable(CArboDB& db, const QString& alias, const CFileChoice* renames,
                              const QString& language)
{
    auto field = [&](const char* name) { return db.GetField(alias + QLatin1String(name)); };
    FIELD4* number = field("ETypeNum");
    FIELD4* admin = field("Admin");
    FIELD4* name = field("ETypeName");
    FIELD4* gedcomTag = field("Gedcom_Tag");
    FIELD4* witDisp = field("WitDisp");
    FIELD4* abbrev = field("Abbrev");
    FIELD4* pastTense = field("PastTense");
    const bool newStructure = db.VersionString > kLastOldStructure;
    FIELD4* sentence = field(newStructure ? "TSentence" : "Sentence");
    FIELD4* witRole = newStructure ? field("WitRole") : nullptr;
    FIELD4* prinRole = newStructure ? field("PrinRole") : nullptr;
    FIELD4* dsid = db.VersionMajor > 4 ? field("DSID") : nullptr;
    const qint32 currentDataSet = db.DSID;
    FIELD4* properties = db.GetFieldIfExists(alias + QStringLiteral("Properties"));

    DATA4* data = db.GetTable(alias);
    int rc = d4top(data);
    for (; rc == 0; rc = d4skip(data, 1)) {
        if (d4deleted(data))
            continue;
        if (dsid) {
            const long set = f4long(dsid);
            if (set != currentDataSet && set != 0)
                continue;
        }
        const long storedNumber = f4long(number);
        if (storedNumber < std::numeric_limits<qint16>::min() ||
            storedNumber > std::numeric_limits<qint16>::max())
            RunTimeError::raise(RunTimeError::Overflow);
        if (m_itemCount == kMaxPositions)
            throw ArbouError(
                -1, Utility::ErrorSource(QStringLiteral("CArboTagTypes"), QStringLiteral("LoadTags")),
                QStringLiteral("Too many tag types"));

        const qint32 position = m_itemCount;
        TagTypeItem& item = itemForWrite(position);
        item = TagTypeItem();
        item.Number = qint32(storedNumber);
        item.Group = qint32(f4long(admin));
        if (m_firstBirthTag == -1 && item.Group == TagGroupBirth)
            m_firstBirthTag = item.Number;
        item.Name = trimmedField(name);
        item.BaseName = item.Name;
        item.GedcomTag = fieldText(gedcomTag);
        item.Sentence = trimmedMemo(sentence);
        item.Abbreviation = trimmedField(abbrev);
        item.PastTense = trimmedField(pastTense);
        if (newStructure) {
            item.WitDisp = f4true(witDisp) != 0;
            item.WitRole = f4true(witRole) != 0;
            item.PrinRole = f4true(prinRole) != 0;
        }
        if (!language.isEmpty() && properties) {
            const QString text = trimmedMemo(properties);
            if (!text.isEmpty()) {
                item.Name = GetLanguageProperty(text, QStringLiteral("l"), language, item.Name);
                item.PastTense = GetLanguageProperty(text, QStringLiteral("p"), language, item.PastTense);
            }
        }
        const QString tagNames = QStringLiteral("TagNames");
        item.DisplayName = renames ? renames->GetIniString(tagNames, item.Name, item.Name) : item.Name;
        if (item.Group == TagGroupFather || item.Group == TagGroupMother || item.Group == TagGroupParent) {
            const QString x = TextAfterDash(item.Name);
            item.ChildLabel = QStringLiteral("Child-") + x;
            item.DaughterLabel = QStringLiteral("Dau-") + x;
            item.SonLabel = QStringLiteral("Son-") + x;
            if (renames) {
                item.ChildLabel = renames->GetIniString(tagNames, item.ChildLabel, item.ChildLabel);
                item.DaughterLabel = renames->GetIniString(tagNames, item.DaughterLabel, item.DaughterLabel);
                item.SonLabel = renames->GetIniString(tagNames, item.SonLabel, item.SonLabel);
            }
        }
        item.DisplayLabel = MakeDisplayLabel(position, item.DisplayName);
        item.RoleNamesByID.emplace();
        item.RoleIDsByName.emplace();
        item.RoleFlagsByID.emplace();
        LoadRoleInfo(renames, item, item.Sentence, language);
        ++m_itemCount;
    }
    // A walk cut short by a damaged table must not pass for a complete list.
    if (rc < 0)
        db.CheckError(rc, QStringLiteral("reading tag types"));
}

QString CArboTagTypes::GetLanguageProperty(const QString& properties, const QString& prefix,
                                           const QString& language, const QString& defaultValue)
{
    QString text = properties;
    text.remove(QLatin1Char('\n'));
    const QString key = prefix + QLatin1Char('_') + language + QLatin1Char('=');
    const qsizetype at = text.indexOf(key, 0, Qt::CaseInsensitive);
    if (at < 0)
        return defaultValue;
    const qsizetype start = at + key.size();
    const qsizetype lineEnd = text.indexOf(QLatin1Char('\r'), start);
    if (lineEnd < 0)
        return defaultValue;
    return VbFormat::Trim(text.mid(start, lineEnd - start));
}

QString CArboTagTypes::MakeDisplayLabel(qint32 position, const QString& name)
{
    const bool marked = name.startsWith(QStringLiteral("wl-"), Qt::CaseInsensitive);
    if (marked && name.endsWith(QStringLiteral("-nolabel"), Qt::CaseInsensitive))
        return QString();
    if (marked && name.endsWith(QStringLiteral("-heading"), Qt::CaseInsensitive)) {
        itemForWrite(position).IsHeading = true;
        return QString();
    }
    return name;
}

QString CArboTagTypes::TextAfterDash(const QString& text)
{
    const qsizetype dash = text.indexOf(QLatin1Char('-'));
    return dash < 0 ? text : text.mid(dash + 1);
}

void CArboTagTypes::BuildIndex()
{
    qint32 highest = 0;
    for (qint32 p = 0; p < m_itemCount; ++p)
        highest = std::max(highest, item(p).Number);
    m_numberIndex.assign(size_t(highest) + kIndexReserve + 1, 0);
    m_nextNumber = highest + 1;
    for (qint32 p = 0; p < m_itemCount; ++p) {
        const qint32 n = item(p).Number;
        if (n < 0)
            RunTimeError::raise(RunTimeError::SubscriptOutOfRange);
        if (m_numberIndex[size_t(n)] == 0)
            m_numberIndex[size_t(n)] = qint16(p);
    }
}

void CArboTagTypes::PreselectTags(qint32 mode, TagTypeSelection& list) const
{
    list.BeginChange();
    // A number outside the index raises; the list must still show again.
    const auto endChange = qScopeGuard([&list] { list.EndChange(); });
    const int count = list.Count();
    for (int i = 0; i < count; ++i) {
        bool selected = false;
        if (mode > 1) {
            const qint16 group = TagGroup(list.TagNumber(i));
            selected = group == TagGroupBirth || group == TagGroupDeath || group == TagGroupMarriage ||
                       group == TagGroupBurial;
        } else if (mode == 0) {
            selected = true;
        }
        list.SetSelected(i, selected);
    }
}

qint32 CArboTagTypes::AddVirtualTagType(qint32 group, const QString& name, const QString& abbreviation)
{
    const qint32 existing = FindByDisplayName(name);
    if (existing > 0)
        return existing;
    if (m_itemCount == kMaxPositions)
        throw ArbouError(kMaxPositions, QStringLiteral("AddVirtualTagType"),
                         QStringLiteral("Too many tag types"));
    const qint32 number = m_nextNumber + 1;
    if (number < 0 || size_t(number) >= m_numberIndex.size())
        RunTimeError::raise(RunTimeError::SubscriptOutOfRange);
    const qint32 position = m_itemCount;
    m_nextNumber = number;
    m_numberIndex[size_t(number)] = qint16(position);
    TagTypeItem& item = itemForWrite(position);
    item = TagTypeItem();
    item.Number = number;
    item.Abbreviation = abbreviation;
    item.Group = group;
    item.Name = name;
    item.BaseName = name;
    item.DisplayName = name;
    item.IsVirtual = true;
    ++m_itemCount;
    return number;
}

void CArboTagTypes::RemoveVirtualTagTypes()
{
    const qint32 count = m_itemCount;
    for (qint32 p = 0; p < count; ++p) {
        if (item(p).IsVirtual) {
            ClearItem(p);
            --m_itemCount;
        }
    }
    BuildIndex();
}

qint32 CArboTagTypes::TagNumberAt(qint32 position) const
{
    return item(position).Number;
}

qint32 CArboTagTypes::positionOf(qint32 number) const
{
    if (number < 0 || size_t(number) >= m_numberIndex.size())
        RunTimeError::raise(RunTimeError::SubscriptOutOfRange);
    return m_numberIndex[size_t(number)];
}

const TagTypeItem& CArboTagTypes::item(qint32 position) const
{
    if (position < 0 || position >= kMaxPositions)
        RunTimeError::raise(RunTimeError::SubscriptOutOfRange);
    return size_t(position) < m_items.size() ? m_items[size_t(position)] : emptyItem();
}

TagTypeItem& CArboTagTypes::itemForWrite(qint32 position)
{
    if (position < 0 || position >= kMaxPositions)
        RunTimeError::raise(RunTimeError::SubscriptOutOfRange);
    if (size_t(position) >= m_items.size())
        m_items.resize(size_t(position) + 1);
    return m_items[size_t(position)];
}

qint16 CArboTagTypes::TagGroup(qint32 number) const
{
    return VbFormat::CInt(byNumber(number).Group);
}

QString CArboTagTypes::GroupName(qint32 number) const
{
    switch (byNumber(number).Group) {
    case TagGroupName:
        return QStringLiteral("Name");
    case TagGroupFather:
        return QStringLiteral("Father");
    case TagGroupMother:
        return QStringLiteral("Mother");
    case TagGroupBirth:
        return QStringLiteral("Birth");
    case TagGroupDeath:
        return QStringLiteral("Death");
    case TagGroupMarriage:
        return QStringLiteral("Marriage");
    case TagGroupDivorce:
        return QStringLiteral("Divorce");
    case TagGroupHistory:
        return QStringLiteral("History");
    case TagGroupBurial:
        return QStringLiteral("Burial");
    case TagGroupAddress:
        return QStringLiteral("Address");
    case TagGroupParent:
        return QStringLiteral("Parent");
    case TagGroupOther:
        return QStringLiteral("Other");
    default:
        return QString();
    }
}

QString CArboTagTypes::TagName(qint32 number) const
{
    return byNumber(number).Name;
}
QString CArboTagTypes::BaseTagName(qint32 number) const
{
    return byNumber(number).BaseName;
}
QString CArboTagTypes::GedcomTag(qint32 number) const
{
    return byNumber(number).GedcomTag;
}
QString CArboTagTypes::Abbreviation(qint32 number) const
{
    return byNumber(number).Abbreviation;
}
QString CArboTagTypes::PastTense(qint32 number) const
{
    return byNumber(number).PastTense;
}
bool CArboTagTypes::WitDisp(qint32 number) const
{
    return byNumber(number).WitDisp;
}
bool CArboTagTypes::WitRole(qint32 number) const
{
    return byNumber(number).WitRole;
}
bool CArboTagTypes::PrinRole(qint32 number) const
{
    return byNumber(number).PrinRole;
}
QString CArboTagTypes::Sentence(qint32 number) const
{
    return byNumber(number).Sentence;
}
QString CArboTagTypes::DisplayName(qint32 number) const
{
    return byNumber(number).DisplayName;
}
QString CArboTagTypes::DisplayLabel(qint32 number) const
{
    return byNumber(number).DisplayLabel;
}
bool CArboTagTypes::IsHeading(qint32 number) const
{
    return byNumber(number).IsHeading;
}
QString CArboTagTypes::ChildLabel(qint32 number) const
{
    return byNumber(number).ChildLabel;
}
QString CArboTagTypes::DaughterLabel(qint32 number) const
{
    return byNumber(number).DaughterLabel;
}
QString CArboTagTypes::SonLabel(qint32 number) const
{
    return byNumber(number).SonLabel;
}
bool CArboTagTypes::Excluded(qint32 number) const
{
    return byNumber(number).Excluded;
}

std::shared_ptr<KeyedCollection<QVariant>> CArboTagTypes::ItemData(qint32 number) const
{
    return byNumber(number).ItemData;
}

// Writes by number leave position 0 alone: it must stay the empty item that
// answers for unknown numbers.
void CArboTagTypes::setSentence(qint32 number, const QString& sentence)
{
    if (const qint32 p = positionOf(number); p > 0)
        itemForWrite(p).Sentence = sentence;
}

void CArboTagTypes::setItemData(qint32 number, std::shared_ptr<KeyedCollection<QVariant>> data)
{
    if (const qint32 p = positionOf(number); p > 0)
        itemForWrite(p).ItemData = std::move(data);
}

void CArboTagTypes::setExcluded(qint32 number, bool excluded)
{
    if (const qint32 p = positionOf(number); p > 0)
        itemForWrite(p).Excluded = excluded;
}

qint32 CArboTagTypes::FindByTagName(const QString& name) const
{
    for (qint32 p = 0; p < m_itemCount; ++p) {
        if (item(p).Name.compare(name, Qt::CaseInsensitive) == 0)
            return item(p).Number;
    }
    return 0;
}

qint32 CArboTagTypes::FindByDisplayName(const QString& name) const
{
    for (qint32 p = 0; p < m_itemCount; ++p) {
        const TagTypeItem& candidate = item(p);
        if (candidate.DisplayName.compare(name, Qt::CaseInsensitive) == 0 ||
            candidate.BaseName.compare(name, Qt::CaseInsensitive) == 0)
            return candidate.Number;
    }
    return 0;
}
