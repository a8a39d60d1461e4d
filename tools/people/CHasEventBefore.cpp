/*
 * Looks for a birth, death, marriage or burial before a limit year, first on the person, then down
 * through the children, then up through the parents, moving the limit at each generation.
 * OpenTables has to come first, since the lookups use its cursors; ReadEvents is optional and
 * changes only where ownEvents gets its rows. What is read for a person is appended to a shared
 * vector and remembered as a span in a hash, so a second visit needs no table. A match travels
 * back up the recursion as a non-zero result, and each level adds its log line on the way out.
 */
#include "tools/people/CHasEventBefore.h"

#include "core/ArbouError.h"
#include "platform/xbase/CdxApi.h"
#include "platform/xbase/CodeBase.h"
#include "projectdb/CArboCrossIndex.h"
#include "projectdb/CArboDB.h"
#include "projectdb/CArboTagTypes.h"
#include "settings/CLogFile.h"

#include <limits>

namespace
{
// At most this many children of one person are searched.
constexpr int kMostChildren = 32;
// The tag groups of the events that count: birth, death, marriage, burial.
constexpr qint16 kBirthGroup = 4;
constexpr qint16 kDeathGroup = 5;
constexpr qint16 kMarriageGroup = 6;
constexpr qint16 kBurialGroup = 9;
// The person under test is generation 0. The descendant search reports on reaching generation 5 if
// asked to; the ancestor search stops there, so it tests generations 1 to 4.
constexpr qint32 kFifthGeneration = 5;
// The year of an event whose date holds no number there.
constexpr qint32 kNoYear = std::numeric_limits<qint32>::min();
} // namespace

void CHasEventBefore::OpenTables(CArboDB& db, CLogFile& log, CArboCrossIndex& crossIndex,
                                 CArboTagTypes& tagTypes)
{
    m_db = &db;
    LogFile = &log;
    m_crossIndex = &crossIndex;
    m_tagTypes = &tagTypes;
    m_dsid = db.DSID;

    // Opens a table under a fresh alias, selects its tag, sets the cursor and returns the alias
    // with a dot, ready to prefix field names. The seeks and walks below rest on that tag's order.
    const auto open = [&db](const QString& suffix, const QString& tag, DATA4*& data) {
        const QString alias = db.NewAlias();
        db.OpenTable(suffix, alias);
        data = db.GetTable(alias);
        CArboDB::SelectTableTag(data, tag);
        return alias + QLatin1Char('.');
    };
    QString a = open(QStringLiteral("$"), db.PersonTablePerNoIndex, m_person);
    m_personNo = db.GetField(a + QStringLiteral("Per_No"));
    m_personDSID = db.GetFieldIfExists(a + QStringLiteral("DSID"));
    m_father = db.GetField(a + QStringLiteral("Father"));
    m_mother = db.GetField(a + QStringLiteral("Mother"));

    a = open(QStringLiteral("e"), QStringLiteral("EVBYPER"), m_participant);
    m_ePer = db.GetField(a + QStringLiteral("EPer"));
    m_eDSID = db.GetFieldIfExists(a + QStringLiteral("DSID"));
    m_eGNum = db.GetField(a + QStringLiteral("GNum"));
    m_ePrimary = db.GetField(a + QStringLiteral("Primary"));

    a = open(QStringLiteral("g"), QStringLiteral("ByRecNo"), m_event);
    m_gRecNo = db.GetField(a + QStringLiteral("RecNo"));
    m_gDSID = db.GetFieldIfExists(a + QStringLiteral("DSID"));
    m_gEType = db.GetField(a + QStringLiteral("EType"));
    m_gPer1 = db.GetField(a + QStringLiteral("Per1"));
    m_gPer2 = db.GetField(a + QStringLiteral("Per2"));
    m_gEDate = db.GetField(a + QStringLiteral("EDate"));

    a = open(QStringLiteral("f"), QStringLiteral("BYPARENT"), m_relation);
    m_fDSID = db.GetFieldIfExists(a + QStringLiteral("DSID"));
    m_fParent = db.GetField(a + QStringLiteral("Parent"));
    m_fChild = db.GetField(a + QStringLiteral("Child"));
}

