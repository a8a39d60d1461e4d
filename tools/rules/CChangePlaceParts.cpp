/*
 * Walks the place table, applies a compiled place rule set to each place that passes the filters,
 * and logs and stores those whose values came out different. Run takes a snapshot of the loader's
 * values before and after the actions and compares the two, so the result does not depend on the
 * engine reporting a change. The loader comes from the factory and is shared, which is why its
 * match-case setting is put back when the run ends. ValueLabel gives the compared values their
 * names, both in the log and in the check for characters that cannot be stored.
 */
#include "tools/rules/CChangePlaceParts.h"

#include "core/ArbouError.h"
#include "core/Windows1252.h"
#include "loaders/CArboPlaceLoader.h"
#include "loaders/CFactory.h"
#include "projectdb/CArboDB.h"
#include "settings/CLogFile.h"
#include "tools/common/IMainWindowServices.h"
#include "tools/common/PanelReader.h"
#include "tools/common/ToolRun.h"
#include "tools/rules/CPartRulesRun.h"
#include "tools/rules/CRulesEngine.h"
#include "tools/rules/RulesPanels.h"
#include "tools/rules/RulesTools.h"
#include "values/CArboStyleFormatter.h"

#include <QCheckBox>

#include <array>

namespace
{
constexpr qint32 kProgressInterval = 100;
// The width of the place number in front of "Old Place: ".
constexpr qsizetype kNumberWidth = 8;
const QString kTitle = QStringLiteral("Change Place Parts");
// Eight blanks, the same as kNumberWidth, so that the later lines of a block stand under "Old
// Place: ". Change the two together.
const QString kIndent = QStringLiteral("        ");
const QString kCrLf = QStringLiteral("\r\n");

QString trueFalse(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// Why the place's texts cannot be stored (a character the code page
// lacks); "" when they can.
QString unstorable(const std::array<QString, CChangePlaceParts::kValueCount>& v)
{
    // The check ends at the first value that throws, so one value is reported even when several
    // cannot be stored.
    try {
        for (int i = 0; i < CChangePlaceParts::kValueCount; ++i)
            Windows1252::requireStorable(v[size_t(i)], kTitle, CChangePlaceParts::ValueLabel(i));
    } catch (const ArbouError& error) {
        return error.description();
    }
    return QString();
}

// Copies the loader's values as text: parts 0 to 12 go to the same positions and the style number,
// in decimal, goes to position 13. Because they are copies, a snapshot taken before the actions
// keeps the old values.
std::array<QString, CChangePlaceParts::kValueCount> values(const CArboPlaceLoader& place)
{
    std::array<QString, CChangePlaceParts::kValueCount> v;
    for (int i = 0; i < CChangePlaceParts::kValueCount - 1; ++i)
        v[size_t(i)] = place.PartValue(i);
    v[CChangePlaceParts::kValueCount - 1] = QString::number(place.StyleID());
    return v;
}
} // namespace

CChangePlaceParts::CChangePlaceParts(IMainWindowServices& window) : m_window(window) {}

// The default case covers indexes 0 to 9 and counts from one, so index 2 gives "L3" and index 9
// gives "L10". The order must match the one that values() fills.
QString CChangePlaceParts::ValueLabel(int index)
{
    switch (index) {
    case 10:
        return QStringLiteral("Comment");
    case 11:
        return QStringLiteral("Start Year");
    case 12:
        return QStringLiteral("End Year");
    case 13:
        return QStringLiteral("Style");
    default:
        return QStringLiteral("L") + QString::number(index + 1);
    }
}

void CChangePlaceParts::RunFromPanel(IMainWindowServices& window)
{
    const PanelReader read(window, QStringLiteral("[frmMain.RunChangePlaceParts]"),
                           QStringLiteral("The Change Place Parts panel is missing."));
    QCheckBox* matchCase = read(PartsPanel::chkCPMatchCase(1));
    QCheckBox* showAll = read(PartsPanel::chkCPShowAllFields(1));
    Options options;
    options.Rules = RulesTools::RulesBoxText(window, 1);
    options.MatchCase = matchCase->isChecked();
    options.ShowAllFields = showAll->isChecked();
    CChangePlaceParts(window).Run(options);
}

bool CChangePlaceParts::Run(const Options& options)
{
    // A repeated Run on the same object starts counting from zero again.
    Places = PlacesChanged = 0;

    ToolRun run(m_window, kTitle);
    CPartRulesRun rules(m_window, run, kTitle, CRulesEngine::Places);
    if (!rules.Require(options.Rules))
        return false;

    run.AddOption(QStringLiteral("Match case"), trueFalse(options.MatchCase));
    run.AddOption(QStringLiteral("Show All Place Fields"), trueFalse(options.ShowAllFields));
    run.HeadingInWalk();
    run.AddCount(QStringLiteral("Places"), Places);
    rules.AddFilterCounts();
    run.AddCount(QStringLiteral("Places changed"), PlacesChanged);
    run.SetChangeCount(PlacesChanged);

    std::shared_ptr<CArboPlaceLoader> place;
    std::shared_ptr<CArboStyleFormatter> formatter;
    // The pointer may still be empty here, because the walk can end before the loader has been
    // fetched.
    run.AtEnd([&] {
        // The loader is the factory's, shared with later callers this run.
        if (place)
            place->setDictionaryMatchCase(false);
        place.reset();
        formatter.reset();
    });

    run.Execute([&] {
        CLogFile& log = run.Log();
        CArboDB& db = run.Project();
        std::shared_ptr<CFactory> factory = CFactory::Current();
        formatter = factory->StyleFormatter();
        formatter->LoadStyles(db);
        place = factory->PlaceLoader();
        place->OpenTable(db);
        // A rule may change only the case of a part; that change is stored.
        place->setDictionaryMatchCase(true);
        db.OpenTable(QStringLiteral("P"), QStringLiteral("p"));
        DATA4* p = db.GetTable(QStringLiteral("p"));
        FIELD4* recNo = db.GetField(QStringLiteral("p.RecNo"));
        FIELD4* dsid = db.GetFieldIfExists(QStringLiteral("p.DSID"));
        // Sets the order that d4top and d4skip follow, so the log lists the places by number.
        db.SelectTag(QStringLiteral("p.ByRecNo"));

        CRulesEngine& engine =
            rules.Compile(options.Rules, options.MatchCase, QStringLiteral("RecNo,Changes"));

        const qint32 records = db.RecordCount(QStringLiteral("p"));
        if (records <= 0)
            return;
        run.StartProgress(records);
        const bool logOnly = run.LogOnly();
        const auto placeText = [&] {
            return options.ShowAllFields ? place->JoinPlaceParts() : place->FormatPlace();
        };
        int rc = d4top(p);
        for (; rc == 0 && !d4eof(p); rc = d4skip(p, 1)) {
            if (!run.IsWalked(p, dsid))
                continue;
            // Counted before the load and the filters, so places skipped by either are still part
            // of this total.
            ++Places;
            run.CountProgress(Places, kProgressInterval);
            if (!place->LoadPlace(f4long(recNo)))
                continue;
            if (!engine.MatchPlaceFilters(*place))
                continue;
            // This snapshot and the first line of the block both read the loader, so they must be
            // made before ApplyPlaceActions changes it.
            const auto before = values(*place);
            // The number is padded on the right to eight characters, so place 42 gives "42" and
            // six blanks before "Old Place: ". A longer number is not cut.
            QString block = QString::number(place->RecNo).leftJustified(kNumberWidth, QLatin1Char(' ')) +
                            QStringLiteral("Old Place: ") + placeText() + kCrLf;
            engine.ApplyPlaceActions(*place);
            const auto after = values(*place);
            bool changed = false;
            for (int i = 0; i < kValueCount; ++i) {
                // This comparison is case sensitive, so "Paris" turned into "PARIS" at index 2
                // counts as a change and is logged as "Old L3: Paris" and "New L3: PARIS".
                if (before[size_t(i)] == after[size_t(i)])
                    continue;
                changed = true;
                block += kIndent + QStringLiteral("Old ") + ValueLabel(i) + QStringLiteral(": ") +
                         before[size_t(i)] + kCrLf;
                block += kIndent + QStringLiteral("New ") + ValueLabel(i) + QStringLiteral(": ") +
                         after[size_t(i)] + kCrLf;
            }
            // The text built so far is dropped with the place, so an unchanged place leaves no
            // trace in the log.
            if (!changed)
                continue;
            // Cleared before placeText is called again, so that the new line is formatted from the
            // altered parts and not from text kept since the "Old Place" line.
            place->ClearFormatCache();
            block += kIndent + QStringLiteral("New Place: ") + placeText() + kCrLf;
            // A place the project cannot hold is logged and left as it is.
            const QString refused = unstorable(after);
            if (!refused.isEmpty()) {
                log.TextOut(block);
                log.Warning(refused + QStringLiteral(" The place was not changed."));
                log.NewLine();
                continue;
            }
            // The block already ends in CR LF, so LineOut leaves an empty line between blocks.
            // Logging comes before the update, so if the update throws, the log already shows what
            // was being written.
            log.LineOut(block);
            if (!logOnly)
                place->UpdatePlace();
            // Raised in a log-only run too, where it tells how many places would change.
            ++PlacesChanged;
        }
        db.CheckWalkEnd(rc, p);
        run.FinishProgress();
    });
    // True means that the run had rules, not that the walk reached its end; the result of Execute
    // is not looked at.
    return true;
}
