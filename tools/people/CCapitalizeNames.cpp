/*
 * Recases the chosen parts of stored names and logs each changed name in its old and new form.
 * RunFromPanel turns the check boxes into options; Run confirms, registers the log lines and
 * counts, and hands the walk a callback that handles one name at a time. The callback asks
 * CapitalizedPart for each part's new text, which tries the exception table before the general
 * rule. A log-only run does the same work but writes no name and leaves the name index alone.
 */
#include "tools/people/CCapitalizeNames.h"

#include "core/Capitalize.h"
#include "loaders/CArboNameLoader.h"
#include "projectdb/CArboFlagFilter.h"
#include "settings/CLogFile.h"
#include "tools/common/IMainWindowServices.h"
#include "tools/common/ToolRun.h"
#include "tools/people/CPersonNamesWalk.h"
#include "tools/people/PanelControl.h"
#include "tools/people/PeoplePanels.h"

#include <QCheckBox>

namespace
{
// Positions of the parts as the name loader numbers them. The two sort parts have no caption and
// change only together with the part they match.
constexpr int kGiven = 2;
constexpr int kSurname = 4;
constexpr int kSortSurname = 7;
constexpr int kSortGiven = 8;

const char* const kCaptions[CCapitalizeNames::kParts] = {"Title",   "Prefix", "Given Name", "PreSurname",
                                                         "Surname", "Suffix", "OtherName"};

const ExceptionTable* exceptionsOf(int index)
{
    switch (index) {
    case 0:
        return &Capitalize::TitleExceptions;
    case kGiven:
        return &Capitalize::GivenNameExceptions;
    case kSurname:
        return &Capitalize::SurnameExceptions;
    case 5:
        return &Capitalize::SuffixExceptions;
    // Parts without an exception table go straight to the general rule.
    default:
        return nullptr;
    }
}

// The first occurrence of the particle gets a lower-case first letter.
void lowerParticle(QString& text, const QString& particle)
{
    // The particle begins with a space, so the letter to change is one past the match: "Smith Van
    // Dyke" becomes "Smith van Dyke". A surname that begins with "Van" has no space before it and
    // keeps its capital.
    const qsizetype at = text.indexOf(particle);
    if (at >= 0)
        text[at + 1] = text[at + 1].toLower();
}

QString trueFalse(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}
} // namespace

CCapitalizeNames::CCapitalizeNames(IMainWindowServices& window) : m_window(window) {}

void CCapitalizeNames::RunFromPanel(IMainWindowServices& window)
{
    const QString procedure = QStringLiteral("RunCapitalizeNames");
    Options options;
    for (int i = 0; i < kParts; ++i)
        options.Parts[i] =
            PanelControl::Find<QCheckBox>(window, CapitalizeNamesPanel::chkNameFields(i), procedure)
                ->isChecked();
    options.AllUppercaseOnly =
        PanelControl::Find<QCheckBox>(window, CapitalizeNamesPanel::chkAllUpperNames, procedure)->isChecked();
    CCapitalizeNames(window).Run(options);
}

QString CCapitalizeNames::CapitalizedPart(int index, const QString& part, bool allUppercaseOnly)
{
    // With the uppercase-only option, a part whose case style is anything but 1 is returned
    // untouched, before the exceptions are consulted.
    if (part.isEmpty() || (allUppercaseOnly && Capitalize::GetCaseStyle(part) != 1))
        return part;
    if (const ExceptionTable* table = exceptionsOf(index)) {
        const QString listed = Capitalize::FindException(*table, part);
        // A listed spelling is final; the surname rules below are not applied to it.
        if (!listed.isEmpty())
            return listed;
    }
    QString value = Capitalize::CapitalizeWords(part);
    if (index == kSurname) {
        // Raises the letter after the prefix: "Mcdonald" becomes "McDonald" and "Macdonald"
        // becomes "MacDonald". The length tests leave short names such as "Mack" alone. A longer
        // name that should keep a small letter there has to be in the surname exceptions.
        if (value.startsWith(QStringLiteral("Mc")) && value.size() > 3)
            value[2] = value[2].toUpper();
        else if (value.startsWith(QStringLiteral("Mac")) && value.size() > 4)
            value[3] = value[3].toUpper();
        lowerParticle(value, QStringLiteral(" Dit "));
        lowerParticle(value, QStringLiteral(" De "));
        lowerParticle(value, QStringLiteral(" Van "));
    }
    return value;
}