void CHasEventBefore::ReadEvents()
{
    PersonEventMap::Tables tables;
    tables.participants = m_participant;
    tables.person = m_ePer;
    tables.eventNumber = m_eGNum;
    tables.participantDsid = m_eDSID;
    tables.events = m_event;
    tables.recNo = m_gRecNo;
    tables.eventDsid = m_gDSID;
    tables.per1 = m_gPer1;
    tables.per2 = m_gPer2;
    tables.type = m_gEType;
    tables.dataSet = m_dsid;
    m_events.Read(
        tables, PersonEventMap::EventRow::FirstLive, true,
        [this](qint32& year) {
            qint16 group = 0;
            try {
                // An error becomes a verdict here instead of ending the one pass over all events;
                // ownEvents raises it when a person with that event is asked for.
                group = m_tagTypes->TagGroup(f4long(m_gEType));
            } catch (...) {
                return PersonEventMap::Judgement::Raises;
            }
            if (group != kBirthGroup && group != kDeathGroup && group != kMarriageGroup &&
                group != kBurialGroup)
                return PersonEventMap::Judgement::Skip;
            const QString date = CodeBase::FieldString(m_gEDate);
            if (!date.startsWith(QLatin1Char('1')))
                return PersonEventMap::Judgement::Skip;
            bool numeric = false;
            // A date such as "118500312" gives 1850: the leading 1 is passed over and four
            // characters are read.
            year = date.mid(1, 4).trimmed().toInt(&numeric);
            // Kept, not skipped, because FindOwnEvent raises an error on a date without a year.
            // Four characters cannot spell the marker's value, so it clashes with no real year.
            if (!numeric)
                year = kNoYear;
            return PersonEventMap::Judgement::Keep;
        },
        [this] { return f4char(m_ePrimary) == 'T' ? 0 : -1; });
}

bool CHasEventBefore::ofDataSet(FIELD4* dsid) const
{
    // Tables of the older structure hold one data set and no DSID.
    return dsid == nullptr || f4long(dsid) == m_dsid;
}

QString CHasEventBefore::refID(qint32 person) const
{
    return QString::number(m_crossIndex->Lookup(person));
}

void CHasEventBefore::line(qint32 generation, const QString& text)
{
    LogFile->LineOut(QString(generation * 4, QLatin1Char(' ')) + text);
}

// On true, the event cursor stays on the matching row, and ownEvents reads the date and type from
// there.
bool CHasEventBefore::IsPrincipalBMDBEvent(qint32 person, qint32 event)
{
    int rc = d4seekDouble(m_event, event);
    for (; rc == 0 && !d4eof(m_event) && f4long(m_gRecNo) == event; rc = d4skip(m_event, 1)) {
        if (d4deleted(m_event) || !ofDataSet(m_gDSID))
            continue;
        if (f4long(m_gPer1) != person && f4long(m_gPer2) != person)
            return false;
        const qint16 group = m_tagTypes->TagGroup(f4long(m_gEType));
        return group == kBirthGroup || group == kDeathGroup || group == kMarriageGroup ||
               group == kBurialGroup;
    }
    m_db->CheckWalkEnd(rc, m_event);
    return false;
}

