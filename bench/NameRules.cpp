// bench-deps: tools_rules fixture_builder Qt6::Core
//
// The part-editing rules on every name of a generated project of --people
// people (default 100,000): one compile, then a rule set of three filters
// and two actions on every name read through the name loader, against a
// baseline that walks the same tables with the engine alone (the name table
// in person order, each name's part values and their dictionary texts) and
// tests and changes the same parts in plain code. The two runs alternate for
// --rounds rounds (default 7); the median of the per-round ratios is
// printed, with the loader walk without rules and the rules alone (on names
// held in memory, against the same tests and changes in plain code) for
// comparison. The rules only read: a --project folder is opened in place.
//
// bench_NameRules [--people=N | --project=DIR] [--rounds=N]

#include "bench/support/BenchApp.h"
#include "bench/support/BenchCompare.h"
#include "bench/support/BenchOptions.h"
#include "bench/support/BenchProject.h"
#include "loaders/CArboNameLoader.h"
#include "platform/xbase/CdxApi.h"
#include "platform/xbase/CodeBase.h"
#include "projectdb/CArboDB.h"
#include "tools/rules/CRulesEngine.h"

#include <QElapsedTimer>
#include <array>
#include <cstdio>
#include <vector>

namespace
{

const QChar kNbsp(0x00A0);

QString line(std::initializer_list<const char*> fields)
{
    QStringList list;
    for (const char* f : fields)
        list << QString::fromLatin1(f);
    return list.join(kNbsp) + QStringLiteral("\r\n");
}

struct Result {
    qint64 names = 0;
    qint64 passed = 0;
    qint64 checksum = 0;
};

void compileRules(CRulesEngine& engine)
{
    engine.Init(CRulesEngine::Names);
    engine.LoadRulesText(line({"If Surname", "is not empty", ""}) +
                         line({"And If GivenName", "does not contain", "\"an\""}) +
                         line({"And If Surname Inferred", "is not inferred", ""}) +
                         line({"Change SortSurname", "set to", "\"[SURNAME]\""}) +
                         line({"And Change Suffix", "append", "\" Jr\""}));
    if (!engine.Compile())
        std::abort();
    engine.SetCompareMethod(1);
}

Result ruleWalk(CArboDB& db, bool withRules)
{
    CRulesEngine engine;
    compileRules(engine);
    CArboNameLoader names;
    names.OpenTable(db);
    Result r;
    names.GoToTopAll();
    while (names.GetNextName()) {
        ++r.names;
        if (withRules && engine.MatchNameFilters(names)) {
            engine.ApplyNameActions(names);
            ++r.passed;
            r.checksum += names.PartValue(7).size() + names.PartValue(5).size();
        }
    }
    db.CloseAllTables();
    return r;
}

struct StoredName {
    std::array<QString, 9> parts;
    bool inferred = false;
};

// The same rules and plain code on names already in memory: the cost of the
// rules alone.
bool plainRules(std::array<QString, 9>& parts, bool inferred)
{
    static const QString an = QStringLiteral("an");
    static const QString jr = QStringLiteral(" Jr");
    if (parts[4].isEmpty() || (!parts[2].isEmpty() && parts[2].contains(an, Qt::CaseInsensitive)) || inferred)
        return false;
    parts[7] = parts[4];
    parts[5] = (parts[5] + jr).trimmed();
    return true;
}

Result engineWalk(CArboDB& db, std::vector<StoredName>* store = nullptr)
{
    const qint32 ds = db.DSID;
    db.OpenTable(QStringLiteral("N"), QStringLiteral("bn"));
    DATA4* n = db.GetTable(QStringLiteral("bn"));
    FIELD4* nDsid = db.GetField(QStringLiteral("bn.DSID"));
    FIELD4* nRecNo = db.GetField(QStringLiteral("bn.RecNo"));
    FIELD4* infS = db.GetField(QStringLiteral("bn.InfS"));
    CArboDB::SelectTableTag(n, QStringLiteral("ByNPer"));
    db.OpenTable(QStringLiteral("NPV"), QStringLiteral("bpv"));
    DATA4* pv = db.GetTable(QStringLiteral("bpv"));
    FIELD4* pvRecNo = db.GetField(QStringLiteral("bpv.RecNo"));
    FIELD4* pvUid = db.GetField(QStringLiteral("bpv.UID"));
    FIELD4* pvType = db.GetField(QStringLiteral("bpv.Type"));
    CArboDB::SelectTableTag(pv, QStringLiteral("RecNo"));
    db.OpenTable(QStringLiteral("ND"), QStringLiteral("bd"));
    DATA4* nd = db.GetTable(QStringLiteral("bd"));
    FIELD4* dValue = db.GetField(QStringLiteral("bd.Value"));
    CArboDB::SelectTableTag(nd, QStringLiteral("UID"));

    Result r;
    std::array<QString, 9> parts;
    for (int rc = d4top(n); rc == 0 && !d4eof(n); rc = d4skip(n, 1)) {
        if (d4deleted(n) || f4long(nDsid) != ds)
            continue;
        ++r.names;
        for (QString& p : parts)
            p.clear();
        const qint32 recNo = f4long(nRecNo);
        for (int s = d4seekDouble(pv, recNo); s == 0 && !d4eof(pv) && f4long(pvRecNo) == recNo;
             s = d4skip(pv, 1)) {
            if (d4deleted(pv))
                continue;
            const qint32 type = f4long(pvType);
            if (type < 1 || type > 9 || d4seekDouble(nd, f4long(pvUid)) != 0)
                continue;
            parts[type - 1] = CodeBase::MemoString(dValue);
        }
        const bool inferred = CodeBase::FieldString(infS).startsWith(QLatin1Char('T'));
        if (store)
            store->push_back({parts, inferred});
        if (plainRules(parts, inferred)) {
            ++r.passed;
            r.checksum += parts[7].size() + parts[5].size();
        }
    }
    db.CloseAllTables();
    return r;
}

Result rulesInMemory(const std::vector<StoredName>& stored)
{
    CRulesEngine engine;
    compileRules(engine);
    CArboNameLoader name;
    Result r;
    for (const StoredName& s : stored) {
        ++r.names;
        for (int i = 0; i < 9; ++i)
            name.setPartValue(i, s.parts[i]);
        name.InfS = s.inferred;
        if (engine.MatchNameFilters(name)) {
            engine.ApplyNameActions(name);
            ++r.passed;
            r.checksum += name.PartValue(7).size() + name.PartValue(5).size();
        }
    }
    return r;
}

Result plainInMemory(const std::vector<StoredName>& stored)
{
    Result r;
    std::array<QString, 9> parts;
    for (const StoredName& s : stored) {
        ++r.names;
        for (int i = 0; i < 9; ++i)
            parts[i] = s.parts[i];
        if (plainRules(parts, s.inferred)) {
            ++r.passed;
            r.checksum += parts[7].size() + parts[5].size();
        }
    }
    return r;
}

template <class F> double timed(F&& f, Result& result)
{
    QElapsedTimer t;
    t.start();
    result = f();
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    BenchApp app(argc, argv, BenchOptions::People | BenchOptions::Project | BenchOptions::Rounds,
                 BenchApp::Console);
    const int repeats = BenchOptions::rounds(7);
    // The rules only read: the project is opened in place.
    CArboDB db;
    db.SetProjectFile(BenchProject::shared().projectFile());
    if (!db.OpenProject())
        return 1;
    db.DSID = 1;

    std::vector<StoredName> stored;
    engineWalk(db, &stored);
    std::vector<double> ratios, loaderRatios, memoryRatios;
    for (int round = 0; round < repeats; ++round) {
        Result base, rules, loader;
        // The order within a round alternates, so neither side always runs
        // on the warmer cache.
        double tBase = 0, tRules = 0;
        if (round % 2) {
            tRules = timed([&] { return ruleWalk(db, true); }, rules);
            tBase = timed([&] { return engineWalk(db); }, base);
        } else {
            tBase = timed([&] { return engineWalk(db); }, base);
            tRules = timed([&] { return ruleWalk(db, true); }, rules);
        }
        const double tLoader = timed([&] { return ruleWalk(db, false); }, loader);
        if (base.names != rules.names || base.passed != rules.passed || base.checksum != rules.checksum) {
            std::printf("results differ: baseline %lld names %lld passed %lld sum, rules %lld %lld %lld\n",
                        (long long)base.names, (long long)base.passed, (long long)base.checksum,
                        (long long)rules.names, (long long)rules.passed, (long long)rules.checksum);
            return 1;
        }
        Result memoryRules, memoryPlain;
        const double tMemoryPlain = timed([&] { return plainInMemory(stored); }, memoryPlain);
        const double tMemoryRules = timed([&] { return rulesInMemory(stored); }, memoryRules);
        if (memoryRules.passed != base.passed || memoryRules.checksum != memoryPlain.checksum)
            return 1;
        memoryRatios.push_back(tMemoryRules / tMemoryPlain);
        ratios.push_back(tRules / tBase);
        loaderRatios.push_back(tRules / tLoader);
        std::printf(
            "round %d: baseline %.1f ms, rules %.1f ms, loader alone %.1f ms (%lld names, %lld passed)\n",
            round + 1, tBase, tRules, tLoader, (long long)rules.names, (long long)rules.passed);
    }
    std::printf("median ratio rules / engine baseline: %.2f\n", BenchCompare::median(ratios));
    std::printf("median ratio rules / loader walk alone: %.2f\n", BenchCompare::median(loaderRatios));
    std::printf("median ratio rules / plain code, names in memory: %.2f\n",
                BenchCompare::median(memoryRatios));
    return 0;
}
