#pragma once

#include "platform/xbase/XbApi.h"
#include "tools/common/PersonEventMap.h"

#include <QHash>
#include <QList>
#include <QString>

#include <vector>

class CArboCrossIndex;
class CArboDB;
class CArboTagTypes;
class CLogFile;

// Whether a person, a descendant or an ancestor has a birth, death, marriage
// or burial event as a principal before a given year, or whether the person
// has descendants five generations down. The chain of people that led to a
// match is written into the log, from the matching person back to the
// person under test.
//
// The engine walks its own cursors, opened under new aliases, so it never
// moves the calling tool's cursors; the children or parents of one person
// are collected before any recursion, since the recursion moves the same
// cursors.
//
// Each person's dated principal events, children and parents are read once
// (the events of all in one pass, with ReadEvents) and kept for the engine's
// life (people are reached again and again as relatives of one
// another), so the event, participant and person tables must not change
// while one engine is in use.
class CHasEventBefore
{
  public:
    // The results of FindEventBefore.
    static constexpr qint16 OwnEvent = 1;
    static constexpr qint16 DescendantEvent = -1;
    static constexpr qint16 FiveGenerations = -2;
    static constexpr qint16 AncestorEvent = -3;

    CLogFile* LogFile = nullptr;
    bool UseChildren = false;
    bool UseFiveGen = false;
    bool UseParents = false;
    qint32 ChildYears = 6;
    qint32 ParentYears = 30;

    // The test of one person: 1 own event, -1 descendant's event, -2 five
    // generations of descendants, -3 ancestor's event, 0 nothing.
    qint16 FindEventBefore(qint32 person, qint32 year);
    qint16 FindOwnEvent(qint32 generation, qint32 person, qint32 limit);
    qint16 FindDescendantEvent(qint32 generation, qint32 person, qint32 limit);
    qint16 FindAncestorEvent(qint32 generation, qint32 person, qint32 limit);
    // The descendant search with the person's own events tested at every
    // generation, the person under test included.
    qint16 FindOwnOrDescendantEvent(qint32 generation, qint32 person, qint32 limit);
    bool IsPrincipalBMDBEvent(qint32 person, qint32 event);

    // Keeps the references and opens the engine's four cursors; errors of
    // the database pass to the caller.
    void OpenTables(CArboDB& db, CLogFile& log, CArboCrossIndex& crossIndex, CArboTagTypes& tagTypes);
    // Reads every person's dated principal events in one pass of the event
    // and participant tables, so that no person's are sought one by one
    // (unless the tables' orders are not the plain ones the answers rest on).
    void ReadEvents();

  private:
    // A principal birth, death, marriage or burial event whose date starts
    // with "1": its year (numeric false when the year is not a number) and
    // its type.
    struct Dated {
        qint32 year = 0;
        qint32 type = 0;
        bool numeric = false;
    };
    // A person's run of events in m_dated, in participant-index order.
    struct Span {
        qint32 first = 0;
        qint32 count = 0;
    };
    // The person's dated events, read at the first call.
    Span ownEvents(qint32 person);

    // Children of the person (at most 32), in relationship-index order;
    // read at the first call, like the parents.
    QList<qint32> children(qint32 person);
    // The father and the mother of the person, those not 0.
    QList<qint32> parents(qint32 person);
    QList<qint32> peopleOf(Span span) const;
    qint16 descend(qint32 generation, qint32 person, qint32 limit, bool ownAtEveryGeneration);
    bool ofDataSet(FIELD4* dsid) const;
    QString refID(qint32 person) const;
    void line(qint32 generation, const QString& text);

    CArboDB* m_db = nullptr;
    CArboCrossIndex* m_crossIndex = nullptr;
    CArboTagTypes* m_tagTypes = nullptr;
    qint32 m_dsid = 0;

    DATA4* m_person = nullptr;
    FIELD4* m_personNo = nullptr;
    FIELD4* m_personDSID = nullptr;
    FIELD4* m_father = nullptr;
    FIELD4* m_mother = nullptr;

    DATA4* m_participant = nullptr;
    FIELD4* m_ePer = nullptr;
    FIELD4* m_eDSID = nullptr;
    FIELD4* m_eGNum = nullptr;
    FIELD4* m_ePrimary = nullptr;

    DATA4* m_event = nullptr;
    FIELD4* m_gRecNo = nullptr;
    FIELD4* m_gDSID = nullptr;
    FIELD4* m_gEType = nullptr;
    FIELD4* m_gPer1 = nullptr;
    FIELD4* m_gPer2 = nullptr;
    FIELD4* m_gEDate = nullptr;

    DATA4* m_relation = nullptr;
    FIELD4* m_fDSID = nullptr;
    FIELD4* m_fParent = nullptr;
    FIELD4* m_fChild = nullptr;

    // The people of the descendant chain being searched, the person under
    // test first: a child already on it is not followed again, so
    // relationship records that form a loop cannot make the search endless.
    QList<qint32> m_chain;

    // Every person's principal events, once ReadEvents has read them.
    PersonEventMap m_events;
    QHash<qint32, Span> m_ownEvents;
    std::vector<Dated> m_dated;
    QHash<qint32, Span> m_children;
    QHash<qint32, Span> m_parents;
    std::vector<qint32> m_people;
};
