#pragma once

#include "loaders/CArboLoader.h"
#include "loaders/CTableChangeCounter.h"

#include "core/CSetLong.h"
#include "core/CSetLongSequence.h"

#include <QString>
#include <functional>

class CArboTagTypes;

// Arbo's events (table G, one row per event) and their participants (table
// E, one row per person taking part, principals and witnesses alike). A
// participant row belongs to a principal when its person is Per1 or Per2 of
// its event, to a witness otherwise; each row carries the person's Primary
// flag for the event.
//
// The public variables hold the current participant row and its event. One
// walk serves the participant walk and the event walk: starting one ends the
// other. Lookups and writes between two steps of a walk move the cursors, and
// the walk goes back to its place at its next step. Participant walks and the
// searches do not test the data set (person and event numbers already belong
// to one).
class CArboEventLoader : public CArboLoader
{
  public:
    CArboEventLoader();

    // The participant row.
    qint32 EPer = 0;
    qint32 GNum = 0;
    QString WSentence; // trimmed
    QString Role;      // trimmed
    QString WitMemo;   // trimmed; "" without the field
    bool Primary = false;
    // EPer is neither Per1 nor Per2 of the event held.
    bool Witness = false;
    qint32 NameRec = 0;
    // The participant row's physical record number.
    qint32 ERecNo = 0;
    // The event row.
    qint32 EType = 0;
    qint32 Per1 = 0;
    qint32 Per2 = 0;
    bool Per1Show = false;
    bool Per2Show = false;
    QString EDate;   // trimmed; blank is the empty date
    QString SrtDate; // trimmed; blank is the empty date
    qint32 PlaceNum = 0;
    QString EFoot; // trimmed
    qint32 DSID = 0;
    // RecNo, or the physical record number without the field.
    qint32 GRecNo = 0;
    QString ENSure, ESSure, EDSure, EPSure, EFSure; // as stored

    // Opens E, G and a second cursor on E; must come first.
    void OpenTable(CArboDB& db);

    // --- Participant walks --------------------------------------------------
    // The participant rows filed under the key in that tag of E ("EvByPer"
    // for a person's rows, "ByGNum" for an event's).
    void GoToTop(const QString& tagName, qint32 key);
    // The next live participant row that has a live event row, with that
    // event; False at the end (the variables keep the last row read). Rows
    // whose event is gone are passed over.
    bool GetNextEvent();
    // As GetNextEvent for a caller that needs the numbers only: of the
    // participant row EPer, GNum, Primary and ERecNo are read (WSentence too
    // while excluded witnesses are passed over), of the event only that it has
    // a live row; the other variables keep what they held.
    bool GetNextEventBrief();
    // Every participant row in record order that a brief walk of its
    // person's rows (GoToTop on "EvByPer", then GetNextEventBrief) returns,
    // with the variables that walk sets: visit() for each. The events' live
    // rows are read once beforehand rather than sought row by row. False,
    // with nothing visited, when the person or event order is not plainly on
    // EPer or RecNo (a walk could then meet other rows).
    bool VisitEventsBrief(const std::function<void()>& visit);
    // As GetNextEvent, keeping only rows of witnesses.
    bool GetNextWitnessEvent();
    // Excluded witnesses (a sentence whose text after its 11-character
    // language header starts with the exclusion marker) are passed over.
    bool SkipExcludedWitnesses() const { return m_skipExcluded; }
    // Fixes the marker by the exclusion mode of this moment: "-" in mode 0,
    // else "--".
    void setSkipExcludedWitnesses(bool skip);

    // --- Events ---------------------------------------------------------------
    // The live event row of that number in the loader's data set; the
    // participant variables are untouched.
    bool LoadEvent(qint32 eventNumber);
    void GoToTopByEvent(qint32 eventNumber);
    void GoToTopEventByTag(const QString& tagName, qint32 key);
    // The next live G row of the event walk, event variables only.
    bool GetNextEventRecord();

    // --- Participants of an event ---------------------------------------------
    // (physical record number, Sequence) of the live participant rows, in
    // Sequence order when E has the field, else in "ByGNum" order.
    CSetLongSequence GetWitnessRecords(qint32 eventNumber);
    CSetLong GetWitnessPersons(qint32 eventNumber);
    // Loads that participant row (even a deleted one), not its event.
    bool LoadWitnessByRecNum(qint32 recNo);
    // Rows filed under the event, deleted ones included.
    qint32 WitnessCount(qint32 eventNumber);
    bool HasWitness(qint32 eventNumber, qint32 person);
    // The person's role in the event, trimmed; "" when none.
    QString GetRole(qint32 eventNumber, qint32 person);

