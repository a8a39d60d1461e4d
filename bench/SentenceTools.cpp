// bench-deps: tools_events fixture_builder Qt6::Widgets
//
// The sentence tools on a generated project of --people people (default
// 100,000; custom sentences in English and French on about 3% of
// the participant rows and 2% of the names): Rename Language (FRENCH to
// DUTCH), Copy Custom Sentences (FRENCH to GERMAN, under Log Only and as a
// real run) and Export Sentences, each right after a baseline that reads
// the same memos with the engine alone and, where the tool writes, writes
// the same number of memos. Every iteration works on a fresh copy of the
// project; copying and opening are not timed.
//
// bench_SentenceTools [--people=N | --project=DIR] [--iterations=N]
// (default 3) and Google Benchmark's options.

#include "bench/support/BenchApp.h"
#include "bench/support/BenchOptions.h"
#include "bench/support/BenchProject.h"
#include "bench/support/ToolBenchmarks.h"
#include "core/Windows1252.h"
#include "platform/xbase/CodeBase.h"
#include "projectdb/CArboDB.h"
#include "tests/support/FakeWindow.h"
#include "tools/events/CCopyCustomSentences.h"
#include "tools/events/CExportSentences.h"
#include "tools/events/CRenameLanguage.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace
{

// Reads every memo of the data set's rows of a table; the memos holding
// `sought` get `added` appended when write is set. Their count.
qint32 engineMemos(CArboDB& db, const char* suffix, const char* memoField, const QString& sought,
                   const QString& added, bool write)
{
    const QString alias = QString::fromLatin1(suffix).toLower();
    db.OpenTable(QString::fromLatin1(suffix), alias);
    DATA4* data = db.GetTable(alias);
    d4tagSelect(data, nullptr);
    FIELD4* dsid = db.GetFieldIfExists(alias + QStringLiteral(".DSID"));
    FIELD4* memo = db.GetField(alias + QLatin1Char('.') + QLatin1String(memoField));
    qint32 found = 0;
    for (int rc = d4top(data); rc == 0 && !d4eof(data); rc = d4skip(data, 1)) {
        if (d4deleted(data) || (dsid && f4long(dsid) != db.DSID))
            continue;
        const QString text = CodeBase::MemoString(memo);
        if (!text.contains(sought))
            continue;
        ++found;
        if (write)
            CodeBase::AssignField(memo, text + added);
    }
    db.CloseTable(alias);
    return found;
}

enum class Tool { Rename, Copy, Export };

ToolBenchmarks::Prepare sentenceRun(Tool which)
{
    return [which](FakeWindow& w, bool tool, bool logOnly) -> ToolBenchmarks::Timed {
        const QString out = w.dir.filePath(QStringLiteral("sentence.txt"));
        return [&w, which, baseline = !tool, logOnly, out]() -> qint64 {
            qint32 changed = 0;
            CArboDB& db = w.Project();
            switch (which) {
            case Tool::Rename:
                if (baseline) {
                    changed = 0;
                    for (auto [suffix, field] :
                         {std::pair{"T", "TSentence"}, {"E", "WSentence"}, {"N", "Sentence"}})
                        changed +=
                            engineMemos(db, suffix, field, QStringLiteral("[L=FRENCH]"), QString(), true);
                } else {
                    CRenameLanguage rename(w);
                    rename.Run({QStringLiteral("FRENCH"), QStringLiteral("DUTCH")});
                    changed = rename.Changed;
                }
                break;
            case Tool::Copy:
                if (baseline) {
                    changed = 0;
                    for (auto [suffix, field] : {std::pair{"E", "WSentence"}, {"N", "Sentence"}})
                        changed += engineMemos(db, suffix, field, QStringLiteral("[L=FRENCH]"),
                                               QStringLiteral("[L=GERMAN]x"), !logOnly);
                } else {
                    CCopyCustomSentences copy(w);
                    copy.Run({QStringLiteral("FRENCH"), QStringLiteral("GERMAN"), false});
                    changed = copy.Changed;
                }
                break;
            case Tool::Export:
                if (baseline) {
                    QFile file(out);
                    file.open(QIODevice::WriteOnly);
                    db.OpenTable(QStringLiteral("T"), QStringLiteral("t"));
                    DATA4* t = db.GetTable(QStringLiteral("t"));
                    d4tagSelect(t, nullptr);
                    FIELD4* dsid = db.GetField(QStringLiteral("t.DSID"));
                    FIELD4* name = db.GetField(QStringLiteral("t.ETypeName"));
                    FIELD4* memo = db.GetField(QStringLiteral("t.TSentence"));
                    changed = 0;
                    for (int rc = d4top(t); rc == 0 && !d4eof(t); rc = d4skip(t, 1)) {
                        if (d4deleted(t) || f4long(dsid) != db.DSID)
                            continue;
                        file.write(Windows1252::encode(CodeBase::FieldString(name) + QLatin1Char('\t') +
                                                       CodeBase::MemoString(memo)) +
                                   "\r\n");
                        ++changed;
                    }
                    db.CloseAllTables();
                } else {
                    CExportSentences exporter(w);
                    exporter.Run({out, QString()});
                    changed = exporter.TagTypesWritten;
                }
                break;
            }
            return changed;
        };
    };
}

} // namespace

int main(int argc, char** argv)
{
    // Never the user's own registry: no Arbo installation is found.
    QTemporaryDir registry;
    qputenv("ARBOU_REGISTRY_DIR", registry.filePath(QStringLiteral("registry")).toUtf8());
    BenchApp app(argc, argv, BenchOptions::ForToolBenchmarks);
    ToolBenchmarks::pair("RenameLanguage", "changed", 3, false, sentenceRun(Tool::Rename));
    ToolBenchmarks::logOnlyAndReal("CopyCustomSentences", "changed", 3, sentenceRun(Tool::Copy));
    ToolBenchmarks::pair("ExportSentences", "changed", 3, false, sentenceRun(Tool::Export));
    BenchProject::shared().folder();
    return app.runBenchmarks();
}
