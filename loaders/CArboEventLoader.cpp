/*
 * Joins the participant rows of table E to the event rows of table G by event number, and copies
 * the current row of each into the loader's public members. OpenTable must run first, since it
 * binds the fields that the other methods read. A person walk starts with GoToTop and repeats
 * GetNextEvent or GetNextEventBrief until false; an event walk starts with GoToTopByEvent or
 * GoToTopEventByTag and repeats GetNextEventRecord. Both kinds share m_walk, and m_walkTable tells
 * whose it is, so starting one ends the other. The searches, surety changes and deletions work on
 * the same table cursors.
 */
#include "loaders/CArboEventLoader.h"

#include "core/ArbouError.h"
#include "core/Utility.h"
#include "loaders/SuretyCode.h"
#include "platform/xbase/CdxApi.h"
#include "platform/xbase/CodeBase.h"
#include "platform/xbase/XbError.h"
#include "projectdb/Arbo_Utilities.h"
#include "projectdb/CArboDB.h"
#include "projectdb/CArboTagTypes.h"

#include <QSet>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace
{

// ByRecNo finds rows of G by event number; ByGNum finds rows of E by event number and EvByPer
// finds them by person.
const QString kByRecNo = QStringLiteral("ByRecNo");
const QString kByGNum = QStringLiteral("ByGNum");
const QString kEvByPer = QStringLiteral("EvByPer");

// The tag groups the searches look for.
constexpr qint16 kBirthGroup = 4;
constexpr qint16 kMarriageGroup = 6;

// An English sentence block begins with "[L=ENGLISH]".
constexpr qsizetype kLanguageHeaderLength = 11;

} // namespace

CArboEventLoader::CArboEventLoader()
{
    // Goes through the setter so that the exclusion marker gets its value along with the flag.
    setSkipExcludedWitnesses(false);
}

void CArboEventLoader::OpenTable(CArboDB& db)
{
    beginOpen(db);
    m_e = openLoaderTable(QStringLiteral("E"));
    m_ePer = requiredField(m_e, QStringLiteral("EPer"));
    m_gNum = requiredField(m_e, QStringLiteral("GNum"));
    m_wSentence = requiredField(m_e, QStringLiteral("WSentence"));
    m_primary = requiredField(m_e, QStringLiteral("Primary"));
    m_role = requiredField(m_e, QStringLiteral("Role"));
    // These three fields may be absent from the table, so the pointers can be null;
    // GetWitnessRecords tests m_sequence before it sorts.
    m_nameRec = optionalField(m_e, QStringLiteral("NameRec"));
    m_witMemo = optionalField(m_e, QStringLiteral("WitMemo"));
    m_sequence = optionalField(m_e, QStringLiteral("Sequence"));

    m_g = openLoaderTable(QStringLiteral("G"));
    selectTag(m_g, kByRecNo);
    bindEventCursor(m_ev, m_g);
    // Forgets the second event cursor of an earlier open, whose table and field pointers no longer
    // apply. lookupCursor opens it again on first need.
    m_farEv = EventCursor{};
    m_farEvUnavailable = false;
    m_streamEv = &m_ev;

    // Stays null unless the tag's key is the bare EPer field holding whole numbers.
    // continuePersonWalk compares person numbers with the tag's order directly, which would be
    // wrong for a computed key.
    m_personTag = nullptr;
    selectTag(m_e, kEvByPer);
    if (TAG4* tag = d4tagSelected(m_e->data);
        tag && m_ePer->info().decimals == 0 && QByteArray(t4expr(tag)).trimmed().toUpper() == "EPER")
        m_personTag = tag;
    // The change count lets continuePersonWalk notice that rows of E changed after the last walk
    // began.
    m_eChanges.Attach(m_e->data);

    // A second alias of E with its own position and tag, used by HasWitness.
    m_e2 = openLoaderTable(QStringLiteral("E"));
    m_e2Per = requiredField(m_e2, QStringLiteral("EPer"));
    m_walk = Walk{};
    // With no walk table set, the GetNext methods return false until a GoToTop method has run.
    m_walkTable = nullptr;
}