    // --- A person's primary events --------------------------------------------
    bool FindPrimaryEvent(qint32 person, const CArboTagTypes& tagTypes, qint16 tagGroup);
    // SrtDate of the person's first primary birth-group event, trimmed; ""
    // when none. Loads nothing.
    QString GetBirthSortDate(qint32 person, const CArboTagTypes& tagTypes);
    bool FindMarriage(qint32 person, qint32 otherPerson, const CArboTagTypes& tagTypes);
    // otherPerson -1 accepts any event of the type.
    bool FindEventOfType(qint32 person, qint32 otherPerson, qint32 tagType, bool primaryOnly);
    bool IsPrimary(qint32 person, qint32 eventNumber);
    // Writes the Primary flag of the person's row in the event; nothing
    // when there is none.
    void SetPrimary(qint32 person, qint32 eventNumber, bool flag);

    // --- Sureties and deletion ------------------------------------------------
    QString SuretyString() const;
    // Writes the five sureties of the event ("." as a blank); nothing when
    // the event has no live row. A code of another length raises -1.
    void SetSurety(qint32 eventNumber, const QString& code);
    // Marks the event's participant rows and event rows of the data set
    // deleted; returns the participant rows marked. Structure version 5 and
    // later only: older projects raise -1 "Wrong dataset version: ".
    qint32 DeleteEvent(qint32 eventNumber);

  private:
    // The event table on one cursor, its fields bound.
    struct EventCursor {
        Table* table = nullptr;
        FIELD4* eType = nullptr;
        FIELD4* per1 = nullptr;
        FIELD4* per2 = nullptr;
        FIELD4* per1Show = nullptr;
        FIELD4* per2Show = nullptr;
        FIELD4* eDate = nullptr;
        FIELD4* srtDate = nullptr;
        FIELD4* placeNum = nullptr;
        FIELD4* eFoot = nullptr;
        FIELD4* sure[5] = {};
        FIELD4* gRecNo = nullptr;
        // The event number the participant walks last looked up on it; -1
        // before any.
        qint64 lastEvent = -1;
    };
    void bindEventCursor(EventCursor& cursor, Table* table);
    // The cursor a participant walk looks the event up on (see the .cpp).
    EventCursor& lookupCursor(qint32 eventNumber);

    void ReadWitnessRecord();
    void ReadEventRecord() { ReadEventRecord(m_ev); }
    void ReadEventRecord(const EventCursor& cursor);
    // The first live G row of the number on the event cursor; False when none.
    bool seekLiveEvent(qint32 eventNumber);
    // A walk of a person's rows ends on the first row of a later person:
    // the walk of a later person starts there without a seek when nothing
    // moved or changed the participant cursor since. True when started so.
    bool continuePersonWalk(const QString& tagName, qint32 person);
    // Walks the person's live participant rows (primary ones only when asked)
    // and their live event rows; True, both cursors on the rows, at the first
    // event row the test accepts.
    bool findPersonEvent(qint32 person, bool primaryOnly, const std::function<bool()>& test);
    bool excluded() const;

    Table* m_e = nullptr;
    Table* m_g = nullptr;
    Table* m_e2 = nullptr;
    Walk m_walk;
    // The table the walk runs on: the first participant cursor or the event cursor.
    const Table* m_walkTable = nullptr;

    FIELD4* m_ePer = nullptr;
    FIELD4* m_gNum = nullptr;
    FIELD4* m_wSentence = nullptr;
    FIELD4* m_primary = nullptr;
    FIELD4* m_role = nullptr;
    FIELD4* m_nameRec = nullptr;
    FIELD4* m_witMemo = nullptr;
    FIELD4* m_sequence = nullptr;

    // m_g's; every member but the participant walks' look-ups uses it.
    EventCursor m_ev;
    // A second cursor on G, opened on the first look-up that wants it; the
    // participant walks' look-ups share m_ev and this one.
    EventCursor m_farEv;
    bool m_farEvUnavailable = false;
    // Of m_ev and m_farEv, the one whose look-ups go on from one another.
    EventCursor* m_streamEv = &m_ev;

    FIELD4* m_e2Per = nullptr;

    bool m_skipExcluded = false;
    QString m_exclusionMarker;
    // The person tag of E when its key is the EPer field alone, and E's
    // change count when the current walk started.
    TAG4* m_personTag = nullptr;
    std::uint64_t m_walkChanges = 0;
    CTableChangeCounter m_eChanges;
};
