#pragma once

#include "platform/xbase/XbApi.h"
#include "tools/common/PersonEventMap.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <array>
#include <vector>

class CArboDB;
class CArboTagTypes;
class CLogFile;

// The one writer of new events, and the queries that ask whether a couple or
// a person already has an event of a kind. A tool makes one per run, opens it
// on the project, the run's log and the tag types, and for each new event
// calls Reset, sets the public variables and calls AddEvent. The writer knows
// nothing of Log Only: the tools do not call AddEvent then.
//
// It opens the participant ("E"), event ("G") and citation ("S") tables under
// fresh aliases of its own, so its cursors do not disturb the caller's; the
// caller's CloseAllTables closes them. A person's events are reached through
// the participant table's person index and the event table's record-number
// index, never by walking the event table.
//
// Every append and field assignment is checked: an engine failure raises
// (number -1, source "CArboDB"). AddEvent writes an event whole or not at
// all: what it can check (texts, numbers) is checked before the first row,
// and the rows of an event whose later row fails are removed (marked
// deleted) before the error is raised. A run killed between the rows of an
// event leaves them to the next open of the tables, which cuts them off
// (see XbGroupMarker). EventsAdded, WitnessesAdded and CitationsAdded count
// only whole events.
class CJointEvent
{
  public:
    static const QString kEmptyDate;

    CJointEvent() = default;
    CJointEvent(const CJointEvent&) = delete;
    CJointEvent& operator=(const CJointEvent&) = delete;

    // Results, never reset.
    CLogFile* LogFile = nullptr;
    qint32 EventsAdded = 0;
    qint32 WitnessesAdded = 0;
    qint32 CitationsAdded = 0;

    // The next event; Reset sets the defaults.
    bool ePrimary = false;
    QString eRole;
    qint32 gEType = 0;
    bool gPer1Show = false;
    bool gPer2Show = false;
    qint32 gPer1 = 0;
    qint32 gPer2 = 0;
    QString gEDate;
    QString gSrtDate;
    qint32 gPlaceNum = 0;
    QString gMemo;
    qint32 nMajSource = 0;
    QString sSubSource;
    // One character each, a blank for no surety.
    QString SNSure;
    QString SSSure;
    QString SDSure;
    QString SPSure;
    QString SFSure;

    void OpenTables(CArboDB& db, CLogFile* log, const CArboTagTypes& tagTypes);

    // An event of the group whose principals are A and B, in either order,
    // reached from a participant row of A.
    bool JointEventExists(qint32 group, qint32 personA, qint32 personB);
    // Learns in one pass over the event table and one over the participant
    // table what JointEventExists answers for the group, so that a walk that
    // asks about many couples needs no seek for each: JointEventExists then
    // answers from what was read, and asks the tables again about a couple
    // that a later AddEvent names and about a person one of whose events has
    // a tag type the tag types do not know (the question raises there). It
    // reads nothing when the participant and event orders are not the plain
    // person and record-number tags the answers rest on. The answers hold
    // while the tables change only through this writer. The event table's
    // highest reference ID is taken in the same pass.
    void ReadJointEvents(qint32 group);
    // Learns in one pass over the event table and one over the participant
    // table what HasPrimaryEvent and ChoosePrimaryEvent need for the groups,
    // so that a walk over many people needs no seek for each: they then go
    // straight to the rows that answer. Reads nothing when the participant
    // and event orders are not the plain person and record-number tags. The
    // answers hold while the tables change only through ChoosePrimaryEvent;
    // AddEvent ends them.
    void ReadPrimaryEvents(const std::vector<qint32>& groups);
    // True when P is primary in an event of the group that names P as a
    // principal; otherwise remembers the non-primary one with the lowest
    // stored sort date as the candidate for ChoosePrimaryEvent.
    bool HasPrimaryEvent(qint32 group, qint32 person);
    // Makes P primary in the candidate event (unless logOnly); True when the
    // candidate still qualifies.
    bool ChoosePrimaryEvent(qint32 group, qint32 person, bool logOnly);
    // The trimmed date of the event the last query left the cursor on; ""
    // for an empty date.
    QString GetEventDate();
    // An event of exactly that tag type, in which A is primary and whose
    // principals are A and B in either order (B 0 for one principal).
    bool HasPrimaryJointEvent(qint32 tagType, qint32 personA, qint32 personB);

    void Reset();
    qint32 NextCitationRecNo();
    qint32 NextEventRecNo();
    qint32 NextEventRefID();

    // Writes the event row, one participant row per person above 0 (roles at
    // the same positions) and, with a source, its citation. Nothing when
    // gPer1 and gPer2 are both 0. A text the code page lacks or a number its
    // field cannot hold raises before anything is written; a failed write
    // raises after the rows already written for the event are removed.
    void AddEvent(qint32 count, const qint32* persons, const QString* roles);

