/*
 * Walks the person table and runs a compiled name rule set over each walked person's names,
 * logging the ones that pass the filters and storing them unless the run is log only. RunFromPanel
 * turns the panel's widgets into Options and calls Run, which registers options and counts first
 * and does the database work inside Execute. A single CArboNameLoader carries the current name:
 * the filters read it, the actions alter it in place and UpdateName stores it. Both loaders are
 * declared outside the walk so that the error context and the end handler can reach them.
 */
#include "tools/rules/CChangeNameParts.h"

#include "core/ArbouError.h"
#include "core/Windows1252.h"
#include "loaders/CArboNameLoader.h"
#include "loaders/CArboPersonLoader.h"
#include "loaders/CFactory.h"
#include "projectdb/CArboDB.h"
#include "projectdb/CArboFlagFilter.h"
#include "settings/CLogFile.h"
#include "tools/common/CaughtError.h"
#include "tools/common/IMainWindowServices.h"
#include "tools/common/PanelReader.h"
#include "tools/common/ToolRun.h"
#include "tools/rules/CPartRulesRun.h"
#include "tools/rules/CRulesEngine.h"
#include "tools/rules/RulesPanels.h"
#include "tools/rules/RulesTools.h"
#include "values/CArboStyleFormatter.h"

#include <QCheckBox>

