// bench-deps: tools_rules fixture_builder Qt6::Widgets
//
// Change Citation Parts on a generated project of --people people (default
// 100,000), with a rule set that passes the citations of the
// source that about a tenth of them cite (source number 1) and sets their
// first-principal surety and appends to their detail, under Log Only and as
// a real run. Each is timed against a baseline that does the same with the
// engine alone: it walks the citation table, and for each citation of that
// source seeks the cited event, relationship or name by its record number
// and the primary names of its people (the name tables as the name
// benchmarks read them), writes a log line per citation, and for the real
// run writes the surety and the detail, then (after moving on) the best
// surety over the tag's citations, found by the "ByRec" index, into the
// tag. Tool and baseline runs are interleaved, each on a fresh copy of the
// project (copying and opening not timed); the medians and the median of
// the rounds' ratios are printed.
//
// bench_CitationParts [--people=N | --project=DIR] [--rounds=N] (default 5)
// [--only=TEXT]

#include "bench/EngineNames.h"
#include "bench/support/BenchApp.h"
#include "bench/support/BenchCompare.h"
#include "bench/support/BenchOptions.h"
#include "bench/support/BenchProject.h"
#include "bench/support/ProjectEdits.h"
#include "platform/xbase/CodeBase.h"
#include "projectdb/CArboDB.h"
#include "tests/support/FakeWindow.h"
#include "tools/rules/CChangeCitationParts.h"

#include <QTextStream>

#include <cstdio>
#include <optional>
#include <vector>

