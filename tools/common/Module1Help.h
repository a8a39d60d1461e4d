#pragma once

#include <QString>

// Help pages: one page per tool (its tree key and ".htm") and "toc.htm", in
// the "help" folder of the program's data folder.
namespace Module1
{

// True when the program ini file's [Advanced] "Beta for Version" holds any
// text: help pages then always come from the program's own folder.
extern bool IsBeta;

// The setting that names the host of the online help: [Advanced] "Help Host"
// of the program ini file. Empty (as shipped): the local pages are used.
inline const QString HelpHostKey = QStringLiteral("Help Host");

// The local page: the data folder, "help/" and the page, with the names
// found as they are spelt on disk.
QString LocalHelpPath(const QString& page);

// What ShowHelp opens: the local page when the program is a beta or no help
// host is set, else "https://" + host + "/arboutil/" + page.
QString HelpTarget(const QString& page);

// Opens HelpTarget(page) with the desktop (Desktop::Open); 42 when it was
// handed on, 2 when no program could take it.
qint32 ShowHelp(const QString& page);

} // namespace Module1