void CArboEventLoader::bindEventCursor(EventCursor& cursor, Table* table)
{
    cursor = EventCursor{};
    cursor.table = table;
    cursor.eType = requiredField(table, QStringLiteral("EType"));
    cursor.per1 = requiredField(table, QStringLiteral("Per1"));
    cursor.per2 = requiredField(table, QStringLiteral("Per2"));
    cursor.per1Show = requiredField(table, QStringLiteral("Per1Show"));
    cursor.per2Show = requiredField(table, QStringLiteral("Per2Show"));
    cursor.eDate = requiredField(table, QStringLiteral("EDate"));
    cursor.srtDate = requiredField(table, QStringLiteral("SrtDate"));
    cursor.placeNum = requiredField(table, QStringLiteral("PlaceNum"));
    cursor.eFoot = requiredField(table, QStringLiteral("EFoot"));
    // The order matters: ReadEventRecord reads sure[0] to sure[4] by index, and SetSurety writes
    // character i of its code to sure[i].
    const char* sureties[] = {"ENSure", "ESSure", "EDSure", "EPSure", "EFSure"};
    for (int i = 0; i < 5; ++i)
        cursor.sure[i] = requiredField(table, QString::fromLatin1(sureties[i]));
    cursor.gRecNo = optionalField(table, QStringLiteral("RecNo"));
}

void CArboEventLoader::setSkipExcludedWitnesses(bool skip)
{
    m_skipExcluded = skip;
    // The mode is read here only, so a later change of ExclusionMode takes effect at the next call
    // of this method.
    m_exclusionMarker = Arbo_Utilities::ExclusionMode == 0 ? QStringLiteral("-") : QStringLiteral("--");
}

// --- Reading ------------------------------------------------------------------

void CArboEventLoader::ReadWitnessRecord()
{
    ERecNo = qint32(d4recNoLow(m_e->data));
    EPer = readLong(m_ePer);
    GNum = readLong(m_gNum);
    WSentence = readMemoTrimmed(m_wSentence);
    Primary = readLogical(m_primary);
    Role = readTrimmed(m_role);
    NameRec = readLong(m_nameRec);
    WitMemo = readMemoTrimmed(m_witMemo);
    // Compares with the Per1 and Per2 held at this moment, which may belong to an earlier event.
    // ReadEventRecord computes it again, so the value is final once both rows are read, in either
    // order.
    Witness = EPer != Per1 && EPer != Per2;
}

void CArboEventLoader::ReadEventRecord(const EventCursor& cursor)
{
    DATA4* data = cursor.table->data;
    DSID = readLong(cursor.table->dsid);
    // Without a RecNo field the physical record number serves as the event number.
    GRecNo = cursor.gRecNo ? readLong(cursor.gRecNo) : qint32(d4recNoLow(data));
    EType = readLong(cursor.eType);
    Per1 = readLong(cursor.per1);
    Per2 = readLong(cursor.per2);
    Per1Show = readLogical(cursor.per1Show);
    Per2Show = readLogical(cursor.per2Show);
    EDate = readDate(cursor.eDate);
    SrtDate = readDate(cursor.srtDate);
    PlaceNum = readLong(cursor.placeNum);
    EFoot = readMemoTrimmed(cursor.eFoot);
    ENSure = readText(cursor.sure[0]);
    ESSure = readText(cursor.sure[1]);
    EDSure = readText(cursor.sure[2]);
    EPSure = readText(cursor.sure[3]);
    EFSure = readText(cursor.sure[4]);
    Witness = EPer != Per1 && EPer != Per2;
}

