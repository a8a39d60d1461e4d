/*
 * Turns a typed reference number into a source and then opens the citation table for a walk. The
 * constructor parses, Find positions Loader on the source, and OpenTable fills the alias and field
 * pointers, so callers use Find before Loader's source and OpenTable before the fields.
 */
#include "tools/sources/CCitationsOfSource.h"

#include "loaders/CArboCitationLoader.h"
#include "projectdb/CArboDB.h"
#include "tools/common/ToolRun.h"

CCitationsOfSource::CCitationsOfSource(const QString& typed)
{
    bool converts = false;
    Number = typed.trimmed().toInt(&converts);
    // The whole text has to be a number: " 12 " gives 12, while "12a" gives 0.
    if (!converts)
        Number = 0;
}

bool CCitationsOfSource::Find(ToolRun& run, CArboDB& db)
{
    Loader = std::make_shared<CArboCitationLoader>();
    bool found = false;
    try {
        Loader->OpenTable(db);
        found = Loader->LoadSourceByRefID(Number);
    } catch (...) {
        db.CloseAllTables();
        throw;
    }
    if (!found)
        db.CloseAllTables();
    // A number that names no source would otherwise match the citations
    // whose source is gone (MajSource 0).
    return run.RequireOrCancel(found, QStringLiteral("Invalid source number: ") + QString::number(Number));
}

void CCitationsOfSource::OpenTable(CArboDB& db)
{
    Alias = db.NewAlias();
    db.OpenTable(QStringLiteral("S"), Alias);
    Table = db.GetTable(Alias);
    DSID = db.GetFieldIfExists(Alias + QStringLiteral(".DSID"));
    MajSource = db.GetField(Alias + QStringLiteral(".MajSource"));
    SType = db.GetField(Alias + QStringLiteral(".SType"));
    RefRec = db.GetField(Alias + QStringLiteral(".RefRec"));
    d4tagSelect(Table, nullptr);
}
