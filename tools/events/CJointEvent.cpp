/*
 * Writes events with their participant and citation rows, and answers which persons share an event
 * or already have a primary one. A question walks from a person's participant rows to the event
 * rows by number, either in the tables or from answers read ahead by ReadJointEvents and
 * ReadPrimaryEvents; AddEvent and ChoosePrimaryEvent update or drop those answers when they write.
 * HasPrimaryEvent leaves a candidate in members that ChoosePrimaryEvent then marks, so they are
 * called in that order. Members such as gEType and gPer1 describe the next event: Reset gives them
 * defaults and AddEvent stores them. OpenTables comes before everything else, since it sets the
 * tables, fields and data set the rest uses.
 */
#include "tools/events/CJointEvent.h"

#include "core/ArbouError.h"
#include "core/Windows1252.h"
#include "platform/xbase/CdxApi.h"
#include "platform/xbase/CdxIndexTag.h"
#include "platform/xbase/CodeBase.h"
#include "platform/xbase/XbGroupMarker.h"
#include "projectdb/CArboDB.h"
#include "projectdb/CArboTagTypes.h"
#include "values/CArboDate.h"

#include <algorithm>
#include <limits>

// Reset puts this into both the event date and the sort date, so an event that is given no date is
// stored with it.
const QString CJointEvent::kEmptyDate = QStringLiteral("100000000030000000000");

namespace
{
const QString kTrue = QStringLiteral("T");
const QString kFalse = QStringLiteral("F");

QString flag(bool value)
{
    return value ? kTrue : kFalse;
}

// The key is ordered: coupleKey(2, 3) is 8589934595 and coupleKey(3, 2) is 12884901890. The cast
// of b to quint32 keeps a negative number from spreading its sign over the half that holds a.
quint64 coupleKey(qint32 a, qint32 b)
{
    return (quint64(quint32(a)) << 32) | quint32(b);
}

// Whether the order holds every record under the key of the numeric field
// alone, so that a seek of a number finds exactly the records whose field
// reads as that number.
bool plainNumberTag(TAG4* tag, const char* field)
{
    if (!tag)
        return false;
    const CdxTag& t = tag->tag().tag();
    // A unique order leaves out records with a repeated key and a FOR expression filters records
    // out. A seek would then miss rows that a pass over the whole table sees, and the two ways of
    // answering would disagree.
    return !t.isUnique() && t.forExpression().trimmed().isEmpty() &&
           t.keyExpression().trimmed().compare(field, Qt::CaseInsensitive) == 0;
}

// Numbers a question compares as qint32; a stored number outside that range
// is never one of them.
bool fitsQint32(long value)
{
    // With a 64-bit long, 4294967301 narrows to 5 and so compares unequal. With a 32-bit long the
    // test always holds.
    return value == long(qint32(value));
}
} // namespace

// Keeps pointers to the database, the log and the tag types, so all three must outlive the use of
// this object.
void CJointEvent::OpenTables(CArboDB& db, CLogFile* log, const CArboTagTypes& tagTypes)
{
    m_db = &db;
    LogFile = log;
    m_tagTypes = &tagTypes;
    m_dataSet = db.DSID;

    auto open = [&](const QString& suffix, QString& alias) {
        alias = db.NewAlias();
        db.OpenTable(suffix, alias);
        return db.GetTable(alias);
    };
    auto field = [&](const QString& alias, const char* name) {
        return db.GetField(alias + QLatin1Char('.') + QLatin1String(name));
    };
    // Projects before structure 5 have no data sets and no event reference
    // IDs: every row is the current data set's.
    auto optionalField = [&](const QString& alias, const char* name) {
        return db.GetFieldIfExists(alias + QLatin1Char('.') + QLatin1String(name));
    };

    m_e = open(QStringLiteral("E"), m_eAlias);
    m_eDsid = optionalField(m_eAlias, "DSID");
    m_ePer = field(m_eAlias, "EPer");
    m_eGNum = field(m_eAlias, "GNum");
    m_ePrimary = field(m_eAlias, "Primary");
    m_eRole = field(m_eAlias, "Role");
    // forEachParticipant seeks a person number in the selected order and relies on the rows of one
    // person standing together.
    CArboDB::SelectTableTag(m_e, QStringLiteral("EVBYPER"));

    m_g = open(QStringLiteral("G"), m_gAlias);
    m_gDsid = optionalField(m_gAlias, "DSID");
    m_gRecNo = field(m_gAlias, "RecNo");
    m_gRefID = optionalField(m_gAlias, "Ref_ID");
    m_gEType = field(m_gAlias, "EType");
    m_gPer1Show = field(m_gAlias, "Per1Show");
    m_gPer2Show = field(m_gAlias, "Per2Show");
    m_gPer1 = field(m_gAlias, "Per1");
    m_gPer2 = field(m_gAlias, "Per2");
    m_gEDate = field(m_gAlias, "EDate");
    m_gSrtDate = field(m_gAlias, "SrtDate");
    m_gPlaceNum = field(m_gAlias, "PlaceNum");
    m_gEFoot = field(m_gAlias, "EFoot");
    m_gENSure = field(m_gAlias, "ENSure");
    m_gESSure = field(m_gAlias, "ESSure");
    m_gEDSure = field(m_gAlias, "EDSure");
    m_gEPSure = field(m_gAlias, "EPSure");
    m_gEFSure = field(m_gAlias, "EFSure");
    // forEachEvent seeks event numbers in this order. Selecting another one on the event table
    // would break every question.
    CArboDB::SelectTableTag(m_g, QStringLiteral("BYRECNO"));

    m_s = open(QStringLiteral("S"), m_sAlias);
    m_sDsid = optionalField(m_sAlias, "DSID");
    m_sSType = field(m_sAlias, "SType");
    m_sRefRec = field(m_sAlias, "RefRec");
    m_sMajSource = field(m_sAlias, "MajSource");
    m_sSubSource = field(m_sAlias, "SubSource");
    m_sSNSure = field(m_sAlias, "SNSure");
    m_sSSSure = field(m_sAlias, "SSSure");
    m_sSDSure = field(m_sAlias, "SDSure");
    m_sSPSure = field(m_sAlias, "SPSure");
    m_sSFSure = field(m_sAlias, "SFSure");
    m_sRecNo = db.GetFieldIfExists(m_sAlias + QStringLiteral(".RecNo"));
}