CArboEventLoader::EventCursor& CArboEventLoader::lookupCursor(qint32 eventNumber)
{
    // A person's own events were mostly added together, near those of the
    // persons before and after; the events the person only witnesses lie
    // anywhere. On one cursor each of those would be a jump away and back:
    // the cursor would leave its place in the tag and the records it has
    // read (and reads ahead) every time. So look-ups near the last one of
    // the stream cursor go on there and the others go to a second cursor;
    // when a look-up is near the second cursor's last one only, the second
    // becomes the stream cursor (a walk that goes on elsewhere). Either
    // cursor finds the same event row.
    constexpr qint64 kNear = 1024;
    const auto near = [eventNumber](const EventCursor& cursor) {
        // A negative lastEvent means the cursor has had no look-up yet. With a last event of 5000,
        // event 5900 is near (900 away) and 7000 is not (2000 away). Widening to 64 bits keeps the
        // subtraction from overflowing.
        return cursor.lastEvent >= 0 && std::abs(qint64(eventNumber) - cursor.lastEvent) <= kNear;
    };
    // The first look-up stays on the stream cursor whatever its number. Later, with the stream at
    // 5000 and the other cursor at 90000, event 5900 stays on the stream, 40000 goes to the other
    // cursor without a change of roles, and 90100 goes there and makes it the stream.
    EventCursor* chosen = m_streamEv;
    if (!near(*m_streamEv) && m_streamEv->lastEvent >= 0) {
        if (!m_farEv.table && !m_farEvUnavailable) {
            // An extra alias only while the database has room to spare for
            // the tables callers open themselves.
            constexpr qint32 kSpareTables = 8;
            // Decided once per open: when too few tables are left, the flag stays set and all
            // look-ups remain on the stream cursor.
            m_farEvUnavailable = m_db->OpenTableCount() + kSpareTables >= CArboDB::kMaxTables;
            if (!m_farEvUnavailable) {
                Table* table = openLoaderTable(QStringLiteral("G"));
                selectTag(table, kByRecNo);
                bindEventCursor(m_farEv, table);
            }
        }
        if (m_farEv.table) {
            EventCursor* other = m_streamEv == &m_ev ? &m_farEv : &m_ev;
            if (near(*other))
                m_streamEv = other;
            chosen = other;
        }
    }
    // Noted before the seek, so a number without an event also moves the place that later look-ups
    // are measured from.
    chosen->lastEvent = eventNumber;
    return *chosen;
}

bool CArboEventLoader::seekLiveEvent(qint32 eventNumber)
{
    // Seeks on m_g and not on the second cursor, because SetSurety then writes through the fields
    // of m_ev, which are bound to m_g.
    return seekQualifying(m_g, kByRecNo, eventNumber, RecordFilter::Live);
}

bool CArboEventLoader::excluded() const
{
    // The header is skipped by its length, not compared. With the marker "-", "[L=ENGLISH]-text"
    // is excluded, while "[L=ENGLISH]" alone is too short to be.
    return m_skipExcluded && WSentence.size() > kLanguageHeaderLength &&
           QStringView(WSentence).mid(kLanguageHeaderLength).startsWith(m_exclusionMarker);
}

// --- Participant walks ------------------------------------------------------------

void CArboEventLoader::GoToTop(const QString& tagName, qint32 key)
{
    selectTag(m_g, kByRecNo);
    // Persons asked for in rising order can often start where the last walk stopped, which saves a
    // seek; otherwise the walk starts afresh.
    if (!continuePersonWalk(tagName, key)) {
        selectTag(m_e, tagName);
        startKeyWalk(m_e, m_walk, key);
    }
    m_walkTable = m_e;
    m_walkChanges = m_eChanges.Changes();
}

// For example, with keys 5, 5, 9 the walk of person 5 ends on the row of 9. Person 7 then has no
// rows and ends at once, person 9 starts on that very row, and person 12 needs a new seek because
// 9 is below 12.
bool CArboEventLoader::continuePersonWalk(const QString& tagName, qint32 person)
{
    // The last walk ran out on the first row of a greater key (a seek-next
    // that lands past its key): the row before it has a smaller key, so a
    // seek of any key between would land on this same row.
    if (m_walkTable != m_e || !m_personTag || !m_walk.keyed || m_walk.end != XbError::r4after ||
        m_walk.tag != m_personTag || person <= m_walk.key || !m_eChanges.Attached() ||
        m_walkChanges != m_eChanges.Changes())
        return false;
    DATA4* data = m_e->data;
    selectTag(m_e, tagName);
    // Another method may have moved m_e since the walk ended; the position can be reused only if
    // the cursor still stands on the record where it stopped.
    if (d4tagSelected(data) != m_personTag || d4recNoLow(data) != m_walk.recNo)
        return false;
    const qint32 key = readLong(m_ePer);
    if (key < person)
        return false;
    m_walk.key = person;
    // Keeping r4after for a person without rows ends this walk and still lets the next, greater
    // person continue from the same row.
    m_walk.end = key == person ? XbError::r4success : XbError::r4after;
    return true;
}

