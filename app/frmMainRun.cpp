// Running a tool: the dispatcher behind the run buttons and the log steps
// every run takes.
#include "app/frmMain.h"

#include "app/RunLog.h"
#include "app/ToolFrames.h"
#include "tools/common/ToolRegistry.h"
#include "core/ArbouError.h"
#include "core/FileFunctions.h"
#include "core/FileSystem.h"
#include "core/Module1.h"
#include "projectdb/CArboDB.h"
#include "settings/CLogFile.h"
#include "settings/windows/IUserQuestions.h"
#include "settings/windows/Log.h"
#include "settings/windows/Module1Boxes.h"
#include "tools/common/CaughtError.h"

#include <QApplication>

void frmMain::cmds_Click(int index)
{
    // No control of the window takes input while the tool runs; its own
    // dialogs do.
    setEnabled(false);
    try {
        if (const ToolRegistry::Runner runner = ToolRegistry::Find(index))
            runner(*this);
        RenewFactory();
    } catch (...) {
        // Whatever escaped the tool, the window is left usable: no pointer
        // or progress bar of the run stays, no table stays open. The factory
        // of the failed run stays for the next one.
        const ArbouError error = CaughtError::Current(QStringLiteral("[frmMain.cmds_Click]"));
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        HideProgress();
        if (ProjectIsOpen()) {
            try {
                ProjectDB->CloseAllTables();
            } catch (...) {
                // The error shown below is the one the user needs.
            }
        }
        setEnabled(true);
        Module1::ShowErrorMessage(error, 0, this);
        return;
    }
    setEnabled(true);
}

std::unique_ptr<CLogFile> frmMain::BeginLog(const QString& functionName)
{
    const QDateTime start = QDateTime::currentDateTime();
    auto log = std::make_unique<CLogFile>();
    log->OpenOutput(RunLog::FileName(LogsFolder, start));
    RunLog::Header header;
    header.FunctionName = functionName;
    header.ProjectPrefix = ProjectDB->ProjectPrefix();
    header.ProjectFolder = ProjectDB->ProjectFolder();
    header.DatasetName = DatasetName;
    header.LogOnly = LogOnly;
    RunLog::WriteHeader(*log, header);
    // To the second, so that the elapsed time is the exact difference.
    RunStartTime = start.addMSecs(-start.time().msec());
    RunLog::WriteStarted(*log, RunStartTime);
    return log;
}

void frmMain::EndLog(CLogFile& log)
{
    QDateTime end = QDateTime::currentDateTime();
    end = end.addMSecs(-end.time().msec());
    RunLog::WriteFooter(log, RunStartTime, end);
}

void frmMain::ShowLog(CLogFile& log, bool changesRequested)
{
    log.Summary(3);
    if (changesRequested && LogOnly) {
        log.NewLine();
        log.LineOut(RunLog::LogOnlyNote);
    }
    log.CloseFile();
    const QString path = log.Path();
    const qint64 size = FileFunctions::FileSize(path);
    bool fits = size <= RunLog::LargestShownLog;
    if (!fits)
        fits = Questions().AskYesNo(this, RunLog::LargeLogQuestion(size), QStringLiteral("Open Log File")) ==
               IUserQuestions::Yes;
    if (size > 0 && fits) {
        Log& window = Log::Instance();
        window.LoadFile(path, 1);
        window.show();
    } else if (size > RunLog::LargestShownLog) {
        Questions().ShowMessage(this, RunLog::TooLargeMessage(path), Module1::ProgramTitle());
    }
}

void frmMain::DeleteNameIndex()
{
    const QString path = Module1::FileSystem().ResolvePath(
        ProjectDB->ProjectFolder() + ProjectDB->ProjectPrefix() + QStringLiteral("n.cdx"));
    if (Module1::FileSystem().FileExists(path))
        Module1::FileSystem().DeleteFile(path, false);
}

QWidget* frmMain::OptionControl(const QString& name)
{
    return Frames->Control(name);
}

void frmMain::ShowError(const ArbouError& error)
{
    Module1::ShowErrorMessage(error, 0, this);
}
