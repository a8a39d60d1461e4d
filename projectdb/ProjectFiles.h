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
// check, which also knows a read-only mount). Empty when all can. Short:
// the folder is not named and a file by its name alone (for the status bar,
// which names the project beside it).
QString ReadOnlyReason(const CArboDB& db, bool shortForm = false);

// The file names of the project's tables that have a write marker beside
// them: left by a run that stopped mid-write, or held by one writing now.
// Taken before the project opens, whose first reads repair them.
QStringList MarkedTables(const CArboDB& db);

// Opens, and so repairs, each of the `marked` tables whose marker is still
// there, before anything else reads it; the file names of those whose
// marker is gone now, their indexes rebuilt (by this call or by the open).
// A table that cannot be repaired now is left for its next open to report;
// a marker a live writer holds stays.
QStringList RepairInterruptedTables(CArboDB& db, const QStringList& marked);

// The one line that says so.
QString RepairedTablesText(const QStringList& tables);

// The file of the table open under the alias (dots ignored), as the user
// knows it: messages name it, never the alias. The alias itself when no
// table is open under it.
QString TableFileName(const CArboDB& db, const QString& alias);

} // namespace ProjectFiles
