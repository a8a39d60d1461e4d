/*
 * Names a tool run's log file and writes the fixed lines around the tool's own output. The caller
 * gets a path from FileName, opens the log, and passes it to WriteHeader, WriteStarted and, at the
 * end, WriteFooter. No state is kept between the calls, so the same start time has to be handed to
 * FileName, WriteStarted and WriteFooter for the name and the times to agree.
 */
#include "app/RunLog.h"

#include "app/ProgramVersion.h"
#include "core/VbFormat.h"
#include "settings/CLogFile.h"
#include "settings/ToolLogLayout.h"
#include "settings/windows/Module1Boxes.h"

#include <QFileInfo>
#include <cmath>

namespace RunLog
{

namespace
{

QString timeOfDay(const QDateTime& when)
{
    return when.time().toString(QStringLiteral("HH:mm:ss"));
}

} // namespace

QString FileName(const QString& logsFolder, const QDateTime& start)
{
    // No separator is added, so logsFolder must already end with one.
    const QString stem = logsFolder + start.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = stem + ToolLogLayout::FileExtension;
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = stem + QLatin1Char('-') + QString::number(n) + ToolLogLayout::FileExtension;
    return name;
}

void WriteHeader(CLogFile& log, const Header& header)
{
    log.LineOut(Module1::ProgramTitle() + QStringLiteral(" v") + QString::number(ProgramVersion::Major()) +
                QLatin1Char('.') + QString::number(ProgramVersion::Minor()) + QLatin1Char('.') +
                QString::number(ProgramVersion::Revision()));
    log.LineOut(ProgramVersion::Copyright());
    log.NewLine();
    log.LineOut(QStringLiteral("Function=") + header.FunctionName);
    // The prefix is joined straight to the folder here too, so ProjectFolder needs its trailing
    // separator.
    log.LineOut(QStringLiteral("Project=") + header.ProjectPrefix + QStringLiteral(" (") +
                header.ProjectFolder + header.ProjectPrefix + QLatin1Char(')'));
    log.LineOut(QStringLiteral("Dataset=") + header.DatasetName);
    log.LineOut(QStringLiteral("Log Only=") +
                (header.LogOnly ? QStringLiteral("True") : QStringLiteral("False")));
}

void WriteStarted(CLogFile& log, const QDateTime& start)
{
    log.LineOut(QStringLiteral("Started at ") + timeOfDay(start));
    log.NewLine();
}

void WriteFooter(CLogFile& log, const QDateTime& start, const QDateTime& end)
{
    log.NewLine();
    log.LineOut(QStringLiteral("Finished at ") + timeOfDay(end));
    log.LineOut(QStringLiteral("Elapsed Time=") + ElapsedTime(start, end));
}

QString ElapsedTime(const QDateTime& start, const QDateTime& end)
{
    const qint64 seconds = start.secsTo(end);
    // An end before the start, as after a clock change, also lands here and gives a negative count
    // of seconds.
    if (seconds < 180)
        return QString::number(seconds) + QStringLiteral(" seconds");
    // Minute boundaries of the clock: both times without their seconds.
    const qint64 fromMinute = start.toSecsSinceEpoch() - start.time().second();
    const qint64 toMinute = end.toSecsSinceEpoch() - end.time().second();
    // Both values are whole minutes, so the division leaves no remainder. From 10:00:59 to
    // 10:04:00 is 181 seconds, but the minutes run from 10:00 to 10:04, which gives "4 minutes".
    return QString::number((toMinute - fromMinute) / 60) + QStringLiteral(" minutes");
}

QString LargeLogQuestion(qint64 size)
{
    // With the default rounding mode nearbyint takes halves to the even number: 256512 bytes are
    // 250.5 units and show as 250, where std::round would give 251.
    const auto kilobytes = qint64(std::nearbyint(double(size) / 1024.0));
    return QStringLiteral("The log file is quite large (") +
           VbFormat::Format(kilobytes, QStringLiteral("#,##0")) +
           QStringLiteral("k).\r\n\r\nOpen it anyway?");
}

QString TooLargeMessage(const QString& path)
{
    return QStringLiteral("The log file is too large to be edited by this program.\r\n"
                          "Use another text editor to view it. The file is\r\n") +
           path + QLatin1Char('.');
}

} // namespace RunLog
