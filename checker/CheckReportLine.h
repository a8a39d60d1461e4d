#pragma once

#include <QString>

// One line of the checker's report: the label cut or padded with dots to
// exactly 32 characters (32 blanks for an empty label), the value as it is,
// and CR LF.
QString CheckReportLine(const QString& label, const QString& value);

// The report line of an error: an empty label and "Error <number>: <description>".
QString CheckReportErrorLine(int number, const QString& description);
