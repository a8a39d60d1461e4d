/*
 * Reads person records from table "$" into public member variables, one person at a time.
 * OpenTable must run first, since it binds the field handles that the reads go through. A person
 * then arrives by a seek (the Load calls, which clear the members on failure) or by the walk that
 * GoToTop starts and the GetNext calls continue. GetChildren and GetCoParents take the loaded
 * person's Per_No and Sex and scan the same table under another tag, reading fields directly so
 * that the loaded members stay as they are.
 */
#include "loaders/CArboPersonLoader.h"

#include "core/ArbouError.h"
#include "core/Utility.h"
#include "loaders/CArboEventLoader.h"
#include "projectdb/CArboDB.h"
#include "projectdb/CArboTagTypes.h"
#include "values/CArboDate.h"

namespace
{

constexpr qint16 kMarriageGroup = 6;
// Co-parents beyond these slots get no date and leave the set unsorted.
constexpr qint32 kKeySlots = 65;
// Lower than kKeySlots, so each co-parent that takes part in the sort has a slot in the key list.
constexpr qint32 kMostSorted = 63;

// Keeps in the slot the lowest key seen: the priority digit first, then
// the earliest sort date.
void UpdateCoParentKey(QStringList& keys, qint32 slot, const QString& prefix, const QString& sortDate)
{
    // An empty date must not compete: its key would be the bare prefix digit, which compares below
    // a dated key with the same digit and would win the slot.
    if (sortDate.isEmpty() || sortDate == CArboDate::EmptyDate)
        return;
    // Text comparison lets the leading digit decide before the date: a key starting with "2"
    // replaces one starting with "3" even when the latter's date is earlier.
    const QString candidate = prefix + sortDate;
    if (keys[slot].isEmpty() || candidate < keys[slot])
        keys[slot] = candidate;
}

} // namespace

void CArboPersonLoader::OpenTable(CArboDB& db)
{
    beginOpen(db);
    m_person = openLoaderTable(QStringLiteral("$"));
    m_perNo = requiredField(m_person, QStringLiteral("Per_No"));
    m_father = requiredField(m_person, QStringLiteral("Father"));
    m_mother = requiredField(m_person, QStringLiteral("Mother"));
    m_lastEdit = requiredField(m_person, QStringLiteral("Last_Edit"));
    m_reference = requiredField(m_person, QStringLiteral("Reference"));
    m_spoulast = requiredField(m_person, QStringLiteral("Spoulast"));
    m_scbuff = requiredField(m_person, QStringLiteral("Scbuff"));
    m_pBirth = requiredField(m_person, QStringLiteral("Pbirth"));
    m_pDeath = requiredField(m_person, QStringLiteral("Pdeath"));
    m_sex = requiredField(m_person, QStringLiteral("Sex"));
    m_living = requiredField(m_person, QStringLiteral("Living"));
    m_birthOrder = requiredField(m_person, QStringLiteral("Birthorder"));
    m_multiBirth = requiredField(m_person, QStringLiteral("Multibirth"));
    m_adopted = requiredField(m_person, QStringLiteral("Adopted"));
    m_anceInt = requiredField(m_person, QStringLiteral("Ance_Int"));
    m_descInt = requiredField(m_person, QStringLiteral("Desc_Int"));
    m_refId = optionalField(m_person, QStringLiteral("Ref_ID"));

    // The handle from an earlier opening belongs to the old table, so the custom flag is bound
    // again by its name.
    m_customFlag = nullptr;
    if (!m_customFlagField.isEmpty())
        setCustomFlagField(m_customFlagField);

    const qint16 most = db.FlagFieldCount(false);
    m_flagLabels.clear();
    m_flagNames.clear();
    m_flagValues.clear();
    // The three lists run parallel, index for index with m_flagFields; ReadPersonRecord later
    // overwrites the allowed values in m_flagValues with the person's own.
    m_flagCount = db.GetFlagFields(m_flagLabels, m_flagNames, m_flagValues, most, 2);
    m_flagFields.assign(size_t(m_flagCount), nullptr);
    for (qint32 i = 0; i < m_flagCount; ++i)
        m_flagFields[size_t(i)] = requiredField(m_person, m_flagNames.at(i));
    m_walk = Walk{};
}

// Before OpenTable just the name is kept, as there is no table to test it against; OpenTable calls
// back here to bind it.
void CArboPersonLoader::setCustomFlagField(const QString& fieldName)
{
    m_customFlagField = fieldName;
    m_customFlag = nullptr;
    if (!m_person)
        return;
    const QString reference = m_person->alias + fieldName;
    if (!fieldName.isEmpty() && m_db->FieldExists(reference))
        m_customFlag = m_db->GetField(reference);
    else
        m_customFlagField.clear();
}

void CArboPersonLoader::checkFlagIndex(qint32 index, const char* member) const
{
    if (index < 0 || index >= m_flagLabels.size())
        RunTimeError::raise(
            RunTimeError::SubscriptOutOfRange,
            Utility::ErrorSource(QStringLiteral("CArboPersonLoader"), QString::fromLatin1(member)));
}