namespace
{

const QChar kNbsp(0x00A0);
const QString kRanks = QStringLiteral(" -0123");

// A cited tag with the engine alone.
struct Tag {
    DATA4* data = nullptr;
    FIELD4* dsid = nullptr;
    std::vector<FIELD4*> people;
    std::vector<FIELD4*> sure;
};

Tag openTag(CArboDB& db, const char* suffix, std::initializer_list<const char*> people,
            std::initializer_list<const char*> sure)
{
    const QString alias = QStringLiteral("b") + QString::fromLatin1(suffix).toLower();
    db.OpenTable(QString::fromLatin1(suffix), alias);
    Tag t;
    t.data = db.GetTable(alias);
    t.dsid = db.GetField(alias + QStringLiteral(".DSID"));
    for (const char* p : people)
        t.people.push_back(db.GetField(alias + QLatin1Char('.') + QString::fromLatin1(p)));
    for (const char* s : sure)
        t.sure.push_back(db.GetField(alias + QLatin1Char('.') + QString::fromLatin1(s)));
    CArboDB::SelectTableTag(t.data, QStringLiteral("ByRecNo"));
    return t;
}

QString nameText(const Name& name)
{
    return name.parts[2] + QLatin1Char(' ') + name.parts[4];
}

qint32 baseline(CArboDB& db, qint32 source, bool write, const QString& logPath)
{
    const qint32 ds = db.DSID;
    db.OpenTable(QStringLiteral("S"), QStringLiteral("s"));
    db.OpenTable(QStringLiteral("S"), QStringLiteral("s2"));
    DATA4* walk = db.GetTable(QStringLiteral("s"));
    DATA4* seek = db.GetTable(QStringLiteral("s2"));
    d4tagSelect(walk, nullptr);
    CArboDB::SelectTableTag(seek, QStringLiteral("ByRec"));
    auto f = [&db](const char* name) { return db.GetField(QString::fromLatin1(name)); };
    FIELD4 *dsid = f("s.DSID"), *maj = f("s.MajSource"), *type = f("s.SType"), *rec = f("s.RefRec"),
           *detail = f("s.SubSource"), *memo = f("s.CitMemo"), *citRef = f("s.CitRef"),
           *exclude = f("s.Exclude");
    FIELD4 *sDsid = f("s2.DSID"), *sType = f("s2.SType"), *sRec = f("s2.RefRec");
    FIELD4 *sure[5], *sSure[5];
    const char* sureNames[5] = {"SNSure", "SSSure", "SDSure", "SPSure", "SFSure"};
    for (int i = 0; i < 5; ++i) {
        sure[i] = db.GetField(QStringLiteral("s.") + QLatin1String(sureNames[i]));
        sSure[i] = db.GetField(QStringLiteral("s2.") + QLatin1String(sureNames[i]));
    }
    const Tag g = openTag(db, "G", {"Per1", "Per2"}, {"ENSure", "ESSure", "EDSure", "EPSure", "EFSure"});
    const Tag fl = openTag(db, "F", {"Parent", "Child"}, {"PSure", "FSure"});
    EngineNames names(db);
    const CArboDate dates;
    QFile logFile(logPath);
    logFile.open(QIODevice::WriteOnly);
    QTextStream log(&logFile);

    // The summary surety of the tag whose citation was just written.
    std::optional<std::pair<QString, qint32>> pending;
    const auto settle = [&] {
        if (!pending)
            return;
        QString best(5, QLatin1Char(' '));
        for (int r = d4seekDouble(seek, pending->second);
             r == 0 && !d4eof(seek) && f4long(sRec) == pending->second; r = d4skip(seek, 1)) {
            if (d4deleted(seek) || f4long(sDsid) != ds || CodeBase::FieldString(sType) != pending->first)
                continue;
            for (int i = 0; i < 5; ++i) {
                const QChar c = (CodeBase::FieldString(sSure[i]) + QLatin1Char(' ')).at(0);
                if (kRanks.indexOf(c) > kRanks.indexOf(best.at(i)))
                    best[i] = c;
            }
        }
        const Tag* t = pending->first == QLatin1String("E")   ? &g
                       : pending->first == QLatin1String("F") ? &fl
                                                              : nullptr;
        if (t && d4seekDouble(t->data, pending->second) == 0) {
            if (t->sure.size() == 5)
                for (int i = 0; i < 5; ++i)
                    CodeBase::AssignField(t->sure[size_t(i)], best.mid(i, 1));
            else {
                CodeBase::AssignField(t->sure[0], best.mid(0, 1));
                CodeBase::AssignField(t->sure[1], best.mid(4, 1));
            }
            d4flush(t->data);
        }
        pending.reset();
    };

    qint32 changed = 0;
    for (int rc = d4top(walk); rc == 0 && !d4eof(walk); rc = d4skip(walk, 1)) {
        settle();
        if (d4deleted(walk) || f4long(dsid) != ds || f4long(maj) != source)
            continue;
        const QString oldDetail = CodeBase::MemoString(detail);
        benchmark::DoNotOptimize(CodeBase::MemoString(memo));
        benchmark::DoNotOptimize(CodeBase::FieldString(citRef));
        benchmark::DoNotOptimize(f4true(exclude));
        const QString kind = CodeBase::FieldString(type);
        const qint32 number = f4long(rec);
        QString context;
        const auto primaryName = [&](qint32 person) {
            const std::vector<Name> all = names.personNames(person);
            return all.empty() ? QString() : nameText(all.front());
        };
        const Tag* t = kind == QLatin1String("E") ? &g : kind == QLatin1String("F") ? &fl : nullptr;
        if (t) {
            if (d4seekDouble(t->data, number) == 0 && !d4deleted(t->data) && f4long(t->dsid) == ds)
                for (FIELD4* p : t->people)
                    if (const qint32 person = f4long(p))
                        context += QStringLiteral(", ") + primaryName(person) + QStringLiteral(" (#") +
                                   QString::number(person) + QLatin1Char(')');
        } else {
            Name name;
            if (names.loadName(number, name)) {
                context = nameText(name);
                if (!name.primary)
                    context += QStringLiteral(", ") + primaryName(f4long(names.uf["NPER"]));
            }
        }
        ++changed;
        log << changed << ":      Old CD: " << oldDetail << "\r\n        New CD: " << oldDetail
            << ", seen\r\n        Old P1 Surety: \r\n        New P1 Surety: 2\r\n        for " << context
            << "\r\n\r\n";
        if (!write)
            continue;
        CodeBase::AssignField(detail, oldDetail + QStringLiteral(", seen"));
        CodeBase::AssignField(sure[0], QStringLiteral("2"));
        pending = std::make_pair(kind, number);
    }
    settle();
    db.CloseAllTables();
    return changed;
}

qint32 runTool(FakeWindow& w, bool logOnly)
{
    w.logOnly = logOnly;
    CChangeCitationParts tool(w);
    CChangeCitationParts::Options o;
    o.Rules =
        QStringList{QStringLiteral("If Source Number"), QStringLiteral("equal to"), QStringLiteral("\"1\"")}
            .join(kNbsp) +
        QStringLiteral("\r\n") +
        QStringList{QStringLiteral("Change P1 Surety"), QStringLiteral("set to"), QStringLiteral("\"2\"")}
            .join(kNbsp) +
        QStringLiteral("\r\n") +
        QStringList{QStringLiteral("And Change Detail"), QStringLiteral("append"),
                    QStringLiteral("\", seen\"")}
            .join(kNbsp) +
        QStringLiteral("\r\n");
    tool.Run(o);
    return tool.CitationsChanged;
}

// Baseline and tool alternate, each on a fresh copy of the project.
void compare(const char* name, int rounds, bool logOnly)
{
    BenchCompare::runAndPrint(
        name, 32, rounds, BenchCompare::Order::Alternating,
        BenchCompare::onCopies([name, logOnly](FakeWindow& w, bool tool) -> BenchCompare::Timed {
            const qint32 source = ProjectEdits::firstSource(w.Project());
            return [&w, name, source, tool, logOnly]() -> qint64 {
                const qint32 changed = tool ? runTool(w, logOnly)
                                            : baseline(w.Project(), source, !logOnly,
                                                       w.dir.filePath(QStringLiteral("base.log")));
                if (!w.errors.empty()) {
                    std::printf("%s: the tool failed\n", name);
                    std::exit(1);
                }
                return changed;
            };
        }),
        "changed %lld / %lld", "tool", true);
}

} // namespace

int main(int argc, char** argv)
{
    BenchApp app(argc, argv, BenchOptions::ForComparisons);
    const int rounds = BenchOptions::rounds(5);
    BenchProject::shared().folder();
    compare("Change Citation Parts, Log Only", rounds, true);
    compare("Change Citation Parts, real", rounds, false);
    return 0;
}
