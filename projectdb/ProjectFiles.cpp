#include "projectdb/ProjectFiles.h"

#include "core/ArbouError.h"
#include "core/FileSystem.h"
#include "core/Module1.h"
#include "projectdb/CArboDB.h"

#include <QDir>
#include <QFileInfo>

namespace ProjectFiles
{

namespace
{
// The project's own files in its folder: the prefix, then the rest of the
// name (the case of both as any platform may have left it).
bool isProjectFile(const QString& name, const QString& prefix)
{
    if (!name.startsWith(prefix, Qt::CaseInsensitive))
        return false;
    for (const char* extension : {".dbf", ".fpt", ".cdx", ".pjc"})
        if (name.endsWith(QLatin1String(extension), Qt::CaseInsensitive))
            return true;
    return false;
}

const QLatin1String kMarkerEnd(".dbf-writing");
} // namespace

QString ReadOnlyReason(const CArboDB& db, bool shortForm)
{
    if (db.ProjectFolder().isEmpty())
        return QString();
    const QFileInfo folder(QDir::cleanPath(db.ProjectFolder()));
    if (!folder.isWritable())
        return shortForm ? QStringLiteral("the folder cannot be written")
                         : QStringLiteral("the folder ") + QDir::toNativeSeparators(folder.absoluteFilePath()) +
                               QStringLiteral(" cannot be written");
    const QFileInfoList files = QDir(db.ProjectFolder()).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo& file : files) {
        if (isProjectFile(file.fileName(), db.ProjectPrefix()) && !file.isWritable())
            return (shortForm ? file.fileName() : QDir::toNativeSeparators(file.absoluteFilePath())) +
                   QStringLiteral(" is read-only");
    }
    return QString();
}

QStringList MarkedTables(const CArboDB& db)
{
    QStringList tables;
    const QString prefix = db.ProjectPrefix();
    const QStringList names = QDir(db.ProjectFolder()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : names) {
        if (!name.startsWith(prefix, Qt::CaseInsensitive) || !name.endsWith(kMarkerEnd, Qt::CaseInsensitive))
            continue;
        const qsizetype suffixLength = name.size() - prefix.size() - kMarkerEnd.size();
        if (suffixLength >= 1 && suffixLength <= 3)
            tables << name.chopped(kMarkerEnd.size() - 4);
    }
    return tables;
}

QStringList RepairInterruptedTables(CArboDB& db, const QStringList& marked)
{
    QStringList repaired;
    const QString prefix = db.ProjectPrefix();
    const QDir folder(db.ProjectFolder());
    for (const QString& table : marked) {
        const QString marker = table + QStringLiteral("-writing");
        if (folder.exists(marker)) {
            const QString alias = QStringLiteral("repair");
            try {
                db.OpenTable(table.mid(prefix.size()).chopped(4), alias);
                db.CloseTable(alias);
            } catch (const ArbouError&) {
                // Reported, with what to do, where a run opens it.
                try {
                    db.CloseTable(alias);
                } catch (const ArbouError&) {
                }
                code4errorCode(db.cb, 0);
                continue;
            }
        }
        // A marker a live writer holds stays: it was not this open's to
        // repair.
        if (!folder.exists(marker))
            repaired << table;
    }
    return repaired;
}

QString RepairedTablesText(const QStringList& tables)
{
    QString listed = tables.value(0);
    for (qsizetype i = 1; i < tables.size(); ++i)
        listed += (i + 1 == tables.size() ? QStringLiteral(" and ") : QStringLiteral(", ")) + tables.at(i);
    return QStringLiteral("The last run on this project stopped half-way: it left ") + listed +
           QStringLiteral(" mid-write. ") +
           (tables.size() == 1 ? QStringLiteral("Its indexes were") : QStringLiteral("Their indexes were")) +
           QStringLiteral(" rebuilt now; check what that run changed.");
}

QString TableFileName(const CArboDB& db, const QString& alias)
{
    QString bare = alias;
    bare.remove(QLatin1Char('.'));
    const qint16 i = db.FindAlias(bare, false);
    if (i < 0)
        return alias;
    const QString path =
        db.ProjectFolder() + db.ProjectPrefix() + db.Slot(bare).suffix.trimmed() + QStringLiteral(".dbf");
    const QString found = Module1::FileSystem().ResolvePath(path);
    return QFileInfo(found.isEmpty() ? path : found).fileName();
}

} // namespace ProjectFiles