bool CCapitalizeNames::Run(const Options& options)
{
    // Cleared first, so a second run on the same object does not add to the earlier counts.
    People = PeopleFiltered = Names = NamesChanged = 0;

    ToolRun run(m_window, QStringLiteral("Capitalize Names"));
    CArboFlagFilter& filter = m_window.PersonFlagFilter();
    CPersonNamesWalk walk(run, filter, {People, PeopleFiltered, Names});
    // Nothing has been changed up to here, so a cancelled run leaves the names as they were.
    if (!run.Confirm(QStringLiteral("Click OK to update names as indicated by the options.")))
        return false;

    for (int i = 0; i < kParts; ++i)
        run.AddOptionLine(QStringLiteral(" ") + QLatin1String(kCaptions[i]) + QStringLiteral(": ") +
                          trueFalse(options.Parts[i]));
    run.AddOptionLine(QStringLiteral(" Capitalize All Uppercase Only: ") +
                      trueFalse(options.AllUppercaseOnly));
    if (walk.Filtered())
        run.AddOptionLine(QStringLiteral(" Flag Filter: ") +
                          filter.GetDescription(m_window.FlagNames(), m_window.FlagLabels()));
    walk.AddCounts(QStringLiteral("Names"));
    run.AddCount(QStringLiteral("Names changed"), NamesChanged);
    run.AddCount(QStringLiteral("Exception compares"), Capitalize::ExceptionCompares);
    run.SetChangeCount(NamesChanged);
    // This counter belongs to the whole program, so it is cleared to count only the compares of
    // this run.
    Capitalize::ExceptionCompares = 0;

    const bool logOnly = run.LogOnly();
    run.Execute([&] {
        // A capitalized part differs from the stored text only in case.
        walk.Walk(run.Project(), true,
                  [&](CArboNameLoader& names, const CArboPersonLoader& person, bool loaded) {
                      bool changed = false;
                      QString oldText;
                      for (int i = 0; i < kParts; ++i) {
                          if (!options.Parts[i])
                              continue;
                          const QString part = names.PartValue(i);
                          const QString value = CapitalizedPart(i, part, options.AllUppercaseOnly);
                          // The comparison is exact, so a part that already has the right case
                          // does not mark the name as changed.
                          if (value == part)
                              continue;
                          // The old text must be taken before the first part is set, since
                          // FormatName would show the new case afterwards. Later parts of the same
                          // name keep this first text.
                          if (!changed)
                              oldText = names.FormatName(0);
                          // A sort part that was the same text follows it.
                          if (i == kGiven && names.PartValue(kSortGiven) == part)
                              names.setPartValue(kSortGiven, value);
                          if (i == kSurname && names.PartValue(kSortSurname) == part)
                              names.setPartValue(kSortSurname, value);
                          names.setPartValue(i, value);
                          changed = true;
                      }
                      // A name with no changed part is neither logged, counted nor written.
                      if (!changed)
                          return;
                      const QString newText = names.FormatName(0);
                      run.Log().LineOut(m_window.PersonID(names.NPer) + QStringLiteral(", '") + oldText +
                                        QStringLiteral("', '") + newText + QStringLiteral("'"));
                      // In a log-only run the new parts exist only in the loader and are not
                      // stored. The name still counts as changed below, so the log shows what a
                      // real run would do.
                      if (!logOnly) {
                          if (loaded)
                              names.CopyPersonFields(person);
                          names.UpdateName();
                      }
                      ++NamesChanged;
                  });
    });
    // Done once after the walk rather than for each name, and also when no name turned out to need
    // a change.
    if (!logOnly)
        m_window.DeleteNameIndex();
    return true;
}
