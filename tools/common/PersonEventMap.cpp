/*
 * Joins participants to their events in two table passes, so that a person's events can be looked
 * up without seeking. Read first gathers the accepted events by number, then matches each
 * participant row against them and orders the results by person. The caller's two judging
 * functions decide what is kept. RowsOf then finds a person's rows by binary search, so Read must
 * have succeeded before its answer means anything. Read returns false, with no rows, when the
 * selected tags are not plain or a pass is incomplete.
 */
#include "tools/common/PersonEventMap.h"

#include "platform/xbase/CdxApi.h"
#include "platform/xbase/CdxIndexTag.h"

#include <algorithm>

namespace
{
// Numbers the walks seek as qint32; a stored number outside that range is
// never reached.
bool fitsQint32(long value)
{
    // Matters where long is 64 bits: a number that changes when narrowed is refused instead of
    // matching a wrong one.
    return value == long(qint32(value));
}

bool ofDataSet(FIELD4* dsid, qint32 dataSet)
{
    // Tables of the older structure hold one data set and no DSID.
    return !dsid || f4long(dsid) == dataSet;
}

// Numbers met, a bit each over the usual range and a set beyond it.
class NumberSet
{
  public:
    static constexpr qint32 kMapped = 1 << 26;

    // True when the number was not in the set before.
    bool insert(qint32 n)
    {
        if (n >= 0 && n < kMapped) {
            // Growing at least twofold keeps rising numbers from causing a resize each time.
            if (size_t(n) >= m_bits.size())
                m_bits.resize(std::max(size_t(n) + 1, m_bits.size() * 2));
            if (m_bits[size_t(n)])
                return false;
            m_bits[size_t(n)] = true;
            return true;
        }
        if (m_others.contains(n))
            return false;
        m_others.insert(n);
        return true;
    }
    bool contains(qint32 n) const
    {
        if (n >= 0 && n < kMapped)
            return size_t(n) < m_bits.size() && m_bits[size_t(n)];
        return m_others.contains(n);
    }

  private:
    std::vector<bool> m_bits;
    QSet<qint32> m_others;
};
} // namespace

bool PersonEventMap::PlainNumberTag(TAG4* tag, const char* field)
{
    if (!tag)
        return false;
    // A unique, descending or filtered tag would find other rows, or find them in another order,
    // than the join assumes.
    const CdxTag& t = tag->tag().tag();
    return !t.isUnique() && !t.isDescending() && t.forExpression().trimmed().isEmpty() &&
           t.keyExpression().trimmed().compare(field, Qt::CaseInsensitive) == 0;
}

bool PersonEventMap::Read(const Tables& t, EventRow rule, bool principalsOnly,
                          const std::function<Judgement(qint32& value)>& judgeEvent,
                          const std::function<int()>& judgeParticipant)
{
    // Cleared before the first check, so a failed read never leaves the rows of an earlier one.
    m_read = false;
    m_rows.clear();
    if (!PlainNumberTag(d4tagSelected(t.participants), "EPER") ||
        !PlainNumberTag(d4tagSelected(t.events), "RECNO"))
        return false;

    // The event rows each number finds: equal keys stand in record-number
    // order, so they are the rows of the number in record order that the
    // rule accepts.
    struct Event {
        qint32 recNo, row, per1, per2, type, value;
        bool raises;
    };
    std::vector<Event> events;
    NumberSet met;
    NumberSet kept;
    bool sorted = true;
    const bool wholeEvents = ForEachRecord(t.events, [&] {
        const long recNo = f4long(t.recNo);
        if (!fitsQint32(recNo))
            return;
        const bool live = !d4deleted(t.events) && ofDataSet(t.eventDsid, t.dataSet);
        if (rule != EventRow::First && !live)
            return;
        // Say event 12 is met first on a deleted row, then on a live one. First marks 12 as met on
        // the deleted row and so takes neither; AllLive takes each live row; the remaining rule
        // ignores the deleted row and takes the live one. A number is marked before it is judged,
        // so a skipped event still uses it up.
        if ((rule != EventRow::AllLive && !met.insert(qint32(recNo))) || !live)
            return;
        qint32 value = 0;
        const Judgement judgement = judgeEvent(value);
        if (judgement == Judgement::Skip)
            return;
        // The search below needs ascending numbers; the sort is left out when the rows already
        // came that way.
        if (!events.empty() && events.back().recNo > recNo)
            sorted = false;
        kept.insert(qint32(recNo));
        events.push_back({qint32(recNo), qint32(d4recNo(t.events)), qint32(f4long(t.per1)),
                          qint32(f4long(t.per2)), qint32(f4long(t.type)), value,
                          judgement == Judgement::Raises});
    });
    if (!wholeEvents)
        return false;
    if (!sorted)
        std::sort(events.begin(), events.end(),
                  [](const Event& a, const Event& b) { return a.recNo < b.recNo; });

    std::vector<Row> reached;
    const bool wholeParticipants = ForEachRecord(t.participants, [&] {
        const long number = f4long(t.eventNumber);
        // Cheap test first: participants of events not kept are dropped before their other fields
        // are read.
        if (!fitsQint32(number) || !kept.contains(qint32(number)))
            return;
        const long person = f4long(t.person);
        if (!fitsQint32(person) || d4deleted(t.participants) || !ofDataSet(t.participantDsid, t.dataSet))
            return;
        const auto [first, last] =
            std::equal_range(events.begin(), events.end(), Event{qint32(number), 0, 0, 0, 0, 0, false},
                             [](const Event& a, const Event& b) { return a.recNo < b.recNo; });
        // -2 means not judged yet: the participant is judged once at most, and only when one of
        // its events passes the filter.
        int flags = -2;
        for (auto e = first; e != last; ++e) {
            const bool principal = e->per1 == person || e->per2 == person;
            // With principalsOnly, an event that raises is still kept for the other participants,
            // so its mark reaches their rows too.
            if (principalsOnly && !principal && !e->raises)
                continue;
            if (flags == -2)
                flags = judgeParticipant();
            // A negative judgement drops the participant for all its events; other values are
            // stored in eight bits.
            if (flags < 0)
                return;
            reached.push_back({qint32(person), qint32(d4recNo(t.participants)), e->row, e->type, e->value,
                               quint8(flags), principal, e->raises});
        }
    });
    if (!wholeParticipants)
        return false;
    events = {};
    // Within a person, rows stay in record order, as the person tag holds them.
    std::stable_sort(reached.begin(), reached.end(),
                     [](const Row& a, const Row& b) { return a.person < b.person; });
    // Set only after both passes were complete, so a partial result is never kept.
    m_rows = std::move(reached);
    m_read = true;
    return true;
}

std::span<PersonEventMap::Row> PersonEventMap::RowsOf(qint32 person)
{
    // Relies on the order by person. An unknown person gives an empty span; the span points into
    // the stored rows and lasts until the next Read.
    const auto first = std::lower_bound(m_rows.begin(), m_rows.end(), person,
                                        [](const Row& r, qint32 p) { return r.person < p; });
    auto last = first;
    while (last != m_rows.end() && last->person == person)
        ++last;
    return {first, last};
}