CHasEventBefore::Span CHasEventBefore::ownEvents(qint32 person)
{
    // People without events are remembered too, with a count of 0, so they are not read again.
    if (const auto found = m_ownEvents.constFind(person); found != m_ownEvents.cend())
        return *found;
    // The span starts at the present end of m_dated: with 7 entries stored and 2 found it becomes
    // first 7, count 2. This holds because nothing else appends until the span is complete.
    Span span{qint32(m_dated.size()), 0};
    if (m_events.IsRead()) {
        for (const PersonEventMap::Row& row : m_events.RowsOf(person)) {
            if (!row.principal)
                continue;
            // Asking for the group again lets the error out to the caller. The span is then not
            // remembered, and entries already appended belong to no span.
            if (row.raises) {
                // Raises here, as the seek did on meeting the event.
                (void)m_tagTypes->TagGroup(row.type);
                continue;
            }
            Dated dated;
            dated.numeric = row.value != kNoYear;
            dated.year = dated.numeric ? row.value : 0;
            dated.type = row.type;
            m_dated.push_back(dated);
            ++span.count;
        }
        m_ownEvents.insert(person, span);
        return span;
    }
    int rc = d4seekDouble(m_participant, person);
    for (; rc == 0 && !d4eof(m_participant) && f4long(m_ePer) == person; rc = d4skip(m_participant, 1)) {
        if (f4char(m_ePrimary) != 'T' || !ofDataSet(m_eDSID) || d4deleted(m_participant))
            continue;
        // Has to come before the date is read, since it moves the event cursor to this
        // participant's event.
        if (!IsPrincipalBMDBEvent(person, f4long(m_eGNum)))
            continue;
        const QString date = CodeBase::FieldString(m_gEDate);
        if (!date.startsWith(QLatin1Char('1')))
            continue;
        Dated dated;
        dated.year = date.mid(1, 4).trimmed().toInt(&dated.numeric);
        dated.type = f4long(m_gEType);
        m_dated.push_back(dated);
        ++span.count;
    }
    m_db->CheckWalkEnd(rc, m_participant);
    m_ownEvents.insert(person, span);
    return span;
}

qint16 CHasEventBefore::FindOwnEvent(qint32 generation, qint32 person, qint32 limit)
{
    const Span span = ownEvents(person);
    for (qint32 i = span.first; i < span.first + span.count; ++i) {
        const Dated& dated = m_dated[size_t(i)];
        // Raised only when the loop gets there: with limit 1900, an 1850 event stored ahead of the
        // unreadable one returns a match first.
        if (!dated.numeric)
            throw ArbouError(13, QStringLiteral("CHasEventBefore.FindOwnEvent"),
                             QStringLiteral("Type mismatch"));
        // The limit itself does not count: 1899 is before 1900, 1900 is not. Year 0 is passed
        // over.
        if (dated.year > 0 && dated.year < limit) {
            line(generation, refID(person) + QStringLiteral(", ") + m_tagTypes->TagName(dated.type) +
                                 QLatin1Char(' ') + QString::number(dated.year));
            return 1;
        }
    }
    return 0;
}

QList<qint32> CHasEventBefore::children(qint32 person)
{
    Span span;
    if (const auto found = m_children.constFind(person); found != m_children.cend()) {
        span = *found;
    } else {
        span.first = qint32(m_people.size());
        int rc = d4seekDouble(m_relation, person);
        // Only live rows with a non-zero child count towards the 32, so a deleted row uses up no
        // place.
        for (; rc == 0 && !d4eof(m_relation) && f4long(m_fParent) == person && span.count < kMostChildren;
             rc = d4skip(m_relation, 1)) {
            if (!ofDataSet(m_fDSID) || d4deleted(m_relation))
                continue;
            if (const qint32 child = f4long(m_fChild); child != 0) {
                m_people.push_back(child);
                ++span.count;
            }
        }
        m_db->CheckWalkEnd(rc, m_relation);
        m_children.insert(person, span);
    }
    return peopleOf(span);
}

QList<qint32> CHasEventBefore::parents(qint32 person)
{
    Span span;
    if (const auto found = m_parents.constFind(person); found != m_parents.cend()) {
        span = *found;
    } else {
        span.first = qint32(m_people.size());
        int rc = d4seekDouble(m_person, person);
        for (; rc == 0 && !d4eof(m_person) && f4long(m_personNo) == person; rc = d4skip(m_person, 1)) {
            if (!ofDataSet(m_personDSID) || d4deleted(m_person))
                continue;
            for (FIELD4* parent : {m_father, m_mother})
                if (const qint32 number = f4long(parent); number != 0) {
                    m_people.push_back(number);
                    ++span.count;
                }
            break;
        }
        m_db->CheckWalkEnd(rc, m_person);
        m_parents.insert(person, span);
    }
    return peopleOf(span);
}

