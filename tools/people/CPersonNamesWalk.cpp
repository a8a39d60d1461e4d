/*
 * Steps through the person table and hands the names of each accepted person to a callback, so
 * that tools which clean names share one loop. The walk moves the record pointer of table p, while
 * the person and name loaders fetch the details for the number read there. Counts go straight into
 * the caller's variables through references. Nothing here sets those to zero, so the caller must
 * do it before Walk.
 */
#include "tools/people/CPersonNamesWalk.h"

#include "loaders/CArboNameLoader.h"
#include "loaders/CArboPersonLoader.h"
#include "loaders/CFactory.h"
#include "projectdb/CArboDB.h"
#include "projectdb/CArboFlagFilter.h"
#include "tools/common/ToolRun.h"
#include "values/CArboStyleFormatter.h"

namespace
{
constexpr qint32 kProgressInterval = 100;
} // namespace

CPersonNamesWalk::CPersonNamesWalk(ToolRun& run, const CArboFlagFilter& filter, Counters counters)
    : m_run(run), m_filter(filter), m_counters(counters), m_filtered(!filter.FlagField().isEmpty())
{
}

void CPersonNamesWalk::AddCounts(const QString& namesLabel)
{
    m_run.SetColumnHeader(QStringLiteral("ID, Old Name, New Name"));
    m_run.AddCount(QStringLiteral("People"), m_counters.People);
    if (m_filtered)
        m_run.AddCount(QStringLiteral("People filtered"), m_counters.PeopleFiltered);
    m_run.AddCount(namesLabel, m_counters.Names);
}

void CPersonNamesWalk::Walk(CArboDB& db, bool storeCase, const NameStep& step)
{
    std::shared_ptr<CArboStyleFormatter> formatter = CFactory::Current()->StyleFormatter();
    formatter->LoadStyles(db);
    CArboNameLoader names(formatter);
    names.OpenTable(db, true);
    if (storeCase)
        names.setDictionaryMatchCase(true);
    db.OpenTable(QStringLiteral("$"), QStringLiteral("p"));
    DATA4* p = db.GetTable(QStringLiteral("p"));
    FIELD4* perNo = db.GetField(QStringLiteral("p.Per_No"));
    // Projects of the older structure keep one data set and no DSID.
    FIELD4* dsid = db.GetFieldIfExists(QStringLiteral("p.DSID"));
    db.SelectTag(QStringLiteral("p.") + db.PersonTablePerNoIndex);
    CArboPersonLoader person;
    if (m_filtered)
        person.setCustomFlagField(m_filter.FlagField());
    person.OpenTable(db);

    const qint32 records = db.RecordCount(QStringLiteral("p"));
    if (records <= 0)
        return;
    m_run.StartProgress(records);
    int rc = d4top(p);
    for (; rc == 0 && !d4eof(p); rc = d4skip(p, 1)) {
        if (!m_run.IsWalked(p, dsid))
            continue;
        ++m_counters.People;
        const qint32 owner = f4long(perNo);
        const bool loaded = person.LoadPerson(owner);
        // A person who could not be loaded is tested as an empty value, so the filter decides
        // whether that person's names are still walked; the step then gets loaded as false.
        if (m_filtered && !m_filter.TestValue(loaded ? person.CustomFlag : QString())) {
            ++m_counters.PeopleFiltered;
            continue;
        }
        names.GoToTopByPerson(owner);
        while (names.GetNextPersonName()) {
            ++m_counters.Names;
            // Progress is paced by names but reports the person record's number, the unit
            // StartProgress was given: at name 200 on record 57 it is set to 57.
            if (m_counters.Names % kProgressInterval == 0)
                m_run.SetProgress(qint32(d4recNoLow(p)));
            step(names, person, loaded);
        }
    }
    db.CheckWalkEnd(rc, p);
    m_run.FinishProgress();
}
