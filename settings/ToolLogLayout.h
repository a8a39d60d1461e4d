#pragma once

#include <QString>

// The layout of a tool log: Windows-1252 text without a byte-order mark,
// every line ending in CR LF; special lines start with one of the prefixes
// below; a count line is a name, "=" and the count formatted "#,###,###,##0"
// in the user's locale. Logs are named by the run's start time
// ("yyyymmdd-hhmmss" and ".log").
namespace ToolLogLayout
{

inline const QString LineEnd = QStringLiteral("\r\n");
inline const QString ErrorPrefix = QStringLiteral("*ERROR* ");
inline const QString WarningPrefix = QStringLiteral("*Warning* ");
inline const QString NotePrefix = QStringLiteral("*NOTE* ");
inline const QString CountPicture = QStringLiteral("#,###,###,##0");
inline const QString TimedLinePicture = QStringLiteral("yyyy-mm-dd hh:mm:ss");
inline const QString FileNamePicture = QStringLiteral("yyyymmdd-hhmmss");
inline const QString FileExtension = QStringLiteral(".log");

// The text as the log's code page can hold it: a space the code page lacks
// (the narrow no-break space that French locales group thousands with, thin
// and other typographic spaces) becomes its no-break space, so a count reads
// "1 234 567" rather than "1?234?567". Every other character is kept.
QString CodePageText(const QString& text);

// The summary count lines.
inline const QString ErrorsName = QStringLiteral("Errors");
inline const QString WarningsName = QStringLiteral("Warnings");
inline const QString NotesName = QStringLiteral("Notes");

} // namespace ToolLogLayout
