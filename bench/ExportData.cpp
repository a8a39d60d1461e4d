// bench-deps: tools_reports fixture_builder Qt6::Widgets
//
// Export Data's Places and Sources exports (as XML, without a stylesheet)
// on a generated project of --people people (default 100,000), each
// against a baseline that reads the same tables with the engine alone:
// for Places the place tables three times, as the exporter reads them (the
// key pass in record order, then two seeks a place in key order, each
// reading the place row, its part rows and their dictionary texts), for
// Sources the source table in reference-ID order with each source's type
// row and repository links. Baseline and export runs are interleaved, each
// on a freshly opened project (opening not timed); the medians and their
// ratio are printed. The project is generated into a temporary folder under
// TMPDIR and deleted at the end, unless --project names one (opened in
// place: the exports only read).
//
// bench_ExportData [--people=N | --project=DIR] [--rounds=N] (default 5)
// [--only=TEXT]
//
// With the variable ARBOU_BENCH_OUTPUT set, each export's last file is
// copied to that path followed by "-" and the data's name, to compare runs
// byte for byte.

#include "bench/support/BenchApp.h"
#include "bench/support/BenchCompare.h"
#include "bench/support/BenchOptions.h"
#include "bench/support/BenchProject.h"
#include "bench/support/ExportRun.h"
#include "bench/support/OpenCopy.h"
#include "platform/xbase/CdxApi.h"
#include "platform/xbase/CodeBase.h"
#include "projectdb/CArboDB.h"
#include "tests/support/FakeWindow.h"
#include "tools/reports/CExportPlaces.h"
#include "tools/reports/CExportSources.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <numeric>
#include <vector>