bool CArboEventLoader::GetNextEvent()
{
    // An event walk started in between has taken over m_walk, so the person walk counts as
    // finished.
    if (m_walkTable != m_e)
        return false;
    while (skipToQualifying(m_e, m_walk, RecordFilter::Live)) {
        ReadWitnessRecord();
        const EventCursor& events = lookupCursor(GNum);
        const bool hasEvent = seekQualifying(events.table, kByRecNo, GNum, RecordFilter::Live);
        if (hasEvent)
            ReadEventRecord(events);
        // The cursor moves on before the method returns: the caller finds the row in the members,
        // while m_e already stands further along.
        advance(m_e, m_walk);
        // A row whose event is gone says nothing; the person's later rows may.
        if (hasEvent && !excluded())
            return true;
    }
    return false;
}

bool CArboEventLoader::GetNextEventBrief()
{
    if (m_walkTable != m_e)
        return false;
    while (skipToQualifying(m_e, m_walk, RecordFilter::Live)) {
        ERecNo = qint32(d4recNoLow(m_e->data));
        EPer = readLong(m_ePer);
        GNum = readLong(m_gNum);
        Primary = readLogical(m_primary);
        // The sentence memo is read only when excluded() will need it. The event's own members,
        // such as Per1, EDate and Witness, keep their earlier values in this brief form.
        if (m_skipExcluded)
            WSentence = readMemoTrimmed(m_wSentence);
        const bool hasEvent = seekQualifying(lookupCursor(GNum).table, kByRecNo, GNum, RecordFilter::Live);
        advance(m_e, m_walk);
        if (hasEvent && !excluded())
            return true;
    }
    return false;
}

// Replaces one index seek per row by two passes in record order: the first collects the numbers of
// the live events, the second goes through the participant rows. Rows therefore arrive in file
// order, not grouped by person. A false result means that visit was never called.
bool CArboEventLoader::VisitEventsBrief(const std::function<void()>& visit)
{
    // The tag must have the bare field as its key and no filter, since a filter could hide rows
    // from the indexed walk that a pass in record order would meet.
    const auto plain = [](TAG4* tag, const char* expression) {
        return tag && QByteArray(t4expr(tag)).trimmed().compare(expression, Qt::CaseInsensitive) == 0 &&
               QByteArray(t4filter(tag)).trimmed().isEmpty();
    };
    FIELD4* gRecNo = m_ev.gRecNo;
    if (!plain(m_personTag, "EPER") || !gRecNo || gRecNo->info().decimals != 0 ||
        !plain(d4tag(m_g->data, "ByRecNo"), "RECNO"))
        return false;

    // The event numbers that have a live row. Numbers below this are kept
    // as bits, others (never in a sound project) in a set.
    constexpr qint64 kDenseLimit = qint64(1) << 28;
    std::vector<bool> live;
    QSet<qint64> liveSparse;
    // Selecting no tag makes the walk follow record order.
    d4tagSelect(m_g->data, nullptr);
    Walk events;
    for (startOrderWalk(m_g, events); skipToQualifying(m_g, events, RecordFilter::Live);
         advance(m_g, events)) {
        const qint64 number = f4long(gRecNo);
        if (number >= 0 && number < kDenseLimit) {
            // Growth at least doubles the size, so rising numbers don't cause a resize each: at
            // size 1000, number 1000 grows it to 2000 and number 5000 to 5001.
            if (number >= qint64(live.size()))
                live.resize(size_t(std::max<qint64>(number + 1, qint64(live.size()) * 2)));
            live[size_t(number)] = true;
        } else {
            liveSparse.insert(number);
        }
    }
    const auto hasEvent = [&](qint64 number) {
        if (number >= 0 && number < qint64(live.size()))
            return bool(live[size_t(number)]);
        return !(number >= 0 && number < kDenseLimit) && liveSparse.contains(number);
    };

    d4tagSelect(m_e->data, nullptr);
    Walk rows;
    for (startOrderWalk(m_e, rows); skipToQualifying(m_e, rows, RecordFilter::Live); advance(m_e, rows)) {
        ERecNo = qint32(d4recNoLow(m_e->data));
        EPer = readLong(m_ePer);
        GNum = readLong(m_gNum);
        Primary = readLogical(m_primary);
        if (m_skipExcluded)
            WSentence = readMemoTrimmed(m_wSentence);
        // During the call only ERecNo, EPer, GNum, Primary and, with exclusion on, WSentence
        // belong to this row.
        if (hasEvent(GNum) && !excluded())
            visit();
    }
    // The passes have moved both cursors, so a walk begun earlier can't go on; it needs a new
    // GoToTop.
    m_walkTable = nullptr;
    return true;
}