  private:
    // The participant rows of the person (not deleted, of the data set); f
    // returns True to stop. True when f stopped the walk.
    template <class F> bool forEachParticipant(qint32 person, F f);
    // The event rows of the record number (not deleted, of the data set).
    template <class F> bool forEachEvent(qint32 recNo, bool all, F f);
    bool eventNames(qint32 group, qint32 person) const;
    bool namesCouple(qint32 a, qint32 b) const;
    // JointEventExists asked of the tables.
    bool askJointEvent(qint32 group, qint32 personA, qint32 personB);
    // The read or asked answer about the couple; -1 when it must be asked.
    qint8 knownAnswer(quint64 couple) const;
    // AddEvent's share in the read answers: before the rows are written, the
    // answers about the principals are taken and marked to be asked; once
    // all are written, they follow from those and the new event.
    std::array<qint8, 2> forgetPrincipals();
    void learnEvent(const std::array<qint8, 2>& knownBefore, qint32 count, const qint32* persons);

    // HasPrimaryEvent and ChoosePrimaryEvent answered from what
    // ReadPrimaryEvents read; the candidate is found when it is chosen.
    bool mappedPrimaryEvent(qint32 group, qint32 person);
    void findMappedCandidate();
    bool chooseMappedEvent(qint32 person, bool logOnly);
    bool isMapped(qint32 group) const;

    // Rows of a table without a DSID field are all the data set's.
    bool ofDataSet(FIELD4* dsid) const;
    // Raises for a non-zero result; the text of the step (what) is made only
    // then.
    template <class Text> int check(int result, const Text& what) const
    {
        if (result != 0)
            fail(result, what());
        return result;
    }
    [[noreturn]] void fail(int result, const QString& what) const;
    void beginAppend(DATA4* data, const QString& alias);
    // A row AddEvent wrote, to remove when a later row fails.
    struct WrittenRow {
        DATA4* data;
        long recNo;
    };
    // Raises when the field would not hold the number exactly.
    void requireNumber(FIELD4* field, qint64 value, const QString& alias) const;
    void appendRow(DATA4* data, const QString& alias, std::vector<WrittenRow>& written);
    // Marks the rows deleted, last first; the rows it could not remove,
    // "" when none.
    static QString removeRows(const std::vector<WrittenRow>& written);
    void assignLong(FIELD4* field, qint32 value, const QString& alias);
    void assignText(FIELD4* field, const QString& value, const QString& alias);

    // An event's rows are one record group: a run stopped between them
    // leaves them for the next open to cut off.
    std::vector<DATA4*> groupTables() const;
    void beginGroup();
    void endGroup();

    CArboDB* m_db = nullptr;
    const CArboTagTypes* m_tagTypes = nullptr;
    qint32 m_dataSet = 0;

    QString m_eAlias, m_gAlias, m_sAlias;
    DATA4* m_e = nullptr;
    FIELD4 *m_eDsid = nullptr, *m_ePer = nullptr, *m_eGNum = nullptr, *m_ePrimary = nullptr,
           *m_eRole = nullptr;
    DATA4* m_g = nullptr;
    FIELD4 *m_gDsid = nullptr, *m_gRecNo = nullptr, *m_gRefID = nullptr, *m_gEType = nullptr,
           *m_gPer1Show = nullptr, *m_gPer2Show = nullptr, *m_gPer1 = nullptr, *m_gPer2 = nullptr,
           *m_gEDate = nullptr, *m_gSrtDate = nullptr, *m_gPlaceNum = nullptr, *m_gEFoot = nullptr,
           *m_gENSure = nullptr, *m_gESSure = nullptr, *m_gEDSure = nullptr, *m_gEPSure = nullptr,
           *m_gEFSure = nullptr;
    DATA4* m_s = nullptr;
    FIELD4 *m_sDsid = nullptr, *m_sSType = nullptr, *m_sRefRec = nullptr, *m_sMajSource = nullptr,
           *m_sSubSource = nullptr, *m_sSNSure = nullptr, *m_sSSSure = nullptr, *m_sSDSure = nullptr,
           *m_sSPSure = nullptr, *m_sSFSure = nullptr, *m_sRecNo = nullptr;

    qint32 m_lastEventRecNo = 0;
    qint32 m_lastEventRefID = 0;
    qint32 m_lastCitationRecNo = 0;
    bool m_eventRecNoKnown = false;
    bool m_eventRefIDKnown = false;
    bool m_citationRecNoKnown = false;
    qint32 m_candidate = 0;

    // What ReadJointEvents learned: the couples (A, B), as A << 32 | B, for
    // which an event of the group exists; the persons whose questions go to
    // the tables (sorted); the couples AddEvent named since.
    bool m_read = false;
    qint32 m_readGroup = 0;
    QSet<quint64> m_readCouples;
    std::vector<qint32> m_unjudgedPersons;
    // Each with the tables' answer since AddEvent named it, -1 before.
    QHash<quint64, qint8> m_changedCouples;

    // What ReadPrimaryEvents learned (the groups it read for, none once
    // AddEvent wrote); the question the rows last answered No to, whose
    // candidate is still to be found (m_askedMapped), and the candidate's
    // event row once found.
    PersonEventMap m_personEvents;
    std::vector<qint32> m_mappedGroups;
    bool m_askedMapped = false;
    qint32 m_askedGroup = 0;
    qint32 m_askedPerson = 0;
    qint32 m_candidateRow = 0;
};
