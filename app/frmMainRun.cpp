// The log steps every tool run takes.
#include "app/frmMain.h"

#include "app/ToolFrames.h"
#include "core/ArbouError.h"
#include "projectdb/CArboDB.h"
#include "settings/CLogFile.h"
#include "settings/windows/Log.h"
#include "settings/windows/Module1Boxes.h"

std::unique_ptr<CLogFile> frmMain::BeginLog(const QString& functionName)
{
    const QDateTime start = QDateTime::currentDateTime();
    auto log = std::make_unique<CLogFile>();
    log->OpenOutput(LogsFolder + QLatin1Char('/') + start.toString(QStringLiteral("yyyyMMdd-HHmmss")) +
                    QStringLiteral(".log"));
    log->LineOut(QStringLiteral("Function=") + functionName);
    log->LineOut(QStringLiteral("Log Only=") + (LogOnly ? QStringLiteral("True") : QStringLiteral("False")));
    log->NewLine();
    RunStartTime = start.addMSecs(-start.time().msec());
    return log;
}

void frmMain::EndLog(CLogFile& log)
{
    const QDateTime end = QDateTime::currentDateTime();
    const qint64 seconds = RunStartTime.secsTo(end);
    log.NewLine();
    log.LineOut(QStringLiteral("Finished at ") + end.toString(QStringLiteral("HH:mm:ss")));
    log.LineOut(QStringLiteral("Elapsed Time=") +
                (seconds < 180 ? QString::number(seconds) + QStringLiteral(" seconds")
                               : QString::number(seconds / 60) + QStringLiteral(" minutes")));
}

void frmMain::ShowLog(CLogFile& log, bool changesRequested)
{
    log.Summary(3);
    if (changesRequested && LogOnly) {
        log.NewLine();
        log.LineOut(QStringLiteral("No changes were made because the Log Only option is selected."));
    }
    log.CloseFile();
    Log& window = Log::Instance();
    window.LoadFile(log.Path(), 1);
    window.show();
}

QWidget* frmMain::OptionControl(const QString& name)
{
    return Frames->Control(name);
}

void frmMain::ShowError(const ArbouError& error)
{
    Module1::ShowErrorMessage(error, 0, this);
}