bool CArboEventLoader::GetNextWitnessEvent()
{
    while (GetNextEvent()) {
        // Witness is final here, because GetNextEvent returns true only after ReadEventRecord has
        // run for the row.
        if (Witness)
            return true;
    }
    return false;
}

// --- Events -------------------------------------------------------------------------

bool CArboEventLoader::LoadEvent(qint32 eventNumber)
{
    // Seeks with the DataSet filter, where the walks use Live. On a miss the members keep the
    // previous event.
    if (!seekQualifying(m_g, kByRecNo, eventNumber, RecordFilter::DataSet))
        return false;
    ReadEventRecord();
    return true;
}

void CArboEventLoader::GoToTopByEvent(qint32 eventNumber)
{
    GoToTopEventByTag(kByRecNo, eventNumber);
}

void CArboEventLoader::GoToTopEventByTag(const QString& tagName, qint32 key)
{
    selectTag(m_g, tagName);
    // From here m_walk belongs to G, so a person walk under way ends: GetNextEvent now returns
    // false.
    m_walkTable = m_g;
    startKeyWalk(m_g, m_walk, key);
}

bool CArboEventLoader::GetNextEventRecord()
{
    if (m_walkTable != m_g || !skipToQualifying(m_g, m_walk, RecordFilter::Live))
        return false;
    // The participant members are not read here; EPer keeps its last value, and Witness is worked
    // out against it.
    ReadEventRecord();
    advance(m_g, m_walk);
    return true;
}

// --- Participants of an event ---------------------------------------------------------

CSetLongSequence CArboEventLoader::GetWitnessRecords(qint32 eventNumber)
{
    CSetLongSequence records;
    selectTag(m_e, kByGNum);
    Walk walk;
    for (startKeyWalk(m_e, walk, eventNumber); skipToQualifying(m_e, walk, RecordFilter::Live);
         advance(m_e, walk))
        records.Add(qint32(d4recNoLow(m_e->data)), readLong(m_sequence));
    // Without the optional Sequence field there is nothing to sort by, and the set stays as the
    // walk filled it.
    if (m_sequence)
        records.SortBySequence();
    return records;
}

// Takes the persons of all live participant rows of the event, Per1 and Per2 included, not just
// those for whom Witness would be true.
CSetLong CArboEventLoader::GetWitnessPersons(qint32 eventNumber)
{
    CSetLong persons;
    selectTag(m_e, kByGNum);
    Walk walk;
    for (startKeyWalk(m_e, walk, eventNumber); skipToQualifying(m_e, walk, RecordFilter::Live);
         advance(m_e, walk))
        persons.Add(readLong(m_ePer));
    return persons;
}

bool CArboEventLoader::LoadWitnessByRecNum(qint32 recNo)
{
    // The range is tested first, so 0 or a number past the end gives false without a move. No
    // filter is applied: the record is loaded as it stands.
    if (recNo < 1 || recNo > d4recCount(m_e->data))
        return false;
    if (checkMove(CodeBase::GoRecord(m_e->data, recNo), m_e, QStringLiteral("going to a record of")) != 0)
        return false;
    ReadWitnessRecord();
    return true;
}

