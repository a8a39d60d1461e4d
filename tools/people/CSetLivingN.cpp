/*
 * Walks the people of the data set and turns a Living flag of ? into N where the CHasEventBefore
 * engine finds a reason to. The panel entry takes the year and the ticks from the panel and the
 * two generation limits from the program ini file. Run then checks the year, asks for
 * confirmation, registers the option and count lines, and starts the walk. The engine is given its
 * options, its tables and its events before the first person is tested. The counters are members
 * that the walk raises as it goes.
 */
#include "tools/people/CSetLivingN.h"

#include "platform/xbase/CodeBase.h"
#include "projectdb/CArboDB.h"
#include "settings/CLogFile.h"
#include "settings/Preferences.h"
#include "settings/ProgramIniFile.h"
#include "tools/common/IMainWindowServices.h"
#include "tools/common/ToolRun.h"
#include "tools/people/CHasEventBefore.h"
#include "tools/people/PanelControl.h"
#include "tools/people/PeoplePanels.h"

#include <QCheckBox>
#include <QLineEdit>

namespace
{
constexpr qint32 kProgressInterval = 250;

QString yesNo(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}
} // namespace

CSetLivingN::CSetLivingN(IMainWindowServices& window) : m_window(window) {}

void CSetLivingN::RunFromPanel(IMainWindowServices& window)
{
    const QString procedure = QStringLiteral("RunSetLivingN");
    Options options;
    options.Year = window.PositiveNumber(
        PanelControl::Find<QLineEdit>(window, SetLivingNPanel::txtSLFYear, procedure)->text());
    options.UseParents =
        PanelControl::Find<QCheckBox>(window, SetLivingNPanel::chkUseParents, procedure)->isChecked();
    options.UseChildren =
        PanelControl::Find<QCheckBox>(window, SetLivingNPanel::chkUseChildren, procedure)->isChecked();
    options.FiveGenerations =
        PanelControl::Find<QCheckBox>(window, SetLivingNPanel::chkFiveGenerations, procedure)->isChecked();
    // The year limits per generation have no control on the panel; they are read from the ini file
    // at each run, with the defaults standing in for missing keys.
    options.ChildYears =
        Preferences::GetIniLong(ProgramIniFile::Path(), ProgramIniFile::AdvancedSection,
                                ProgramIniFile::DescendantYearsKey, ProgramIniFile::DescendantYearsDefault);
    options.ParentYears =
        Preferences::GetIniLong(ProgramIniFile::Path(), ProgramIniFile::AdvancedSection,
                                ProgramIniFile::AncestorYearsKey, ProgramIniFile::AncestorYearsDefault);
    CSetLivingN(window).Run(options);
}

void CSetLivingN::UseChildrenChanged(IMainWindowServices& window)
{
    const QString procedure = QStringLiteral("chkUseChildren_Click");
    const bool ticked =
        PanelControl::Find<QCheckBox>(window, SetLivingNPanel::chkUseChildren, procedure)->isChecked();
    // Disabling the box does not untick it, so a disabled box can still read as ticked. Run
    // therefore combines it with UseChildren for its question and its count line.
    PanelControl::Find<QCheckBox>(window, SetLivingNPanel::chkFiveGenerations, procedure)->setEnabled(ticked);
}

