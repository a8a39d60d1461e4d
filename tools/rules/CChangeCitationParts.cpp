/*
 * Walks the citation table S record by record and lets a compiled rule set change the parts of
 * each citation. Run loads a citation, offers the names of the cited record's people as parts,
 * tests the filters, applies the actions and, with prompting on, lets the user overrule the
 * result. It then compares the values before and after, logs the differences, puts refused ones
 * back and writes the rest to the table's fields. The summary surety of the cited record is
 * settled one step later, at the start of the next round or after the loop.
 */
#include "tools/rules/CChangeCitationParts.h"

#include "core/ArbouError.h"
#include "core/Windows1252.h"
#include "loaders/CArboCitationLoader.h"
#include "loaders/CArboEventLoader.h"
#include "loaders/CArboNameLoader.h"
#include "loaders/CArboParentChildLoader.h"
#include "loaders/CFactory.h"
#include "platform/xbase/CodeBase.h"
#include "projectdb/CArboCrossIndex.h"
#include "projectdb/CArboDB.h"
#include "projectdb/CArboTagTypes.h"
#include "settings/CLogFile.h"
#include "tools/common/IMainWindowServices.h"
#include "tools/common/OptionText.h"
#include "tools/common/PanelReader.h"
#include "tools/common/ToolRun.h"
#include "tools/rules/CPartRulesRun.h"
#include "tools/rules/CRulesEngine.h"
#include "tools/rules/RulesPanels.h"
#include "tools/rules/RulesTools.h"
#include "tools/sources/SetCitDetailFactory.h"
#include "values/CArboDate.h"
#include "values/CArboStyleFormatter.h"

#include <QCheckBox>
#include <QCursor>
#include <QGuiApplication>
#include <QHash>

#include <array>
#include <optional>

namespace
{
constexpr qint32 kProgressInterval = 10;
// The width of the change number in front of the first "Old" line.
constexpr qsizetype kNumberWidth = 8;
// Indexes into kFields: 3 to 7 are the five sureties, 8 is the source and 9 the exclusion mark.
// The checks and the writing choose their treatment by them.
constexpr int kFirstSurety = 3;
constexpr int kLastSurety = 7;
constexpr int kSourceNumber = 8;
constexpr int kExcluded = 9;
// The parts that carry the names of the cited record's people.
constexpr int kFirstNamePart = 13;
constexpr int kNameParts = 4;
const QString kTitle = QStringLiteral("Change Citation Parts");
const QString kIndent = QStringLiteral("        ");
const QString kCrLf = QStringLiteral("\r\n");
// The blank is part of the list, so a surety of one space is accepted. The test looks for a
// substring, so it also has to check the length: "01" occurs in this text but is no surety.
const QString kValidSureties = QStringLiteral("- 0123");
// The order is the part number used throughout: entry k belongs to PartValue(k), ValueLabel(k) and
// fields[k], so a change here has to be made in the labels too.
const char* const kFields[CChangeCitationParts::kValueCount] = {"SubSource", "CitMemo", "CitRef", "SNSure",
                                                                "SSSure",    "SDSure",  "SPSure", "SFSure",
                                                                "MajSource", "Exclude"};

using Values = std::array<QString, CChangeCitationParts::kValueCount>;

Values values(const CArboCitationLoader& citation)
{
    Values v;
    for (int k = 0; k < CChangeCitationParts::kValueCount; ++k)
        v[size_t(k)] = citation.PartValue(k);
    return v;
}

// The arrow while the user answers, the hourglass again after.
struct ArrowWhileAsking {
    // Qt stacks override cursors, so the destructor brings back the one showing before, also when
    // the dialog throws. A copy would take off one cursor too many, hence no copying.
    ArrowWhileAsking() { QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor)); }
    ~ArrowWhileAsking() { QGuiApplication::restoreOverrideCursor(); }
    ArrowWhileAsking(const ArrowWhileAsking&) = delete;
    ArrowWhileAsking& operator=(const ArrowWhileAsking&) = delete;
};

