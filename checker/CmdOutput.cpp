/*
 * Runs a program to its end or its time limit and returns the decoded output. The streams are
 * routed before the start, because QProcess applies those settings when it launches the program.
 */
#include "checker/CmdOutput.h"

#include "core/ArbouError.h"
#include "core/Windows1252.h"

#include <QProcess>

QString CmdOutput::GetCommandOutput(const QString& program, const QStringList& arguments, bool captureOutput,
                                    bool captureErrors, bool fromOEM, int timeLimitMs)
{
    if (!captureOutput && !captureErrors)
        RunTimeError::raise(RunTimeError::InvalidProcedureCall, QStringLiteral("CmdOutput.GetCommandOutput"));

    QProcess process;
    // A program that asks for input meets end of file at once instead of waiting out the time
    // limit.
    process.setStandardInputFile(QProcess::nullDevice());
    if (captureOutput && captureErrors)
        process.setProcessChannelMode(QProcess::MergedChannels);
    else if (captureOutput)
        process.setStandardErrorFile(QProcess::nullDevice());
    else
        process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, arguments, QIODevice::ReadOnly);
    if (!process.waitForStarted())
        return QStringLiteral("Failed to create process, check the path of the command line.");

    bool stopped = false;
    if (!process.waitForFinished(timeLimitMs)) {
        stopped = true;
        process.kill();
        // Waits for the killed program to be gone, so that its last output is collected before the
        // read.
        process.waitForFinished();
    }
    // Merged error text arrives on the output stream, so that one is read when both are chosen.
    const QByteArray bytes = captureOutput ? process.readAllStandardOutput() : process.readAllStandardError();
    QString text = fromOEM ? QString::fromLocal8Bit(bytes) : Windows1252::decode(bytes);
    if (stopped)
        text += QStringLiteral("\r\nStopped after %1 seconds.\r\n").arg(timeLimitMs / 1000.0);
    return text;
}
