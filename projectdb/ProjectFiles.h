#pragma once

#include <QString>
#include <QStringList>

class CArboDB;

// The open project's files as this user meets them: whether a run could
// write them here, the tables a stopped run left mid-write, and the names
// by which messages call its tables.
namespace ProjectFiles
{

// Why a run that changes the project cannot write it here: the folder
// (where the write markers and sort files go) or one of the project's
// files cannot be written by this user, as the system decides (its access
// check, which also knows a read-only mount). Empty when all can.
QString ReadOnlyReason(const CArboDB& db);

// Opens, and so repairs, each project table that a run which stopped left
// mid-write (its stale write marker beside it), before anything reads it;
// the file names of the tables repaired, their indexes rebuilt. A table
// that cannot be repaired now is left for its next open to report.
QStringList RepairInterruptedTables(CArboDB& db);

// The one line that says so.
QString RepairedTablesText(const QStringList& tables);

// The file of the table open under the alias (dots ignored), as the user
// knows it: messages name it, never the alias. The alias itself when no
// table is open under it.
QString TableFileName(const CArboDB& db, const QString& alias);

} // namespace ProjectFiles
