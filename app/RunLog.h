#pragma once

#include <QDateTime>
#include <QString>

class CLogFile;

// The common parts of every tool log (ToolLogLayout): the file name, the
// header, the footer's elapsed time and the Log Only note.
namespace RunLog
{

// Logs larger than this ask before they are shown.
inline constexpr qint64 LargestShownLog = 256000;
inline const QString LogOnlyNote =
    QStringLiteral("No changes were made because the Log Only option is selected.");

// The log of a run started at start: the folder, the time as
// "yyyymmdd-hhmmss" and ".log". When a log of that name exists already (an
// earlier run began within the same second) "-2", "-3", ... is put before
// ".log", so no log replaces another.
QString FileName(const QString& logsFolder, const QDateTime& start);

// What the header names.
struct Header {
    QString FunctionName;
    QString ProjectPrefix;
    QString ProjectFolder;
    QString DatasetName;
    bool LogOnly = true;
};

// Header lines 1 to 7: the program title and version, the copyright notice,
// an empty line, Function, Project, Dataset and Log Only.
void WriteHeader(CLogFile& log, const Header& header);
// "Started at " and the time of day, then an empty line.
void WriteStarted(CLogFile& log, const QDateTime& start);
// An empty line, "Finished at " and the time of day, and the elapsed time.
void WriteFooter(CLogFile& log, const QDateTime& start, const QDateTime& end);

// "179 seconds" below 180 seconds; from there the clock's minute boundaries
// passed, "3 minutes".
QString ElapsedTime(const QDateTime& start, const QDateTime& end);

// The question asked before a log larger than LargestShownLog is shown: the
// size in units of 1024 bytes, rounded half to even, formatted "#,##0".
QString LargeLogQuestion(qint64 size);
// The message when such a log is not shown.
QString TooLargeMessage(const QString& path);

} // namespace RunLog
