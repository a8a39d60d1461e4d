/*
 * Carries a tool's run from its option checks to the shown log. Option lines, counts and end steps
 * are only stored when the tool gives them; Execute then begins the log, writes the heading and
 * calls the walk, and end() closes the tables, runs the stored steps and writes the counts.
 * m_refused stops a run before it begins, and m_started pairs the wait pointer with its restoring.
 * Counters are held by address, so they have to live until Execute returns.
 */
#include "tools/common/ToolRun.h"

#include "core/ArbouError.h"
#include "core/Module1.h"
#include "projectdb/CArboDB.h"
#include "projectdb/ProjectFiles.h"
#include "settings/CLogFile.h"
#include "settings/ToolLogLayout.h"
#include "settings/windows/IUserQuestions.h"
#include "settings/windows/Module1Boxes.h"
#include "tools/common/CaughtError.h"
#include "tools/common/IMainWindowServices.h"

#include <QCursor>
#include <QGuiApplication>

ToolRun::ToolRun(IMainWindowServices& window, const QString& title, Logging logging)
    : m_window(window), m_title(title), m_logging(logging)
{
}

// Covers a tool that called ShowStarted and returned before Execute; after a finished run
// m_started is false and nothing happens.
ToolRun::~ToolRun()
{
    showEnded();
}

void ToolRun::ShowStarted()
{
    // Qt stacks override cursors, so a second set would need a second restore; a tool's early call
    // and the one in Execute therefore count as one.
    if (m_started)
        return;
    m_started = true;
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    m_window.ShowBusy(true);
}

void ToolRun::showEnded()
{
    if (!m_started)
        return;
    m_started = false;
    QGuiApplication::restoreOverrideCursor();
    m_window.ShowBusy(false);
}

// Only the first failed check shows its message: m_refused silences later ones, while each call
// still returns its own result.
bool ToolRun::Require(bool complete, const QString& message)
{
    if (!complete && !m_refused) {
        m_refused = true;
        m_window.Questions().ShowMessage(m_window.Owner(), message, Module1::ProgramTitle());
    }
    return complete;
}

bool ToolRun::RequireOrCancel(bool complete, const QString& message)
{
    if (!complete && !m_refused) {
        m_refused = true;
        m_window.Questions().ShowErrorOKCancel(m_window.Owner(), message, Module1::ProgramTitle());
    }
    return complete;
}

bool ToolRun::Confirm(const QString& message)
{
    if (m_refused)
        return false;
    return m_window.Questions().Confirm(m_window.Owner(), message, QStringLiteral("Confirm")) ==
           IUserQuestions::OK;
}

bool ToolRun::ConfirmDefaultOK(const QString& message)
{
    return m_window.Questions().ConfirmDefaultOK(m_window.Owner(), message, QStringLiteral("Confirm")) ==
           IUserQuestions::OK;
}

void ToolRun::AddOption(const QString& label, const QString& value)
{
    m_options.append(QStringLiteral("  ") + label + QStringLiteral(": ") + value);
}

void ToolRun::AddOptionLine(const QString& line)
{
    m_options.append(line);
}

void ToolRun::SetColumnHeader(const QString& header)
{
    m_header = header;
}

// The address is kept, not the value: a counter that is 0 here and 12 after the walk is written as
// 12.
void ToolRun::AddCount(const QString& name, const qint32& counter)
{
    m_counts.append({name, &counter, false, {}});
}

void ToolRun::AddCountIfAny(const QString& name, const qint32& counter)
{
    m_counts.append({name, &counter, true, {}});
}

// Stored with a null counter, by which end() tells it from a number; an entry with neither counter
// nor text is a blank line.
void ToolRun::AddCountText(std::function<QString()> text)
{
    m_counts.append({QString(), nullptr, false, std::move(text)});
}

// Also turns on the check for a read-only project in Execute, which a tool without a change count
// skips.
void ToolRun::SetChangeCount(const qint32& counter)
{
    m_changes = &counter;
}

void ToolRun::AtEnd(std::function<void()> release)
{
    m_release = std::move(release);
}

void ToolRun::AfterCounts(std::function<void()> step)
{
    m_afterCounts = std::move(step);
}

bool ToolRun::Execute(const std::function<void()>& walk)
{
    if (m_refused)
        return false;
    // A real run of a tool that changes the project (it has a count of
    // changes) where the project cannot be written would fail at its first
    // write: it is stopped before it begins, and told what to do.
    if (m_logging == WritesLog && m_changes && !m_window.IsLogOnly()) {
        QString reason;
        try {
            reason = ProjectFiles::ReadOnlyReason(m_window.Project());
        } catch (const ArbouError&) {
            // No project: the walk reports that itself.
        }
        if (!reason.isEmpty()) {
            // Marks the run as refused, so that Refused() tells the tool why Execute returned
            // false without walking.
            m_refused = true;
            m_window.Questions().ShowMessage(
                m_window.Owner(),
                m_title + QStringLiteral(" cannot change this project here: ") + reason +
                    QStringLiteral(".\r\n\r\nCopy the project to a folder you can write and open it from "
                                   "there, or check Log Only to see what the tool would change without "
                                   "writing anything."),
                Module1::ProgramTitle());
            return false;
        }
    }
    ShowStarted();
    if (m_logging == WritesLog) {
        try {
            m_log = m_window.BeginLog(m_title);
            // A run that only logs changes nothing its lines must keep up
            // with: its log is written in blocks (each error line at once,
            // the rest at the end). A real run's lines each record a change
            // already made, so they go to the disk one by one.
            if (m_window.IsLogOnly())
                m_log->SetBuffered(true);
        } catch (...) {
            // end() is not reached from here, so the pointer and the busy display are put back
            // before the error goes to the caller.
            showEnded();
            throw;
        }
    }

    const QString source = QStringLiteral("[") + m_title + QStringLiteral("]");
    std::unique_ptr<ArbouError> escaped;
    try {
        // Three forms of heading: none with m_ownHeading, the option lines alone with
        // m_headingInWalk, otherwise the options, a blank line and the column header unless that
        // is omitted.
        if (m_log && !m_ownHeading) {
            m_log->LineOut(QStringLiteral("Options:"));
            for (const QString& line : std::as_const(m_options))
                m_log->LineOut(line);
            if (!m_headingInWalk) {
                m_log->NewLine();
                if (!m_omitHeader)
                    m_log->LineOut(m_header);
            }
        }
        walk();
    } catch (...) {
        // The exception is kept as an object so that end() runs after the handler, when the walk's
        // own locals are already destroyed.
        escaped = std::make_unique<ArbouError>(CaughtError::Current(source));
    }
    end(escaped.get());
    return !escaped;
}

