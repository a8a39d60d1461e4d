#pragma once

#include <QHash>
#include <QString>

// The descriptions of the project tables' fields that Show Database lists,
// from "Field Data.txt" in the program's data folder: one line per field,
// the key (upper-case suffix, ".", upper-case field name), a TAB and the
// description, which may hold <strong> and <em> markup. Lines without a TAB
// are ignored; a key given twice is an error.
//
// The file is read at the first lookup and kept while the program runs; a
// reading that failed is not repeated (its error is raised once).
namespace FieldDescriptions
{

// The description of the key; "" when the file has none, except for keys
// ending in ".DSID", which get "<strong>5.0+</strong>: Dataset ID".
QString Lookup(const QString& key);

// Reads the lines of a descriptions file into a table; raises 53 when the
// file is missing, 457 on a key given twice (naming it and the line).
QHash<QString, QString> Read(const QString& path);

// Forgets what was read, so that the next lookup reads the file again
// (for tests).
void Reset();

} // namespace FieldDescriptions
