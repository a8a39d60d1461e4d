#pragma once

#include <QString>

#include <memory>

class ArbouError;
class CArboDB;
class CArboTagTypes;
class CLogFile;
class IUserQuestions;
class QWidget;

// What a tool needs of the main window while it runs: the open project and
// its data set, Log Only, the status and progress display, the user folders,
// the person IDs of its log lines and the questions to the user. The main
// window implements it; tool tests fake it.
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
};
