/*
 * Numbers the children of each couple 1, 2, 3 and so on by birth sort date and stores the number
 * in BirthOrder where it differs. Run walks the people, gathers each accepted person's children
 * through the father or mother index, groups them by the other parent and handles each couple from
 * one side only. Birth dates come from BirthSortDates, filled in one pass beforehand, or from the
 * event loader when that pass gave no map. A couple is numbered only if all its children have a
 * date; otherwise the log names the children without one.
 */
#include "tools/people/CSetBirthOrder.h"

#include "core/ArbouError.h"
#include "core/CSetLong.h"
#include "core/Utility.h"
#include "core/VbFormat.h"
#include "loaders/CArboEventLoader.h"
#include "loaders/CArboPersonLoader.h"
#include "platform/xbase/CdxApi.h"
#include "platform/xbase/CodeBase.h"
#include "projectdb/CArboDB.h"
#include "projectdb/CArboFlagFilter.h"
#include "projectdb/CArboTagTypes.h"
#include "settings/CLogFile.h"
#include "tools/common/IMainWindowServices.h"
#include "tools/common/PersonEventMap.h"
#include "tools/common/ToolRun.h"

#include <QHash>

#include <array>
#include <vector>

namespace
{
constexpr qint32 kProgressInterval = 50;
// The most children of one couple that are numbered.
constexpr qint32 kMostChildren = 32;
// A sort date equal to this text is treated like an empty one: it neither ranks a co-parent nor
// lets a child be numbered.
const QString kEmptyDate = QStringLiteral("100000000030000000000");
// Co-parents are put in order only when there are at most this many.
constexpr qint32 kMostSortedCoParents = 63;

constexpr qint16 kBirthGroup = 4;

// The birth sort date of each person, as the event loader finds it (the
// first birth of the person's primary rows, deleted rows left out), read in
// one pass of the event and participant tables.
class BirthSortDates
{
  public:
    void Read(CArboDB& db, const CArboTagTypes& tagTypes)
    {
        // Only the address is kept, and Of uses it later, so the tag types must outlive this
        // object.
        m_tagTypes = &tagTypes;
        // Opens a table under a fresh alias and returns the alias with a dot, ready to prefix
        // field names; chopped(1) takes the dot off again where the table itself is wanted.
        const auto open = [&db](const QString& suffix, const QString& tag) {
            const QString alias = db.NewAlias();
            db.OpenTable(suffix, alias);
            CArboDB::SelectTableTag(db.GetTable(alias), tag);
            return alias + QLatin1Char('.');
        };
        const QString e = open(QStringLiteral("E"), QStringLiteral("EvByPer"));
        const QString g = open(QStringLiteral("G"), QStringLiteral("ByRecNo"));
        PersonEventMap::Tables tables;
        tables.participants = db.GetTable(e.chopped(1));
        tables.person = db.GetField(e + QStringLiteral("EPer"));
        tables.eventNumber = db.GetField(e + QStringLiteral("GNum"));
        tables.events = db.GetTable(g.chopped(1));
        tables.recNo = db.GetField(g + QStringLiteral("RecNo"));
        tables.per1 = db.GetField(g + QStringLiteral("Per1"));
        tables.per2 = db.GetField(g + QStringLiteral("Per2"));
        tables.type = db.GetField(g + QStringLiteral("EType"));
        FIELD4* sortDate = db.GetField(g + QStringLiteral("SrtDate"));
        FIELD4* primary = db.GetField(e + QStringLiteral("Primary"));
        QHash<QString, qint32> known;
        m_map.Read(
            tables, PersonEventMap::EventRow::AllLive, false,
            [&](qint32& value) {
                // An error from TagGroup is not let out during the pass, since the event may
                // belong to someone whose date is never asked for. The row is marked instead, and
                // Of repeats the call when it meets it.
                try {
                    if (tagTypes.TagGroup(f4long(tables.type)) != kBirthGroup)
                        return PersonEventMap::Judgement::Skip;
                } catch (...) {
                    return PersonEventMap::Judgement::Raises;
                }
                const QString date = VbFormat::Trim(CodeBase::FieldString(sortDate));
                // The map stores a number per row, so each distinct date is kept once in m_dates
                // and the row gets its index: dates A, B, A give the values 0, 1, 0.
                auto at = known.constFind(date);
                if (at == known.constEnd()) {
                    at = known.insert(date, qint32(m_dates.size()));
                    m_dates.push_back(date);
                }
                value = *at;
                return PersonEventMap::Judgement::Keep;
            },
            [&] { return f4true(primary) ? 0 : -1; });
    }

