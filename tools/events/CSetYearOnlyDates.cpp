/*
 * Walks the events and clears month and day of the stored event date where the tag group is chosen
 * and a principal may be living. The panel runner turns the check boxes into Options, and Run asks
 * for confirmation before it opens a table. Each event passes the data set, tag group and date
 * precision tests first; the living test comes last because it loads people. Events that pass are
 * logged and counted even when Log Only keeps the field from being written.
 */
#include "tools/events/CSetYearOnlyDates.h"

#include "core/ArbouError.h"
#include "loaders/CArboPersonLoader.h"
#include "platform/xbase/CodeBase.h"
#include "projectdb/CArboDB.h"
#include "projectdb/CArboTagTypes.h"
#include "settings/CLogFile.h"
#include "tools/common/IMainWindowServices.h"
#include "tools/common/PanelReader.h"
#include "tools/common/ToolRun.h"
#include "tools/events/EventPanels.h"
#include "values/CArboDate.h"

#include <QCheckBox>

namespace
{
// Progress moves every this many events counted.
constexpr qint32 kProgressInterval = 250;
const QString kSource = QStringLiteral("[frmMain.RunSetYearOnlyDates]");
// Runs parallel to kGroupBoxes: one index serves both, so a box added there needs its caption at
// the same place here. Index 4, for example, is box 9 and "Burial Group".
const char* const kCaptions[] = {"Birth Group", "Death Group",   "Marriage Group", "Divorce Group",
                                 "Burial Group", "Address Group", "Other Group"};
// Month and day of date 1 in a stored value: characters 6 to 9.
constexpr int kMonthDayStart = 5;
} // namespace

CSetYearOnlyDates::CSetYearOnlyDates(IMainWindowServices& window) : m_window(window) {}

void CSetYearOnlyDates::RunFromPanel(IMainWindowServices& window)
{
    const PanelReader read(window, kSource, QStringLiteral("The Set Year Only Dates panel is missing."));
    Options options;
    // The box number itself is the index into Groups, so numbers without a box, such as 8, stay
    // false and their events are passed over.
    for (int box : kGroupBoxes)
        options.Groups[size_t(box)] = read(SetYearOnlyDatesPanel::chkYearOnlyGroup(box))->isChecked();
    CSetYearOnlyDates(window).Run(options);
}

bool CSetYearOnlyDates::Run(const Options& options)
{
    EventsRead = EventsInGroups = DatesModified = 0;

    ToolRun run(m_window, QStringLiteral("Set Year Only Dates"));
    if (!run.ConfirmDefaultOK(QStringLiteral("Remove day and month from tag dates for living people?")))
        return false;
    for (size_t i = 0; i < kGroupBoxes.size(); ++i)
        if (options.Groups[size_t(kGroupBoxes[i])])
            run.AddOptionLine(QStringLiteral("  ") + QLatin1String(kCaptions[i]));
    run.SetColumnHeader(QStringLiteral("Event, P1, P2, Old Date, New Date"));
    run.AddCount(QStringLiteral("Events read"), EventsRead);
    run.AddCount(QStringLiteral("Events in selected groups"), EventsInGroups);
    run.AddCount(QStringLiteral("Event Dates modified"), DatesModified);
    run.SetChangeCount(DatesModified);

    // Declared outside the action so that the AtEnd step can release it; it stays null until the
    // action has opened the event table.
    std::unique_ptr<CArboPersonLoader> people;
    run.AtEnd([&people] { people.reset(); });
    const CArboDate dates;

    run.Execute([&] {
        CArboDB& db = run.Project();
        db.OpenTable(QStringLiteral("G"), QStringLiteral("g"));
        DATA4* g = db.GetTable(QStringLiteral("g"));
        FIELD4* dsid = db.GetFieldIfExists(QStringLiteral("g.DSID"));
        FIELD4* type = db.GetField(QStringLiteral("g.EType"));
        FIELD4* per1 = db.GetField(QStringLiteral("g.Per1"));
        FIELD4* per2 = db.GetField(QStringLiteral("g.Per2"));
        FIELD4* date = db.GetField(QStringLiteral("g.EDate"));
        db.SelectTag(QStringLiteral("g.ByPer1"));
        people = std::make_unique<CArboPersonLoader>();
        people->OpenTable(db);

        // A principal that cannot be loaded may be living.
        auto mayBeLiving = [&](qint32 person) {
            // Person 0 stands for an empty principal place and never qualifies an event by itself.
            if (person == 0)
                return false;
            // Only the mark "N" rules a loaded person out; any other value, an empty one included,
            // counts as possibly living. Living is read only after a successful load.
            return !people->LoadPerson(person) || people->Living != QLatin1String("N");
        };

        const qint32 records = db.RecordCount(QStringLiteral("g"));
        // Leaves only the action, before any progress is started; Run still returns true.
        if (records < 1)
            return;
        run.StartProgress(records);
        const CArboTagTypes& tags = m_window.ProjectTagTypes();
        const bool logOnly = run.LogOnly();
        int rc = d4top(g);
        for (; rc == 0 && !d4eof(g); rc = d4skip(g, 1)) {
            if (!run.IsWalked(g, dsid))
                continue;
            ++EventsRead;
            run.CountProgress(EventsRead, kProgressInterval);
            const qint32 eventType = qint32(f4long(type));
            const qint32 p1 = qint32(f4long(per1));
            const qint32 p2 = qint32(f4long(per2));
            const QString stored = CodeBase::FieldString(date);
            qint32 group = tags.TagGroup(eventType);
            // 99 lies outside the 14 entries of Groups, so it moves to 13 before the range test,
            // which drops negative and too large numbers.
            if (group == 99)
                group = kOtherGroupIndex;
            if (group < 0 || group >= qint32(options.Groups.size()) || !options.Groups[size_t(group)])
                continue;
            ++EventsInGroups;
            // Such a date has no month to clear. The event stays counted as in a selected group,
            // but not as modified.
            if (CArboDate::Precision(stored) <= 1)
                continue;
            if (!mayBeLiving(p1) && !mayBeLiving(p2))
                continue;
            // Characters 1 to 5 and everything from character 10 on are kept. A value that begins
            // "119500615" then begins "119500000".
            const QString changed = stored.left(kMonthDayStart) + QStringLiteral("0000") +
                                    stored.mid(kMonthDayStart + 4);
            run.Log().LineOut(tags.TagName(eventType).trimmed() + QStringLiteral(", ") + m_window.PersonID(p1) +
                              QStringLiteral(", ") + m_window.PersonID(p2) + QStringLiteral(", ") +
                              dates.FormatDate(stored) + QStringLiteral(", ") + dates.FormatDate(changed));
            if (!logOnly) {
                const int written = CodeBase::AssignField(date, changed);
                // CheckError has the first chance to raise the error; the throw below covers a
                // code that it lets pass. Either way the event is not counted as modified.
                if (written != 0) {
                    const QString what = QStringLiteral("writing g.EDate");
                    db.CheckError(written, what);
                    throw ArbouError(-1, QStringLiteral("CArboDB"),
                                     QStringLiteral("Error (") + QString::number(written) + QStringLiteral(") ") +
                                         what);
                }
            }
            ++DatesModified;
        }
        // A failing d4top or d4skip ends the loop too, so the code is checked before the progress
        // is finished.
        db.CheckWalkEnd(rc, g);
        run.FinishProgress();
    });
    // True tells only that the run was confirmed, not how the walk ended.
    return true;
}