// What a citation's record is: its context line, the names of its people
// (sub-styles 0 and 2 of person 1, then of person 2) and its surety code.
struct CitedRecord {
    QString Context;
    std::array<QString, kNameParts> Names;
    QString Surety;
};

// Whether a filter value reads a name part ("[P1Output]", "[P1Sort]",
// "[P2Output]", "[P2Sort]"), which the filters then need for the citation
// they test.
bool filtersReadNames(const CRulesEngine& engine)
{
    for (const CRulesEngine::CompiledFilter& filter : engine.Filters()) {
        // FindFieldToken counts from 1 and gives 0 when no token is left. The search goes on two
        // characters after the token's start, so the same token is not found again; parts 13 to 16
        // count as names.
        for (qsizetype start = 1;;) {
            qint32 part = 0;
            const qsizetype position = CRulesEngine::FindFieldToken(start, filter.Value, part);
            if (position == 0)
                break;
            if (part >= kFirstNamePart && part < kFirstNamePart + kNameParts)
                return true;
            start = position + 2;
        }
    }
    return false;
}
} // namespace

CChangeCitationParts::CChangeCitationParts(IMainWindowServices& window) : m_window(window) {}

QString CChangeCitationParts::ValueLabel(int index)
{
    static const char* const labels[kValueCount] = {"CD",        "Memo",        "Reference",    "P1 Surety",
                                                    "P2 Surety", "Date Surety", "Place Surety", "Memo Surety",
                                                    "Source #",  "Excluded"};
    return index >= 0 && index < kValueCount ? QString::fromLatin1(labels[index]) : QString();
}

void CChangeCitationParts::RunFromPanel(IMainWindowServices& window)
{
    const PanelReader read(window, QStringLiteral("[frmMain.RunChangeCitationParts]"),
                           QStringLiteral("The Change Citation Parts panel is missing."));
    QCheckBox* matchCase = read(PartsPanel::chkCPMatchCase(2));
    QCheckBox* prompt = read(PartsPanel::chkCCPPrompt);
    Options options;
    options.Rules = RulesTools::RulesBoxText(window, 2);
    options.MatchCase = matchCase->isChecked();
    options.Prompt = prompt->isChecked();
    CChangeCitationParts(window).Run(options);
}