qint32 CArboEventLoader::WitnessCount(qint32 eventNumber)
{
    selectTag(m_e, kByGNum);
    qint32 count = 0;
    Walk walk;
    // Counts the rows under the key without a filter, so the result can exceed the number of
    // records GetWitnessRecords returns.
    for (startKeyWalk(m_e, walk, eventNumber); !walk.atEnd(); advance(m_e, walk))
        ++count;
    return count;
}

bool CArboEventLoader::HasWitness(qint32 eventNumber, qint32 person)
{
    // Works on the second alias, which leaves the tag and position of m_e alone while a person
    // walk is under way.
    selectTag(m_e2, kByGNum);
    Walk walk;
    for (startKeyWalk(m_e2, walk, eventNumber); skipToQualifying(m_e2, walk, RecordFilter::Live);
         advance(m_e2, walk)) {
        if (readLong(m_e2Per) == person)
            return true;
    }
    return false;
}

QString CArboEventLoader::GetRole(qint32 eventNumber, qint32 person)
{
    selectTag(m_e, kByGNum);
    Walk walk;
    for (startKeyWalk(m_e, walk, eventNumber); skipToQualifying(m_e, walk, RecordFilter::Live);
         advance(m_e, walk)) {
        // The first live row of the person decides. An empty result can mean an empty role as well
        // as no such row.
        if (readLong(m_ePer) == person)
            return readTrimmed(m_role);
    }
    return QString();
}

// --- A person's primary events ---------------------------------------------------------

bool CArboEventLoader::findPersonEvent(qint32 person, bool primaryOnly, const std::function<bool()>& test)
{
    selectTag(m_e, kEvByPer);
    // Searches on m_g and not through lookupCursor, because the tests passed in read the fields of
    // m_ev.
    selectTag(m_g, kByRecNo);
    Walk rows;
    for (startKeyWalk(m_e, rows, person); skipToQualifying(m_e, rows, RecordFilter::Live);
         advance(m_e, rows)) {
        if (primaryOnly && !readLogical(m_primary))
            continue;
        Walk events;
        for (startKeyWalk(m_g, events, readLong(m_gNum)); skipToQualifying(m_g, events, RecordFilter::Live);
             advance(m_g, events)) {
            // Returning here leaves m_e and m_g on the matching pair of rows. Callers read from
            // them straight away, so nothing may move either cursor in between.
            if (test())
                return true;
        }
    }
    return false;
}

bool CArboEventLoader::FindPrimaryEvent(qint32 person, const CArboTagTypes& tagTypes, qint16 tagGroup)
{
    if (!findPersonEvent(person, true, [&] { return tagTypes.TagGroup(readLong(m_ev.eType)) == tagGroup; }))
        return false;
    // The members are filled only after a hit; a failed search leaves them as they were.
    ReadWitnessRecord();
    ReadEventRecord();
    return true;
}

QString CArboEventLoader::GetBirthSortDate(qint32 person, const CArboTagTypes& tagTypes)
{
    if (!findPersonEvent(person, true,
                         [&] { return tagTypes.TagGroup(readLong(m_ev.eType)) == kBirthGroup; }))
        return QString();
    // Reads straight from the cursor that the search left on the birth event, so the loader's
    // members don't change.
    return readTrimmed(m_ev.srtDate);
}

bool CArboEventLoader::FindMarriage(qint32 person, qint32 otherPerson, const CArboTagTypes& tagTypes)
{
    // The rows searched are the person's own, so only the other partner needs checking, on either
    // side: for persons 12 and 30, an event with Per1 30 and Per2 12 matches through Per1.
    const bool found = findPersonEvent(person, true, [&] {
        return tagTypes.TagGroup(readLong(m_ev.eType)) == kMarriageGroup &&
               (readLong(m_ev.per2) == otherPerson || readLong(m_ev.per1) == otherPerson);
    });
    if (!found)
        return false;
    ReadWitnessRecord();
    ReadEventRecord();
    return true;
}

