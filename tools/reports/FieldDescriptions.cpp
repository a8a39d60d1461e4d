/*
 * Turns a tab-separated text file into a hash and answers lookups from one copy held for the whole
 * process. Lookup fills that copy through Read on first use, and Reset puts an empty, unloaded
 * state in its place. Read itself leaves the shared copy alone.
 */
#include "tools/reports/FieldDescriptions.h"

#include "core/ArbouError.h"
#include "core/ProgramFolders.h"
#include "core/Windows1252.h"

#include <QDir>
#include <QFile>

namespace FieldDescriptions
{

namespace
{

const QString kSource = QStringLiteral("[frmMain.LoadFieldDescriptions]");

struct State {
    bool loaded = false;
    QHash<QString, QString> table;
};

State& state()
{
    static State s;
    return s;
}

} // namespace

QHash<QString, QString> Read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ArbouError(RunTimeError::FileNotFound, kSource,
                         QStringLiteral("File not found: ") + QDir::toNativeSeparators(path));
    QHash<QString, QString> table;
    const QStringList lines = Windows1252::decode(file.readAll()).split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        if (tab < 0)
            continue;
        const QString key = line.left(tab).trimmed();
        if (table.contains(key))
            throw ArbouError(RunTimeError::DuplicateKey, kSource,
                             QStringLiteral("Duplicate key %1 in line %2 of %3")
                                 .arg(key)
                                 .arg(i + 1)
                                 .arg(QDir::toNativeSeparators(path)));
        // Only the first TAB separates, so later ones stay in the description. Trimming also drops
        // the CR left when a CR LF line is split at LF.
        table.insert(key, line.mid(tab + 1).trimmed());
    }
    return table;
}

QString Lookup(const QString& key)
{
    State& s = state();
    if (!s.loaded) {
        // Set before Read, which may throw: after a failure the table stays empty, and later
        // lookups give only the fallbacks below.
        s.loaded = true;
        s.table = Read(QDir(ProgramFolders::DataFolder()).filePath(QStringLiteral("Field Data.txt")));
    }
    const auto found = s.table.constFind(key);
    // A key present with an empty description returns that empty text, even one ending in ".DSID".
    if (found != s.table.cend())
        return *found;
    if (key.endsWith(QStringLiteral(".DSID")))
        return QStringLiteral("<strong>5.0+</strong>: Dataset ID");
    return QString();
}

void Reset()
{
    state() = State();
}

} // namespace FieldDescriptions
