/*
 * Moves places or names from one output style to another. Both panel entries lead to one
 * runFromPanel and one Run, where the Kind in Options picks the table, the loader and the texts.
 * Run narrows the rows step by step, by old style, then tag type for names, then the subfield
 * filter, and counts the survivors of each step. What is left is loaded, formatted under both
 * styles for the log, and written through its loader unless the run is Log Only. The log shows the
 * effect of the style alone, as the parts themselves are not edited.
 */
#include "tools/people/CChangeStyle.h"

#include "core/FindAndReplace.h"
#include "loaders/CArboNameLoader.h"
#include "loaders/CArboPersonLoader.h"
#include "loaders/CArboPlaceLoader.h"
#include "loaders/CFactory.h"
#include "projectdb/CArboDB.h"
#include "settings/CLogFile.h"
#include "tools/common/IMainWindowServices.h"
#include "tools/common/PanelReader.h"
#include "tools/common/ToolRun.h"
#include "tools/people/PeoplePanels.h"
#include "values/CArboStyleFormatter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <functional>

namespace
{
constexpr qint32 kProgressInterval = 250;

QString trueFalse(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// Gives 0 for the first entry and for an empty selection (index -1). Run refuses 0 as a style and
// takes it as "any type" for the name tag.
qint32 chosenNumber(QComboBox* combo)
{
    return combo->currentIndex() > 0 ? combo->currentData().toInt() : 0;
}
} // namespace

CChangeStyle::CChangeStyle(IMainWindowServices& window) : m_window(window) {}

void CChangeStyle::RunPlacesFromPanel(IMainWindowServices& window)
{
    runFromPanel(window, Places);
}

void CChangeStyle::RunNamesFromPanel(IMainWindowServices& window)
{
    runFromPanel(window, Names);
}

void CChangeStyle::runFromPanel(IMainWindowServices& window, Kind kind)
{
    const bool names = kind == Names;
    const QString procedure =
        names ? QStringLiteral("RunChangeNameStyle") : QStringLiteral("RunChangePlaceStyle");
    // The panel holds its controls in pairs, places first. Places use style boxes 0 and 1, names 2
    // and 3; the filter, subfield, target and pattern controls are indexed by element itself.
    const int element = names ? 1 : 0;
    const PanelReader find = PanelReader::ForProcedure(window, procedure);
    Options options;
    options.Records = kind;
    QComboBox* oldStyle = find(ChangeStylePanel::cmbCSStyle(element * 2));
    QComboBox* newStyle = find(ChangeStylePanel::cmbCSStyle(element * 2 + 1));
    options.OldStyle = chosenNumber(oldStyle);
    options.OldText = oldStyle->currentText();
    options.NewStyle = chosenNumber(newStyle);
    options.NewText = newStyle->currentText();
    if (names) {
        QComboBox* tag = find(ChangeStylePanel::cmbCNSNameTag);
        options.TagType = chosenNumber(tag);
        options.TagText = tag->currentText();
        // Option box 2 exists for names alone; boxes 0 and 1 are the pattern boxes of places and
        // names, read further down through element.
        options.LogNames = find(ChangeStylePanel::chkCSOptions(2))->isChecked();
    }
    QComboBox* filter = find(ChangeStylePanel::cmbCSFilter(element));
    // Keeps the cast within 0 to 3, so an empty selection (-1) becomes filter 0.
    options.Test = Filter(qBound(0, filter->currentIndex(), 3));
    options.FilterText = filter->currentText();
    QComboBox* subField = find(ChangeStylePanel::cmbCSSubField(element));
    options.SubField = qMax(0, subField->currentIndex());
    options.SubFieldText = subField->currentText();
    options.Target = find(ChangeStylePanel::txtCSTarget(element))->text();
    options.UsePattern = find(ChangeStylePanel::chkCSOptions(element))->isChecked();
    CChangeStyle(window).Run(options);
}

// Serves both kinds and returns true once the options are accepted, whatever Execute reports.
// Callers that need to know how far the walk came must read the counts.
bool CChangeStyle::Run(const Options& options)
{
    Records = WithOldStyle = WithTagType = WithTarget = StylesChanged = 0;
    const bool names = options.Records == Names;
    const bool useTarget = options.Test == ContainsTarget;
    const bool testParts = options.Test == AllEmpty || options.Test == NoneEmpty;
    const bool wantEmpty = options.Test == AllEmpty;
    const int partCount = names ? CArboNameLoader::kPartCount : CArboPlaceLoader::kPartCount;
    // SubField counts from 1, with 0 standing for all parts. SubField 3 gives first = last = 2, a
    // single part; SubField 0 gives 0 to partCount - 1.
    const int first = options.SubField > 0 ? options.SubField - 1 : 0;
    const int last = options.SubField > 0 ? options.SubField - 1 : partCount - 1;

    ToolRun run(m_window, names ? QStringLiteral("Change Name Style") : QStringLiteral("Change Place Style"));
    // The run button stays disabled until these hold; a run started
    // otherwise goes no further.
    if (!run.Require(options.OldStyle > 0 && options.NewStyle > 0 && options.OldStyle != options.NewStyle &&
                         (!useTarget || !options.Target.trimmed().isEmpty()) && first < partCount,
                     QStringLiteral("Choose two different styles and the filter's target.")))
        return false;

    FindAndReplace matcher;
    if (useTarget) {
        matcher.setUseRegExp(options.UsePattern);
        matcher.setPattern(options.Target);
        // Case matters only when the target is a pattern; a plain target is matched without regard
        // to case.
        matcher.setMatchCase(options.UsePattern);
    }

    run.AddOptionLine(QStringLiteral("  Old Style: ") + options.OldText + QStringLiteral(" (") +
                      QString::number(options.OldStyle) + QStringLiteral(")"));
    run.AddOptionLine(QStringLiteral("  New Style: ") + options.NewText + QStringLiteral(" (") +
                      QString::number(options.NewStyle) + QStringLiteral(")"));
    if (names)
        run.AddOptionLine(QStringLiteral("  Name tag to change: ") + options.TagText);
    run.AddOptionLine(QStringLiteral("  Filter: ") + options.FilterText);
    if (useTarget || testParts)
        run.AddOptionLine(QStringLiteral("  Target subfield: ") + options.SubFieldText);
    if (useTarget) {
        run.AddOptionLine(QStringLiteral("  Target text: \"") + options.Target + QStringLiteral("\""));
        run.AddOptionLine(QStringLiteral("  Use Pattern Matching: ") + trueFalse(options.UsePattern));
    }
    if (names) {
        run.AddOptionLine(QStringLiteral("  Include names in Log: ") + trueFalse(options.LogNames));
        // The column header has to agree with what the walk writes: with LogNames off, no line is
        // logged per name.
        if (options.LogNames)
            run.SetColumnHeader(QStringLiteral("#, Old Name, New Name"));
        else
            run.OmitColumnHeader();
    } else {
        run.SetColumnHeader(QStringLiteral("#, Old Place, New Place"));
    }
    const QString word = names ? QStringLiteral("Names") : QStringLiteral("Places");
    run.AddCount(word, Records);
    run.AddCount(word + QStringLiteral(" with old style"), WithOldStyle);
    if (names && options.TagType > 0)
        run.AddCount(QStringLiteral("... and with tag type ") + options.TagText, WithTagType);
    // Filters that look at no part leave WithTarget at zero, so its line is not listed for them.
    if (useTarget || testParts)
        run.AddCount(QStringLiteral("... and with target"), WithTarget);
    run.AddCount(names ? QStringLiteral("Name styles changed") : QStringLiteral("Place styles changed"),
                 StylesChanged);
    run.SetChangeCount(StylesChanged);

    const bool logOnly = run.LogOnly();
    run.Execute([&] {
        CArboDB& db = run.Project();
        std::shared_ptr<CArboStyleFormatter> formatter = CFactory::Current()->StyleFormatter();
        formatter->LoadStyles(db);
        std::unique_ptr<CArboPlaceLoader> places;
        std::unique_ptr<CArboNameLoader> nameLoader;
        CArboPersonLoader person;
        const QString alias = names ? QStringLiteral("N") : QStringLiteral("P");
        // Only the loader for the chosen kind is created; the other pointer stays null. The
        // lambdas and the branches below therefore have to test names before they use either.
        if (names) {
            person.OpenTable(db);
            nameLoader = std::make_unique<CArboNameLoader>(formatter);
            nameLoader->OpenTable(db, true);
        } else {
            places = std::make_unique<CArboPlaceLoader>(formatter);
            places->OpenTable(db);
        }
        db.OpenTable(alias, alias);
        DATA4* table = db.GetTable(alias);
        FIELD4* dsid = db.GetField(alias + QStringLiteral(".DSID"));
        FIELD4* recNo = db.GetField(alias + QStringLiteral(".RecNo"));
        FIELD4* styleId = db.GetField(alias + QStringLiteral(".StyleID"));
        // Both pointers are null for places, so each later use stands behind a test of names.
        FIELD4* alType = names ? db.GetField(QStringLiteral("N.ALType")) : nullptr;
        FIELD4* nPer = names ? db.GetField(QStringLiteral("N.NPer")) : nullptr;
        db.SelectTag(names ? QStringLiteral("N.ByNPer") : QStringLiteral("P.ByRecNo"));

        // These two lambdas let the filter code below treat names and places alike. The part
        // lambda reads whatever record was loaded last, so load has to come first for each row.
        const auto load = [&](qint32 number) {
            return names ? nameLoader->LoadName(number) : places->LoadPlace(number);
        };
        const auto part = [&](int i) { return names ? nameLoader->PartValue(i) : places->DisplayPart(i); };

        const qint32 count = names ? nameLoader->RecordCount() : db.RecordCount(alias);
        if (count <= 0)
            return;
        run.StartProgress(count);
        int rc = d4top(table);
        for (; rc == 0 && !d4eof(table); rc = d4skip(table, 1)) {
            if (!run.IsWalked(table, dsid))
                continue;
            ++Records;
            if (Records % kProgressInterval == 0) {
                // Places report their record number and names their running count. The running
                // count is held to the total, so the progress never goes past its end.
                if (!names)
                    run.SetProgress(d4recNoLow(table));
                else if (Records <= count)
                    run.SetProgress(Records);
            }
            if (f4long(styleId) != options.OldStyle)
                continue;
            ++WithOldStyle;
            // Tag type 0 lets names of every type through, and WithTagType then stays at zero and
            // is not listed.
            if (names && options.TagType != 0) {
                if (f4long(alType) != options.TagType)
                    continue;
                ++WithTagType;
            }
            // The loaders are addressed by the RecNo field of the row, not by its position in the
            // table.
            const qint32 number = f4long(recNo);
            if (useTarget) {
                load(number);
                bool found = false;
                // One matching part in the range is enough, and the search stops there. With all
                // parts chosen, a target found in part 2 leaves the later ones unread.
                for (int i = first; i <= last && !found; ++i)
                    found = matcher.IsMatch(part(i));
                if (!found)
                    continue;
            }
            if (testParts) {
                load(number);
                bool passes = true;
                // Here every part in the range has to agree, and the first that does not ends the
                // test. With all parts chosen, AllEmpty fails on one filled part and NoneEmpty on
                // one empty part; a part of blanks counts as empty.
                for (int i = first; i <= last && passes; ++i)
                    passes = part(i).trimmed().isEmpty() == wantEmpty;
                if (!passes)
                    continue;
            }
            if (useTarget || testParts)
                ++WithTarget;
            // Without a subfield filter this is the first load of the row, and its result decides
            // whether the row can be changed at all. WithTarget is already counted, so it can
            // exceed StylesChanged.
            if (!load(number))
                continue;
            // A name whose person does not load (a deleted person, one of
            // another data set) is passed over like a name that does not
            // load: the row keeps its person fields, and Log Only counts the
            // same.
            if (names && (f4long(nPer) < 1 || !person.LoadPerson(f4long(nPer))))
                continue;
            if (names) {
                // Formatted before and after the style is replaced, so the log shows the same name
                // in both styles. With LogNames off, both calls are saved.
                const QString oldText = options.LogNames ? nameLoader->FormatName(0) : QString();
                // Changes the loaded copy only; the table is touched by UpdateName. That is why
                // Log Only can set the new style too and show its effect.
                nameLoader->StyleID = options.NewStyle;
                const QString newText = options.LogNames ? nameLoader->FormatName(0) : QString();
                if (!logOnly) {
                    // Has to come before UpdateName, so that the person's fields are in the loader
                    // when the row is written.
                    nameLoader->CopyPersonFields(person);
                    nameLoader->UpdateName();
                }
                if (options.LogNames)
                    run.Log().LineOut(m_window.PersonID(f4long(nPer)) + QStringLiteral(", '") + oldText +
                                      QStringLiteral("', '") + newText + QStringLiteral("'"));
            } else {
                // The old text must be taken before setStyleID, as FormatPlace works on the
                // loader's current style. Places are always logged, since LogNames concerns names
                // alone.
                const QString oldText = places->FormatPlace();
                places->setStyleID(options.NewStyle);
                const QString newText = places->FormatPlace();
                if (!logOnly)
                    places->UpdatePlace();
                run.Log().LineOut(QString::number(number) + QStringLiteral(", '") + oldText +
                                  QStringLiteral("', '") + newText + QStringLiteral("'"));
            }
            // Reached with Log Only as well, so the count then tells what a real run would change.
            ++StylesChanged;
        }
        db.CheckWalkEnd(rc, table);
        run.FinishProgress();
    });
    // Places do not touch the name index, and a Log Only run has written no names. After a real
    // name run it is deleted whatever the number of changes.
    if (names && !logOnly)
        m_window.DeleteNameIndex();
    return true;
}
