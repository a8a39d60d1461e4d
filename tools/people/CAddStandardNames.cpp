/*
 * Finds people who have a name with one surname but none with its standard form, and adds a name
 * with the standard form. RunFromPanel collects the options; Run checks and confirms them, then
 * walks the person table. For each person one pass over the name list decides whether a name is
 * due and which record to start from. That record is loaded into the name loader and reshaped into
 * the new name, so the old name's text and style must be taken out first. A log-only run does all
 * this without storing anything.
 */
#include "tools/people/CAddStandardNames.h"

#include "loaders/CArboNameLoader.h"
#include "loaders/CArboNames.h"
#include "loaders/CArboPersonLoader.h"
#include "loaders/CFactory.h"
#include "projectdb/CArboDB.h"
#include "settings/CLogFile.h"
#include "settings/Preferences.h"
#include "settings/ProgramIniFile.h"
#include "settings/windows/IUserQuestions.h"
#include "settings/windows/UtilityWidgets.h"
#include "tools/common/IMainWindowServices.h"
#include "tools/common/ToolRun.h"
#include "tools/people/PanelControl.h"
#include "tools/people/PeoplePanels.h"
#include "tools/people/StorableText.h"
#include "values/CArboStyleFormatter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace
{
// Progress moves every this many people.
constexpr qint32 kProgressInterval = 50;
// Part number as PartValue expects it; both surname tests read this part.
constexpr qint32 kSurnamePart = 4;

QString trueFalse(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}
} // namespace

CAddStandardNames::CAddStandardNames(IMainWindowServices& window) : m_window(window) {}

void CAddStandardNames::RunFromPanel(IMainWindowServices& window)
{
    const QString procedure = QStringLiteral("RunAddStandardNames");
    auto text = [&](const ControlName<QLineEdit>& name) {
        return PanelControl::Find<QLineEdit>(window, name, procedure)->text();
    };
    Options options;
    options.TargetSurname = text(AddStandardNamesPanel::txtStdName(0));
    options.StandardSurname = text(AddStandardNamesPanel::txtStdName(1));
    QComboBox* tags = PanelControl::Find<QComboBox>(window, AddStandardNamesPanel::cmbASNNameTags, procedure);
    options.TagType = tags->currentData().toInt();
    options.TagText = tags->currentText();
    options.RetainNameStyle =
        PanelControl::Find<QCheckBox>(window, AddStandardNamesPanel::chkASNRetainNameStyle, procedure)
            ->isChecked();
    QComboBox* style = PanelControl::Find<QComboBox>(window, AddStandardNamesPanel::cmbASNStyle, procedure);
    // The first entry counts as no style. The resulting 0 is accepted by Run only when the style
    // is retained from the found name.
    options.StyleID = style->currentIndex() > 0 ? style->currentData().toInt() : 0;
    options.StyleText = style->currentText();
    options.IgnoreNameMarr =
        PanelControl::Find<QCheckBox>(window, AddStandardNamesPanel::chkASNIgnoreNameMarr, procedure)
            ->isChecked();
    // Read at every run.
    options.NameMarrText =
        Preferences::GetIniString(ProgramIniFile::Path(), ProgramIniFile::AdvancedSection,
                                  ProgramIniFile::NameMarrTagKey, ProgramIniFile::NameMarrTagDefault);
    // Turns the configured tag text into a type number by searching the same list that offers the
    // new name's tag. A text that is not in the list gives type 0.
    const qint32 at = Utility::FindComboItem(tags, options.NameMarrText, false);
    options.NameMarrType = at >= 0 ? tags->itemData(at).toInt() : 0;
    CAddStandardNames(window).Run(options);
}