// Calls f on each live participant row of the person in this data set and stops at the first true.
// The participant cursor then stays on that row, which ChoosePrimaryEvent uses to write to it. f
// may move the event cursor but not this one, because the next skip starts from it.
template <class F> bool CJointEvent::forEachParticipant(qint32 person, F f)
{
    int rc = d4seekDouble(m_e, person);
    for (; rc == 0 && !d4eof(m_e); rc = d4skip(m_e, 1)) {
        // The seek finds only the first row of the person; the first row of someone else ends the
        // walk.
        if (f4long(m_ePer) != person)
            break;
        if (d4deleted(m_e) || !ofDataSet(m_eDsid))
            continue;
        if (f())
            return true;
    }
    m_db->CheckWalkEnd(rc, m_e);
    return false;
}

// Calls f on the events stored under one number and leaves the event cursor on the one that f
// accepts. With all set, every record of that number is tried, otherwise just the first.
template <class F> bool CJointEvent::forEachEvent(qint32 recNo, bool all, F f)
{
    int rc = d4seekDouble(m_g, recNo);
    for (; rc == 0 && !d4eof(m_g); rc = d4skip(m_g, 1)) {
        if (f4long(m_gRecNo) != recNo)
            break;
        if (!d4deleted(m_g) && ofDataSet(m_gDsid) && f())
            return true;
        // This holds even when the first record is deleted or belongs to another data set: the
        // answer is then false, although a later record of the same number might have matched.
        if (!all)
            break;
    }
    m_db->CheckWalkEnd(rc, m_g);
    return false;
}

// Judges the record the event cursor is on, so it has to be called from within a walk. TagGroup
// can raise for a type, and that passes through to the caller.
bool CJointEvent::eventNames(qint32 group, qint32 person) const
{
    return m_tagTypes->TagGroup(f4long(m_gEType)) == group &&
           (f4long(m_gPer1) == person || f4long(m_gPer2) == person);
}

bool CJointEvent::namesCouple(qint32 a, qint32 b) const
{
    const qint32 per1 = f4long(m_gPer1);
    const qint32 per2 = f4long(m_gPer2);
    return (per1 == a && per2 == b) || (per1 == b && per2 == a);
}

// The walk starts from the rows of personA, while personB only has to be named by the event. If an
// event names 1 and 2 but has a row for 1 alone, asking (1, 2) gives true and (2, 1) gives false.
// The couples kept in memory are ordered for this reason.
bool CJointEvent::askJointEvent(qint32 group, qint32 personA, qint32 personB)
{
    return forEachParticipant(personA, [&] {
        return forEachEvent(f4long(m_eGNum), true, [&] {
            return m_tagTypes->TagGroup(f4long(m_gEType)) == group && namesCouple(personA, personB);
        });
    });
}

// Uses the answers in memory only for the group that was read and for persons whose events could
// all be judged. Otherwise the tables are asked, which also raises where a tag type raises.
bool CJointEvent::JointEventExists(qint32 group, qint32 personA, qint32 personB)
{
    if (!m_read || group != m_readGroup ||
        std::binary_search(m_unjudgedPersons.begin(), m_unjudgedPersons.end(), personA))
        return askJointEvent(group, personA, personB);
    const quint64 couple = coupleKey(personA, personB);
    if (m_changedCouples.isEmpty() || !m_changedCouples.contains(couple))
        return m_readCouples.contains(couple);
    // A couple touched by AddEvent overrides what was read. A negative value means not known yet:
    // the tables are asked once and the answer is kept for later questions.
    qint8& answer = m_changedCouples[couple];
    if (answer < 0)
        answer = askJointEvent(group, personA, personB) ? 1 : 0;
    return answer > 0;
}

