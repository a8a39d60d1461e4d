#include "tools/reports/CFindAndReplace.h"

#include "core/ArbouError.h"
#include "core/FindAndReplace.h"
#include "core/Windows1252.h"
#include "platform/xbase/CodeBase.h"
#include "platform/xbase/XbApi.h"
#include "projectdb/CArboCrossIndex.h"
#include "projectdb/CArboDB.h"
#include "projectdb/CArboPackedField.h"
#include "settings/CLogFile.h"
#include "tools/common/CFindReplaceCatalogue.h"
#include "tools/common/IMainWindowServices.h"
#include "tools/common/PanelReader.h"
#include "tools/common/TextToDateValue.h"
#include "tools/common/ToolRun.h"
#include "tools/reports/ReportPanels.h"
#include "tools/sources/TagContext.h"
#include "values/CArboDate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>

#include <memory>

namespace
{

constexpr qint32 kProgressInterval = 100;
const QString kDelimiter = QStringLiteral("$!&");

// The option captions as the log shows them (without "&").
const QString kWholeField = QStringLiteral("Contents must match Find What exactly");
const QString kUsePattern = QStringLiteral("Use Pattern Matching");
const QString kMatchCase = QStringLiteral("Match case");
const QString kWholeWord = QStringLiteral("Find whole word only");
const QString kConvertDate = QStringLiteral("Convert to Regular Date");
const QString kCopyToSortDate = QStringLiteral("Copy to Sort Date");

QString checkedText(bool on)
{
    return on ? QStringLiteral("Checked") : QStringLiteral("Unchecked");
}

// Blanks off both ends; other white space (line ends in memos) stays.
QString trimBlanks(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == QLatin1Char(' '))
        ++first;
    while (last > first && text.at(last - 1) == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}

QString quoted(const QString& text)
{
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

// Name and event dates have a sort date beside them.
bool hasSortDate(const CArboFindReplace& row)
{
    return (row.ContentField.compare(QLatin1String("NDate"), Qt::CaseInsensitive) == 0 &&
            row.TableSuffix == QLatin1String("n")) ||
           (row.ContentField.compare(QLatin1String("EDate"), Qt::CaseInsensitive) == 0 &&
            row.TableSuffix == QLatin1String("g"));
}

// What one stored value comes to: whether it changes, the log text after
// the record's key and the value to store.
struct Outcome {
    enum Kind { Unchanged, Refused, Changed };
    Kind kind = Unchanged;
    QString logged;
    QString stored;
    bool converted = false;
    bool truncated = false;
};

// Enough for every distinct date of a very large project; beyond it the
// cache starts again rather than grow.
constexpr qsizetype kMaxCachedOutcomes = qsizetype(1) << 18;

template <class T> T* control(IMainWindowServices& window, const ControlName<T>& name)
{
    return PanelReader(window, QStringLiteral("[frmMain.RunFindAndReplace]"),
                       QStringLiteral("The Find and Replace panel has no {name}."))(name);
}

} // namespace

CFindAndReplace::CFindAndReplace(IMainWindowServices& window) : m_window(window) {}

void CFindAndReplace::RunFromPanel(IMainWindowServices& window, bool replace)
{
    Options options;
    options.Field = control(window, FindAndReplacePanel::cmbFindReplaceField)->currentText();
    options.Replace = replace;
    options.FindText = control(window, FindAndReplacePanel::txtFind)->text();
    if (replace)
        options.ReplaceText = control(window, FindAndReplacePanel::txtReplace)->text();
    options.WholeField = control(window, FindAndReplacePanel::chkWholeFieldMatch)->isChecked();
    options.UsePattern = control(window, FindAndReplacePanel::chkUsePattern)->isChecked();
    options.MatchCase = control(window, FindAndReplacePanel::chkMatchCase)->isChecked();
    options.WholeWord = control(window, FindAndReplacePanel::chkWholeWord)->isChecked();
    options.ConvertDate = control(window, FindAndReplacePanel::chkFRConvertDate)->isChecked();
    options.CopyToSortDate = control(window, FindAndReplacePanel::chkFRCopytoSortDate)->isChecked();
    // The list shown is the filter; its first entry carries 0, no filter.
    auto* eventTags = control(window, FindAndReplacePanel::cmbFREventTags);
    auto* nameTags = control(window, FindAndReplacePanel::cmbFRNameTags);
    QComboBox* tags = !eventTags->isHidden() ? eventTags : !nameTags->isHidden() ? nameTags : nullptr;
    if (tags && tags->currentIndex() >= 0) {
        options.TagType = tags->currentData().toInt();
        options.TagText = tags->currentText();
        options.TagGroup = tags == eventTags ? QStringLiteral("Events") : QStringLiteral("Names");
    }
    CFindAndReplace(window).Run(options);
}

void CFindAndReplace::FieldChosen(IMainWindowServices& window)
{
    const CArboFindReplace* row = window.FindReplaceCatalogue().Find(
        control(window, FindAndReplacePanel::cmbFindReplaceField)->currentText());
    const bool names = row && row->InNameTag;
    const bool events = row && row->InEventTag;
    control(window, FindAndReplacePanel::cmbFRNameTags)->setVisible(names);
    control(window, FindAndReplacePanel::cmbFREventTags)->setVisible(events);
    auto* label = control(window, FindAndReplacePanel::lblFR(3));
    label->setText(names || events ? QStringLiteral("In:") : QString());
    label->setVisible(names || events);
}

void CFindAndReplace::EnableOptions(IMainWindowServices& window)
{
    const bool wholeField = control(window, FindAndReplacePanel::chkWholeFieldMatch)->isChecked();
    const bool pattern = control(window, FindAndReplacePanel::chkUsePattern)->isChecked();
    control(window, FindAndReplacePanel::chkMatchCase)->setEnabled(!wholeField);
    control(window, FindAndReplacePanel::chkUsePattern)->setEnabled(!wholeField);
    control(window, FindAndReplacePanel::chkWholeWord)->setEnabled(!pattern && !wholeField);
}

QString CFindAndReplace::ProcessEscapes(const QString& text)
{
    const QString marker(QChar(1));
    QString result = text;
    result.replace(QStringLiteral("\\\\"), marker);
    result.replace(QStringLiteral("\\n"), QStringLiteral("\r\n"));
    result.replace(QStringLiteral("\\r"), QStringLiteral("\r"));
    result.replace(QStringLiteral("\\t"), QStringLiteral("\t"));
    result.replace(marker, QStringLiteral("\\"));
    return result;
}

bool CFindAndReplace::Run(const Options& options)
{
    Records = TagRecords = Hits = ConvertedDates = TruncatedDates = Skipped = 0;

    const CFindReplaceCatalogue& catalogue = m_window.FindReplaceCatalogue();
    const CArboFindReplace* chosen = catalogue.Find(options.Field);
    ToolRun run(m_window, QStringLiteral("Find and Replace"));
    if (!run.Require(chosen && !options.FindText.trimmed().isEmpty(),
                     QStringLiteral("Choose a field and type the text to find.")))
        return false;

    const bool noWrite = !options.Replace || run.LogOnly();
    const qint32 tagType = options.TagType;

    run.AddOption(QStringLiteral("Field"), chosen->ListEntry);
    run.AddOption(QStringLiteral("Find what"), options.FindText);
    run.AddOption(QStringLiteral("Replace with"),
                  options.Replace ? options.ReplaceText : QStringLiteral("<ignored; Find All only>"));
    if (tagType != 0)
        run.AddOption(QStringLiteral("In ") + options.TagGroup, options.TagText);
    run.AddOption(kWholeField, checkedText(options.WholeField));
    run.AddOption(kUsePattern, checkedText(options.UsePattern));
    run.AddOption(kMatchCase, checkedText(options.MatchCase));
    if (options.UsePattern)
        run.AddOption(QStringLiteral("Find Whole Word Only"), QStringLiteral("<na>"));
    else
        run.AddOption(kWholeWord, checkedText(options.WholeWord));
    if (chosen->IsDateField) {
        run.AddOption(kConvertDate, checkedText(options.ConvertDate));
        if (hasSortDate(*chosen))
            run.AddOption(kCopyToSortDate, checkedText(options.CopyToSortDate));
    }
    // The run's column header is the first search's rule line: the log
    // writes the blank line before it.
    run.SetColumnHeader(QString(chosen->LogTitle.size(), QLatin1Char('-')));

    run.AddCount(QStringLiteral("Records"), Records);
    if (tagType != 0)
        run.AddCount(options.TagText + QStringLiteral(" records"), TagRecords);
    if (options.Replace) {
        run.AddCount(QStringLiteral("Changed fields"), Hits);
        run.AddCountIfAny(QStringLiteral("Converted dates"), ConvertedDates);
        run.AddCountIfAny(QStringLiteral("Truncated dates"), TruncatedDates);
    } else {
        run.AddCount(QStringLiteral("Records with target"), Hits);
    }
    run.SetChangeCount(Hits);

    FindAndReplace matcher;
    matcher.setPattern(options.FindText);
    matcher.setUseRegExp(options.UsePattern);
    matcher.setWholeWord(options.WholeWord);
    matcher.setMatchCase(options.MatchCase);
    const QString replacement = !options.Replace          ? QString()
                                : chosen->IsFilePathField ? options.ReplaceText
                                                          : ProcessEscapes(options.ReplaceText);
    CArboPackedField packed;
    const CArboDate dates;
    std::unique_ptr<CArboCrossIndex> sources;
    const bool chained = chosen->NextField >= 0;

    // Everything a value's hit depends on is the value itself and the run's
    // options, so equal values come to equal outcomes.
    const auto evaluate = [&](const CArboFindReplace& row, const QString& oldValue, qint32 width,
                              bool characterField) {
        Outcome outcome;
        // The working text, the new value and the texts logged.
        QString working;
        QString newValue;
        QString oldLogged;
        QString newLogged;
        bool hit = false;
        if (row.IsPackedField) {
            packed.setFieldValue(oldValue);
            const qint16 first = row.PackedFieldIndex >= 0 ? row.PackedFieldIndex : qint16(0);
            const qint16 last = row.PackedFieldIndex >= 0 ? row.PackedFieldIndex : qint16(packed.Parts() - 1);
            QStringList oldParts, newParts;
            for (qint16 part = first; part <= last; ++part) {
                const QString before = packed.Part(part);
                QString after;
                if (options.WholeField) {
                    if (before != options.FindText)
                        continue;
                    after = replacement;
                } else {
                    after = matcher.ReplaceAll(before, replacement);
                    if (after == before)
                        continue;
                }
                packed.setPart(part, after);
                oldParts << before;
                newParts << after;
            }
            newValue = packed.FieldValue();
            oldLogged = oldParts.join(QStringLiteral(", "));
            newLogged = newParts.join(QStringLiteral(", "));
            QString a = oldValue, b = newValue;
            hit = a.remove(kDelimiter) != b.remove(kDelimiter);
        } else {
            if (row.IsDateField) {
                if (oldValue.startsWith(QLatin1Char('1'))) {
                    if (!row.IsRegular || CArboDate::GetQualifier(oldValue).toInt() >= 5)
                        return outcome;
                    working = dates.FormatDate(oldValue);
                } else {
                    if (!row.IsIrregular)
                        return outcome;
                    working = oldValue.mid(1);
                }
            } else {
                working = oldValue;
            }
            if (options.WholeField)
                newValue = working == options.FindText ? replacement : working;
            else if (options.Replace)
                newValue = matcher.ReplaceAll(working, replacement);
            else
                newValue = matcher.IsMatch(working) ? working + QLatin1Char('x') : working;
            oldLogged = working;
            newLogged = newValue;
            hit = working != newValue;
        }
        if (!hit)
            return outcome;

        QString line = QStringLiteral(", ") + quoted(oldLogged);
        QString stored = newValue;
        QString shown = quoted(newLogged);
        if (row.IsDateField && !row.IsPackedField) {
            stored = options.ConvertDate ? TextToDateValue(m_window.FreeTextDateParser(), newValue.trimmed())
                                         : QLatin1Char('0') + newValue;
            if (CArboDate::IsRegular(stored)) {
                shown = quoted(dates.FormatDate(stored)) + QStringLiteral(" (R)");
                outcome.converted = true;
            } else {
                shown = quoted(newValue.left(width - 1)) + QStringLiteral(" (I)");
                if (stored.size() > width) {
                    shown += QStringLiteral(" - TRUNCATED");
                    outcome.truncated = true;
                }
            }
            stored = stored.left(width);
        } else if (characterField && stored.size() > width) {
            // The field keeps only its width: the log shows what is stored.
            stored = stored.left(width);
            shown = quoted(stored) + QStringLiteral(" - TRUNCATED");
        }
        if (options.Replace) {
            // Text the code page cannot hold is refused, not stored
            // changed: the line says so and the walk goes on.
            try {
                Windows1252::requireStorable(stored, QStringLiteral("[Find and Replace]"),
                                             QStringLiteral("the field ") + row.ContentField);
            } catch (const ArbouError& refused) {
                outcome.kind = Outcome::Refused;
                outcome.logged = line + QStringLiteral(", ") + shown + QStringLiteral(" - SKIPPED: ") +
                                 refused.description();
                outcome.converted = outcome.truncated = false;
                return outcome;
            }
            line += QStringLiteral(", ") + shown;
        }
        outcome.kind = Outcome::Changed;
        outcome.logged = line;
        outcome.stored = stored;
        return outcome;
    };
    QHash<QString, Outcome> outcomes;

    run.Execute([&] {
        CArboDB& db = run.Project();
        if (chosen->KeyToRefID == 3) {
            sources = std::make_unique<CArboCrossIndex>();
            sources->LoadMajNumToRefID(db);
        }
        // A chain that writes checks every field and tag of its searches
        // before the first write, so that a field the project's structure
        // lacks stops the run with nothing changed, never half done.
        if (chained && !noWrite) {
            for (const CArboFindReplace* row = chosen; row;
                 row = row->NextField >= 0 ? catalogue.At(row->NextField) : nullptr) {
                const QString alias = row->TableSuffix;
                const QString dot = alias + QLatin1Char('.');
                db.OpenTable(alias, alias);
                db.GetField(dot + row->KeyField);
                db.GetField(dot + row->ContentField);
                if (!row->RecNoField.isEmpty())
                    db.GetField(dot + row->RecNoField);
                if (tagType != 0 && !row->Filter.isEmpty())
                    db.GetField(dot + row->Filter);
                if (row->IsDateField && hasSortDate(*row))
                    db.GetField(dot + QStringLiteral("SrtDate"));
                db.SelectTag(row->SortField);
                db.CloseTable(alias);
            }
        }
        qint16 searchNumber = 0;
        for (const CArboFindReplace* row = chosen; row;
             row = row->NextField >= 0 ? catalogue.At(row->NextField) : nullptr) {
            ++searchNumber;
            if (searchNumber > 1) {
                run.Log().NewLine();
                run.Log().LineOut(QString(row->LogTitle.size(), QLatin1Char('-')));
            }
            if (chained)
                run.Log().LineOut(QStringLiteral("Search #") + QString::number(searchNumber));
            run.Log().LineOut(row->LogTitle);

            // The context lines read the factory's event, name and
            // parent-child loaders, opened afresh for each search since the
            // previous one closed every table.
            if (row->ShowContext && !options.TagContext)
                TagContext::OpenSharedLoaders(db);

            const QString alias = row->TableSuffix;
            const QString dot = alias + QLatin1Char('.');
            db.OpenTable(alias, alias);
            DATA4* data = db.GetTable(alias);
            FIELD4* key = db.GetField(dot + row->KeyField);
            FIELD4* content = db.GetField(dot + row->ContentField);
            // Structures before data sets have no DSID: every record is walked.
            FIELD4* dsid = db.GetFieldIfExists(dot + QStringLiteral("DSID"));
            FIELD4* recNo = row->RecNoField.isEmpty() ? nullptr : db.GetField(dot + row->RecNoField);
            FIELD4* filter =
                tagType != 0 && !row->Filter.isEmpty() ? db.GetField(dot + row->Filter) : nullptr;
            const bool sortDated = row->IsDateField && hasSortDate(*row);
            FIELD4* sortDate = sortDated ? db.GetField(dot + QStringLiteral("SrtDate")) : nullptr;
            db.SelectTag(row->SortField);
            packed.RemoveTrailingDelim = row->RemoveTrailingDelim;
            const int keyType = f4type(key);
            const bool textKey = keyType == 'C' || keyType == 'M';
            const bool copyToSortDate = sortDated && options.CopyToSortDate;
            const qint32 width = qint32(f4len_v(content));
            const bool characterField = f4type(content) == 'C';
            outcomes.clear();
            const bool cacheOutcomes = row->IsDateField && !row->IsPackedField;

            qint32 searched = 0;
            const qint32 count = db.RecordCount(alias);
            if (count > 0) {
                run.StartProgress(count);
                int rc = d4top(data);
                for (; rc == 0 && !d4eof(data); rc = d4skip(data, 1)) {
                    if (!run.IsWalked(data, dsid))
                        continue;
                    ++searched;
                    // Counted as walked, so that a run an error ends still
                    // logs the records it searched.
                    ++Records;
                    if (filter && f4long(filter) != tagType)
                        continue;
                    ++TagRecords;
                    run.CountProgress(searched, kProgressInterval);

                    QString keyText;
                    if (textKey) {
                        keyText = trimBlanks(CodeBase::FieldString(key));
                    } else {
                        const qint32 number = f4long(key);
                        switch (row->KeyToRefID) {
                        case 1:
                            keyText = QLatin1Char('#') + QString::number(number);
                            break;
                        case 2:
                            keyText = m_window.PersonID(number);
                            break;
                        case 3: {
                            qint32 reference = 0;
                            try {
                                reference = sources->Lookup(number);
                            } catch (const ArbouError&) {
                                reference = 0;
                            }
                            keyText = QString::number(reference);
                            break;
                        }
                        default:
                            keyText = QString::number(number);
                        }
                    }
                    const QString oldValue = trimBlanks(CodeBase::MemoString(content));
                    // Dates repeat across a project: each distinct value is
                    // formatted, matched and converted once.
                    const Outcome* outcome = nullptr;
                    Outcome uncached;
                    if (cacheOutcomes) {
                        auto found = outcomes.constFind(oldValue);
                        if (found == outcomes.cend()) {
                            if (outcomes.size() >= kMaxCachedOutcomes)
                                outcomes.clear();
                            found =
                                outcomes.insert(oldValue, evaluate(*row, oldValue, width, characterField));
                        }
                        outcome = &found.value();
                    } else {
                        uncached = evaluate(*row, oldValue, width, characterField);
                        outcome = &uncached;
                    }
                    if (outcome->kind == Outcome::Unchanged)
                        continue;
                    if (outcome->kind == Outcome::Refused) {
                        run.Log().LineOut(keyText + outcome->logged);
                        ++Skipped;
                        continue;
                    }
                    ++Hits;
                    if (outcome->converted)
                        ++ConvertedDates;
                    if (outcome->truncated)
                        ++TruncatedDates;
                    if (!noWrite) {
                        db.CheckError(CodeBase::AssignField(content, outcome->stored),
                                      QStringLiteral("[Find and Replace]"));
                        if (copyToSortDate)
                            db.CheckError(CodeBase::AssignField(sortDate, outcome->stored),
                                          QStringLiteral("[Find and Replace]"));
                    }
                    run.Log().LineOut(keyText + outcome->logged);
                    if (row->ShowContext && recNo) {
                        const QString kind = row->RecordType;
                        const qint32 tag = qint32(f4long(recNo));
                        const qint32 subject = textKey ? 0 : qint32(f4long(key));
                        run.Log().LineOut((options.TagContext
                                               ? options.TagContext(kind, tag, subject)
                                               : TagContext::GetTagContext(m_window, kind, tag, subject)) +
                                          QStringLiteral("\r\n"));
                    }
                }
                db.CheckWalkEnd(rc, data);
                run.FinishProgress();
            }
            db.CloseAllTables();
            code4errorCode(db.cb, 0);
        }
    });
    return true;
}
