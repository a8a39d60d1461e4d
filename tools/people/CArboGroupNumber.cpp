/*
 * Walks the project's tables in index order and records a page for each person number, with a link
 * from each used page to the next. CountPeople sizes the slots and marks the people left out with
 * negative values; AssignPagesByID, AssignPagesBySurname and AssignPagesByIndex then fill only
 * slots that are still 0, so they need CountPeople first. AssignPagesByTable makes its own slots
 * and does its own tests. The four assigning methods share the helper Numbering, which decides the
 * page, stores it and stops at MaxPages.
 */
#include "tools/people/CArboGroupNumber.h"

#include "platform/xbase/CdxApi.h"
#include "platform/xbase/CodeBase.h"
#include "projectdb/CArboDB.h"

#include <algorithm>

namespace
{
// Both marks are negative so that they differ from a page number and from 0, the value of a slot
// not yet filled. The passes that test for 0 therefore step over these people.
constexpr qint32 kLeftOutLiving = -1;
constexpr qint32 kLeftOutByFilter = -2;

// A table opened under a new alias for one operation, closed at its end.
class Cursor
{
  public:
    // The alias is kept because fields are looked up as alias.field and the destructor closes the
    // table by it.
    Cursor(CArboDB& db, const QString& suffix) : m_db(db), m_alias(db.NewAlias())
    {
        db.OpenTable(suffix, m_alias);
        data = db.GetTable(m_alias);
    }
    ~Cursor()
    {
        // A destructor must not let an exception out: it may already be running because a walk
        // raised, and a second exception would end the program.
        try {
            m_db.CloseTable(m_alias);
        } catch (...) {
        }
    }
    // A copy would close the same alias a second time.
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;
    FIELD4* field(const QString& name) const { return m_db.GetField(m_alias + QLatin1Char('.') + name); }
    FIELD4* fieldIfExists(const QString& name) const
    {
        return m_db.GetFieldIfExists(m_alias + QLatin1Char('.') + name);
    }
    void select(const QString& tag) const { CArboDB::SelectTableTag(data, tag); }
    // The field of the last record in the selected order; 0 when empty. A
    // last record that cannot be read raises rather than size the numbering
    // for an empty table.
    qint32 last(FIELD4* f) const { return m_db.GoToLast(data) ? qint32(f4long(f)) : 0; }

    DATA4* data = nullptr;

  private:
    CArboDB& m_db;
    QString m_alias;
};
} // namespace

class CArboGroupNumber::Numbering
{
  public:
    // The first page starts high so that std::min can bring it down as pages are given out.
    explicit Numbering(CArboGroupNumber& owner) : m_owner(owner) { owner.m_firstPage = owner.HighValue; }

    // Gives the person a page; False when the numbering has stopped.
    bool give(qint32 person, qint32 key)
    {
        CArboGroupNumber& o = m_owner;
        if (o.PageStatic) {
            // Rounds up, so with PageSize 100 key 100 gives 199 / 100 = 1 and key 101 gives 200 /
            // 100 = 2. The sum is made in 64 bits because a key near the 32-bit limit would
            // overflow.
            const qint32 page = qint32((qint64(o.PageSize) + key - 1) / o.PageSize);
            if (page > o.MaxPages)
                return false;
            o.m_firstPage = std::min(o.m_firstPage, page);
            // Keys arrive in ascending order, so people of one page come together and a link is
            // needed only when the page changes. Keys 40 and 350 with PageSize 100 give pages 1
            // and 4, and page 1 then links to 4.
            if (page != m_previous) {
                // Empty pages are skipped in the list.
                if (m_previous != 0)
                    setNext(m_previous, page);
                m_previous = page;
            }
            o.SetPage(person, page);
            o.Pages = page;
            return true;
        }
        if (m_current > o.MaxPages)
            return false;
        // The link is written when the first person of a new page arrives, not when the old page
        // fills up, so a full last page does not point to an empty one. Five people with PageSize
        // 2 fill pages 1, 1, 2, 2, 3; the links are 1 to 2 and 2 to 3, and page 3 keeps 0.
        if (m_onPage == 0 && m_current > 1)
            setNext(m_current - 1, m_current);
        o.SetPage(person, m_current);
        if (++m_onPage == o.PageSize) {
            ++m_current;
            m_onPage = 0;
        }
        o.m_firstPage = std::min(o.m_firstPage, m_current);
        return true;
    }
    void finish()
    {
        // A current page with nobody on it is not counted: four people with PageSize 2 leave
        // m_current at 3 and Pages at 2, and no people at all give 0. Fixed numbering has already
        // set Pages in give.
        if (!m_owner.PageStatic)
            m_owner.Pages = m_onPage == 0 ? m_current - 1 : m_current;
    }