// Replaces the many seeks of askJointEvent by one pass over the events and one over the
// participants. The result counts only when both passes complete; otherwise m_read stays false and
// the questions go on to the tables.
void CJointEvent::ReadJointEvents(qint32 group)
{
    m_read = false;
    m_readCouples.clear();
    m_unjudgedPersons.clear();
    m_changedCouples.clear();
    // The passes see every record, so they match the questions only if the seeks would find every
    // record too.
    if (!plainNumberTag(d4tagSelected(m_e), "EPER") || !plainNumberTag(d4tagSelected(m_g), "RECNO"))
        return;

    // The tag group of each tag type met, asked of the tag types once. A
    // type they raise on is left to the question, which raises where it
    // meets it, as it would without the read.
    enum Judged : quint8 { NotAsked, InGroup, OtherGroup, Raises };
    constexpr qint32 kJudgedTypes = 65536;
    std::vector<Judged> judged;
    auto groupOf = [&](qint32 type) {
        auto judge = [&] {
            try {
                return m_tagTypes->TagGroup(type) == group ? InGroup : OtherGroup;
            } catch (...) {
                return Raises;
            }
        };
        // The bound keeps a stray type number from growing the vector beyond 65536 entries. Types
        // outside it are judged again at each event.
        if (type < 0 || type >= kJudgedTypes)
            return judge();
        if (size_t(type) >= judged.size())
            judged.resize(size_t(type) + 1, NotAsked);
        if (judged[size_t(type)] == NotAsked)
            judged[size_t(type)] = judge();
        return judged[size_t(type)];
    };

    // The events a question can reach: of the data set, not deleted.
    struct Event {
        qint32 recNo, per1, per2;
        // Compares the number alone, so that equal_range finds all events sharing one number
        // whatever their principals.
        bool operator<(const Event& other) const { return recNo < other.recNo; }
    };
    std::vector<Event> events;
    std::vector<qint32> unjudged;
    // This pass visits every event anyway, so it also collects the highest reference ID and saves
    // NextEventRefID a walk of its own.
    const bool takeRefID = m_gRefID && !m_eventRefIDKnown;
    qint32 highestRefID = 0;
    const bool wholeEvents = PersonEventMap::ForEachRecord(m_g, [&] {
        if (!ofDataSet(m_gDsid))
            return;
        // As NextEventRefID counts them, deleted rows included.
        if (takeRefID)
            highestRefID = std::max<qint32>(highestRefID, f4long(m_gRefID));
        if (d4deleted(m_g))
            return;
        const Judged judgement = groupOf(f4long(m_gEType));
        if (judgement != InGroup && judgement != Raises)
            return;
        const long recNo = f4long(m_gRecNo);
        // forEachEvent is given a qint32 and compares the stored number with it, so an event with
        // a number outside that range is never reached.
        if (!fitsQint32(recNo))
            return;
        if (judgement == InGroup)
            events.push_back({qint32(recNo), qint32(f4long(m_gPer1)), qint32(f4long(m_gPer2))});
        else
            unjudged.push_back(qint32(recNo));
    });
    if (!wholeEvents)
        return;
    // Taken over only after a complete pass; a partial one could give too low a number, and IDs
    // would then be issued twice.
    if (takeRefID) {
        m_lastEventRefID = highestRefID;
        m_eventRefIDKnown = true;
    }
    std::stable_sort(events.begin(), events.end());
    std::sort(unjudged.begin(), unjudged.end());
    unjudged.erase(std::unique(unjudged.begin(), unjudged.end()), unjudged.end());

    // The record numbers of both, with a bit map over the usual range in
    // front of the search.
    std::vector<qint32> listed = unjudged;
    for (const Event& e : events)
        listed.push_back(e.recNo);
    std::sort(listed.begin(), listed.end());
    listed.erase(std::unique(listed.begin(), listed.end()), listed.end());
    // Caps the map at about 67 million entries. With 500 as the highest listed number the map has
    // 501 entries; a row for event 700 lies outside it, goes to the binary search and is not
    // found. Negative numbers take the search as well.
    constexpr qint32 kMappedRecNos = 1 << 26;
    std::vector<bool> mapped;
    if (!listed.empty() && listed.back() >= 0)
        mapped.resize(size_t(std::min(listed.back(), kMappedRecNos)) + 1);
    for (qint32 recNo : listed)
        if (recNo >= 0 && size_t(recNo) < mapped.size())
            mapped[size_t(recNo)] = true;
    auto isListed = [&](qint32 recNo) {
        if (recNo >= 0 && size_t(recNo) < mapped.size())
            return bool(mapped[size_t(recNo)]);
        return std::binary_search(listed.begin(), listed.end(), recNo);
    };

    // Most events of the group name two principals, each with a row.
    QSet<quint64> couples;
    couples.reserve(qsizetype(std::min<size_t>(events.size() * 2, size_t(1) << 24)));
    std::vector<qint32> unjudgedPersons;
    const bool wholeParticipants = PersonEventMap::ForEachRecord(m_e, [&] {
        // Taken as the question takes it.
        const qint32 recNo = f4long(m_eGNum);
        if (!isListed(recNo) || d4deleted(m_e) || !ofDataSet(m_eDsid))
            return;
        const long person = f4long(m_ePer);
        if (!fitsQint32(person))
            return;
        const qint32 a = qint32(person);
        // This person has a row of an event whose type raises, so JointEventExists must send their
        // questions to the tables. The code still goes on, since another event with the same
        // number may have been judged.
        if (std::binary_search(unjudged.begin(), unjudged.end(), recNo))
            unjudgedPersons.push_back(a);
        const auto [first, last] = std::equal_range(events.begin(), events.end(), Event{recNo, 0, 0});
        for (auto e = first; e != last; ++e) {
            // Both principals are tested, each from their own row. For an event naming 3 and 8,
            // the row of 3 adds (3, 8) and the row of 8 adds (8, 3), while the row of a witness 5
            // adds nothing.
            if (e->per1 == a)
                couples.insert(coupleKey(a, e->per2));
            if (e->per2 == a)
                couples.insert(coupleKey(a, e->per1));
        }
    });
    if (!wholeParticipants)
        return;
    std::sort(unjudgedPersons.begin(), unjudgedPersons.end());
    unjudgedPersons.erase(std::unique(unjudgedPersons.begin(), unjudgedPersons.end()), unjudgedPersons.end());
    // Handed over only now, after the last point of return, so a read that breaks off leaves no
    // half-filled answers in use.
    m_readCouples = std::move(couples);
    m_unjudgedPersons = std::move(unjudgedPersons);
    m_readGroup = group;
    m_read = true;
}

