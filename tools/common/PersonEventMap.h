#pragma once

#include "platform/xbase/CdxApi.h"

#include <QSet>

#include <functional>
#include <span>
#include <vector>

// The events each person reaches through the participant table ("E") in the
// order of its person tag and the event table ("G") in the order of its
// record-number tag, read in one record-order pass of each table, so that a
// walk over many people needs no seek per person or per event.
//
// A seek walk reaches, for a person, the participant rows whose person field
// holds the number (not deleted, of the data set) in record-number order, and
// for each the event row its event number finds: the first row of that number
// in the event order (EventRow::First: nothing when that row is deleted or of
// another data set), the first such row that is not deleted and of the data
// set (EventRow::FirstLive), or every such row in record-number order
// (EventRow::AllLive). Without a DSID field given, every row is of the data
// set. The map holds the rows such a walk would reach, in the same order,
// with what the caller judged of their event rows.
//
// The passes read nothing, and Read answers false, unless both tables are
// ordered by the plain ascending tags of those numbers (the key the field
// alone, no filter, not unique) that the answers rest on. The answers hold
// while the fields read do not change.
class PersonEventMap
{
  public:
    // Walks the table in record order, its order selected again after; true
    // when the walk reached the end (false when a move failed).
    template <class F> static bool ForEachRecord(DATA4* data, F f)
    {
        TAG4* selected = d4tagSelected(data);
        d4tagSelect(data, nullptr);
        int rc = d4top(data);
        for (; rc == 0 && !d4eof(data); rc = d4skip(data, 1))
            f();
        const bool whole = rc >= 0 && d4eof(data);
        d4tagSelect(data, selected);
        return whole;
    }

    enum class EventRow { First, FirstLive, AllLive };
    // What the caller makes of an event row (the event table's cursor on it):
    // left out, kept (with the value it sets), or one whose judgement raised
    // (kept, so that the caller can raise where a walk would meet it).
    enum class Judgement { Skip, Keep, Raises };

    struct Tables {
        DATA4* participants = nullptr;
        FIELD4* person = nullptr;
        FIELD4* eventNumber = nullptr;
        FIELD4* participantDsid = nullptr;
        DATA4* events = nullptr;
        FIELD4* recNo = nullptr;
        FIELD4* eventDsid = nullptr;
        FIELD4* per1 = nullptr;
        FIELD4* per2 = nullptr;
        FIELD4* type = nullptr;
        qint32 dataSet = 0;
    };

    // One participant row a walk of the person reaches, with its event row.
    struct Row {
        qint32 person = 0;
        qint32 participantRow = 0; // record numbers in the two tables
        qint32 eventRow = 0;
        qint32 type = 0;        // the event's type field
        qint32 value = 0;       // as the judgement set it
        quint8 flags = 0;       // as the participant judgement returned them
        bool principal = false; // the person is the event's first or second principal
        bool raises = false;    // the judgement raised
    };

    // Reads both tables. judgeEvent is called once for each event row a walk
    // can reach; judgeParticipant for each participant row (not deleted, of
    // the data set) whose event row was kept or raised: -1 leaves the row
    // out, 0 to 255 are kept as its flags. With principalsOnly, a kept event
    // reaches only its principals; one that raised reaches everyone with a
    // row of it. The tables' selected orders are the ones checked (and left
    // selected).
    bool Read(const Tables& tables, EventRow rule, bool principalsOnly,
              const std::function<Judgement(qint32& value)>& judgeEvent,
              const std::function<int()>& judgeParticipant);

    bool IsRead() const { return m_read; }
    // The person's rows in the order a walk reaches them; valid until the
    // next Read.
    std::span<Row> RowsOf(qint32 person);

    // Whether the order is the plain ascending tag of the numeric field.
    static bool PlainNumberTag(TAG4* tag, const char* field);

  private:
    bool m_read = false;
    std::vector<Row> m_rows; // by person, then as a walk reaches them
};
