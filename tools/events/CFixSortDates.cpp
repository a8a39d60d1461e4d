/*
 * Fills empty sort dates from the event dates in one pass over the event table. Run sets up the
 * log and counts, then walks the records inside ToolRun's Execute, logging an event before it
 * writes to it. In a log-only run the same lines and counts come out, but no field is assigned.
 * Database errors are turned into exceptions by check, which ends the walk.
 */
#include "tools/events/CFixSortDates.h"

#include "core/ArbouError.h"
#include "platform/xbase/CdxApi.h"
#include "platform/xbase/CodeBase.h"
#include "projectdb/CArboDB.h"
#include "projectdb/CArboTagTypes.h"
#include "settings/CLogFile.h"
#include "tools/common/IMainWindowServices.h"
#include "tools/common/ToolRun.h"
#include "values/CArboDate.h"

namespace
{
constexpr qint32 kProgressInterval = 250;

void check(CArboDB& db, int result, const QString& what)
{
    // CodeBase reports errors as negative codes; positive ones such as end of file (3) are
    // ordinary results and pass. A negative code always ends in an exception, even if CheckError
    // returns.
    if (result >= 0)
        return;
    db.CheckError(result, what);
    throw ArbouError(-1, QStringLiteral("CArboDB"),
                     QStringLiteral("Error (") + QString::number(result) + QStringLiteral(") ") + what);
}
} // namespace

CFixSortDates::CFixSortDates(IMainWindowServices& window) : m_window(window) {}

void CFixSortDates::RunFromPanel(IMainWindowServices& window)
{
    CFixSortDates(window).Run();
}

bool CFixSortDates::Run()
{
    EventsRead = SortDatesFixed = 0;
    ToolRun run(m_window, QStringLiteral("Fix Sort Dates"));
    run.WriteOwnHeading();
    run.AddCount(QStringLiteral("Events read"), EventsRead);
    run.AddCount(QStringLiteral("Event Sort Dates fixed"), SortDatesFixed);
    run.SetChangeCount(SortDatesFixed);

    return run.Execute([&] {
        CLogFile& log = run.Log();
        log.NewLine();
        log.LineOut(QStringLiteral("Event, P1, P2, Date"));

        CArboDB& db = run.Project();
        db.OpenTable(QStringLiteral("G"), QStringLiteral("g"));
        DATA4* g = db.GetTable(QStringLiteral("g"));
        // Older structures keep one data set and no DSID.
        FIELD4* dsid = db.GetFieldIfExists(QStringLiteral("g.DSID"));
        FIELD4* eType = db.GetField(QStringLiteral("g.EType"));
        FIELD4* per1 = db.GetField(QStringLiteral("g.Per1"));
        FIELD4* per2 = db.GetField(QStringLiteral("g.Per2"));
        FIELD4* eDate = db.GetField(QStringLiteral("g.EDate"));
        FIELD4* srtDate = db.GetField(QStringLiteral("g.SrtDate"));
        // Without an index the walk keeps to record order. Under an index on the sort date,
        // assigning that field could move the record within the order being walked.
        d4tagSelect(g, nullptr);

        const qint32 records = db.RecordCount(QStringLiteral("g"));
        if (records <= 0)
            return;
        run.StartProgress(records);
        const bool logOnly = run.LogOnly();
        const CArboDate& dates = CArboDate::Instance();
        CArboTagTypes& tagTypes = m_window.ProjectTagTypes();
        int rc = d4top(g);
        for (; rc == 0 && !d4eof(g); rc = d4skip(g, 1)) {
            if (!run.IsWalked(g, dsid))
                continue;
            ++EventsRead;
            // The interval counts events read, but the position shown is the record number,
            // because the total is the table's record count: the 250th event read may stand at
            // record 400.
            if (EventsRead % kProgressInterval == 0)
                run.SetProgress(qint32(d4recNo(g)));
            const QString date = CodeBase::FieldString(eDate);
            // An event goes on only with a regular, filled date and an empty sort date, so an
            // existing sort date is never replaced.
            if (!CArboDate::IsRegular(date) || CArboDate::IsEmpty(date) ||
                !CArboDate::IsEmpty(CodeBase::FieldString(srtDate)))
                continue;
            log.LineOut(tagTypes.TagName(qint32(f4long(eType))).trimmed() + QStringLiteral(", ") +
                        m_window.PersonID(qint32(f4long(per1))) + QStringLiteral(", ") +
                        m_window.PersonID(qint32(f4long(per2))) + QStringLiteral(", ") +
                        dates.FormatDate(date));
            // The stored form of the date is copied; the formatted one is for the log alone.
            if (!logOnly)
                check(db, CodeBase::AssignField(srtDate, date), QStringLiteral("assigning g.SrtDate"));
            ++SortDatesFixed;
        }
        // Reaching the end of the table passes this check, while a negative code from d4top or
        // d4skip raises an error.
        check(db, rc, QStringLiteral("walking the event table"));
        run.FinishProgress();
    });
}