// Gives 1 for yes, 0 for no and -1 for unknown. Changed couples are looked up first because they
// are newer than the read.
qint8 CJointEvent::knownAnswer(quint64 couple) const
{
    const auto changed = m_changedCouples.constFind(couple);
    if (changed != m_changedCouples.constEnd())
        return changed.value();
    return m_readCouples.contains(couple) ? 1 : 0;
}

// Called before AddEvent writes. It returns what was known about the two principals, for
// learnEvent to build on, and marks both couples unknown. If the write fails, they stay unknown
// and are asked of the tables.
std::array<qint8, 2> CJointEvent::forgetPrincipals()
{
    if (!m_read)
        return {-1, -1};
    // Only a question about the two principals, in either order, can find
    // the new event: it must name both.
    const quint64 couples[2] = {coupleKey(gPer1, gPer2), coupleKey(gPer2, gPer1)};
    // Must be read before the loop below, which overwrites these answers with -1.
    const std::array<qint8, 2> known = {knownAnswer(couples[0]), knownAnswer(couples[1])};
    // Asked of the tables if the rows are not all written.
    for (quint64 couple : couples)
        m_changedCouples[couple] = -1;
    return known;
}

// Called once all rows of the event are in the tables. It works out the two principals' answers
// from the earlier ones and the new event, without another walk.
void CJointEvent::learnEvent(const std::array<qint8, 2>& knownBefore, qint32 count, const qint32* persons)
{
    if (!m_read)
        return;
    qint16 group = 0;
    try {
        group = m_tagTypes->TagGroup(gEType);
    } catch (...) {
        // Every question that reaches the event raises: those of everyone it
        // has a row for.
        for (qint32 i = 0; i < count; ++i) {
            const auto at = std::lower_bound(m_unjudgedPersons.begin(), m_unjudgedPersons.end(), persons[i]);
            // Inserting at the lower bound, and only when absent, keeps the list sorted and free
            // of duplicates for the binary search in JointEventExists.
            if (persons[i] > 0 && (at == m_unjudgedPersons.end() || *at != persons[i]))
                m_unjudgedPersons.insert(at, persons[i]);
        }
        return;
    }
    // A principal with a row of the event now finds it when the event is of
    // the group.
    const qint32 principals[2] = {gPer1, gPer2};
    for (int i = 0; i < 2; ++i) {
        // What was unknown before stays unknown: an older event may already have made the answer
        // yes.
        if (knownBefore[size_t(i)] < 0)
            continue;
        const qint32 a = principals[i];
        const bool reached = a > 0 && std::find(persons, persons + count, a) != persons + count;
        // Takes principals 3 and 8, a row for 3 only, the group that was read and both answers 0
        // before: (3, 8) becomes 1 and (8, 3) goes back to 0. An event of another group just
        // restores the earlier answers.
        m_changedCouples[coupleKey(a, principals[1 - i])] =
            knownBefore[size_t(i)] > 0 || (reached && group == m_readGroup) ? 1 : 0;
    }
}

namespace
{
// The participant row's flag that it is primary, in the rows read.
constexpr quint8 kPrimaryRow = 1;
} // namespace

void CJointEvent::ReadPrimaryEvents(const std::vector<qint32>& groups)
{
    // Cleared first, so that if the read fails isMapped says no and HasPrimaryEvent walks the
    // tables.
    m_mappedGroups.clear();
    PersonEventMap::Tables tables;
    tables.participants = m_e;
    tables.person = m_ePer;
    tables.eventNumber = m_eGNum;
    tables.participantDsid = m_eDsid;
    tables.events = m_g;
    tables.recNo = m_gRecNo;
    tables.eventDsid = m_gDsid;
    tables.per1 = m_gPer1;
    tables.per2 = m_gPer2;
    tables.type = m_gEType;
    tables.dataSet = m_dataSet;
    const bool read = m_personEvents.Read(
        tables, PersonEventMap::EventRow::First, true,
        [&](qint32& value) {
            try {
                value = m_tagTypes->TagGroup(f4long(m_gEType));
            } catch (...) {
                return PersonEventMap::Judgement::Raises;
            }
            return std::find(groups.begin(), groups.end(), value) != groups.end()
                       ? PersonEventMap::Judgement::Keep
                       : PersonEventMap::Judgement::Skip;
        },
        [&] { return f4true(m_ePrimary) ? int(kPrimaryRow) : 0; });
    if (read)
        m_mappedGroups = groups;
}

bool CJointEvent::isMapped(qint32 group) const
{
    return std::find(m_mappedGroups.begin(), m_mappedGroups.end(), group) != m_mappedGroups.end();
}