bool CArboEventLoader::FindEventOfType(qint32 person, qint32 otherPerson, qint32 tagType, bool primaryOnly)
{
    const bool found = findPersonEvent(person, primaryOnly, [&] {
        // An otherPerson of -1 accepts the event whoever takes part in it.
        return readLong(m_ev.eType) == tagType && (otherPerson == -1 || readLong(m_ev.per2) == otherPerson ||
                                                   readLong(m_ev.per1) == otherPerson);
    });
    if (!found)
        return false;
    ReadWitnessRecord();
    ReadEventRecord();
    return true;
}

bool CArboEventLoader::IsPrimary(qint32 person, qint32 eventNumber)
{
    selectTag(m_e, kEvByPer);
    Walk walk;
    for (startKeyWalk(m_e, walk, person); skipToQualifying(m_e, walk, RecordFilter::Live);
         advance(m_e, walk)) {
        // The first row of the person for this event decides; SetPrimary changes that same row, so
        // the two agree.
        if (readLong(m_gNum) == eventNumber)
            return readLogical(m_primary);
    }
    return false;
}

void CArboEventLoader::SetPrimary(qint32 person, qint32 eventNumber, bool flag)
{
    selectTag(m_e, kEvByPer);
    Walk walk;
    for (startKeyWalk(m_e, walk, person); skipToQualifying(m_e, walk, RecordFilter::Live);
         advance(m_e, walk)) {
        if (readLong(m_gNum) == eventNumber) {
            // Only the first matching row is changed, and the walk stops after the write. Without
            // a match nothing is written.
            assignLogical(m_e, m_primary, flag);
            writeRecord(m_e);
            return;
        }
    }
}

// --- Sureties and deletion ---------------------------------------------------------------

QString CArboEventLoader::SuretyString() const
{
    return SuretyCode::Build(ENSure, ESSure, EDSure, EPSure, EFSure);
}

void CArboEventLoader::SetSurety(qint32 eventNumber, const QString& code)
{
    // Checked before the seek and before the first assignment, so a refused code can't leave the
    // sureties half changed.
    SuretyCode::RequireWritable(
        code, Utility::ErrorSource(QStringLiteral("CArboEventLoader"), QStringLiteral("SetSurety")),
        {0, 1, 2, 3, 4});
    // An unknown event number is passed over silently.
    if (!seekLiveEvent(eventNumber))
        return;
    for (int i = 0; i < SuretyCode::kLength; ++i)
        assignSurety(m_g, m_ev.sure[i], code.at(i));
    // One write stores the five sureties together.
    writeRecord(m_g);
}

qint32 CArboEventLoader::DeleteEvent(qint32 eventNumber)
{
    // Tested before anything is marked, so a refused version leaves the tables untouched.
    if (m_db->VersionMajor < 5)
        throw ArbouError(
            -1, Utility::ErrorSource(QStringLiteral("CArboEventLoader"), QStringLiteral("DeleteEvent")),
            QStringLiteral("Wrong dataset version: ") + m_db->VersionString);
    qint32 marked = 0;
    // The participant rows go first and the event last, so a stop part-way leaves the remaining
    // participant rows pointing at an event that still exists.
    selectTag(m_e, kByGNum);
    Walk rows;
    for (startKeyWalk(m_e, rows, eventNumber); !rows.atEnd(); advance(m_e, rows)) {
        if (qualifies(m_e, RecordFilter::DataSet)) {
            // d4delete only marks the record; it stays in the file until the table is packed.
            checkMove(d4delete(m_e->data), m_e, QStringLiteral("deleting a record of"));
            ++marked;
        }
    }
    selectTag(m_g, kByRecNo);
    Walk events;
    for (startKeyWalk(m_g, events, eventNumber); !events.atEnd(); advance(m_g, events)) {
        if (qualifies(m_g, RecordFilter::DataSet))
            checkMove(d4delete(m_g->data), m_g, QStringLiteral("deleting a record of"));
    }
    // Counts participant rows only: an event with two principals and one witness gives 3. A result
    // of 0 doesn't tell whether an event row was marked.
    return marked;
}