  private:
    void setNext(qint32 page, qint32 next)
    {
        if (page >= 0 && page < qint32(m_owner.m_nextPages.size()))
            m_owner.m_nextPages[page] = next;
    }

    CArboGroupNumber& m_owner;
    qint32 m_current = 1;
    qint32 m_onPage = 0;
    qint32 m_previous = 0;
};

void CArboGroupNumber::makeSlots(qint32 high)
{
    HighValue = high;
    // One element more than high, because the person number is the index and high itself needs a
    // slot. A negative high is raised to 0 before the conversion to an unsigned size.
    m_slots.assign(std::size_t(std::max(high, 0)) + 1, 0);
}

void CArboGroupNumber::makeNextPages(qint32 high)
{
    m_nextPages.assign(std::size_t(std::max(high, 0)) + 1, 0);
}

qint32 CArboGroupNumber::GetPage(qint32 person) const
{
    return person >= 0 && person < qint32(m_slots.size()) ? m_slots[std::size_t(person)] : 0;
}

void CArboGroupNumber::SetPage(qint32 person, qint32 page)
{
    // Numbers outside the slots are dropped; the vector does not grow here.
    if (person >= 0 && person < qint32(m_slots.size()))
        m_slots[std::size_t(person)] = page;
}

// The result is 0 for the last page as well as for a page outside the vector, so a caller
// following the links can stop at 0.
qint32 CArboGroupNumber::GetNextPage(qint32 page) const
{
    return page >= 0 && page < qint32(m_nextPages.size()) ? m_nextPages[std::size_t(page)] : 0;
}

// Takes effect in the next CountPeople or AssignPagesByTable; slots already marked stay as they
// are.
void CArboGroupNumber::SetFlagFilter(const CArboFlagFilter& filter)
{
    m_filter = filter;
    m_useFilter = true;
}

void CArboGroupNumber::CountPeople(CArboDB& db)
{
    Cursor p(db, QStringLiteral("$"));
    p.select(db.PersonTablePerNoIndex);
    FIELD4* perNo = p.field(QStringLiteral("Per_No"));
    FIELD4* dsid = db.VersionMajor >= 5 ? p.fieldIfExists(QStringLiteral("DSID")) : nullptr;
    FIELD4* living = p.field(QStringLiteral("Living"));
    FIELD4* flag = m_useFilter ? p.field(m_filter.FlagField()) : nullptr;
    makeSlots(p.last(perNo));
    Records = 0;
    int rc = d4top(p.data);
    for (; rc == 0 && !d4eof(p.data); rc = d4skip(p.data, 1)) {
        if (d4deleted(p.data) || (dsid && f4long(dsid) != db.DSID))
            continue;
        const qint32 person = f4long(perNo);
        // Only an explicit "N" counts as not living; a blank or any other value leaves the person
        // out. This test comes before the flag test, so somebody who fails both gets -1.
        if (ExcludeLiving && CodeBase::FieldString(living).trimmed() != QLatin1String("N")) {
            SetPage(person, kLeftOutLiving);
            continue;
        }
        if (flag && !m_filter.TestValue(CodeBase::FieldString(flag).left(1))) {
            SetPage(person, kLeftOutByFilter);
            continue;
        }
        ++Records;
    }
    // The loop also ends when a skip fails, so the return code is passed on rather than taken for
    // the end of the table.
    db.CheckWalkEnd(rc, p.data);
}

void CArboGroupNumber::AssignPagesByID(CArboDB& db)
{
    const bool byID = db.VersionMajor >= 5;
    Cursor p(db, QStringLiteral("$"));
    p.select(byID ? QStringLiteral("Ref_ID") : db.PersonTablePerNoIndex);
    FIELD4* perNo = p.field(QStringLiteral("Per_No"));
    FIELD4* key = byID ? p.field(QStringLiteral("Ref_ID")) : perNo;
    FIELD4* dsid = byID ? p.fieldIfExists(QStringLiteral("DSID")) : nullptr;
    makeNextPages(p.last(key));
    Numbering numbering(*this);
    int rc = d4top(p.data);
    for (; rc == 0 && !d4eof(p.data); rc = d4skip(p.data, 1)) {
        if (d4deleted(p.data) || (dsid && f4long(dsid) != db.DSID))
            continue;
        const qint32 person = f4long(perNo);
        // People already marked or paged are not offered to the numbering and use up no place.
        // When it refuses, the walk ends and the people after this one keep 0.
        if (GetPage(person) == 0 && !numbering.give(person, f4long(key)))
            break;
    }
    db.CheckWalkEnd(rc, p.data);
    numbering.finish();
}