// Answers as the table walk of HasPrimaryEvent does, including a raise for a type that cannot be
// judged.
bool CJointEvent::mappedPrimaryEvent(qint32 group, qint32 person)
{
    for (const PersonEventMap::Row& row : m_personEvents.RowsOf(person)) {
        if (row.raises) {
            // Raises here, as the question did on meeting the event.
            (void)m_tagTypes->TagGroup(row.type);
            continue;
        }
        if (row.value != group || !row.principal || !(row.flags & kPrimaryRow))
            continue;
        // Puts the event cursor where the table walk would have left it, so that GetEventDate can
        // read the event.
        check(d4go(m_g, row.eventRow), [&] { return QStringLiteral("reading ") + m_gAlias; });
        return true;
    }
    // The candidate is looked for only if it is asked for.
    m_askedMapped = true;
    m_askedGroup = group;
    m_askedPerson = person;
    return false;
}

// Picks the event with the lowest sort date among the person's non-primary events of the group. It
// relies on HasPrimaryEvent having zeroed the candidate, which stays 0 if no event qualifies.
void CJointEvent::findMappedCandidate()
{
    m_askedMapped = false;
    QString lowest = QStringLiteral("Z");
    for (const PersonEventMap::Row& row : m_personEvents.RowsOf(m_askedPerson)) {
        if (row.value != m_askedGroup || !row.principal || (row.flags & kPrimaryRow))
            continue;
        check(d4go(m_g, row.eventRow), [&] { return QStringLiteral("reading ") + m_gAlias; });
        const QString sortDate = CodeBase::FieldString(m_gSrtDate);
        // Dates are compared as text, and the starting "Z" sorts after anything that begins with a
        // digit. The strict comparison keeps the first of equal dates: of 1850, 1790 and 1790 the
        // second is taken.
        if (sortDate < lowest) {
            lowest = sortDate;
            m_candidate = f4long(m_gRecNo);
            m_candidateRow = row.eventRow;
        }
    }
}

bool CJointEvent::chooseMappedEvent(qint32 person, bool logOnly)
{
    // The candidate's first participant row of the person.
    for (PersonEventMap::Row& row : m_personEvents.RowsOf(person)) {
        if (row.eventRow != m_candidateRow)
            continue;
        // findMappedCandidate leaves the event cursor on the last event it looked at, so it is
        // moved back to the chosen one, also when only logging.
        check(d4go(m_g, row.eventRow), [&] { return QStringLiteral("reading ") + m_gAlias; });
        if (!logOnly) {
            check(d4go(m_e, row.participantRow), [&] { return QStringLiteral("reading ") + m_eAlias; });
            assignText(m_ePrimary, kTrue, m_eAlias);
            // Keeps the rows in memory in step with the table; the next HasPrimaryEvent for this
            // person then finds the event as primary.
            row.flags |= kPrimaryRow;
        }
        return true;
    }
    return false;
}

// On true, the event cursor is on the primary event. On false, the walk over the tables has noted
// the event with the lowest sort date as the candidate for ChoosePrimaryEvent.
bool CJointEvent::HasPrimaryEvent(qint32 group, qint32 person)
{
    // A candidate left from an earlier person must not be marked for this one.
    m_candidate = 0;
    m_candidateRow = 0;
    m_askedMapped = false;
    if (isMapped(group))
        return mappedPrimaryEvent(group, person);
    QString lowest = QStringLiteral("Z");
    return forEachParticipant(person, [&] {
        return forEachEvent(f4long(m_eGNum), false, [&] {
            if (!eventNames(group, person))
                return false;
            if (f4true(m_ePrimary))
                return true;
            const QString sortDate = CodeBase::FieldString(m_gSrtDate);
            if (sortDate < lowest) {
                lowest = sortDate;
                m_candidate = f4long(m_gRecNo);
            }
            return false;
        });
    });
}

// Marks the candidate of the preceding HasPrimaryEvent as primary, or with logOnly just moves the
// event cursor to it. Returns false when there was no candidate.
bool CJointEvent::ChoosePrimaryEvent(qint32 group, qint32 person, bool logOnly)
{
    // Taken before findMappedCandidate, which clears m_askedMapped. The row test covers a second
    // call for the same candidate, such as a real run after one with logOnly.
    const bool mapped = m_askedMapped || m_candidateRow != 0;
    if (m_askedMapped)
        findMappedCandidate();
    if (m_candidate == 0)
        return false;
    // The rows read answer for the person and group the candidate came from.
    if (mapped && isMapped(group) && group == m_askedGroup && person == m_askedPerson)
        return chooseMappedEvent(person, logOnly);
    // Also the way for a candidate from memory once AddEvent has dropped the mapped groups: its
    // event number is enough to find it in the tables.
    return forEachParticipant(person, [&] {
        if (f4long(m_eGNum) != m_candidate)
            return false;
        return forEachEvent(m_candidate, false, [&] {
            if (!eventNames(group, person))
                return false;
            if (!logOnly)
                assignText(m_ePrimary, kTrue, m_eAlias);
            return true;
        });
    });
}

// Reads the record under the event cursor, so it belongs after a question that returned true. An
// empty date comes back as an empty string.
QString CJointEvent::GetEventDate()
{
    const QString date = CodeBase::FieldString(m_gEDate).trimmed();
    return CArboDate::IsEmpty(date) ? QString() : date;
}