bool CAddStandardNames::Run(const Options& options)
{
    // Reset before the checks, so a refused run does not keep old counts.
    People = PeopleWithTarget = NamesWithTarget = PeopleWithStandard = NamesWithStandard =
        StandardNamesAdded = 0;

    // Both surnames are trimmed once here, and the checks, the log and the new name use these
    // values; input of blanks alone counts as missing.
    const QString target = options.TargetSurname.trimmed();
    const QString standard = options.StandardSurname.trimmed();
    ToolRun run(m_window, QStringLiteral("Add Standard Names"));
    if (!run.Require(!target.isEmpty() && !standard.isEmpty(),
                     QStringLiteral("Enter the surname to find and the standard surname.")))
        return false;
    if (!run.Require(options.TagType > 0, QStringLiteral("Choose a name tag to add.")))
        return false;
    // A chosen style is required only when the found name's own style is not retained.
    if (!run.Require(options.RetainNameStyle || options.StyleID > 0,
                     QStringLiteral("Choose a style for the new name.")))
        return false;
    // Case is ignored because the walk ignores it too. With "Smith" and "SMITH" each match would
    // be taken by the target test and the standard surname would never be found.
    if (target.compare(standard, Qt::CaseInsensitive) == 0) {
        m_window.Questions().ShowMessage(m_window.Owner(),
                                         QStringLiteral("The 'target' surname and the 'standard' surname") +
                                             QStringLiteral(" must be different."),
                                         QStringLiteral("Error"));
        return false;
    }
    if (!run.Confirm(QStringLiteral("Click [OK] to add ") + options.TagText +
                     QStringLiteral(" events for people with surname '") + target + QStringLiteral("'.")))
        return false;

    run.AddOption(QStringLiteral("Name tag to add"), options.TagText);
    run.AddOption(QStringLiteral("Find surname"), target);
    run.AddOption(QStringLiteral("Ignore ") + options.NameMarrText + QStringLiteral(" names"),
                  trueFalse(options.IgnoreNameMarr));
    run.AddOption(QStringLiteral("Add standard surname"), standard);
    run.AddOption(QStringLiteral("Assign Name Style from target name"), trueFalse(options.RetainNameStyle));
    // The chosen style has no effect when the style is retained, so it is logged as not
    // applicable.
    run.AddOption(QStringLiteral("Style for new name"),
                  options.RetainNameStyle ? QStringLiteral("<na>") : options.StyleText);
    run.SetColumnHeader(QStringLiteral("ID, Target, Standard"));
    run.AddCount(QStringLiteral("People"), People);
    run.AddCount(QStringLiteral("People w/Target Surname"), PeopleWithTarget);
    run.AddCount(QStringLiteral("Names w/Target Surname"), NamesWithTarget);
    run.AddCount(QStringLiteral("People w/Standard Surname"), PeopleWithStandard);
    run.AddCount(QStringLiteral("Names w/Standard Surname"), NamesWithStandard);
    // Both this line and the next report the same counter, which rises at most once per person.
    run.AddCount(QStringLiteral("People w/Target Surname but w/o Standard Surname"), StandardNamesAdded);
    run.AddCount(QStringLiteral("Standard Names Added"), StandardNamesAdded);
    run.SetChangeCount(StandardNamesAdded);

    const bool logOnly = run.LogOnly();
    run.Execute([&] {
        CArboDB& db = run.Project();
        CArboPersonLoader person;
        person.OpenTable(db);
        // Puts the walk at the start of the table before GetNextPerson is first called.
        person.GoToTop();
        std::shared_ptr<CArboStyleFormatter> formatter = CFactory::Current()->StyleFormatter();
        formatter->LoadStyles(db);
        CArboNameLoader names(formatter);
        names.OpenTable(db, true);
        CArboNames list;
        list.setDatabase(&db);
        list.setNameLoader(&names);

        const qint32 records = db.RecordCount(person.TableAlias());
        // Leaves only the lambda; Run continues after Execute and returns true.
        if (records <= 0)
            return;
        run.StartProgress(records);
        while (person.GetNextPerson()) {
            ++People;
            run.CountProgress(People, kProgressInterval);
            // These three start afresh for each person, otherwise a find would carry over to the
            // next one.
            bool hasTarget = false;
            bool hasStandard = false;
            qint32 targetRecNo = 0;
            // Without names the loop below does not run, and the person adds to the People count
            // alone.
            const qint32 count = list.LoadNames(person.Per_No);
            for (qint32 i = 0; i < count; ++i) {
                const QString surname = list.PartValue(i, kSurnamePart);
                // The whole surname has to match, whatever its case: target "Smith" finds "SMITH"
                // but not "Smithson".
                if (surname.compare(target, Qt::CaseInsensitive) == 0) {
                    // A skipped name is neither counted nor used as the starting record, so a
                    // person whose target surname occurs only under this tag gets no new name.
                    // Names with the standard surname are counted whatever their tag.
                    if (options.IgnoreNameMarr && list.ALType(i) == options.NameMarrType)
                        continue;
                    // The first match in list order supplies the new name's starting record; later
                    // ones are only counted.
                    if (!hasTarget)
                        targetRecNo = list.RecNo(i);
                    hasTarget = true;
                    ++NamesWithTarget;
                } else if (surname.compare(standard, Qt::CaseInsensitive) == 0) {
                    hasStandard = true;
                    ++NamesWithStandard;
                }
            }
            if (hasTarget)
                ++PeopleWithTarget;
            if (hasStandard)
                ++PeopleWithStandard;
            // The tests run from left to right, so a record is loaded only for a person who needs
            // a name. If it cannot be loaded, the person is passed over.
            if (!hasTarget || hasStandard || !names.LoadName(targetRecNo))
                continue;

            // Formatted while the loader still holds the found name, since the same object becomes
            // the new name below. The finished line reads ID,'found name','new name'.
            const QString head = m_window.PersonID(person.Per_No) + QStringLiteral(",'") +
                                 names.FormatName(0) + QStringLiteral("','");
            // Taken before ClearName, because the style is assigned again after it and the
            // retained value comes from the loaded record.
            const qint32 styleID = options.RetainNameStyle ? names.StyleID : options.StyleID;
            names.ClearName(true);
            names.StyleID = styleID;
            names.NPer = person.Per_No;
            names.ALType = options.TagType;
            names.InfG = true;
            names.InfS = false;
            // The sort surname is set along with the surname, so that the new name does not keep
            // the old spelling for sorting. No other name part is assigned here.
            names.setSurname(standard);
            names.setSortSurname(standard);
            const QString line = head + names.FormatName(0) + QStringLiteral("'");
            // A standard surname the project cannot store: each name is
            // logged as skipped.
            if (const QString refused = StorableText::FirstUnstorable(names.Parts()); !refused.isEmpty()) {
                run.Log().Warning(
                    line + QStringLiteral(": ") + refused +
                    QStringLiteral(" is not in the project's code page; the name is not added."));
                // A refused name is not counted as added, and this happens in a log-only run as
                // well.
                continue;
            }
            run.Log().LineOut(line);
            // The line is logged in both modes; the person's fields are needed only for a name
            // that is really stored.
            if (!logOnly) {
                names.CopyPersonFields(person);
                names.AddName();
            }
            // In a log-only run this is the number of names that would be added.
            ++StandardNamesAdded;
        }
        run.FinishProgress();
    });
    // A real run deletes the name index once, after the whole walk, whether or not names were
    // added.
    if (!logOnly)
        m_window.DeleteNameIndex();
    return true;
}
