/*
 * Edits the parts of the names that the names walk hands over, and saves and logs those that
 * changed. The panel's check boxes become options, the options become one set of characters, and a
 * run that would edit nothing is refused before the walk is set up. For each name the parenthesis
 * rule comes first and the character rule second; both share one changed flag and one old text, so
 * a name gives one log line and one count however many parts were edited. Log Only takes the same
 * path without saving.
 */
#include "tools/people/CFixNames.h"

#include "loaders/CArboNameLoader.h"
#include "projectdb/CArboDB.h"
#include "settings/CLogFile.h"
#include "tools/common/IMainWindowServices.h"
#include "tools/common/ToolRun.h"
#include "tools/people/CPersonNamesWalk.h"
#include "tools/people/PanelControl.h"
#include "tools/people/PeoplePanels.h"

#include <QCheckBox>
#include <QLineEdit>

namespace
{
// Index of the surname for PartValue, counted from 0 as in the loop over kPartCount.
constexpr qint32 kSurnamePart = 4;

QString trueFalse(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}
} // namespace

CFixNames::CFixNames(IMainWindowServices& window) : m_window(window) {}

void CFixNames::RunFromPanel(IMainWindowServices& window)
{
    const QString procedure = QStringLiteral("RunFixNames");
    auto checked = [&](int element) {
        return PanelControl::Find<QCheckBox>(window, FixNamesPanel::chkNameEdits(element), procedure)
            ->isChecked();
    };
    Options options;
    options.DeleteUnderscores = checked(0);
    options.DeleteQuestionMarks = checked(1);
    options.DeleteSurnamesInParentheses = checked(2);
    options.DeleteUserCharacters = checked(3);
    options.UserCharacters =
        PanelControl::Find<QLineEdit>(window, FixNamesPanel::txtBadCharacters, procedure)->text();
    CFixNames(window).Run(options);
}

QString CFixNames::CharacterSet(const Options& options)
{
    QString set;
    if (options.DeleteUnderscores)
        set += QLatin1Char('_');
    if (options.DeleteQuestionMarks)
        set += QLatin1Char('?');
    // Trimming drops blanks at the ends but keeps inner ones: " # * " adds #, a blank and *, so
    // blanks inside the names then go too. Blanks alone add nothing.
    if (options.DeleteUserCharacters)
        set += options.UserCharacters.trimmed();
    return set;
}

bool CFixNames::Run(const Options& options)
{
    People = PeopleFiltered = NamesRead = NamesChanged = 0;

    const QString set = CharacterSet(options);
    ToolRun run(m_window, QStringLiteral("Fix Names"));
    // A user-character option that holds only blanks leaves the set empty, so it counts as no
    // editing unless the parenthesis rule is on.
    if (!run.Require(!set.isEmpty() || options.DeleteSurnamesInParentheses,
                     QStringLiteral("No editing specified.")))
        return false;
    CPersonNamesWalk walk(run, m_window.PersonFlagFilter(), {People, PeopleFiltered, NamesRead});

    run.AddOptionLine(QStringLiteral(" Delete underscores: ") + trueFalse(options.DeleteUnderscores));
    run.AddOptionLine(QStringLiteral(" Delete question marks: ") + trueFalse(options.DeleteQuestionMarks));
    run.AddOptionLine(QStringLiteral(" Delete surnames in parentheses: ") +
                      trueFalse(options.DeleteSurnamesInParentheses));
    run.AddOptionLine(QStringLiteral(" Delete the following characters:") +
                      (options.DeleteUserCharacters
                           ? QStringLiteral(" \"") + options.UserCharacters + QStringLiteral("\"")
                           : QStringLiteral(" <na>")));
    walk.AddCounts(QStringLiteral("Names read"));
    run.AddCount(QStringLiteral("Names changed"), NamesChanged);
    run.SetChangeCount(NamesChanged);

    const bool logOnly = run.LogOnly();
    run.Execute([&] {
        CArboDB& db = run.Project();
        // Looked up with case, the dictionary gives back the text the log
        // shows, not a word that differs from it only in case.
        walk.Walk(db, true,
                  [&](CArboNameLoader& names, const CArboPersonLoader& person, bool) {
                      bool changed = false;
                      QString oldText;
                      if (options.DeleteSurnamesInParentheses) {
                          const QString surname = names.PartValue(kSurnamePart);
                          // "(Smith)" passes, "Smith (Jones)" does not; an empty surname fails the
                          // first test and is left alone.
                          if (surname.startsWith(QLatin1Char('(')) && surname.endsWith(QLatin1Char(')'))) {
                              // Taken before the surname is cleared, or the log would show the
                              // edited name as the old one.
                              oldText = names.FormatName(0);
                              names.setSurname(QString());
                              names.setSortSurname(QString());
                              changed = true;
                          }
                      }
                      if (!set.isEmpty()) {
                          for (qint32 part = 0; part < CArboNameLoader::kPartCount; ++part) {
                              const QString value = names.PartValue(part);
                              QString kept;
                              kept.reserve(value.size());
                              for (const QChar c : value)
                                  if (!set.contains(c))
                                      kept += c;
                              // Characters are only dropped, so an equal length means an unchanged
                              // part. With the set "_?", "Sm_ith?" shrinks from 7 to 5 and is
                              // stored as "Smith".
                              if (kept.size() == value.size())
                                  continue;
                              // Only the first edit captures the old text; after it, the loader
                              // already holds a half-edited name.
                              if (!changed) {
                                  oldText = names.FormatName(0);
                                  changed = true;
                              }
                              names.setPartValue(part, kept);
                          }
                      }
                      if (!changed)
                          return;
                      const QString newText = names.FormatName(0);
                      if (!logOnly) {
                          names.CopyPersonFields(person);
                          names.UpdateName();
                      }
                      run.Log().LineOut(m_window.PersonID(names.NPer) + QStringLiteral(", '") + oldText +
                                        QStringLiteral("', '") + newText + QStringLiteral("'"));
                      ++NamesChanged;
                  });
    });
    // Execute's result is not looked at: a saving run drops the name index even when the walk
    // ended early, since names may already have changed.
    if (!logOnly)
        m_window.DeleteNameIndex();
    return true;
}