bool CSetLivingN::Run(const Options& options)
{
    // Zeroed before the year is checked, so a refused or cancelled run also shows zeros and not
    // the counts of the run before.
    People = Undecided = OwnEvents = AncestorEvents = DescendantEvents = FiveGenerationMatches = FlagsSet = 0;

    const bool fiveGenerations = options.UseChildren && options.FiveGenerations;
    const QString year = QString::number(options.Year);
    ToolRun run(m_window, QStringLiteral("Set Living=N"));
    if (!run.Require(options.Year > 0, QStringLiteral("Enter a year (YYYY) above 0.")))
        return false;
    QString question = QStringLiteral("Click [OK] to set Living=N for all people with LIVING=? and BMDB events before ") + year;
    // The question shows the limits one generation away: for the year 1900 with the default
    // limits, parents need an event before 1840 (1900 - 60) and children one before 1910 (1900 +
    // 10).
    if (options.UseParents)
        question += QStringLiteral(",\r\nor with parents who have BMDB events before ") +
                    QString::number(options.Year - options.ParentYears);
    if (options.UseChildren)
        question += QStringLiteral(",\r\nor with children who have BMDB events before ") +
                    QString::number(options.Year + options.ChildYears);
    if (fiveGenerations)
        question += QStringLiteral(",\r\nor with five generations of relationships");
    if (!run.Confirm(question + QStringLiteral(".")))
        return false;

    run.AddOption(QStringLiteral("Before Year"), year);
    run.AddOption(QStringLiteral("Use Ancestor's Events"), yesNo(options.UseParents));
    run.AddOption(QStringLiteral("Use Descendant's Events"), yesNo(options.UseChildren));
    if (options.UseChildren)
        run.AddOption(QStringLiteral("Use Five Generations Rule"), yesNo(options.FiveGenerations));
    run.SetColumnHeader(QStringLiteral("ID, Event and Year"));
    run.AddCount(QStringLiteral("People"), People);
    run.AddCount(QStringLiteral("People with Living '?'"), Undecided);
    run.AddCount(QStringLiteral("Changed flag; event before ") + year, OwnEvents);
    // A rule that is switched off gets no count line, so the log does not show a 0 for something
    // that was not tried.
    if (options.UseParents)
        run.AddCount(QStringLiteral("Changed flag; ancestor event"), AncestorEvents);
    if (options.UseChildren)
        run.AddCount(QStringLiteral("Changed flag; descendant event"), DescendantEvents);
    if (fiveGenerations)
        run.AddCount(QStringLiteral("Changed flag; 5 generations of descendants"), FiveGenerationMatches);
    run.AddCount(QStringLiteral("Set Living 'N'"), FlagsSet);
    run.SetChangeCount(FlagsSet);

    const bool logOnly = run.LogOnly();
    run.Execute([&] {
        CArboDB& db = run.Project();
        CHasEventBefore engine;
        engine.UseChildren = options.UseChildren;
        engine.UseFiveGen = options.FiveGenerations;
        engine.UseParents = options.UseParents;
        engine.ChildYears = options.ChildYears;
        engine.ParentYears = options.ParentYears;
        engine.OpenTables(db, run.Log(), m_window.PersonCrossIndex(), m_window.ProjectTagTypes());

        db.OpenTable(QStringLiteral("$"), QStringLiteral("p"));
        DATA4* p = db.GetTable(QStringLiteral("p"));
        FIELD4* perNo = db.GetField(QStringLiteral("p.Per_No"));
        // A table without a DSID field gives null here, and the walk then takes every record as
        // belonging to the data set.
        FIELD4* dsid = db.GetFieldIfExists(QStringLiteral("p.DSID"));
        FIELD4* living = db.GetField(QStringLiteral("p.Living"));
        CArboDB::SelectTableTag(p, QStringLiteral("Ref_ID"));
        const qint32 records = db.RecordCount(QStringLiteral("p"));
        if (records <= 0)
            return;
        run.StartProgress(records);
        // The events are read once, ahead of the walk, because FindEventBefore is called for every
        // undecided person.
        engine.ReadEvents();
        const qint32 dataSet = run.DataSetID();
        int rc = d4top(p);
        for (; rc == 0 && !d4eof(p); rc = d4skip(p, 1)) {
            // Deleted people of the data set are tested like the others.
            if (dsid && f4long(dsid) != dataSet)
                continue;
            ++People;
            run.CountProgress(People, kProgressInterval);
            // The first character alone decides. A person with another flag stays counted in
            // People but goes no further.
            if (!CodeBase::FieldString(living).startsWith(QLatin1Char('?')))
                continue;
            ++Undecided;
            // The engine gives one reason per person, so the four reason counts add up to FlagsSet
            // even when several rules would fit the same person.
            const qint16 result = engine.FindEventBefore(f4long(perNo), options.Year);
            switch (result) {
            case CHasEventBefore::OwnEvent:
                ++OwnEvents;
                break;
            case CHasEventBefore::AncestorEvent:
                ++AncestorEvents;
                break;
            case CHasEventBefore::DescendantEvent:
                ++DescendantEvents;
                break;
            case CHasEventBefore::FiveGenerations:
                ++FiveGenerationMatches;
                break;
            default:
                // Inside the switch this continues the walk, not the switch: a person with no
                // matching event keeps the ? and is not counted as set.
                continue;
            }
            // Counted under Log Only as well, so the log tells how many flags a real run would
            // set.
            ++FlagsSet;
            if (!logOnly)
                db.CheckError(CodeBase::AssignField(living, QStringLiteral("N")), QStringLiteral("setting Living"));
        }
        // The loop stops both at the end of the table and on an engine error; rc is handed over so
        // that the two can be told apart.
        db.CheckWalkEnd(rc, p);
        run.FinishProgress();
    });
    return true;
}