// Finishes every run that got as far as the walk. The order matters: pointer and progress bar
// first, so an error box does not appear under them, then the tables, the release step, the counts
// and last the log.
void ToolRun::end(const ArbouError* escaped)
{
    showEnded();
    if (m_progressShown)
        m_window.HideProgress();
    if (escaped) {
        m_window.ShowError(*escaped);
        if (m_log) {
            QString text = Module1::ErrorMessageText(*escaped, 0);
            if (m_errorContext) {
                QString context;
                // A context that fails itself is dropped, so the error that ended the run is still
                // logged.
                try {
                    context = m_errorContext();
                } catch (...) {
                }
                if (!context.isEmpty())
                    text += QStringLiteral("\r\n") + context;
            }
            m_log->Error(text);
        }
    }
    // The end goes on whatever fails in it: the log is finished with what it
    // can still say.
    const auto guarded = [this](const std::function<void()>& step) {
        try {
            step();
        } catch (...) {
            const ArbouError error = CaughtError::Current(QStringLiteral("[") + m_title + QStringLiteral("]"));
            m_window.ShowError(error);
            if (m_log)
                m_log->Error(Module1::ErrorMessageText(error, 0));
        }
    };
    // Each step has its own guard, so a failure in closing the tables does not keep the release
    // step or the counts from running.
    guarded([this] { m_window.Project().CloseAllTables(); });
    if (m_release)
        guarded(m_release);
    // A NoLog run ends here, after its release step; its counts, closing lines and AfterCounts
    // step are not reached.
    if (!m_log)
        return;
    guarded([this] {
        m_window.EndLog(*m_log);
        for (const Count& count : m_counts) {
            if (count.value) {
                qint32 value = *count.value;
                // A tool's own "Errors" line and the log's summary line of
                // the same name would contradict each other after an error
                // that ended the run ("Errors=0", then "Errors=1"): the
                // run's errors are counted in the tool's line, once.
                if (count.name == ToolLogLayout::ErrorsName) {
                    // With a tool count of 1 and 2 errors in the log, the line says 3 and the
                    // log's own counter goes to 0.
                    value += m_log->Errors;
                    m_log->Errors = 0;
                }
                if (!count.onlyAboveZero || value > 0)
                    m_log->CountLine(count.name, value);
            } else if (count.text) {
                m_log->TextOut(count.text());
            } else {
                m_log->NewLine();
            }
        }
        for (const QString& line : m_closing)
            m_log->LineOut(line);
    });
    if (m_afterCounts)
        guarded(m_afterCounts);
    m_window.ShowLog(*m_log, m_changes && *m_changes > 0);
}

CLogFile& ToolRun::Log()
{
    // The log exists only once Execute has begun it, so a call during the tool's preparation
    // raises too.
    if (!m_log)
        throw ArbouError(-1, QStringLiteral("[ToolRun.Log]"), m_title + QStringLiteral(" writes no log here."));
    return *m_log;
}

bool ToolRun::LogOnly() const
{
    return m_window.IsLogOnly();
}

CArboDB& ToolRun::Project()
{
    return m_window.Project();
}

qint32 ToolRun::DataSetID() const
{
    return m_window.DataSetID();
}

void ToolRun::StartProgress(qint32 maximum)
{
    m_progressMaximum = maximum;
    m_progressShown = true;
    m_window.ShowProgress(maximum);
    m_window.SetProgress(0);
}

void ToolRun::CountProgress(qint32 counted, qint32 interval)
{
    // With an interval of 50 the bar moves at 50, 100 and so on; an interval of 0 never moves it
    // and is tested first, as the remainder would divide by zero.
    if (interval > 0 && counted % interval == 0)
        SetProgress(counted);
}

void ToolRun::SetProgress(qint32 value)
{
    // Does nothing before StartProgress, so a walk may report progress without having shown a bar.
    if (m_progressShown)
        m_window.SetProgress(qBound(0, value, m_progressMaximum));
}

void ToolRun::FinishProgress()
{
    if (m_progressShown)
        m_window.SetProgress(m_progressMaximum);
}

bool ToolRun::IsWalked(DATA4* data, FIELD4* dsid) const
{
    // A null dsid means the table has no such field, and every record that is not deleted is
    // taken.
    return !d4deleted(data) && (!dsid || f4long(dsid) == m_window.DataSetID());
}