QString CArboPersonLoader::FlagLabel(qint32 index) const
{
    checkFlagIndex(index, "FlagLabel");
    return m_flagLabels.at(index);
}

void CArboPersonLoader::setFlagLabel(qint32 index, const QString& label)
{
    checkFlagIndex(index, "FlagLabel");
    m_flagLabels[index] = label;
}

QString CArboPersonLoader::FlagFieldName(qint32 index) const
{
    checkFlagIndex(index, "FlagFieldName");
    return m_flagNames.at(index);
}

QString CArboPersonLoader::FlagValue(qint32 index) const
{
    checkFlagIndex(index, "FlagValue");
    return m_flagValues.value(index);
}

QString CArboPersonLoader::flag(const QString& flagName) const
{
    QString value;
    for (qint32 i = 0; i < m_flagCount; ++i) {
        if (m_flagLabels.at(i).compare(flagName, Qt::CaseInsensitive) == 0)
            value = m_flagValues.value(i);
    }
    return value;
}

qint32 CArboPersonLoader::RecordCount() const
{
    return qint32(d4recCountDo(m_person->data));
}

qint32 CArboPersonLoader::CurrentRecNo() const
{
    return qint32(d4recNoLow(m_person->data));
}

// Copies the record on which the table now stands. It does not seek, so the caller must have found
// a qualifying record first.
void CArboPersonLoader::ReadPersonRecord()
{
    Per_No = readLong(m_perNo);
    // Per_No has to be read first, because it stands in for a missing Ref_ID field.
    Ref_ID = m_refId ? readLong(m_refId) : Per_No;
    Father = readLong(m_father);
    Mother = readLong(m_mother);
    Last_Edit = readTrimmed(m_lastEdit);
    DSID = readLong(m_person->dsid);
    Reference = readTrimmed(m_reference);
    Spoulast = readText(m_spoulast);
    Scbuff = readText(m_scbuff);
    PBirth = readDate(m_pBirth);
    PDeath = readDate(m_pDeath);
    Sex = readText(m_sex);
    Living = readText(m_living);
    BirthOrder = readTrimmed(m_birthOrder);
    MultiBirth = readText(m_multiBirth);
    Adopted = readText(m_adopted);
    Ance_Int = readText(m_anceInt);
    Desc_Int = readText(m_descInt);
    CustomFlag = readText(m_customFlag);
    for (qint32 i = 0; i < m_flagCount; ++i)
        m_flagValues[i] = readText(m_flagFields[size_t(i)]);
}

void CArboPersonLoader::clearPerson()
{
    Per_No = 0;
    Ref_ID = 0;
    Father = 0;
    Mother = 0;
    DSID = 0;
    for (QString* text : {&Last_Edit, &Reference, &Spoulast, &Scbuff, &PBirth, &PDeath, &Sex, &Living,
                          &BirthOrder, &MultiBirth, &Adopted, &Ance_Int, &Desc_Int, &CustomFlag})
        text->clear();
    // Empties the strings but keeps the list's length, so flag indexes remain valid after a failed
    // load.
    for (QString& value : m_flagValues)
        value.clear();
}

bool CArboPersonLoader::SeekPerson(const QString& tagName, qint32 key)
{
    // A number below 1 fails without a seek and takes the same clearing path as a missing person.
    if (key < 1 || !seekQualifying(m_person, tagName, key, RecordFilter::DataSet)) {
        clearPerson();
        return false;
    }
    ReadPersonRecord();
    return true;
}

bool CArboPersonLoader::LoadPerson(qint32 perNo)
{
    if (Per_No == perNo)
        return true;
    return SeekPerson(m_db->PersonTablePerNoIndex, perNo);
}

bool CArboPersonLoader::LoadPersonByID(qint32 id)
{
    return SeekPerson(m_refId ? QStringLiteral("Ref_ID") : m_db->PersonTablePerNoIndex, id);
}

bool CArboPersonLoader::LoadPersonByIDBrief(qint32 id)
{
    if (id < 1 || !seekQualifying(m_person, m_refId ? QStringLiteral("Ref_ID") : m_db->PersonTablePerNoIndex,
                                  id, RecordFilter::DataSet)) {
        clearPerson();
        return false;
    }
    Per_No = readLong(m_perNo);
    Ref_ID = m_refId ? readLong(m_refId) : Per_No;
    return true;
}

bool CArboPersonLoader::GoToTop()
{
    selectTag(m_person, m_db->PersonTablePerNoIndex);
    startOrderWalk(m_person, m_walk);
    return !m_walk.atEnd();
}

bool CArboPersonLoader::nextQualifying()
{
    if (skipToQualifying(m_person, m_walk, RecordFilter::DataSet))
        return true;
    // At the end of the walk Per_No alone is reset; the other members still show the last person.
    Per_No = 0;
    return false;
}

bool CArboPersonLoader::GetNextPerson()
{
    if (!nextQualifying())
        return false;
    ReadPersonRecord();
    // The step follows the read, as the fields come from the current record; the next call then
    // starts further on.
    advance(m_person, m_walk);
    return true;
}