namespace
{

// --- Places with the engine alone ----------------------------------------

struct PlaceTables {
    DATA4 *p, *ppv, *pd;
    FIELD4 *recNo, *dsid, *styleId, *comment, *shortPlace, *startYear, *endYear;
    FIELD4 *pvRecNo, *pvType, *pvUid, *pdUid, *pdValue;
};

PlaceTables openPlaces(CArboDB& db)
{
    db.OpenTable(QStringLiteral("P"), QStringLiteral("bp"));
    db.OpenTable(QStringLiteral("PPV"), QStringLiteral("bppv"));
    db.OpenTable(QStringLiteral("PD"), QStringLiteral("bpd"));
    PlaceTables t{};
    t.p = db.GetTable(QStringLiteral("bp"));
    t.ppv = db.GetTable(QStringLiteral("bppv"));
    t.pd = db.GetTable(QStringLiteral("bpd"));
    t.recNo = d4field(t.p, "RECNO");
    t.dsid = d4field(t.p, "DSID");
    t.styleId = d4field(t.p, "STYLEID");
    t.comment = d4field(t.p, "COMMENT");
    t.shortPlace = d4field(t.p, "SHORTPLACE");
    t.startYear = d4field(t.p, "STARTYEAR");
    t.endYear = d4field(t.p, "ENDYEAR");
    t.pvRecNo = d4field(t.ppv, "RECNO");
    t.pvType = d4field(t.ppv, "TYPE");
    t.pvUid = d4field(t.ppv, "UID");
    t.pdUid = d4field(t.pd, "UID");
    t.pdValue = d4field(t.pd, "VALUE");
    CArboDB::SelectTableTag(t.p, QStringLiteral("ByRecNo"));
    CArboDB::SelectTableTag(t.ppv, QStringLiteral("RecNo"));
    CArboDB::SelectTableTag(t.pd, QStringLiteral("UID"));
    return t;
}

// The place row the cursor is on with its parts (by part type, wrapped to
// the ten parts), as text.
QString readPlace(const PlaceTables& t, qint32 recNo)
{
    std::array<QString, 10> parts;
    for (int rc = d4seekDouble(t.ppv, recNo); rc == 0; rc = d4seekNextDouble(t.ppv, recNo)) {
        if (d4deleted(t.ppv) || d4seekDouble(t.pd, double(f4long(t.pvUid))) != 0)
            continue;
        parts[size_t(std::abs(f4long(t.pvType)) % 10)] = CodeBase::MemoString(t.pdValue);
    }
    QString text = CodeBase::MemoString(t.comment) + CodeBase::MemoString(t.shortPlace) +
                   CodeBase::FieldString(t.startYear) + CodeBase::FieldString(t.endYear) +
                   QString::number(f4long(t.styleId));
    for (int i = 9; i >= 0; --i)
        if (!parts[size_t(i)].isEmpty())
            text += parts[size_t(i)] + QChar(1);
    return text;
}

qint32 baselinePlaces(CArboDB& db)
{
    const PlaceTables t = openPlaces(db);
    std::vector<QString> keys;
    std::vector<qint32> numbers;
    for (int rc = d4top(t.p); rc == 0 && !d4eof(t.p); rc = d4skip(t.p, 1)) {
        if (d4deleted(t.p) || f4long(t.dsid) != db.DSID)
            continue;
        const qint32 recNo = qint32(f4long(t.recNo));
        keys.push_back(readPlace(t, recNo));
        numbers.push_back(recNo);
    }
    std::vector<std::size_t> order(keys.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [&keys](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    qsizetype characters = 0;
    for (std::size_t i : order)
        for (int pass = 0; pass < 2; ++pass)
            if (d4seekDouble(t.p, numbers[i]) == 0)
                characters += readPlace(t, numbers[i]).size();
    db.CloseAllTables();
    return qint32(keys.size()) + (characters < 0 ? 1 : 0);
}

// --- Sources with the engine alone -----------------------------------------

qint32 baselineSources(CArboDB& db)
{
    db.OpenTable(QStringLiteral("M"), QStringLiteral("bm"));
    db.OpenTable(QStringLiteral("A"), QStringLiteral("ba"));
    db.OpenTable(QStringLiteral("W"), QStringLiteral("bw"));
    db.OpenTable(QStringLiteral("R"), QStringLiteral("br"));
    DATA4* m = db.GetTable(QStringLiteral("bm"));
    DATA4* a = db.GetTable(QStringLiteral("ba"));
    DATA4* w = db.GetTable(QStringLiteral("bw"));
    DATA4* r = db.GetTable(QStringLiteral("br"));
    CArboDB::SelectTableTag(m, QStringLiteral("BYREFID"));
    CArboDB::SelectTableTag(a, QStringLiteral("BYTYPE"));
    CArboDB::SelectTableTag(w, QStringLiteral("BYMNUMBER"));
    CArboDB::SelectTableTag(r, QStringLiteral("ByRecNo"));
    FIELD4* dsid = d4field(m, "DSID");
    FIELD4* majNum = d4field(m, "MAJNUM");
    FIELD4* type = d4field(m, "TYPE");
    std::vector<FIELD4*> texts;
    for (const char* f :
         {"ABBREV", "DEFSURE", "TITLE", "TEXT", "FFORM", "SFORM", "BFORM", "INFO", "REMINDERS"})
        texts.push_back(d4field(m, f));
    std::vector<FIELD4*> templates;
    for (const char* f : {"FOOT", "SHORT", "BIB", "CUSTFOOT", "CUSTSHORT", "CUSTBIB"})
        templates.push_back(d4field(a, f));
    FIELD4* wNumber = d4field(w, "MNUMBER");
    FIELD4* wRepository = d4field(w, "RNUMBER");
    FIELD4* rName = d4field(r, "NAME");
    FIELD4* rNote = d4field(r, "RNOTE");
    qint32 sources = 0;
    qsizetype characters = 0;
    for (int rc = d4top(m); rc == 0 && !d4eof(m); rc = d4skip(m, 1)) {
        if (d4deleted(m) || f4long(dsid) != db.DSID)
            continue;
        ++sources;
        for (FIELD4* f : texts)
            characters += (f4type(f) == 'M' ? CodeBase::MemoString(f) : CodeBase::FieldString(f)).size();
        if (d4seekDouble(a, double(f4long(type))) == 0)
            for (FIELD4* f : templates)
                characters += CodeBase::MemoString(f).size();
        const long number = f4long(majNum);
        for (int s = d4seekDouble(w, double(number)); s == 0 && f4long(wNumber) == number; s = d4skip(w, 1))
            if (!d4deleted(w) && d4seekDouble(r, double(f4long(wRepository))) == 0)
                characters += CodeBase::MemoString(rName).size() + CodeBase::MemoString(rNote).size();
    }
    db.CloseAllTables();
    return sources + (characters < 0 ? 1 : 0);
}

// --- The exports -------------------------------------------------------------

template <class Exporter> qint32 runExport(FakeWindow& w, const QString& dataText)
{
    return QFile::exists(runExportKeeping<Exporter>(w, dataText)) ? 1 : 0;
}

// Rounds of baseline then export, each on a freshly opened project (the
// exports only read: every run opens the one project); prints the medians in
// milliseconds and their ratio.
template <class Baseline, class Tool> void compare(const char* name, int rounds, Baseline baseline, Tool tool)
{
    // The questions of the first export, shown once.
    auto shown = std::make_shared<bool>(false);
    BenchCompare::runAndPrint(
        name, 10, rounds, BenchCompare::Order::BaselineFirst,
        [baseline, tool, shown](bool isTool) -> BenchCompare::Timed {
            std::shared_ptr<FakeWindow> w(new FakeWindow, [isTool, shown](FakeWindow* done) {
                if (isTool && !*shown && !done->questions.asked.isEmpty())
                    std::printf("  %s\n",
                                qPrintable(done->questions.asked.join(QStringLiteral(" | ")).left(120)));
                *shown = *shown || isTool;
                delete done;
            });
            OpenCopy::inPlace(*w, BenchProject::shared());
            return [w, baseline, tool, isTool]() -> qint64 { return isTool ? tool(*w) : baseline(*w); };
        },
        "%lld records / file %lld", "export");
}

} // namespace

int main(int argc, char** argv)
{
    BenchApp app(argc, argv, BenchOptions::ForComparisons);
    const int rounds = BenchOptions::rounds(5);
    BenchProject::shared().folder();
    compare(
        "Places", rounds, [](FakeWindow& w) { return baselinePlaces(w.Project()); },
        [](FakeWindow& w) { return runExport<CExportPlaces>(w, QStringLiteral("Places")); });
    compare(
        "Sources", rounds, [](FakeWindow& w) { return baselineSources(w.Project()); },
        [](FakeWindow& w) { return runExport<CExportSources>(w, QStringLiteral("Sources")); });
    return 0;
}
