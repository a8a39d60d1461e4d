/*
 * Walks the person table and, for each child with two recorded parents, asks a CJointEvent writer
 * whether a marriage-group event already joins the pair; if none does, it adds one with both
 * parents in the same role. RunFromPanel turns the panel's controls into Options, and Run passes
 * the work to a ToolRun, which supplies the confirmation, database, progress, log and counts. The
 * writer needs its tables opened and the joint events read before the first lookup.
 */
#include "tools/events/CAddMarriages.h"

#include "core/ArbouError.h"
#include "platform/xbase/CodeBase.h"
#include "projectdb/CArboDB.h"
#include "settings/CLogFile.h"
#include "settings/windows/CYesNo.h"
#include "tools/common/IMainWindowServices.h"
#include "tools/common/PanelReader.h"
#include "tools/common/ToolRun.h"
#include "tools/events/CJointEvent.h"
#include "tools/events/EventPanels.h"
#include "values/CArboDate.h"

#include <QCheckBox>
#include <QComboBox>

namespace
{
// Progress moves every this many people counted.
constexpr qint32 kProgressInterval = 250;
// Role given to both parents; roles are passed as text, so the leading zeros are part of the
// value.
const QString kPrincipal = QStringLiteral("00001");
} // namespace

CAddMarriages::CAddMarriages(IMainWindowServices& window) : m_window(window) {}

void CAddMarriages::RunFromPanel(IMainWindowServices& window)
{
    const PanelReader read(window, QStringLiteral("[frmMain.RunAddMarriages]"),
                           QStringLiteral("The Add Marriages panel is missing."));
    QComboBox* tags = read(AddMarriagesPanel::cmbAddMarriageTag);
    QCheckBox* prompt = read(AddMarriagesPanel::chkPromptOnAddMarriage);
    Options options;
    // With nothing selected, currentData is an invalid variant and toInt gives 0, which Run
    // refuses as no choice.
    options.TagType = tags->currentData().toInt();
    options.TagText = tags->currentText();
    options.PromptBefore = prompt->isChecked();
    CAddMarriages(window).Run(options);
}

bool CAddMarriages::Run(const Options& options)
{
    People = PeopleWithTwoParents = PeopleWithUnmarriedParents = EventsAdded = 0;

    ToolRun run(m_window, QStringLiteral("Add Marriages"));
    // "<Choose marriage tag>" carries 0: no marriage tag type.
    if (!run.Require(options.TagType > 0, QStringLiteral("Choose a marriage event type.")))
        return false;
    if (!run.Confirm(QStringLiteral("Click [OK] to add ") + options.TagText +
                     QStringLiteral(" to unmarried parent pairs.")))
        return false;
    run.AddOption(QStringLiteral("Marriage Tag"), options.TagText);
    run.AddOption(QStringLiteral("Prompt before adding marriage"),
                  options.PromptBefore ? QStringLiteral("True") : QStringLiteral("False"));
    run.SetColumnHeader(QStringLiteral("Child, Father, Mother"));
    run.AddCount(QStringLiteral("People"), People);
    run.AddCount(QStringLiteral("People w/two parents"), PeopleWithTwoParents);
    run.AddCount(QStringLiteral("People w/unmarried parents"), PeopleWithUnmarriedParents);
    run.AddCount(options.TagText + QStringLiteral(" events added"), EventsAdded);
    run.SetChangeCount(EventsAdded);

    std::unique_ptr<CJointEvent> writer;
    // The writer works on the run's tables, so the run's end hook drops it instead of leaving it
    // to the end of this scope.
    run.AtEnd([&writer] { writer.reset(); });
    CYesNo yesNo(m_window.Questions());
    const CArboDate dates;

    run.Execute([&] {
        CArboDB& db = run.Project();
        db.OpenTable(QStringLiteral("$"), QStringLiteral("p"));
        DATA4* p = db.GetTable(QStringLiteral("p"));
        FIELD4* perNo = db.GetField(QStringLiteral("p.Per_No"));
        FIELD4* dsid = db.GetField(QStringLiteral("p.DSID"));
        FIELD4* father = db.GetField(QStringLiteral("p.Father"));
        FIELD4* mother = db.GetField(QStringLiteral("p.Mother"));
        FIELD4* birth = db.GetField(QStringLiteral("p.PBirth"));
        // The walk below follows the selected tag, so this must come before d4top. Birth order
        // makes a couple's earliest-born child the one whose birth date sets the sort date.
        db.SelectTag(QStringLiteral("p.BYBIRTH"));

        writer = std::make_unique<CJointEvent>();
        writer->OpenTables(db, &run.Log(), m_window.ProjectTagTypes());
        writer->Reset();
        // The type is the same for the whole run and is set once; the two persons and the sort
        // date are set anew for each couple.
        writer->gEType = options.TagType;

        const qint32 records = db.RecordCount(QStringLiteral("p"));
        // This return leaves just the lambda: with an empty table Run still returns true, with all
        // counts 0.
        if (records <= 0)
            return;
        // Most couples are asked about once for each of their children.
        writer->ReadJointEvents(kMarriageGroup);
        run.StartProgress(records);
        const bool logOnly = run.LogOnly();
        int rc = d4top(p);
        for (; rc == 0 && !d4eof(p); rc = d4skip(p, 1)) {
            if (!run.IsWalked(p, dsid))
                continue;
            ++People;
            run.CountProgress(People, kProgressInterval);
            const qint32 fatherNo = f4long(father);
            const qint32 motherNo = f4long(mother);
            // A parent number of 0 or less means that parent is not recorded, so there is no pair
            // to join.
            if (fatherNo <= 0 || motherNo <= 0)
                continue;
            ++PeopleWithTwoParents;
            if (writer->JointEventExists(kMarriageGroup, fatherNo, motherNo))
                continue;
            // Counts children, not couples, and does so before the question. If the user declines
            // for each of a couple's three children, this rises by 3 and EventsAdded stays 0.
            ++PeopleWithUnmarriedParents;
            const qint32 child = f4long(perNo);
            if (options.PromptBefore) {
                const QString crlf = QStringLiteral("\r\n");
                const QString question = QStringLiteral("Add ") + options.TagText + QStringLiteral("?") +
                                         crlf + QStringLiteral("Child:  ") + m_window.PersonID(child) + crlf +
                                         QStringLiteral("Father: ") + m_window.PersonID(fatherNo) + crlf +
                                         QStringLiteral("Mother: ") + m_window.PersonID(motherNo);
                // 6 is the Windows code for Yes; any other answer skips this child and writes no
                // log line.
                if (yesNo.AskYesNo(m_window.Owner(), question) != 6)
                    continue;
            }
            // A log-only run skips the write but still logs and counts, so EventsAdded then tells
            // what would have been added.
            if (!logOnly) {
                writer->gPer1 = fatherNo;
                writer->gPer2 = motherNo;
                // Derived from the child's birth so that the marriage sorts ahead of it.
                writer->gSrtDate = dates.BeforeDate(CodeBase::FieldString(birth));
                const qint32 persons[2] = {fatherNo, motherNo};
                const QString roles[2] = {kPrincipal, kPrincipal};
                writer->AddEvent(2, persons, roles);
            }
            run.Log().LineOut(m_window.PersonID(child) + QStringLiteral(", ") + m_window.PersonID(fatherNo) +
                              QStringLiteral(", ") + m_window.PersonID(motherNo));
            ++EventsAdded;
        }
        // The loop stops at the end of the table or on a nonzero code; rc is handed over so that a
        // failed read is not taken for a normal end.
        db.CheckWalkEnd(rc, p);
        run.FinishProgress();
    });
    return true;
}