bool CArboPersonLoader::GetNextPersonBrief()
{
    if (!nextQualifying())
        return false;
    Per_No = readLong(m_perNo);
    Ref_ID = m_refId ? readLong(m_refId) : Per_No;
    CustomFlag = m_customFlag ? readText(m_customFlag) : QStringLiteral("0");
    advance(m_person, m_walk);
    return true;
}

// The tag is keyed by the loaded person's own side and the field holds the other side: a man's
// children are found by father, and the co-parent is read from Mother.
bool CArboPersonLoader::childrenOrder(QString& tagName, FIELD4*& otherParent) const
{
    if (Sex == QLatin1String("M")) {
        tagName = QStringLiteral("PERBYFAT");
        otherParent = m_mother;
        return true;
    }
    if (Sex == QLatin1String("F")) {
        tagName = QStringLiteral("PERBYMOT");
        otherParent = m_father;
        return true;
    }
    return false;
}

CSetLong CArboPersonLoader::GetChildren(qint32 otherParent)
{
    CSetLong children;
    QString tagName;
    FIELD4* otherField = nullptr;
    if (Per_No <= 0 || !childrenOrder(tagName, otherField))
        return children;
    selectTag(m_person, tagName);
    // A walk of its own leaves m_walk unchanged, but the children's tag stays selected on m_person
    // after the return.
    Walk walk;
    for (startKeyWalk(m_person, walk, Per_No); skipToQualifying(m_person, walk, RecordFilter::Live);
         advance(m_person, walk)) {
        // For father 12 with child 30 (mother 15) and child 31 (mother 0), otherParent 15 gives
        // 30, 0 gives 31, and -1 gives both.
        if (otherParent == -1 || readLong(otherField) == otherParent)
            children.Add(readLong(m_perNo));
    }
    return children;
}

// A co-parent's index in the set is also its slot in keys. Children are gone through first with
// prefix "3", then events with "1" for tagType and "2" for other marriages, so event dates outrank
// birth dates. The passed eventLoader is moved to this person's events and not put back.
CSetLong CArboPersonLoader::GetCoParents(CArboEventLoader& eventLoader, const CArboTagTypes& tagTypes,
                                         bool useMarriages, qint16 tagType)
{
    CSetLong coParents;
    QStringList keys;
    for (qint32 i = 0; i < kKeySlots; ++i)
        keys << QString();
    QString tagName;
    FIELD4* otherField = nullptr;
    if (Per_No <= 0 || !childrenOrder(tagName, otherField))
        return coParents;

    selectTag(m_person, tagName);
    Walk walk;
    for (startKeyWalk(m_person, walk, Per_No); skipToQualifying(m_person, walk, RecordFilter::Live);
         advance(m_person, walk)) {
        const qint32 other = readLong(otherField);
        // An index that is out of step can deliver a record that does not name this person as a
        // parent, and its other parent would be a false co-parent.
        if (Per_No != readLong(m_father) && Per_No != readLong(m_mother))
            throw ArbouError(
                -1, Utility::ErrorSource(QStringLiteral("CArboPersonLoader"), QStringLiteral("GetCoParents")),
                QStringLiteral("Index error for person #") + QString::number(Ref_ID) +
                    QStringLiteral(". Try using Arbo's Reindex command."));
        const qint32 slot = coParents.AddUnique(other);
        if (slot < kKeySlots)
            UpdateCoParentKey(keys, slot, QStringLiteral("3"),
                              eventLoader.GetBirthSortDate(readLong(m_perNo), tagTypes));
    }

    if (useMarriages || tagType > 0) {
        eventLoader.GoToTop(QStringLiteral("EvByPer"), Per_No);
        while (eventLoader.GetNextEvent()) {
            const qint32 type = eventLoader.EType;
            const bool marriage =
                useMarriages && tagTypes.TagGroup(type) == kMarriageGroup && !tagTypes.Excluded(type);
            if (!marriage && type != tagType)
                continue;
            if (eventLoader.Witness || !eventLoader.Primary)
                continue;
            // Takes the event person who is not the loaded one, Per1 first: for person 12, Per1 12
            // and Per2 15 give 15. If neither names someone else it stays 0.
            qint32 other = 0;
            if (eventLoader.Per1 != 0 && eventLoader.Per1 != Per_No)
                other = eventLoader.Per1;
            else if (eventLoader.Per2 != 0 && eventLoader.Per2 != Per_No)
                other = eventLoader.Per2;
            qint32 slot = coParents.IndexOf(other);
            if (slot < 0)
                slot = coParents.Add(other);
            if (slot < kKeySlots)
                UpdateCoParentKey(keys, slot, type == tagType ? QStringLiteral("1") : QStringLiteral("2"),
                                  eventLoader.SrtDate);
        }
    }

    const qint32 count = coParents.Count();
    // More than 63 co-parents stay in the order in which they were added.
    if (count >= 2 && count <= kMostSorted) {
        QStringList dates;
        // Strips the priority digit: it served to choose the date that represents a co-parent,
        // while the order among co-parents follows the date alone. An undated one gets an empty
        // key.
        for (qint32 i = 0; i < count; ++i)
            dates << keys.at(i).mid(1);
        coParents.SortByKeys(dates);
    }
    return coParents;
}