// Compares the tag type itself, not its group. The primary flag is that of personA's row; personB
// only has to be named by the event.
bool CJointEvent::HasPrimaryJointEvent(qint32 tagType, qint32 personA, qint32 personB)
{
    return forEachParticipant(personA, [&] {
        if (!f4true(m_ePrimary))
            return false;
        return forEachEvent(f4long(m_eGNum), false,
                            [&] { return f4long(m_gEType) == tagType && namesCouple(personA, personB); });
    });
}

// Leaves the counters, the numbers drawn and the answers read as they are. With both principals 0,
// AddEvent writes nothing, and with nMajSource 0 it writes no citation.
void CJointEvent::Reset()
{
    ePrimary = true;
    eRole = QStringLiteral("Principal");
    gEType = 0;
    gPer1Show = true;
    gPer2Show = true;
    gPer1 = 0;
    gPer2 = 0;
    gEDate = kEmptyDate;
    gSrtDate = kEmptyDate;
    gPlaceNum = 1;
    gMemo.clear();
    nMajSource = 0;
    sSubSource.clear();
    SNSure = SSSure = SDSure = SPSure = SFSure = QStringLiteral(" ");
}

namespace
{
// The record number of the last row in the order of the tag; 0 for none.
// A last row that cannot be read raises: 0 would number the next event or
// citation as the first of the table.
qint32 lastKey(const CArboDB& db, DATA4* data, FIELD4* field, const QString& tag)
{
    // The tag stays selected afterwards. The last row holds the highest number only if the tag
    // sorts by this field in ascending order.
    CArboDB::SelectTableTag(data, tag);
    return db.GoToLast(data) ? qint32(f4long(field)) : 0;
}
} // namespace

qint32 CJointEvent::NextEventRecNo()
{
    // The table is asked once and later draws just count on: with 41 as the last number, the calls
    // give 42, 43 and so on. The first draw moves the event cursor.
    if (!m_eventRecNoKnown) {
        m_lastEventRecNo = lastKey(*m_db, m_g, m_gRecNo, QStringLiteral("ByRecNo"));
        m_eventRecNoKnown = true;
    }
    return ++m_lastEventRecNo;
}

qint32 CJointEvent::NextEventRefID()
{
    if (!m_eventRefIDKnown) {
        qint32 highest = 0;
        // Any order finds the highest: record order reads the table
        // straight through.
        if (m_gRefID && !PersonEventMap::ForEachRecord(m_g, [&] {
                // IDs are counted per data set: with 7 as the highest here and 90 in another set,
                // the next is 8.
                if (ofDataSet(m_gDsid))
                    highest = std::max<qint32>(highest, f4long(m_gRefID));
            }))
            // A walk cut short has not seen the highest ID.
            m_db->CheckWalkEnd(-1, m_g);
        m_lastEventRefID = highest;
        m_eventRefIDKnown = true;
    }
    return ++m_lastEventRefID;
}

qint32 CJointEvent::NextCitationRecNo()
{
    if (!m_citationRecNoKnown) {
        m_lastCitationRecNo = m_sRecNo ? lastKey(*m_db, m_s, m_sRecNo, QStringLiteral("RecNo")) : 0;
        m_citationRecNoKnown = true;
    }
    return ++m_lastCitationRecNo;
}

// Never returns: if CheckError does not raise, the throw below does. Callers rely on this to stop
// after a failed engine call.
void CJointEvent::fail(int result, const QString& what) const
{
    m_db->CheckError(result, what);
    // The engine left no code of its own.
    throw ArbouError(-1, QStringLiteral("CArboDB"),
                     QStringLiteral("Error (") + QString::number(result) + QStringLiteral(") ") + what);
}

void CJointEvent::beginAppend(DATA4* data, const QString& alias)
{
    check(d4appendStart(data, 0), [&] { return QStringLiteral("starting a record of ") + alias; });
    // Fields that are not assigned later, such as the memo or the sub source when empty, must not
    // keep what the buffer held before.
    check(d4blank(data), [&] { return QStringLiteral("blanking a record of ") + alias; });
}

bool CJointEvent::ofDataSet(FIELD4* dsid) const
{
    return !dsid || f4long(dsid) == m_dataSet;
}

void CJointEvent::assignLong(FIELD4* field, qint32 value, const QString& alias)
{
    // A field the project's structure lacks (DSID, Ref_ID before 5).
    if (!field)
        return;
    check(f4assignLong(field, value),
          [&] { return QStringLiteral("assigning ") + CodeBase::FieldName(field) + QStringLiteral(" of ") + alias; });
}

void CJointEvent::assignText(FIELD4* field, const QString& value, const QString& alias)
{
    check(CodeBase::AssignField(field, value),
          [&] { return QStringLiteral("assigning ") + CodeBase::FieldName(field) + QStringLiteral(" of ") + alias; });
}

