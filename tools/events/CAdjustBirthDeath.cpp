/*
 * Brings the birth and death dates stored in each person record into line with the person's
 * primary events. Run reads the primary events of both groups into a CJointEvent writer, then
 * walks the people and calls one lambda, adjust, twice per person, once for each group. That
 * lambda finds the date, compares it with the stored one and, where they differ, writes, logs and
 * counts the change. A log-only run goes the same way without assigning the fields.
 */
#include "tools/events/CAdjustBirthDeath.h"

#include "core/ArbouError.h"
#include "platform/xbase/CodeBase.h"
#include "projectdb/CArboDB.h"
#include "settings/CLogFile.h"
#include "tools/common/IMainWindowServices.h"
#include "tools/common/PanelReader.h"
#include "tools/common/ToolRun.h"
#include "tools/events/CJointEvent.h"
#include "tools/events/EventPanels.h"
#include "values/CArboDate.h"

#include <QCheckBox>

namespace
{
// Progress moves every this many people counted.
constexpr qint32 kProgressInterval = 50;
const QString kCaption = QStringLiteral("Choose primary if no existing primary");
} // namespace

CAdjustBirthDeath::CAdjustBirthDeath(IMainWindowServices& window) : m_window(window) {}

void CAdjustBirthDeath::RunFromPanel(IMainWindowServices& window)
{
    const PanelReader read(window, QStringLiteral("[frmMain.RunAdjustBirthAndDeath]"),
                           QStringLiteral("The Adjust Birth and Death panel is missing."));
    QCheckBox* choose = read(AdjustBirthDeathPanel::chkAuditChoosePrimary);
    Options options;
    options.ChoosePrimary = choose->isChecked();
    CAdjustBirthDeath(window).Run(options);
}

void CAdjustBirthDeath::Run(const Options& options)
{
    People = PrimaryBirthsOnInput = PrimaryBirthsSet = BirthsChanged = 0;
    PrimaryDeathsOnInput = PrimaryDeathsSet = DeathsChanged = TotalChanges = 0;

    // The log's title is the system's own spelling.
    ToolRun run(m_window, QStringLiteral("Adjust Bith and Death"));
    run.AddOption(kCaption, options.ChoosePrimary ? QStringLiteral("True") : QStringLiteral("False"));
    run.SetColumnHeader(QStringLiteral("ID, Change"));
    run.AddCount(QStringLiteral("People"), People);
    run.AddCount(QStringLiteral("Primary births on input"), PrimaryBirthsOnInput);
    run.AddCount(QStringLiteral("Primary births set"), PrimaryBirthsSet);
    run.AddCount(QStringLiteral("Lifespan births changed"), BirthsChanged);
    run.AddCount(QStringLiteral("Primary deaths on input"), PrimaryDeathsOnInput);
    run.AddCount(QStringLiteral("Primary deaths set"), PrimaryDeathsSet);
    run.AddCount(QStringLiteral("Lifespan deaths changed"), DeathsChanged);
    run.AddCount(QStringLiteral("Total changes"), TotalChanges);
    run.SetChangeCount(TotalChanges);

    std::unique_ptr<CJointEvent> writer;
    run.AtEnd([&writer] { writer.reset(); });
    const CArboDate dates;

    run.Execute([&] {
        CArboDB& db = run.Project();
        const QString alias = db.NewAlias();
        db.OpenTable(QStringLiteral("$"), alias);
        DATA4* p = db.GetTable(alias);
        // DSID may be absent from the table, so this lookup is the tolerant one, unlike the three
        // below; the result goes to IsWalked as it is.
        FIELD4* dsid = db.GetFieldIfExists(alias + QStringLiteral(".DSID"));
        FIELD4* perNo = db.GetField(alias + QStringLiteral(".Per_No"));
        FIELD4* birth = db.GetField(alias + QStringLiteral(".PBirth"));
        FIELD4* death = db.GetField(alias + QStringLiteral(".PDeath"));
        // The walk rewrites PBirth and PDeath. An order keyed on either field could move the
        // current record while it is being walked, so people would be missed or met twice.
        CArboDB::SelectTableTag(p, QStringLiteral("REF_ID"));
        writer = std::make_unique<CJointEvent>();
        writer->OpenTables(db, &run.Log(), m_window.ProjectTagTypes());

        const qint32 records = db.RecordCount(alias);
        if (records <= 0)
            return;
        run.StartProgress(records);
        const bool logOnly = run.LogOnly();
        // Both groups are read before the walk, since adjust asks about each of them for every
        // person.
        writer->ReadPrimaryEvents({kBirthGroup, kDeathGroup});

        // Handles one date field of one person; the counters come in by reference so that births
        // and deaths share the code. The date comes from the existing primary event, else from a
        // newly chosen one if the option is on, else it stays empty, which clears a stored date.
        auto adjust = [&](qint32 person, qint32 group, FIELD4* field, const QString& label, qint32& onInput,
                          qint32& set, qint32& changed) {
            const QString stored = CodeBase::FieldString(field);
            // A blank stored date becomes an empty string, so that it equals the empty result for
            // a person without a primary event and causes no change.
            const QString old = CArboDate::IsEmpty(stored) ? QString() : stored.trimmed();
            QString now, marker;
            if (writer->HasPrimaryEvent(group, person)) {
                ++onInput;
                // GetEventDate takes no person or group: it gives the date of the event found by
                // the call just before it, so the two calls must stay together.
                now = writer->GetEventDate();
            } else if (options.ChoosePrimary && writer->ChoosePrimaryEvent(group, person, logOnly)) {
                // Counts the choice even when the date then proves equal to the stored one. In
                // that case set rises by 1, changed does not, and no line is logged.
                ++set;
                marker = QStringLiteral("*");
                now = writer->GetEventDate();
            }
            if (old == now)
                return;
            if (!logOnly) {
                const int rc = CodeBase::AssignField(field, now);
                if (rc != 0) {
                    const QString what = QStringLiteral("writing ") + CodeBase::FieldName(field) +
                                         QStringLiteral(" of ") + m_window.PersonID(person);
                    db.CheckError(rc, what);
                    // Whatever CheckError does with the code, a failed assignment ends here and is
                    // never logged or counted as a change.
                    throw ArbouError(-1, QStringLiteral("CArboDB"),
                                     QStringLiteral("Error (") + QString::number(rc) + QStringLiteral(") ") + what);
                }
            }
            // An asterisk marks a date from a newly chosen primary event, as in "*B=" before the
            // date; a cleared date leaves nothing after the equals sign.
            run.Log().LineOut(m_window.PersonID(person) + QStringLiteral(", ") + marker + label +
                              (now.isEmpty() ? QString() : dates.FormatDateLong(now)));
            ++changed;
            // Counts dates, not people: a person whose birth and death both change adds 2.
            ++TotalChanges;
        };

        int rc = d4top(p);
        for (; rc == 0 && !d4eof(p); rc = d4skip(p, 1)) {
            if (!run.IsWalked(p, dsid))
                continue;
            ++People;
            run.CountProgress(People, kProgressInterval);
            const qint32 person = qint32(f4long(perNo));
            // Birth and death are settled independently; an unchanged birth returns from the
            // lambda alone, and the death is still checked.
            adjust(person, kBirthGroup, birth, QStringLiteral("B="), PrimaryBirthsOnInput, PrimaryBirthsSet,
                   BirthsChanged);
            adjust(person, kDeathGroup, death, QStringLiteral("D="), PrimaryDeathsOnInput, PrimaryDeathsSet,
                   DeathsChanged);
        }
        db.CheckWalkEnd(rc, p);
        run.FinishProgress();
    });
}