QList<qint32> CHasEventBefore::peopleOf(Span span) const
{
    // A copy, because the recursion appends to m_people while the caller still loops over its
    // list, and a growing vector may move its storage.
    return QList<qint32>(m_people.begin() + span.first, m_people.begin() + span.first + span.count);
}

qint16 CHasEventBefore::descend(qint32 generation, qint32 person, qint32 limit, bool ownAtEveryGeneration)
{
    // Tested ahead of anything else, so at generation 5 no events are read and merely getting
    // there is the result.
    if (generation == kFifthGeneration && UseFiveGen) {
        line(generation, refID(person) + QStringLiteral(", Gen=") + QString::number(generation));
        return FiveGenerations;
    }
    // At generation 0 FindDescendantEvent leaves the person's own events out; FindEventBefore has
    // tested them already.
    if ((generation > 0 || ownAtEveryGeneration) && FindOwnEvent(generation, person, limit) != 0)
        return OwnEvent;
    if (ownAtEveryGeneration && !UseChildren)
        return 0;

    const QList<qint32> found = children(person);
    // The chain holds the current line of descent, not everyone visited, so a child reached
    // through two parents can be searched under each. The person comes off again after the loop,
    // match or not.
    m_chain.append(person);
    qint16 result = 0;
    for (const qint32 child : found) {
        // With the five-generation rule the depth is bounded anyway.
        if (!UseFiveGen && m_chain.contains(child))
            continue;
        // Each generation down raises the limit: with 1850 and the default 6 years, children are
        // tested against 1856 and grandchildren against 1862.
        result = descend(generation + 1, child, limit + ChildYears, ownAtEveryGeneration);
        if (result != 0) {
            line(generation + 1, refID(child) + QStringLiteral(" is child of ") + refID(person));
            if (generation == 0)
                line(0, refID(person) + QStringLiteral(", *"));
            // The level above the match turns an own event into a descendant's; FiveGenerations
            // passes up unchanged.
            if (result == OwnEvent)
                result = DescendantEvent;
            break;
        }
    }
    m_chain.removeLast();
    return result;
}

qint16 CHasEventBefore::FindDescendantEvent(qint32 generation, qint32 person, qint32 limit)
{
    return descend(generation, person, limit, false);
}

qint16 CHasEventBefore::FindOwnOrDescendantEvent(qint32 generation, qint32 person, qint32 limit)
{
    return descend(generation, person, limit, true);
}

qint16 CHasEventBefore::FindAncestorEvent(qint32 generation, qint32 person, qint32 limit)
{
    // This bound also ends the search when parent records form a loop, so no chain is kept here.
    if (generation == kFifthGeneration)
        return 0;
    if (generation > 0 && FindOwnEvent(generation, person, limit) != 0)
        return OwnEvent;

    const QList<qint32> found = parents(person);
    for (const qint32 parent : found) {
        // Each generation up lowers the limit: with 1850 and the default 30 years, parents are
        // tested against 1820 and grandparents against 1790.
        qint16 result = FindAncestorEvent(generation + 1, parent, limit - ParentYears);
        if (result != 0) {
            line(generation + 1, refID(parent) + QStringLiteral(" is parent of ") + refID(person));
            if (generation == 0)
                line(0, refID(person) + QStringLiteral(", *"));
            return result == OwnEvent ? AncestorEvent : result;
        }
    }
    return 0;
}

qint16 CHasEventBefore::FindEventBefore(qint32 person, qint32 year)
{
    if (FindOwnEvent(0, person, year) != 0)
        return OwnEvent;
    // An error thrown in mid-search leaves people on the chain, so each test starts with an empty
    // one.
    m_chain.clear();
    if (UseChildren) {
        if (const qint16 result = FindDescendantEvent(0, person, year); result != 0)
            return result;
    }
    if (UseParents)
        return FindAncestorEvent(0, person, year);
    return 0;
}