// Tests a number without touching the record, so AddEvent can refuse an event before anything is
// written.
void CJointEvent::requireNumber(FIELD4* field, qint64 value, const QString& alias) const
{
    // A field the project's structure lacks (DSID, Ref_ID before 5).
    if (!field)
        return;
    bool fits = true;
    switch (f4type(field)) {
    case 'I':
        fits = value >= std::numeric_limits<qint32>::min() && value <= std::numeric_limits<qint32>::max();
        break;
    case 'N':
    case 'F':
    case 'C': {
        // As the engine writes it: a number wider than the field becomes
        // stars.
        const int decimals = f4type(field) == 'C' ? 0 : f4decimals(field);
        // With two decimals, 1234 is written as 1234.00 and needs 4 + 3 = 7 places. A minus sign
        // counts as a place too.
        const qsizetype width = QByteArray::number(value).size() + (decimals > 0 ? decimals + 1 : 0);
        fits = width <= qsizetype(f4len_v(field));
        break;
    }
    default:
        // The engine itself refuses what the field cannot take.
        break;
    }
    if (!fits)
        throw ArbouError(-1, QStringLiteral("[CJointEvent.AddEvent]"),
                         QStringLiteral("The number ") + QString::number(value) +
                             QStringLiteral(" cannot be stored in the field ") + CodeBase::FieldName(field) +
                             QStringLiteral(" of ") + alias);
}

// Each row is noted in written before a failure is raised, because AddEvent removes exactly the
// rows listed there. The number noted is the record's position in the table, not the RecNo field.
void CJointEvent::appendRow(DATA4* data, const QString& alias, std::vector<WrittenRow>& written)
{
    const int rc = d4append(data);
    if (rc == 0) {
        written.push_back({data, d4recNo(data)});
        return;
    }
    // The engine can report a failure after the record itself went in: the
    // cursor is then on it.
    if (d4recNo(data) > 0)
        written.push_back({data, d4recNo(data)});
    fail(rc, QStringLiteral("appending a record to ") + alias);
}

// Deletes in reverse order, so the event row goes last, and carries on past a row that fails.
// Returns the rows still there as text, empty when all are gone.
QString CJointEvent::removeRows(const std::vector<WrittenRow>& written)
{
    QString left;
    for (auto row = written.rbegin(); row != written.rend(); ++row) {
        const bool removed =
            d4go(row->data, row->recNo) == 0 && d4delete(row->data) == 0 && d4flush(row->data) == 0;
        if (!removed)
            left += (left.isEmpty() ? QString() : QStringLiteral(", ")) +
                    QString::fromLatin1(d4alias(row->data)) + QStringLiteral(" record ") +
                    QString::number(row->recNo);
    }
    return left;
}

// The list depends on nMajSource, which therefore must not change between beginGroup and endGroup.
std::vector<DATA4*> CJointEvent::groupTables() const
{
    std::vector<DATA4*> tables{m_g, m_e};
    if (nMajSource != 0)
        tables.push_back(m_s);
    return tables;
}

void CJointEvent::beginGroup()
{
    QString why;
    if (!XbGroupMarker::beginGroup(groupTables(), why))
        throw ArbouError(-1, QStringLiteral("CArboDB"), why);
}

void CJointEvent::endGroup()
{
    QString why;
    if (!XbGroupMarker::endGroup(groupTables(), why))
        throw ArbouError(-1, QStringLiteral("CArboDB"), why);
}

