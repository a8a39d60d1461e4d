// bench-deps: tools_sources fixture_builder Qt6::Widgets
//
// Verify Exhibit Paths (every file listed, with the folder report; it only
// reads, so it runs once) and Export Images (external images into an empty
// folder, overwriting the copies that share a name) on a generated project
// of --people people (default 100,000; about one exhibit in twenty people, a
// dozen image files beside the project, one exhibit in twenty missing),
// under Log Only and as real runs. Each is timed against a baseline that
// does the same with the engine alone and plain file calls: it walks the
// exhibit table, reads the fields and memos the tool reads, seeks each event
// exhibit's event by its record number, checks each named file (else by name
// in the exhibit folder) and, for a real export, copies it into the output
// folder; it writes the lines the tool logs (one per exhibit exported or
// missing, the sorted lists) to a file. Tool and baseline runs are
// interleaved, each on a fresh copy of the project and a fresh output folder
// (copying and opening not timed); the medians and their ratio are printed.
//
// bench_ExhibitTools [--people=N | --project=DIR] [--rounds=N] (default 5)
// [--only=TEXT]; a --project folder without a project gets the generated
// one and keeps it for the next run.

#include "bench/support/BenchApp.h"
#include "bench/support/BenchCompare.h"
#include "bench/support/BenchOptions.h"
#include "bench/support/BenchProject.h"
#include "platform/xbase/CodeBase.h"
#include "projectdb/CArboDB.h"
#include "tests/support/FakeWindow.h"
#include "tools/sources/CExportImages.h"
#include "tools/sources/CVerifyExhibitPaths.h"
#include "tools/sources/ProjectExhibitFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <cstdio>
#include <vector>

