#pragma once

#include "platform/xbase/XbApi.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class ArbouError;
class CArboDB;
class CLogFile;
class IMainWindowServices;

// The shape every tool's top procedure follows, in one place: the check of
// the run's own options, the confirmation, the hourglass, the log with its
// options and column header, the progress bar, the record filter of the
// walk, and the end that is reached also when anything escapes the walk
// (the error shown and logged, the tables closed, the pointer restored, the
// counts written and the log shown).
//
// A tool reads its options (errors in reading them reach the dispatcher, and
// no log is written), then:
//
//     ToolRun run(window, "Add Marriages");
//     if (!run.Require(tagType > 0, "Choose a marriage event type.")) return;
//     if (!run.Confirm(text)) return;
//     run.AddOption("Marriage Tag", tagText);
//     run.SetColumnHeader("Child, Father, Mother");
//     run.AddCount("People", people);
//     run.SetChangeCount(added);
//     run.Execute([&] { ... the walk ... });
//
// The tools that write no log, or write and show their own file (exports,
// pages, listings, reports), run with NoLog: the same check, confirmation,
// hourglass, progress and end, without the log steps; an error is shown
// only.
class ToolRun
{
  public:
    enum Logging { WritesLog, NoLog };

    ToolRun(IMainWindowServices& window, const QString& title, Logging logging = WritesLog);
    ~ToolRun();
    ToolRun(const ToolRun&) = delete;
    ToolRun& operator=(const ToolRun&) = delete;

    // The run's check of its own options, before anything else: when
    // complete is false the message is shown (titled with the program's
    // title) and the run is refused; nothing is asked, logged or written
    // after that. Returns complete. Whatever state the run button is in, a
    // run with incomplete options stops here.
    bool Require(bool complete, const QString& message);
    // The same refusal in an error box with OK and Cancel; either button
    // ends the run.
    bool RequireOrCancel(bool complete, const QString& message);
    bool Refused() const { return m_refused; }

    // Shows that the run has begun: the wait pointer and the progress bar,
    // on screen at once. Execute does it first; a tool with long preparation
    // before Execute calls it before that. The pointer goes back when the
    // run ends, or with this object.
    void ShowStarted();

    // The "Confirm" box with OK and Cancel (Cancel the default): True for OK.
    // A refused run asks nothing and gets False.
    bool Confirm(const QString& message);
    // The same box with OK as the default, for the tools whose confirmation
    // is meant to be answered with Enter.
    bool ConfirmDefaultOK(const QString& message);

    // One "  label: value" line under "Options:", in the order given.
    void AddOption(const QString& label, const QString& value);
    // An option line written as given, for the tools whose lines differ.
    void AddOptionLine(const QString& line);
    void SetColumnHeader(const QString& header);
    // For the tools whose log has no column-header line at all (the empty
    // line after the options is still written).
    void OmitColumnHeader() { m_omitHeader = true; }
    // For the tools whose log opens otherwise: Execute writes neither the
    // options block nor the column header, and the walk writes its own.
    void WriteOwnHeading() { m_ownHeading = true; }
    // The counts written at the end, in the order given; read when written.
    void AddCount(const QString& name, const qint32& counter);
    // An empty line between the counts, where it stands in the order.
    void AddCountBreak() { m_counts.append({QString(), nullptr, false, {}}); }
    // A count whose line is written only when it ends above 0.
    void AddCountIfAny(const QString& name, const qint32& counter);
    // The walk writes what follows the option lines itself (lines it can
    // only know once it runs, then its blank line and column header).
    void HeadingInWalk() { m_headingInWalk = true; }
    // Text written as it comes between the count lines, in the order given
    // with them (a block of lines, each ending in CR LF).
    void AddCountText(std::function<QString()> text);
    // A line the log adds to the text of an error that ends the run (after
    // CR LF); nothing when it gives the empty text.
    void SetErrorContext(std::function<QString()> context) { m_errorContext = std::move(context); }
    // A line written after the counts, in the order given.
    void AddClosingLine(const QString& line) { m_closing.append(line); }
    // The count that says whether changes were made (above 0).
    void SetChangeCount(const qint32& counter);
    // After the tables are closed, before the log ends (releasing engines).
    void AtEnd(std::function<void()> release);
    // After the count lines, before the log is shown (a count line written
    // only in some runs, a closing message); also after an error.
    void AfterCounts(std::function<void()> step);

    // Begins the log and runs the walk; whatever escapes it (the program's
    // errors, any other exception) is shown and logged, and the run still
    // ends with its counts and its log. An error in beginning the log
    // escapes to the caller. True when the walk ended without an error;
    // False, with nothing done, for a refused run.
    bool Execute(const std::function<void()>& walk);

    // While Execute runs (WritesLog only).
    CLogFile& Log();
    bool LogOnly() const;
    CArboDB& Project();
    qint32 DataSetID() const;
    IMainWindowServices& Window() { return m_window; }

    // The progress bar: shown with the walked table's record count as
    // maximum, moved every interval-th record counted, set to the maximum
    // after the walk.
    void StartProgress(qint32 maximum);
    void CountProgress(qint32 counted, qint32 interval);
    // Moves the bar to a value of the tool's own measure (bytes read);
    // never past the maximum.
    void SetProgress(qint32 value);
    void FinishProgress();

    // Whether the walk takes the current record: not deleted and of the
    // current data set.
    bool IsWalked(DATA4* data, FIELD4* dsid) const;

  private:
    struct Count {
        QString name;
        const qint32* value;
        bool onlyAboveZero = false;
        std::function<QString()> text;
    };

    void end(const ArbouError* escaped);
    void showEnded();

    IMainWindowServices& m_window;
    QString m_title;
    Logging m_logging;
    bool m_refused = false;
    bool m_started = false;
    QStringList m_options;
    bool m_ownHeading = false;
    QString m_header;
    bool m_omitHeader = false;
    QList<Count> m_counts;
    QStringList m_closing;
    const qint32* m_changes = nullptr;
    std::function<void()> m_release;
    std::function<void()> m_afterCounts;
    std::function<QString()> m_errorContext;
    bool m_headingInWalk = false;
    std::unique_ptr<CLogFile> m_log;
    qint32 m_progressMaximum = 0;
    bool m_progressShown = false;
};