// persons and roles run in parallel and hold count entries each. Everything is checked first; then
// the event row, the participant rows and the citation are appended as one group, and a failure
// takes them all back.
void CJointEvent::AddEvent(qint32 count, const qint32* persons, const QString* roles)
{
    // The rows read by ReadPrimaryEvents would not contain the new event, so from here on
    // HasPrimaryEvent asks the tables until they are read again.
    m_mappedGroups.clear();
    if (gPer1 == 0 && gPer2 == 0)
        return;
    // Every text and number is checked before the first record is started,
    // so a value the tables cannot hold leaves them as they were.
    const QString source = QStringLiteral("[CJointEvent.AddEvent]");
    const QString event = QStringLiteral("the event table ") + m_gAlias;
    for (const QString* text : {&gEDate, &gSrtDate, &gMemo, &SNSure, &SSSure, &SDSure, &SPSure, &SFSure})
        Windows1252::requireStorable(*text, source, event);
    Windows1252::requireStorable(sSubSource, source, QStringLiteral("the citation table ") + m_sAlias);
    for (qint32 i = 0; i < count; ++i)
        Windows1252::requireStorable(roles[i], source, QStringLiteral("the participant table ") + m_eAlias);
    const qint32 recNo = NextEventRecNo();
    const qint32 refID = NextEventRefID();
    // Drawn before the first append: the first draw moves the cursor.
    const qint32 citationRecNo = nMajSource != 0 && m_sRecNo ? NextCitationRecNo() : 0;
    try {
        for (const auto& [field, value] : {std::pair{m_gEType, gEType},
                                           {m_gDsid, m_dataSet},
                                           {m_gRecNo, recNo},
                                           {m_gRefID, refID},
                                           {m_gPer1, gPer1},
                                           {m_gPer2, gPer2},
                                           {m_gPlaceNum, gPlaceNum}})
            requireNumber(field, value, m_gAlias);
        for (const auto& [field, value] : {std::pair{m_eDsid, m_dataSet}, {m_eGNum, recNo}})
            requireNumber(field, value, m_eAlias);
        // Entries of 0 or less get no row below, so their numbers need no check.
        for (qint32 i = 0; i < count; ++i)
            if (persons[i] > 0)
                requireNumber(m_ePer, persons[i], m_eAlias);
        if (nMajSource != 0)
            for (const auto& [field, value] : {std::pair{m_sDsid, m_dataSet},
                                               {m_sRefRec, recNo},
                                               {m_sMajSource, nMajSource},
                                               {m_sRecNo, citationRecNo}})
                requireNumber(field, value, m_sAlias);
    } catch (const ArbouError&) {
        // Nothing written: the numbers drawn are free again.
        m_lastEventRecNo = recNo - 1;
        m_lastEventRefID = refID - 1;
        if (citationRecNo > 0)
            m_lastCitationRecNo = citationRecNo - 1;
        throw;
    }

    // The sureties are stored as one character: its first.
    auto surety = [](const QString& text) { return text.left(1); };

    // The answers read by ReadJointEvents that the new rows can change.
    const std::array<qint8, 2> knownBefore = forgetPrincipals();
    // What is left to fail (a full disk, a file another program holds) comes
    // after the event row: the rows this event wrote are then removed again,
    // so no event stays without its participants.
    std::vector<WrittenRow> written;
    // Counts every participant row written, those of the principals included.
    qint32 witnesses = 0;
    try {
        beginGroup();
        beginAppend(m_g, m_gAlias);
        assignLong(m_gEType, gEType, m_gAlias);
        assignLong(m_gDsid, m_dataSet, m_gAlias);
        assignLong(m_gRecNo, recNo, m_gAlias);
        assignLong(m_gRefID, refID, m_gAlias);
        assignText(m_gPer1Show, flag(gPer1Show), m_gAlias);
        assignText(m_gPer2Show, flag(gPer2Show), m_gAlias);
        assignLong(m_gPer1, gPer1, m_gAlias);
        assignLong(m_gPer2, gPer2, m_gAlias);
        assignText(m_gEDate, gEDate, m_gAlias);
        assignText(m_gSrtDate, gSrtDate, m_gAlias);
        assignLong(m_gPlaceNum, gPlaceNum, m_gAlias);
        if (!gMemo.isEmpty())
            assignText(m_gEFoot, gMemo, m_gAlias);
        if (nMajSource != 0) {
            assignText(m_gENSure, surety(SNSure), m_gAlias);
            assignText(m_gESSure, surety(SSSure), m_gAlias);
            assignText(m_gEDSure, surety(SDSure), m_gAlias);
            assignText(m_gEPSure, surety(SPSure), m_gAlias);
            assignText(m_gEFSure, surety(SFSure), m_gAlias);
        }
        appendRow(m_g, m_gAlias, written);

        for (qint32 i = 0; i < count; ++i) {
            const qint32 person = persons[i];
            // Skipped in place, so that roles[i] still belongs to persons[i].
            if (person <= 0)
                continue;
            beginAppend(m_e, m_eAlias);
            assignLong(m_eDsid, m_dataSet, m_eAlias);
            assignLong(m_ePer, person, m_eAlias);
            assignLong(m_eGNum, recNo, m_eAlias);
            // Only a principal's row can be primary. With principals 3 and 8 and ePrimary set, the
            // persons 3, 8 and 5 get T, T and F.
            assignText(m_ePrimary, flag((person == gPer1 || person == gPer2) && ePrimary), m_eAlias);
            assignText(m_eRole, roles[i], m_eAlias);
            appendRow(m_e, m_eAlias, written);
            ++witnesses;
        }

        if (nMajSource != 0) {
            beginAppend(m_s, m_sAlias);
            assignLong(m_sDsid, m_dataSet, m_sAlias);
            // SType and RefRec together tie the citation to the event through its number.
            assignText(m_sSType, QStringLiteral("E"), m_sAlias);
            assignLong(m_sRefRec, recNo, m_sAlias);
            assignLong(m_sMajSource, nMajSource, m_sAlias);
            if (!sSubSource.isEmpty())
                assignText(m_sSubSource, sSubSource, m_sAlias);
            assignText(m_sSNSure, surety(SNSure), m_sAlias);
            assignText(m_sSSSure, surety(SSSure), m_sAlias);
            assignText(m_sSDSure, surety(SDSure), m_sAlias);
            assignText(m_sSPSure, surety(SPSure), m_sAlias);
            assignText(m_sSFSure, surety(SFSure), m_sAlias);
            if (m_sRecNo)
                assignLong(m_sRecNo, citationRecNo, m_sAlias);
            appendRow(m_s, m_sAlias, written);
        }
        // Inside the try, so that a failure to close the group also removes the rows.
        endGroup();
    } catch (const ArbouError& error) {
        // The couples' answers stay with the tables, which skip deleted rows.
        const QString left = removeRows(written);
        if (left.isEmpty()) {
            // Taken back whole: the group is ended; a group left unfinished
            // is cut off at the next open instead.
            QString ignored;
            // Called directly because the member endGroup would throw, and that error would
            // replace the one rethrown here.
            XbGroupMarker::endGroup(groupTables(), ignored);
            throw;
        }
        // Keeps the number and source of the first error and adds the rows that remain, so the
        // message names what is left in the tables.
        throw ArbouError(error.number(), error.source(),
                         error.description() + QStringLiteral("; the rows written for event ") +
                             QString::number(recNo) + QStringLiteral(" could not be removed: ") + left);
    }
    // The totals change only after the group is closed, so events that were taken back are not
    // counted.
    ++EventsAdded;
    WitnessesAdded += witnesses;
    if (nMajSource != 0)
        ++CitationsAdded;
    learnEvent(knownBefore, count, persons);
}