    bool IsRead() const { return m_map.IsRead(); }

    QString Of(qint32 person)
    {
        // The first row that was not marked as raising supplies the date. A person without such a
        // row gets an empty string, which callers treat as no date.
        for (const PersonEventMap::Row& row : m_map.RowsOf(person)) {
            if (row.raises) {
                // Raises here, as the loader does on meeting the event.
                (void)m_tagTypes->TagGroup(row.type);
                continue;
            }
            return m_dates[size_t(row.value)];
        }
        return QString();
    }

  private:
    const CArboTagTypes* m_tagTypes = nullptr;
    PersonEventMap m_map;
    std::vector<QString> m_dates;
};

struct WalkedChild {
    qint32 other = 0;
    qint32 child = 0;
    // Tells a date not yet looked up from one looked up and found empty, so an undated child is
    // not searched for twice.
    bool known = false;
    QString key;
};
} // namespace

CSetBirthOrder::CSetBirthOrder(IMainWindowServices& window) : m_window(window) {}

void CSetBirthOrder::RunFromPanel(IMainWindowServices& window)
{
    CSetBirthOrder(window).Run();
}

void CSetBirthOrder::Run()
{
    People = PeoplePassed = Couples = CouplesMissingDates = CouplesWithDates = 0;
    Children = ChildrenRight = ChildrenWrong = Changes = 0;

    ToolRun run(m_window, QStringLiteral("Set Birth Order"));
    CArboFlagFilter& filter = m_window.PersonFlagFilter();
    const bool filtered = !filter.FlagField().isEmpty();
    run.AddOption(QStringLiteral("Flag Filter"), filter.GetDescription(m_window.FlagNames(), m_window.FlagLabels()));
    run.SetColumnHeader(QStringLiteral("Parent1, Parent2"));
    run.AddCount(QStringLiteral("People"), People);
    if (filtered)
        run.AddCount(QStringLiteral("People that pass filter"), PeoplePassed);
    run.AddCount(QStringLiteral("Couples"), Couples);
    run.AddCount(QStringLiteral(" where all children have sort dates"), CouplesWithDates);
    run.AddCount(QStringLiteral(" where some or all children do not have sort dates"), CouplesMissingDates);
    run.AddCount(QStringLiteral("Children where all siblings have sort dates"), Children);
    run.AddCount(QStringLiteral(" and birth order is correct"), ChildrenRight);
    run.AddCount(QStringLiteral(" and birth order is incorrect"), ChildrenWrong);
    run.AddCount(QStringLiteral("Changes"), Changes);
    run.SetChangeCount(Changes);
    // These two are derived once the counting is done, so they read 0 until then: 10 couples, 3 of
    // them with missing dates, give 7.
    run.AtEnd([this] {
        CouplesWithDates = Couples - CouplesMissingDates;
        ChildrenWrong = Children - ChildrenRight;
    });

    const bool logOnly = run.LogOnly();
    run.Execute([&] {
        CArboDB& db = run.Project();
        CArboTagTypes& tagTypes = m_window.ProjectTagTypes();
        CArboPersonLoader person;
        // TestValue is called for each loaded person, even with no flag field chosen. Without one
        // there is no flag value to test, so the filter must be told to accept an empty value.
        if (filtered)
            person.setCustomFlagField(filter.FlagField());
        else
            filter.AllowEmptyValue();
        person.OpenTable(db);
        CArboEventLoader events;
        events.OpenTable(db);

        // The person table is opened three times because each alias has its own position and
        // selected index: p1 drives the walk, p2 finds a child to update and p3 walks the
        // children. Sharing one would lose the walk's place.
        db.OpenTable(QStringLiteral("$"), QStringLiteral("p1"));
        DATA4* p1 = db.GetTable(QStringLiteral("p1"));
        FIELD4* perNo = db.GetField(QStringLiteral("p1.Per_No"));
        FIELD4* dsid = db.GetFieldIfExists(QStringLiteral("p1.DSID"));
        CArboDB::SelectTableTag(p1, db.PersonTablePerNoIndex);
        db.OpenTable(QStringLiteral("$"), QStringLiteral("p2"));
        DATA4* p2 = db.GetTable(QStringLiteral("p2"));
        FIELD4* birthOrder = db.GetField(QStringLiteral("p2.BirthOrder"));
        CArboDB::SelectTableTag(p2, db.PersonTablePerNoIndex);

        db.OpenTable(QStringLiteral("$"), QStringLiteral("p3"));
        DATA4* kids = db.GetTable(QStringLiteral("p3"));
        FIELD4* kidNo = db.GetField(QStringLiteral("p3.Per_No"));
        FIELD4* kidFather = db.GetField(QStringLiteral("p3.Father"));
        FIELD4* kidMother = db.GetField(QStringLiteral("p3.Mother"));
        TAG4* byFather = d4tag(kids, "PERBYFAT");
        TAG4* byMother = d4tag(kids, "PERBYMOT");
        if (!byFather || !byMother)
            throw ArbouError(-1, Utility::ErrorSource(QStringLiteral("CSetBirthOrder"), QStringLiteral("Run")),
                             QStringLiteral("The person table has no PERBYFAT or PERBYMOT index."));
        const auto moved = [&db](int rc) { return db.CheckError(rc, QStringLiteral("reading children")); };

        const qint32 records = db.RecordCount(QStringLiteral("p1"));
        if (records <= 0)
            return;
        run.StartProgress(records);
        BirthSortDates birthSortDates;
        birthSortDates.Read(db, tagTypes);

        // These arrays are reused by every couple without being cleared, so only slots 0 to count
        // - 1 hold current values.
        std::array<qint32, kMostChildren> sortIndex{};
        std::array<qint32, kMostChildren> childOf{};
        std::array<QString, kMostChildren> keys;
        std::vector<WalkedChild> walked;
        std::vector<qsizetype> children;
        const qint32 dataSet = run.DataSetID();
        int rc = d4top(p1);
        for (; rc == 0 && !d4eof(p1); rc = d4skip(p1, 1)) {
            if (dsid && f4long(dsid) != dataSet)
                continue;
            const qint32 parent = f4long(perNo);
            if (!person.LoadPerson(parent))
                continue;
            ++People;
            run.CountProgress(People, kProgressInterval);
            if (!filter.TestValue(person.CustomFlag))
                continue;
            ++PeoplePassed;
            // The person's children with their other parents, in one walk of
            // the child index; the couples in the order of the co-parents
            // (first seen, then by the earliest birth sort date of their
            // children when there are 2 to 63 of them).
            const bool father = person.Sex == QLatin1String("M");
            // Someone whose Sex is neither M nor F is counted above but leads to no couples, as
            // neither index can be chosen.
            if (!father && person.Sex != QLatin1String("F"))
                continue;
            d4tagSelect(kids, father ? byFather : byMother);
            FIELD4* self = father ? kidFather : kidMother;
            FIELD4* otherParent = father ? kidMother : kidFather;
            walked.clear();
            CSetLong coParents;
            // This rc is local to the child loop and hides the outer one, which must keep the
            // result of the walk over p1.
            for (int rc = moved(d4seekDouble(kids, parent)); rc == 0; rc = moved(d4seekNextDouble(kids, parent))) {
                if (d4deleted(kids))
                    continue;
                // The index led here by the parent's number, so a record naming another parent
                // means index and table disagree. Going on could number the wrong children, so the
                // run stops.
                if (f4long(self) != parent)
                    throw ArbouError(-1, Utility::ErrorSource(QStringLiteral("CSetBirthOrder"), QStringLiteral("Run")),
                                     QStringLiteral("Index error for person #") + QString::number(person.Ref_ID) +
                                         QStringLiteral(". Try using Arbo's Reindex command."));
                const qint32 other = f4long(otherParent);
                coParents.AddUnique(other);
                walked.push_back({other, qint32(f4long(kidNo)), false, QString()});
            }
            // Each child's birth sort date is read at most once a parent,
            // and only where a couple of this parent needs it.
            const auto birthKey = [&](WalkedChild& c) -> const QString& {
                if (!c.known) {
                    c.key = birthSortDates.IsRead() ? birthSortDates.Of(c.child)
                                                    : events.GetBirthSortDate(c.child, tagTypes);
                    c.known = true;
                }
                return c.key;
            };
            qint32 numbered = 0;
            for (qint32 i = 0; i < coParents.Count(); ++i) {
                const qint32 other = coParents.Item(i);
                // A couple is met from both parents, so it is taken only from the one with the
                // lower number: for 12 and 40 it is handled at 12 and passed over at 40. Other
                // parent 0 means none is recorded, and such children are taken at the known
                // parent.
                numbered += parent < other || other == 0 ? 1 : 0;
            }
            if (numbered == 0)
                continue;
            // The order matters only between two couples both numbered here.
            const qint32 coParentCount = coParents.Count();
            if (numbered >= 2 && coParentCount >= 2 && coParentCount <= kMostSortedCoParents) {
                QStringList dates;
                // One slot per co-parent, in the same order as coParents, so that IndexOf finds
                // the right slot below. A co-parent whose children have no usable date keeps an
                // empty key.
                for (qint32 i = 0; i < coParentCount; ++i)
                    dates << QString();
                for (WalkedChild& c : walked) {
                    const QString& date = birthKey(c);
                    if (date.isEmpty() || date == kEmptyDate)
                        continue;
                    QString& earliest = dates[coParents.IndexOf(c.other)];
                    if (earliest.isEmpty() || date < earliest)
                        earliest = date;
                }
                coParents.SortByKeys(dates);
            }
            for (qint32 i = 0; i < coParents.Count(); ++i) {
                const qint32 other = coParents.Item(i);
                if (!(parent < other || other == 0))
                    continue;
                ++Couples;
                bool missing = false;
                // Holds positions in walked rather than person numbers, so that birthKey can keep
                // the date in the element itself.
                children.clear();
                for (qsizetype k = 0; k < qsizetype(walked.size()); ++k) {
                    if (walked[size_t(k)].other == other)
                        children.push_back(k);
                }
                const qint32 count = qint32(children.size());
                // Checked before the fixed arrays are filled: 32 children use slots 0 to 31, and a
                // 33rd would write past the end.
                if (count > kMostChildren) {
                    run.Log().LineOut(QStringLiteral("* ") + m_window.PersonID(parent) +
                                      QStringLiteral(", too many children"));
                    continue;
                }
                for (qint32 h = 0; h < count; ++h) {
                    WalkedChild& walkedChild = walked[size_t(children[size_t(h)])];
                    const qint32 child = walkedChild.child;
                    const QString& key = birthKey(walkedChild);
                    if (!key.isEmpty() && key != kEmptyDate) {
                        sortIndex[h] = h;
                        childOf[h] = child;
                        keys[h] = key;
                        continue;
                    }
                    // The couple's own line is logged once, ahead of its first undated child. The
                    // loop then goes on so that the log names every such child, although none of
                    // the couple's children will be numbered.
                    if (!missing) {
                        missing = true;
                        ++CouplesMissingDates;
                        run.Log().LineOut(m_window.PersonID(parent) + QStringLiteral(", ") + m_window.PersonID(other));
                    }
                    run.Log().LineOut(QStringLiteral("* ") + m_window.PersonID(child) +
                                      QStringLiteral(", no primary birth sort date"));
                }
                if (missing || count == 0)
                    continue;
                // Only sortIndex is rearranged; keys and childOf stay in step with each other.
                // Keys C, A, B in slots 0 to 2 give 1, 2, 0, so the child in slot 1 becomes number
                // 1.
                Utility::QuickSortIndex(std::span<const QString>(keys.data(), kMostChildren),
                                        std::span<qint32>(sortIndex.data(), kMostChildren), 0, count - 1);
                for (qint32 h = 0; h < count; ++h) {
                    ++Children;
                    const qint32 child = childOf[sortIndex[h]];
                    if (d4seekDouble(p2, child) != 0)
                        continue;
                    bool numeric = false;
                    // BirthOrder is read as text; blank or non-numeric content becomes 0, which
                    // never equals h + 1 and so is always replaced.
                    qint32 stored = CodeBase::FieldString(birthOrder).trimmed().toInt(&numeric);
                    if (!numeric)
                        stored = 0;
                    if (stored == h + 1) {
                        ++ChildrenRight;
                        continue;
                    }
                    // Counted in a log-only run too, where it tells how many records would change.
                    ++Changes;
                    if (!logOnly)
                        db.CheckError(CodeBase::AssignField(birthOrder, QString::number(h + 1)),
                                      QStringLiteral("setting BirthOrder"));
                }
            }
        }
        db.CheckWalkEnd(rc, p1);
        run.FinishProgress();
    });
}