namespace
{
constexpr qint32 kProgressInterval = 100;
const QString kTitle = QStringLiteral("Change Name Parts");

QString trueFalse(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// Why the name cannot be stored (a character its code page lacks); "" when
// it can.
QString unstorable(const CArboNameLoader& names)
{
    // requireStorable throws at the first part that fails, so one part is reported even when
    // several hold such characters.
    try {
        for (qint32 i = 0; i < CArboNameLoader::PartCount(); ++i)
            Windows1252::requireStorable(names.PartValue(i), kTitle,
                                         QStringLiteral("the name part ") + CArboNameLoader::PartName(i));
    } catch (const ArbouError& error) {
        return error.description();
    }
    return QString();
}
} // namespace

CChangeNameParts::CChangeNameParts(IMainWindowServices& window) : m_window(window) {}

void CChangeNameParts::RunFromPanel(IMainWindowServices& window)
{
    const PanelReader read(window, QStringLiteral("[frmMain.RunChangeNameParts]"),
                           QStringLiteral("The Change Name Parts panel is missing."));
    QCheckBox* matchCase = read(PartsPanel::chkCPMatchCase(0));
    QCheckBox* showAll = read(PartsPanel::chkCPShowAllFields(0));
    Options options;
    // Index 0 picks the name tool's controls, here and for the two check boxes above; Change Place
    // Parts passes 1.
    options.Rules = RulesTools::RulesBoxText(window, 0);
    options.MatchCase = matchCase->isChecked();
    options.ShowAllFields = showAll->isChecked();
    CChangeNameParts(window).Run(options);
}

bool CChangeNameParts::Run(const Options& options)
{
    // Zeroed so that a second Run on the same object does not add to the counts of the first.
    People = PeopleFiltered = NamesRead = NamesChanged = 0;

    ToolRun run(m_window, kTitle);
    CPartRulesRun rules(m_window, run, kTitle, CRulesEngine::Names);
    // Leaving here also skips the index deletion at the end, since nothing can have been written
    // yet.
    if (!rules.Require(options.Rules))
        return false;

    CArboFlagFilter& flagFilter = m_window.PersonFlagFilter();
    // An empty field name means that no filter is set. The answer decides three things: whether
    // the filtered count is listed, whether the person loader is given the flag field, and whether
    // each person is tested.
    const bool filtered = !flagFilter.FlagField().isEmpty();
    const bool logOnly = run.LogOnly();

    run.AddOption(QStringLiteral("Match case"), trueFalse(options.MatchCase));
    run.AddOption(QStringLiteral("Show All Name Fields"), trueFalse(options.ShowAllFields));
    run.HeadingInWalk();
    run.AddCount(QStringLiteral("People"), People);
    if (filtered)
        run.AddCount(QStringLiteral("People filtered"), PeopleFiltered);
    run.AddCount(QStringLiteral("Names read"), NamesRead);
    rules.AddFilterCounts();
    run.AddCount(QStringLiteral("Names changed"), NamesChanged);
    run.SetChangeCount(NamesChanged);

    std::unique_ptr<CArboNameLoader> names;
    std::unique_ptr<CArboPersonLoader> person;
    // The person the walk had reached; none before the first (a compile
    // failure or a cancelled question names nobody).
    bool personLoaded = false;
    run.SetErrorContext([&] {
        // The pointer is tested first because the loader does not exist until the walk creates it
        // and is gone once the end handler has run.
        return person && personLoaded
                   ? QStringLiteral("processing Arbo ID") + m_window.PersonID(person->Per_No)
                   : QString();
    });
    run.AtEnd([&] {
        names.reset();
        person.reset();
    });

    const bool completed = run.Execute([&] {
        CLogFile& log = run.Log();
        log.LineOut(QStringLiteral("  Flag Filter: ") +
                    flagFilter.GetDescription(m_window.FlagNames(), m_window.FlagLabels()));

        CArboDB& db = run.Project();
        std::shared_ptr<CFactory> factory = CFactory::Current();
        std::shared_ptr<CArboStyleFormatter> formatter = factory->StyleFormatter();
        formatter->LoadStyles(db);
        names = std::make_unique<CArboNameLoader>(formatter);
        names->OpenTable(db, true);
        // A rule may change only the case of a part; that change is stored.
        names->setDictionaryMatchCase(true);
        db.OpenTable(QStringLiteral("$"), QStringLiteral("p"));
        DATA4* p = db.GetTable(QStringLiteral("p"));
        FIELD4* perNo = db.GetField(QStringLiteral("p.Per_No"));
        FIELD4* dsid = db.GetFieldIfExists(QStringLiteral("p.DSID"));
        // d4top and d4skip follow the selected tag, so it has to be chosen before the walk for the
        // people to come in number order.
        db.SelectTag(QStringLiteral("p.") + db.PersonTablePerNoIndex);
        person = std::make_unique<CArboPersonLoader>();
        if (filtered)
            person->setCustomFlagField(flagFilter.FlagField());
        person->OpenTable(db);

        CRulesEngine& engine =
            rules.Compile(options.Rules, options.MatchCase, QStringLiteral("ID, Old Name, New Name"));

        // The rules are compiled before this test, so a rule that does not compile is reported
        // even when the table is empty.
        const qint32 records = db.RecordCount(QStringLiteral("p"));
        if (records <= 0)
            return;
        run.StartProgress(records);
        // Called once before and once after the actions, so that both halves of a log line are
        // written in the same form.
        const auto nameText = [&] {
            return options.ShowAllFields ? names->NamePartsList() : names->FormatName(0);
        };
        int rc = d4top(p);
        for (; rc == 0 && !d4eof(p); rc = d4skip(p, 1)) {
            if (!run.IsWalked(p, dsid))
                continue;
            ++People;
            run.CountProgress(People, kProgressInterval);
            const qint32 number = f4long(perNo);
            person->LoadPerson(number);
            personLoaded = true;
            if (filtered && !flagFilter.TestValue(person->CustomFlag)) {
                ++PeopleFiltered;
                continue;
            }
            // Both strings start empty for each person, so someone without a primary name does not
            // inherit the previous person's. They are copied out here because the same loader goes
            // on to read the person's names one by one.
            QString primaryGiven, primarySurname;
            if (names->LoadPrimaryName(number)) {
                primaryGiven = names->PartValue(2);
                primarySurname = names->PartValue(4);
            }
            names->PrimaryGiven = primaryGiven;
            names->PrimarySurname = primarySurname;
            names->GoToTopByPerson(number);
            while (names->GetNextPersonName()) {
                // Counted ahead of the filters, so this total includes the names that they turn
                // down.
                ++NamesRead;
                if (!engine.MatchNameFilters(*names))
                    continue;
                // Has to be taken before the actions, which overwrite the loader's parts;
                // afterwards the old form can no longer be read from it.
                const QString oldText = nameText();
                engine.ApplyNameActions(*names);
                const QString newText = nameText();
                const QString line = m_window.PersonID(names->NPer) + QStringLiteral(", '") + oldText +
                                     QStringLiteral("', '") + newText + QStringLiteral("'");
                // A name the project cannot hold is logged and left as it is.
                const QString refused = unstorable(*names);
                if (!refused.isEmpty()) {
                    log.LineOut(line);
                    log.Warning(refused + QStringLiteral(" The name was not changed."));
                    continue;
                }
                // A log-only run goes through the same filters, actions and checks and still
                // raises NamesChanged; it skips just the write.
                if (!logOnly) {
                    names->CopyPersonFields(*person);
                    names->UpdateName();
                }
                log.LineOut(line);
                ++NamesChanged;
            }
        }
        // The loop stops on any non-zero code as well as at the end of the table, so the last code
        // is handed over for checking.
        db.CheckWalkEnd(rc, p);
        run.FinishProgress();
    });
    (void)completed;
    // Runs whatever Execute returned, because a walk that stopped half way may already have stored
    // some names. A failure here is shown to the user and Run still returns true.
    if (!logOnly) {
        try {
            m_window.DeleteNameIndex();
        } catch (...) {
            m_window.ShowError(CaughtError::Current(QStringLiteral("[") + kTitle + QStringLiteral("]")));
        }
    }
    return true;
}