// Returns false only when Require turns the rules down; a run that the user stops or that finds no
// records still returns true.
bool CChangeCitationParts::Run(const Options& options)
{
    Citations = CitationsChanged = Errors = 0;

    ToolRun run(m_window, kTitle);
    CPartRulesRun rules(m_window, run, kTitle, CRulesEngine::Citations);
    if (!rules.Require(options.Rules))
        return false;

    // The sources' cross index comes before the run's own error handling: a
    // failure here reaches the caller, and no log is begun. Before structure
    // 5 a source has no reference number of its own: it is named by its
    // source number, which the walk's source look-ups check.
    CArboDB& db = m_window.Project();
    const bool byRefID = db.VersionMajor > 4;
    CArboCrossIndex sources;
    if (byRefID) {
        // Reading every source takes a while in a large project.
        run.ShowStarted();
        try {
            sources.LoadRefIDToMajNum(db);
        } catch (...) {
            // AtEnd and Execute are not set up yet at this point, so the tables are closed here
            // before the error goes on.
            db.CloseAllTables();
            throw;
        }
    }
    // Stays null until the run has opened its tables, and is filled only for projects before
    // structure 5; for those, majorNumber must not be called earlier.
    std::shared_ptr<CArboCitationLoader> sourceLookups;
    // The source number of a reference number; 0 when no source has it.
    const auto majorNumber = [&](const QString& text) -> qint32 {
        bool converts = false;
        // Blanks around the number are allowed: " 12 " gives 12, while "12a", an empty text, "0"
        // and "-3" make the function return 0.
        const qint32 refId = text.trimmed().toInt(&converts);
        if (!converts || refId <= 0)
            return 0;
        if (!byRefID)
            return sourceLookups->LoadSourceByRefID(refId) ? sourceLookups->MajNum : 0;
        return refId <= sources.HighValue ? sources.Lookup(refId) : 0;
    };

    auto checkText = [](bool on) { return on ? QStringLiteral("Checked") : QStringLiteral("Unchecked"); };
    run.AddOption(QStringLiteral("Match case"), checkText(options.MatchCase));
    run.AddOption(QStringLiteral("Prompt before each change"), checkText(options.Prompt));
    run.HeadingInWalk();
    run.AddCount(QStringLiteral("Citations"), Citations);
    rules.AddFilterCounts();
    run.AddCount(QStringLiteral("Citations changed"), CitationsChanged);
    run.AddCount(QStringLiteral("Errors"), Errors);
    run.SetChangeCount(CitationsChanged);

    std::unique_ptr<CArboEventLoader> events;
    std::unique_ptr<CArboNameLoader> names;
    std::unique_ptr<CArboParentChildLoader> links;
    std::shared_ptr<CArboCitationLoader> citations;
    std::unique_ptr<ISetCitDetail> dialog;
    run.AtEnd([&] {
        dialog.reset();
        events.reset();
        names.reset();
        links.reset();
        citations.reset();
        sourceLookups.reset();
    });

    run.Execute([&] {
        CLogFile& log = run.Log();
        CRulesEngine& engine =
            rules.Compile(options.Rules, options.MatchCase, QStringLiteral("Number,Changes"));

        const QString alias = db.NewAlias();
        db.OpenTable(QStringLiteral("S"), alias);
        DATA4* s = db.GetTable(alias);
        FIELD4* dsid = db.GetFieldIfExists(alias + QStringLiteral(".DSID"));
        FIELD4* sType = db.GetField(alias + QStringLiteral(".SType"));
        FIELD4* refRec = db.GetField(alias + QStringLiteral(".RefRec"));
        // Projects before structure 5 have no reference, before 6 no memo.
        std::array<FIELD4*, kValueCount> fields{};
        for (int k = 0; k < kValueCount; ++k)
            fields[size_t(k)] = db.GetFieldIfExists(alias + QLatin1Char('.') + QLatin1String(kFields[k]));
        // Without a tag CodeBase goes through the records in their physical order, so a changed
        // field cannot move a record within the walk, and the record numbers rise steadily for the
        // progress display.
        d4tagSelect(s, nullptr);

        events = std::make_unique<CArboEventLoader>();
        events->OpenTable(db);
        std::shared_ptr<CArboStyleFormatter> formatter = CFactory::Current()->StyleFormatter();
        formatter->LoadStyles(db);
        names = std::make_unique<CArboNameLoader>(formatter);
        names->OpenTable(db, false);
        links = std::make_unique<CArboParentChildLoader>();
        links->OpenTable(db);
        links->setIndexTag(QStringLiteral("ByRecNo"));
        citations = std::make_shared<CArboCitationLoader>();
        citations->OpenTable(db);
        if (!byRefID) {
            sourceLookups = std::make_shared<CArboCitationLoader>();
            sourceLookups->OpenTable(db);
        }
        if (options.Prompt) {
            dialog = SetCitDetailFactory::New(m_window.Owner());
            // The dialog's source look-ups move a loader's source and clear
            // its citation: it gets one of its own.
            auto lookups = std::make_shared<CArboCitationLoader>();
            lookups->OpenTable(db);
            dialog->setCitationLoader(lookups);
        }

        CArboTagTypes& tagTypes = m_window.ProjectTagTypes();
        const CArboDate dates;
        const auto datePart = [&dates](const QString& stored) {
            const QString shown = dates.FormatDate(stored);
            return shown.isEmpty() ? QString() : QStringLiteral(" ") + shown;
        };
        const auto personText = [&](const QString& name, qint32 person) {
            return name + QStringLiteral(" (") + m_window.PersonID(person) + QStringLiteral(")");
        };
        // The run changes no name: each person's primary name is formatted
        // once (sub-styles 0 and 2).
        QHash<qint32, std::pair<QString, QString>> primaryNames;
        const auto primaryName = [&](qint32 person) {
            auto known = primaryNames.constFind(person);
            if (known != primaryNames.cend())
                return *known;
            // This moves the names loader to another record, so whatever a caller still needs from
            // the current one has to be read first.
            names->LoadPrimaryName(person);
            return *primaryNames.insert(person, {names->FormatName(0), names->FormatName(2)});
        };
        // Finds the cited record by its type: E is an event, F a parent-child link and N a name.
        // Another type, or a record that is not found, gives an empty CitedRecord, and the caller
        // carries on with empty names.
        const auto describe = [&](const QString& type, qint32 number) {
            CitedRecord record;
            if (type == QLatin1String("E")) {
                events->GoToTopByEvent(number);
                if (!events->GetNextEventRecord())
                    return record;
                record.Surety = events->SuretyString();
                record.Context =
                    QStringLiteral("Event: ") + tagTypes.TagName(events->EType) + datePart(events->EDate);
                const qint32 principals[2] = {events->Per1, events->Per2};
                for (int i = 0; i < 2; ++i) {
                    if (principals[i] == 0)
                        continue;
                    names->LoadNameForEvent(principals[i], number);
                    // Person i fills the pair at 2i and 2i + 1. An event with only a second
                    // principal leaves Names[0] and Names[1] empty and sets Names[2] and Names[3],
                    // which become parts 15 and 16.
                    record.Names[size_t(2 * i)] = names->FormatName(0);
                    record.Names[size_t(2 * i + 1)] = names->FormatName(2);
                    record.Context +=
                        QStringLiteral(", ") + personText(record.Names[size_t(2 * i)], principals[i]);
                }
            } else if (type == QLatin1String("F")) {
                links->GoToTop(number);
                if (!links->GetNextParentChild())
                    return record;
                record.Surety = links->SuretyString();
                record.Context = QStringLiteral("Relationship: ") + tagTypes.TagName(links->PType);
                const qint32 people[2] = {links->Parent, links->Child};
                const QString captions[2] = {QStringLiteral(", Parent: "), QStringLiteral(", Child: ")};
                for (int i = 0; i < 2; ++i) {
                    if (people[i] == 0)
                        continue;
                    const auto& [output, sort] = primaryName(people[i]);
                    record.Names[size_t(2 * i)] = output;
                    record.Names[size_t(2 * i + 1)] = sort;
                    record.Context += captions[i] + personText(record.Names[size_t(2 * i)], people[i]);
                }
            } else if (type == QLatin1String("N")) {
                if (!names->LoadName(number))
                    return record;
                const qint32 person = names->NPer;
                record.Surety = names->SuretyString();
                record.Names[0] = names->FormatName(0);
                record.Names[1] = names->FormatName(2);
                record.Context = QStringLiteral("Name: ") + tagTypes.TagName(names->ALType) +
                                 datePart(names->NDate) + QStringLiteral(" ") + record.Names[0];
                // Only a name that is not the person's primary one gets the second pair, filled
                // with the primary name; otherwise parts 15 and 16 stay empty.
                if (!names->Primary && person != 0) {
                    const auto& [output, sort] = primaryName(person);
                    record.Names[2] = output;
                    record.Names[3] = sort;
                    record.Context += QStringLiteral(", ") + record.Names[2];
                }
                record.Context += QStringLiteral(" (") + m_window.PersonID(person) + QStringLiteral(")");
            }
            return record;
        };
        // Describing a citation costs several look-ups. Unless a filter needs the names, it is
        // left until the filters have let the citation through.
        const bool namesBeforeFilters = filtersReadNames(engine);
        const bool logOnly = run.LogOnly();

        // The summary surety of the record whose citation's surety was just
        // written, brought up to date once the walk has moved off that
        // citation (the engine stores a record as it leaves it).
        struct SuretyUpdate {
            QString Type;
            qint32 Number = 0;
            QString Surety;
        };
        std::optional<SuretyUpdate> pending;
        const auto settleSurety = [&] {
            if (!pending)
                return;
            const SuretyUpdate update = *pending;
            pending.reset();
            const QString best = citations->BestSurety(update.Type, update.Number);
            // Dots in the summary read earlier count as blanks for the comparison: "3..2" is
            // compared as "3  2". When nothing differs, the record is not written.
            QString current = update.Surety;
            current.replace(QLatin1Char('.'), QLatin1Char(' '));
            if (best == current)
                return;
            if (update.Type == QLatin1String("E"))
                events->SetSurety(update.Number, best);
            else if (update.Type == QLatin1String("F"))
                links->SetSurety(update.Number, best);
            else
                names->SetSurety(update.Number, best);
        };

        const qint32 records = db.RecordCount(alias);
        if (records <= 0)
            return;
        run.StartProgress(records);
        int rc = d4top(s);
        for (; rc == 0 && !d4eof(s); rc = d4skip(s, 1)) {
            // Has to come first in the round: the skip has just left the changed citation, and a
            // continue further down would otherwise pass the update by.
            settleSurety();
            if (!run.IsWalked(s, dsid))
                continue;
            ++Citations;
            const qint32 recNo = qint32(d4recNo(s));
            // Every tenth counted citation reports its record number and not the count, because
            // the total given to StartProgress is in records.
            if (Citations % kProgressInterval == 0)
                run.SetProgress(recNo);
            if (!citations->LoadCitation(recNo))
                continue;
            QString type;
            qint32 number = 0;
            CitedRecord record;
            // Runs once for each citation that reaches the actions, before or after the filters.
            // It also sets type, number and record, which the log line and the surety update use
            // further down.
            const auto offerNames = [&] {
                type = CodeBase::FieldString(sType).trimmed();
                number = f4long(refRec);
                record = describe(type, number);
                for (int i = 0; i < kNameParts; ++i)
                    citations->setPartValue(kFirstNamePart + i, record.Names[size_t(i)]);
            };
            if (namesBeforeFilters)
                offerNames();
            if (!engine.MatchCitationFilters(*citations))
                continue;
            if (!namesBeforeFilters)
                offerNames();

            // Taken before the actions, since each later test for a change compares with it. The
            // name parts are outside the compared values, so offering them does not count as a
            // change.
            const Values before = values(*citations);
            engine.ApplyCitationActions(*citations);

            // With prompting on, each citation that passes the filters is shown, also one the
            // actions left as it was. The loops end at the source number, so the exclusion mark is
            // not handed to the dialog and the rules' value for it stands.
            if (dialog) {
                const Values present = values(*citations);
                for (int k = 0; k <= kSourceNumber; ++k) {
                    dialog->setOldPartValue(k, before[size_t(k)]);
                    dialog->setNewPartValue(k, present[size_t(k)]);
                }
                dialog->setContext(record.Context);
                {
                    ArrowWhileAsking arrow;
                    dialog->ShowModal();
                }
                const qint16 answer = dialog->Result();
                // Stopping drops this citation's changes, as nothing of it has been written yet;
                // citations saved earlier keep theirs.
                if (answer == ISetCitDetail::Stop) {
                    log.LineOut(QStringLiteral("Processing stopped by user."));
                    break;
                }
                if (answer != ISetCitDetail::SaveAndNext)
                    continue;
                for (int k = 0; k <= kSourceNumber; ++k)
                    citations->setPartValue(k, dialog->NewPartValue(k));
            }

            Values after = values(*citations);
            if (after == before)
                continue;
            // The citation's lines go out as one piece (the log writes
            // through at once); a warning goes out in its place.
            QString block;
            const auto lineOut = [&block](const QString& line) { block += line + kCrLf; };
            // The number is the one this citation gets if at least one change stands. After 4
            // changed citations it reads "5:" padded with six blanks, so the first Old line starts
            // in the same column as those indented by kIndent.
            block += (QString::number(CitationsChanged + 1) + QLatin1Char(':'))
                         .leftJustified(kNumberWidth, QLatin1Char(' '));
            bool first = true;
            int counted = 0;
            for (int k = 0; k < kValueCount; ++k) {
                const QString& oldValue = before[size_t(k)];
                const QString& newValue = after[size_t(k)];
                if (oldValue == newValue)
                    continue;
                if (!first)
                    block += kIndent;
                first = false;
                lineOut(QStringLiteral("Old ") + ValueLabel(k) + QStringLiteral(": ") + oldValue);
                lineOut(kIndent + QStringLiteral("New ") + ValueLabel(k) + QStringLiteral(": ") + newValue);
                // The Old and New lines are already in the block, so the log also shows what was
                // refused. An empty surety is let through and becomes a blank when written; "4"
                // and "12" are refused.
                bool refused = false;
                if (k >= kFirstSurety && k <= kLastSurety)
                    refused =
                        !newValue.isEmpty() && (newValue.size() != 1 || !kValidSureties.contains(newValue));
                else if (k == kSourceNumber)
                    // A number no source has would leave the citation
                    // without its source.
                    refused = majorNumber(newValue) == 0;
                if (refused) {
                    lineOut(QStringLiteral("ERROR: Invalid ") + ValueLabel(k) +
                            QStringLiteral(" value ignored: ") + newValue);
                    // With the old value back in place, the writing loop further down sees no
                    // change and leaves the field alone.
                    after[size_t(k)] = oldValue;
                    ++Errors;
                    continue;
                }
                if (k <= 2) {
                    // Text the project cannot hold, or a field the project
                    // lacks, is logged and left as it was.
                    QString why;
                    // The missing field is tested first. requireStorable reports unsuitable text
                    // by throwing, which is turned into a reason here so that one such value does
                    // not end the run.
                    if (!fields[size_t(k)])
                        why = QStringLiteral("This project has no ") + QLatin1String(kFields[k]) +
                              QStringLiteral(" field.");
                    else
                        try {
                            Windows1252::requireStorable(newValue, kTitle, ValueLabel(k));
                        } catch (const ArbouError& error) {
                            why = error.description();
                        }
                    if (!why.isEmpty()) {
                        // What has been gathered goes out first, so the warning follows the Old
                        // and New lines it belongs to; the block is emptied or those lines would
                        // be logged again. Such warnings do not add to Errors.
                        log.TextOut(block);
                        block.clear();
                        log.Warning(why + QStringLiteral(" The ") + ValueLabel(k) +
                                    QStringLiteral(" was not changed."));
                        after[size_t(k)] = oldValue;
                        continue;
                    }
                }
                ++counted;
            }
            // A citation counts once, however many of its values changed, and not at all if each
            // change was turned down.
            if (counted > 0)
                ++CitationsChanged;
            lineOut(kIndent + QStringLiteral("for ") + record.Context + kCrLf);
            log.TextOut(block);
            // A log-only run logs and counts like a real one and stops here, before anything is
            // written.
            if (logOnly || counted == 0)
                continue;

            bool suretyWritten = false;
            for (int k = 0; k < kValueCount; ++k) {
                const QString& value = after[size_t(k)];
                if (value == before[size_t(k)])
                    continue;
                FIELD4* field = fields[size_t(k)];
                const QString what =
                    QStringLiteral("writing ") + alias + QLatin1Char('.') + QLatin1String(kFields[k]);
                if (k == kSourceNumber) {
                    // The field takes what majorNumber returns, not the text of the value, so the
                    // number is looked up again. Zero does not come up here, as such values were
                    // put back above.
                    db.CheckError(f4assignLong(field, majorNumber(value)), what);
                    continue;
                }
                QString text = value;
                if (k >= kFirstSurety && k <= kLastSurety) {
                    suretyWritten = true;
                    if (text.isEmpty())
                        text = QStringLiteral(" ");
                } else if (k == kExcluded) {
                    // The part holds Y for an excluded citation, the field a T or an F; anything
                    // but Y is stored as F.
                    text = value == QLatin1String("Y") ? QStringLiteral("T") : QStringLiteral("F");
                }
                db.CheckError(CodeBase::AssignField(field, text), what);
            }
            // record.Surety was read before the write and is what settleSurety compares with.
            // Other types have no branch there, so they are left out.
            if (suretyWritten &&
                (type == QLatin1String("E") || type == QLatin1String("F") || type == QLatin1String("N")))
                pending = SuretyUpdate{type, number, record.Surety};
        }
        // The loop also ends on a failed skip; passing on the last code keeps such a failure from
        // looking like the end of the table.
        db.CheckError(rc, QStringLiteral("moving to the next citation"));
        // The last changed citation has no next round to settle it.
        settleSurety();
        run.FinishProgress();
    });
    return true;
}