namespace
{

struct Exhibits {
    DATA4* table;
    FIELD4 *dsid, *rlType, *rlNum, *xName, *descript, *image;
    std::vector<FIELD4*> files;
    DATA4* events;
    FIELD4 *eType, *per1, *per2;
};

Exhibits openExhibits(CArboDB& db)
{
    Exhibits x{};
    db.OpenTable(QStringLiteral("I"), QStringLiteral("i"));
    db.OpenTable(QStringLiteral("G"), QStringLiteral("g"));
    x.table = db.GetTable(QStringLiteral("i"));
    d4tagSelect(x.table, nullptr);
    x.dsid = db.GetFieldIfExists(QStringLiteral("i.DSID"));
    x.rlType = db.GetField(QStringLiteral("i.RLType"));
    x.rlNum = db.GetField(QStringLiteral("i.RLNum"));
    x.xName = db.GetField(QStringLiteral("i.XName"));
    x.descript = db.GetField(QStringLiteral("i.Descript"));
    x.image = db.GetField(QStringLiteral("i.Image"));
    for (const char* f : {"i.IFilename", "i.TFilename", "i.AFilename", "i.VFilename"})
        if (FIELD4* field = db.GetFieldIfExists(QString::fromLatin1(f)))
            x.files.push_back(field);
    x.events = db.GetTable(QStringLiteral("g"));
    CArboDB::SelectTableTag(x.events, QStringLiteral("ByRecNo"));
    x.eType = db.GetField(QStringLiteral("g.EType"));
    x.per1 = db.GetField(QStringLiteral("g.Per1"));
    x.per2 = db.GetField(QStringLiteral("g.Per2"));
    return x;
}

// The exhibit's event read as the tools read it (its principals).
qint32 eventPrincipal(const Exhibits& x)
{
    if (CodeBase::FieldString(x.rlType) != QLatin1String("G"))
        return 0;
    if (d4seekDouble(x.events, f4long(x.rlNum)) != 0 || d4deleted(x.events))
        return -1;
    const qint32 per1 = f4long(x.per1);
    (void)f4long(x.eType);
    return per1 > 0 ? per1 : f4long(x.per2);
}

// The stored path when it is a file, else the file of that name in the
// exhibit folder, else "".
QString foundPath(const QString& stored, const QString& imageFolder)
{
    if (QFileInfo(stored).isFile())
        return stored;
    const QString there = imageFolder + QFileInfo(stored).fileName();
    return !imageFolder.isEmpty() && QFileInfo(there).isFile() ? there : QString();
}

qint32 baselineVerify(CArboDB& db, const QString& logPath)
{
    const QString imageFolder = ProjectExhibitFolder(db);
    const Exhibits x = openExhibits(db);
    qint32 found = 0;
    QSet<QString> foundFiles;
    QSet<QString> folders;
    QStringList lines;
    for (int rc = d4top(x.table); rc == 0 && !d4eof(x.table); rc = d4skip(x.table, 1)) {
        if (d4deleted(x.table) || (x.dsid && f4long(x.dsid) != db.DSID))
            continue;
        const QString name = CodeBase::FieldString(x.xName).trimmed();
        const QString description = CodeBase::MemoString(x.descript);
        const qint32 principal = eventPrincipal(x);
        for (FIELD4* f : x.files) {
            const QString stored = CodeBase::MemoString(f).trimmed();
            if (stored.isEmpty())
                continue;
            const QString path = foundPath(stored, imageFolder);
            lines << (path.isEmpty() ? stored : path) + name + QString::number(principal) +
                         QString::number(description.size());
            if (path.isEmpty())
                continue;
            ++found;
            const QString canonical = QFileInfo(path).canonicalFilePath();
            foundFiles.insert(canonical.toUpper());
            folders.insert(QFileInfo(canonical).path());
        }
    }
    std::sort(lines.begin(), lines.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    QFile log(logPath);
    if (!log.open(QIODevice::WriteOnly) || log.write(lines.join(QStringLiteral("\r\n")).toLatin1()) < 0)
        std::abort();
    // The folder report: each folder's files against the found ones.
    qint32 others = 0;
    for (const QString& folder : std::as_const(folders))
        for (const QString& file : QDir(folder).entryList(QDir::Files))
            if (!foundFiles.contains((folder + u'/' + file).toUpper()))
                ++others;
    db.CloseAllTables();
    return found + (others < 0 ? 1 : 0);
}

qint32 baselineExport(CArboDB& db, const QString& outputFolder, bool write, const QString& logPath)
{
    QFile log(logPath);
    if (!log.open(QIODevice::WriteOnly))
        std::abort();
    const QString imageFolder = ProjectExhibitFolder(db);
    const QString out = outputFolder + u'/';
    const Exhibits x = openExhibits(db);
    qint32 exported = 0;
    qsizetype topics = 0;
    for (int rc = d4top(x.table); rc == 0 && !d4eof(x.table); rc = d4skip(x.table, 1)) {
        if (d4deleted(x.table) || (x.dsid && f4long(x.dsid) != db.DSID))
            continue;
        const QString stored = CodeBase::MemoString(x.files[0]).trimmed();
        if (stored.isEmpty())
            continue;
        const qint32 principal = eventPrincipal(x);
        if (principal < 0)
            continue;
        const QString topic = CodeBase::FieldString(x.xName).trimmed();
        topics += topic.size();
        const QString context =
            QStringLiteral("Event for Person #") + QString::number(principal) + QStringLiteral(", ") + topic;
        const QString path = foundPath(stored, imageFolder);
        if (path.isEmpty()) {
            log.write((QStringLiteral("*Warning* ") + stored + QStringLiteral(" for ") + context +
                       QStringLiteral(": File not found\r\n"))
                          .toLatin1());
            continue;
        }
        const QString target = out + QFileInfo(path).fileName();
        log.write((target + QStringLiteral(", ") + context + QStringLiteral("\r\n")).toLatin1());
        (void)QFileInfo(target).isFile();
        ++exported;
        if (!write)
            continue;
        QFile in(path);
        QFile to(target);
        if (!in.open(QIODevice::ReadOnly) || !to.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            to.write(in.readAll()) < 0)
            std::abort();
    }
    db.CloseAllTables();
    return exported + (topics < 0 ? 1 : 0);
}

// One interleaved comparison: rounds of baseline then tool, each on a fresh
// copy (with its exhibit folder) and a fresh output folder; prints the
// medians in milliseconds and their ratio.
template <class Baseline, class Tool> void compare(const char* name, int rounds, Baseline baseline, Tool tool)
{
    BenchCompare::runAndPrint(
        name, 32, rounds, BenchCompare::Order::BaselineFirst,
        BenchCompare::onCopies(BenchProject::shared(),
                               [baseline, tool](FakeWindow& w, bool isTool) -> BenchCompare::Timed {
                                   QDir(w.dir.path()).mkdir(QStringLiteral("Export"));
                                   const QString output = w.dir.filePath(QStringLiteral("Export"));
                                   return [&w, baseline, tool, isTool, output]() -> qint64 {
                                       return isTool ? tool(w, output) : baseline(w, output);
                                   };
                               },
                               {QStringLiteral("Exhibits")}),
        "%lld / %lld");
}

qint32 runVerify(FakeWindow& w, bool logOnly)
{
    w.logOnly = logOnly;
    CVerifyExhibitPaths tool(w);
    CVerifyExhibitPaths::Options o;
    o.FolderReport = true;
    tool.Run(o);
    return tool.Found;
}

qint32 runExport(FakeWindow& w, const QString& output, bool logOnly)
{
    w.logOnly = logOnly;
    w.questions.answers = {IUserQuestions::ButtonYesToAll};
    CExportImages tool(w);
    CExportImages::Options o;
    o.OutputFolder = output;
    o.ExhibitTypes = 2;
    o.ExhibitTypesText = QStringLiteral("External Only");
    if (!tool.Run(o))
        std::abort();
    return tool.Exported;
}

} // namespace

int main(int argc, char** argv)
{
    BenchApp app(argc, argv, BenchOptions::ForComparisons);
    const int rounds = BenchOptions::rounds(5);
    BenchProject::shared().folder();
    // Verify Exhibit Paths only reads: Log Only changes nothing it does.
    compare(
        "Verify Exhibit Paths", rounds,
        [](FakeWindow& w, const QString&) {
            return baselineVerify(w.Project(), w.dir.filePath(QStringLiteral("base.log")));
        },
        [](FakeWindow& w, const QString&) { return runVerify(w, false); });
    for (bool logOnly : {true, false})
        compare(
            logOnly ? "Export Images, Log Only" : "Export Images, real", rounds,
            [logOnly](FakeWindow& w, const QString& out) {
                return baselineExport(w.Project(), out, !logOnly, w.dir.filePath(QStringLiteral("base.log")));
            },
            [logOnly](FakeWindow& w, const QString& out) { return runExport(w, out, logOnly); });
    return 0;
}