void CArboGroupNumber::AssignPagesBySurname(CArboDB& db)
{
    Cursor n(db, QStringLiteral("n"));
    n.select(QStringLiteral("BySurname"));
    FIELD4* person = n.field(QStringLiteral("NPer"));
    FIELD4* primary = n.field(QStringLiteral("Primary"));
    FIELD4* dsid = db.VersionMajor >= 5 ? n.fieldIfExists(QStringLiteral("DSID")) : nullptr;
    // An upper bound for the page number: 250 people with PageSize 100 give 2 + 1 = 3. The
    // std::max avoids a division by zero.
    makeNextPages(Records / std::max(PageSize, 1) + 1);
    Numbering numbering(*this);
    int rc = d4top(n.data);
    for (; rc == 0 && !d4eof(n.data); rc = d4skip(n.data, 1)) {
        if (d4deleted(n.data) || !f4true(primary) || (dsid && f4long(dsid) != db.DSID))
            continue;
        const qint32 number = f4long(person);
        // The slot test also keeps a person with a second primary name from taking another place.
        // Key 0 will do because consecutive filling does not use the key.
        if (GetPage(number) == 0 && !numbering.give(number, 0))
            break;
    }
    db.CheckWalkEnd(rc, n.data);
    numbering.finish();
}

void CArboGroupNumber::AssignPagesByIndex(CArboDB& db, const QString& tagName)
{
    Cursor p(db, QStringLiteral("$"));
    p.select(tagName);
    FIELD4* perNo = p.field(QStringLiteral("Per_No"));
    FIELD4* dsid = db.VersionMajor >= 5 ? p.fieldIfExists(QStringLiteral("DSID")) : nullptr;
    makeNextPages(Records / std::max(PageSize, 1) + 1);
    Numbering numbering(*this);
    int rc = d4top(p.data);
    for (; rc == 0 && !d4eof(p.data); rc = d4skip(p.data, 1)) {
        if (d4deleted(p.data) || (dsid && f4long(dsid) != db.DSID))
            continue;
        const qint32 person = f4long(perNo);
        if (GetPage(person) == 0 && !numbering.give(person, 0))
            break;
    }
    db.CheckWalkEnd(rc, p.data);
    numbering.finish();
}

void CArboGroupNumber::AssignPagesByTable(CArboDB& db, const QString& suffix, const QString& personField,
                                          const QString& keyField, const QString& personTag,
                                          const QString& keyTag)
{
    Cursor t(db, suffix);
    FIELD4* person = t.field(personField);
    FIELD4* key = t.field(keyField);
    const bool personTable = suffix == QLatin1String("$");
    // Only the person table is limited to the current data set; records of other tables are taken
    // whatever set they belong to.
    FIELD4* dsid = personTable && db.VersionMajor >= 5 ? t.fieldIfExists(QStringLiteral("DSID")) : nullptr;
    FIELD4* living = ExcludeLiving ? t.field(QStringLiteral("Living")) : nullptr;
    FIELD4* flag = m_useFilter ? t.field(m_filter.FlagField()) : nullptr;
    // The order of the two selections matters: the person tag gives the highest person number for
    // the slots, then the key tag gives the highest key and stays selected for the walk.
    t.select(personTag);
    makeSlots(t.last(person));
    t.select(keyTag);
    makeNextPages(t.last(key));
    Records = 0;
    Numbering numbering(*this);
    int rc = d4top(t.data);
    for (; rc == 0 && !d4eof(t.data); rc = d4skip(t.data, 1)) {
        if (d4deleted(t.data) || (dsid && f4long(dsid) != db.DSID))
            continue;
        const qint32 number = f4long(person);
        if (living && CodeBase::FieldString(living).trimmed() != QLatin1String("N")) {
            SetPage(number, kLeftOutLiving);
            continue;
        }
        if (flag && !m_filter.TestValue(CodeBase::FieldString(flag).left(1))) {
            SetPage(number, kLeftOutByFilter);
            continue;
        }
        // With no slot test, a person with several records ends up with the page of the last one,
        // and Records counts records rather than people.
        if (!numbering.give(number, f4long(key)))
            break;
        ++Records;
    }
    db.CheckWalkEnd(rc, t.data);
    numbering.finish();
}
