#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class ArbouError;
class CArboCrossIndex;
class CArboDB;
class CArboFlagFilter;
class CArboTagTypes;
class CDateParser;
class CEventList;
class CFindReplaceCatalogue;
class CLogFile;
class CPersonFieldList;
class IUserQuestions;
class QWidget;
struct UserVariableStore;

// What a tool needs of the main window while it runs: the open project and
// its data set, Log Only, the status and progress display, the user folders,
// the person IDs of its log lines, the lists the window keeps for the open
// project, the panels' lists it refills, help, the log window, the desktop
// and the questions to the user. The main window implements it; tool tests
// fake it (tests/support/FakeWindow.h).
class IMainWindowServices
{
  public:
    virtual ~IMainWindowServices() = default;

    virtual CArboDB& Project() = 0;
    // The data set's tag types, loaded without roles when the project opened.
    virtual CArboTagTypes& ProjectTagTypes() = 0;
    // The data set chosen when the project opened (0 when it has none).
    virtual qint32 DataSetID() const = 0;
    // Log Only as it stands: read and log, write nothing.
    virtual bool IsLogOnly() const = 0;

    virtual QString LogsFolderPath() const = 0;
    virtual QString RulesFolderPath() const = 0;

    // "#" and the person's reference ID.
    virtual QString PersonID(qint32 personNumber) const = 0;
    // -1 (empty), -2 (no whole number above 0) or the number.
    virtual qint32 PositiveNumber(const QString& text) const = 0;

    // The first status-bar panel; the empty text shows the open project.
    virtual void StatusText(const QString& text) = 0;
    // The progress bar over the status bar: shown with a maximum, moved,
    // hidden again.
    virtual void ShowProgress(qint32 maximum) = 0;
    virtual void SetProgress(qint32 value) = 0;
    virtual void HideProgress() = 0;
    // A run has begun, the wait pointer is up: the progress bar shows (busy
    // until the run gives its measure) and the window is brought up to date
    // at once, before any long preparation. False at the run's end hides
    // the bar.
    virtual void ShowBusy(bool busy) { (void)busy; }

    // Recomputes which options can be used.
    virtual void RefreshOptions() = 0;

    // The log steps every run takes (ToolLogLayout). BeginLog creates the
    // run's log under the Logs folder and writes its header with the tool's
    // title; a log that cannot be created raises. EndLog writes the finish
    // time and the elapsed time. ShowLog writes the summary (and, when the run
    // requested changes under Log Only, the note that none were made),
    // closes the file and shows it.
    virtual std::unique_ptr<CLogFile> BeginLog(const QString& functionName) = 0;
    virtual void EndLog(CLogFile& log) = 0;
    virtual void ShowLog(CLogFile& log, bool changesRequested) = 0;
    // Deletes the project's name index so that Arbo rebuilds it; a file that
    // cannot be deleted raises.
    virtual void DeleteNameIndex() = 0;

    // An option control of the tool panels by its name ("cmbAMNStyle",
    // "chkSurToSuf(0)"); null when there is none.
    virtual QWidget* OptionControl(const QString& name) = 0;

    // Shows an error in the program's error box (Module1::ShowErrorMessage).
    virtual void ShowError(const ArbouError& error) = 0;

    // The questions a tool asks; the window that owns its boxes.
    virtual IUserQuestions& Questions() = 0;
    virtual QWidget* Owner() = 0;

    // --- What the window keeps for the open project -------------------------
    // The data set's name; "" when its record has none or was not found.
    virtual QString DataSetName() const = 0;
    // Person number to reference ID of the data set.
    virtual CArboCrossIndex& PersonCrossIndex() = 0;
    // The person filter on one custom flag, set with the Standard Options.
    virtual CArboFlagFilter& PersonFlagFilter() = 0;
    // The person table's one-character custom flag fields listed when the
    // project opened: how many (at most 128), their trimmed labels and their
    // field names, in parallel.
    virtual qint16 FlagCount() const = 0;
    virtual const QStringList& FlagLabels() const = 0;
    virtual const QStringList& FlagNames() const = 0;

    // The sentence languages the data set's tag types carry ("[L=...]"), as
    // written, in the order first found.
    virtual QStringList SentenceLanguagesInUse() const = 0;
    // The upper-case sentence languages known at start-up, in their order.
    virtual QStringList KnownLanguageNames() const = 0;
    // The tag types of one language in use, loaded with that language's
    // sentences; null for a language not in use.
    virtual std::shared_ptr<CArboTagTypes> LanguageTagTypes(const QString& language) = 0;
    // The tag types whose role names the tools read: the "ENGLISH" set (the
    // data set's own tag types when no sentence carries "ENGLISH"), unless a
    // tool has pointed it at another language's set.
    virtual CArboTagTypes& DefaultLanguageTagTypes() = 0;
    // Points the default at another set; null puts the "ENGLISH" set back.
    virtual void SetDefaultLanguageTagTypes(std::shared_ptr<CArboTagTypes> types) = 0;

    // Set Sort Dates' tag list, made anew at each project open; null before.
    virtual CEventList* SortDateList() = 0;
    // Set Person Field's field list and the Find and Replace catalogue, both
    // built at each project open; empty before.
    virtual const CPersonFieldList& PersonFields() const = 0;
    virtual const CFindReplaceCatalogue& FindReplaceCatalogue() const = 0;
    // The window's free-text date parser.
    virtual CDateParser& FreeTextDateParser() = 0;
    // The labels of a lifespan's birth and death ("b." and "d.").
    virtual QString BirthLabel() const = 0;
    virtual QString DeathLabel() const = 0;
    // The user-variable answers the part-editing rules remember between runs.
    virtual UserVariableStore& UserVariables() = 0;

    // --- Lists of the panels -----------------------------------------------
    // A project is being opened: its lists are being filled.
    virtual bool ProjectIsLoading() const { return false; }
    // The style lists are stale (a project opened or the styles changed).
    virtual bool StylesNeedLoading() const = 0;
    // Fills the style lists of the panels from the open project (fill), or
    // empties them.
    virtual void LoadStyleCombos(bool fill) = 0;
    // Refills the four language lists from the languages in use.
    virtual void FillLanguageCombos() = 0;

    // --- Files, help, the log window and the desktop -------------------------
    // The Open dialog for a data file (kind 0 text, 1 comma-separated, 2
    // either), starting in the folder of the last one chosen: the path, ""
    // when cancelled.
    virtual QString ChooseDataFile(qint16 kind) = 0;
    // Opens the help page of that file name ("setsortdates.htm").
    virtual void ShowHelp(const QString& page) = 0;
    // Shows a text file (a report, a listing) in the log window.
    virtual void ShowFileInLog(const QString& path) = 0;
    // Opens a file, folder or web address with the program the desktop
    // associates with it; a relative path is taken in folder.
    virtual void OpenWithDesktop(const QString& target, const QString& folder) = 0;
};
