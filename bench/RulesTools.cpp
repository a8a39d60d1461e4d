// bench-deps: tools_rules fixture_builder Qt6::Widgets
//
// Change Name Parts and Change Place Parts on a generated project of --people
// people (default 100,000), each under Log Only and as a real run, with a rule
// set that passes about a tenth of the records (surnames beginning with A or B;
// the cities Zanesville and York), against a baseline that walks the same
// tables with the engine alone: the people in number order with each one's
// names and their part values and dictionary texts (the places in number order
// with theirs), tests and changes the same part in plain code, writes the same
// log lines and, for the real run, writes the changed records back the way the
// loaders do (part-value rows deleted and appended again with their dictionary
// texts found or added, the record rewritten). Tool and baseline alternate for
// --rounds rounds (default 5), each on a fresh copy of the project (copying and
// opening are not timed); the median of the per-round ratios is printed.
//
// bench_RulesTools [--people=N | --project=DIR] [--rounds=N] [--only=TEXT]

#include "bench/support/BenchApp.h"
#include "bench/support/BenchCompare.h"
#include "bench/support/BenchOptions.h"
#include "bench/support/BenchProject.h"
#include "platform/xbase/CdxApi.h"
#include "platform/xbase/CodeBase.h"
#include "projectdb/CArboDB.h"
#include "tests/support/FakeWindow.h"
#include "tools/rules/CChangeNameParts.h"
#include "tools/rules/CChangePlaceParts.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{

const QChar kNbsp(0x00A0);
const QString kCrLf = QStringLiteral("\r\n");

QString line(std::initializer_list<const char*> fields)
{
    QStringList list;
    for (const char* f : fields)
        list << QString::fromLatin1(f);
    return list.join(kNbsp) + kCrLf;
}

const QString kNameRules =
    line({"If Surname", "like", "\"^[AB]\""}) + line({"Change OtherName", "set to", "\"X\""});
const QString kPlaceRules =
    line({"If City", "like", "\"^(Zanesville|York)$\""}) + line({"Change County", "append", "\" Co.\""});

// One part-value table with its dictionary, as the engine alone reads and
// writes it.
struct Parts {
    DATA4* pv = nullptr;
    FIELD4 *pvRecNo = nullptr, *pvUid = nullptr, *pvType = nullptr, *pvDsid = nullptr, *pvId = nullptr;
    DATA4* dict = nullptr;
    FIELD4 *dUid = nullptr, *dValue = nullptr;
    qint32 nextUid = 0;

    Parts(CArboDB& db, const QString& pvSuffix, const QString& dictSuffix)
    {
        db.OpenTable(pvSuffix, QStringLiteral("bpv"));
        pv = db.GetTable(QStringLiteral("bpv"));
        pvRecNo = db.GetField(QStringLiteral("bpv.RecNo"));
        pvUid = db.GetField(QStringLiteral("bpv.UID"));
        pvType = db.GetField(QStringLiteral("bpv.Type"));
        pvDsid = db.GetField(QStringLiteral("bpv.DSID"));
        pvId = db.GetField(QStringLiteral("bpv.ID"));
        CArboDB::SelectTableTag(pv, QStringLiteral("RecNo"));
        db.OpenTable(dictSuffix, QStringLiteral("bd"));
        dict = db.GetTable(QStringLiteral("bd"));
        dUid = db.GetField(QStringLiteral("bd.UID"));
        dValue = db.GetField(QStringLiteral("bd.Value"));
        CArboDB::SelectTableTag(dict, QStringLiteral("UID"));
        nextUid = d4bottom(dict) == 0 ? f4long(dUid) : 0;
    }

    void read(qint32 recNo, std::array<QString, 13>& parts)
    {
        for (QString& p : parts)
            p.clear();
        for (int s = d4seekDouble(pv, recNo); s == 0 && !d4eof(pv) && f4long(pvRecNo) == recNo;
             s = d4skip(pv, 1)) {
            if (d4deleted(pv))
                continue;
            const qint32 type = f4long(pvType);
            if (type < 1 || type > 10 || d4seekDouble(dict, f4long(pvUid)) != 0)
                continue;
            parts[size_t(type - 1)] = CodeBase::MemoString(dValue);
        }
    }

    qint32 uidOf(const QString& value)
    {
        CArboDB::SelectTableTag(dict, QStringLiteral("ByValue"));
        const QByteArray key = value.leftJustified(100, QLatin1Char(' '), true).toLatin1();
        qint32 uid = 0;
        for (int s = d4seek(dict, key.constData()); s == 0 && !uid; s = d4seekNext(dict, key.constData()))
            if (!d4deleted(dict) && CodeBase::MemoString(dValue).compare(value, Qt::CaseInsensitive) == 0)
                uid = f4long(dUid);
        CArboDB::SelectTableTag(dict, QStringLiteral("UID"));
        if (uid)
            return uid;
        d4appendStart(dict, 0);
        d4blank(dict);
        f4assignLong(dUid, ++nextUid);
        CodeBase::AssignField(dValue, value);
        d4append(dict);
        return nextUid;
    }

    void write(qint32 recNo, qint32 dsid, const std::array<QString, 13>& parts, int count)
    {
        std::vector<long> records;
        for (int s = d4seekDouble(pv, recNo); s == 0 && !d4eof(pv) && f4long(pvRecNo) == recNo;
             s = d4skip(pv, 1))
            if (!d4deleted(pv))
                records.push_back(d4recNo(pv));
        for (long r : records) {
            d4go(pv, r);
            d4delete(pv);
        }
        for (int i = 0; i < count; ++i) {
            const QString value = parts[size_t(i)].trimmed();
            if (value.isEmpty())
                continue;
            const qint32 uid = uidOf(value);
            d4appendStart(pv, 0);
            d4blank(pv);
            f4assignLong(pvRecNo, recNo);
            f4assignLong(pvDsid, dsid);
            f4assignLong(pvUid, uid);
            f4assignLong(pvType, i + 1);
            f4assignLong(pvId, i + 1);
            d4append(pv);
        }
    }
};

QString joined(const std::array<QString, 13>& parts, int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << parts[size_t(i)];
    return list.join(QLatin1Char(','));
}

// The name tool's walk with the engine alone; the names changed.
qint32 engineNames(FakeWindow& w, bool write)
{
    CArboDB& db = w.Project();
    const qint32 ds = db.DSID;
    db.OpenTable(QStringLiteral("$"), QStringLiteral("bp"));
    DATA4* p = db.GetTable(QStringLiteral("bp"));
    FIELD4* perNo = db.GetField(QStringLiteral("bp.Per_No"));
    FIELD4* pDsid = db.GetField(QStringLiteral("bp.DSID"));
    CArboDB::SelectTableTag(p, QStringLiteral("Per_No"));
    db.OpenTable(QStringLiteral("N"), QStringLiteral("bn"));
    DATA4* n = db.GetTable(QStringLiteral("bn"));
    FIELD4* nPer = db.GetField(QStringLiteral("bn.NPer"));
    FIELD4* nRecNo = db.GetField(QStringLiteral("bn.RecNo"));
    FIELD4* nDsid = db.GetField(QStringLiteral("bn.DSID"));
    FIELD4* nDisp = db.GetField(QStringLiteral("bn.SrNameDisp"));
    CArboDB::SelectTableTag(n, QStringLiteral("ByNPer"));
    Parts parts(db, QStringLiteral("NPV"), QStringLiteral("ND"));
    CLogFile log;
    log.OpenOutput(w.dir.filePath(QStringLiteral("baseline.log")));
    qint32 changed = 0;
    std::array<QString, 13> name;
    for (int rc = d4top(p); rc == 0 && !d4eof(p); rc = d4skip(p, 1)) {
        if (d4deleted(p) || f4long(pDsid) != ds)
            continue;
        const qint32 person = f4long(perNo);
        std::vector<long> rows;
        for (int s = d4seekDouble(n, person); s == 0 && !d4eof(n) && f4long(nPer) == person; s = d4skip(n, 1))
            if (!d4deleted(n) && f4long(nDsid) == ds)
                rows.push_back(d4recNo(n));
        for (long row : rows) {
            d4go(n, row);
            const qint32 recNo = f4long(nRecNo);
            parts.read(recNo, name);
            if (!name[4].startsWith(QLatin1Char('A'), Qt::CaseInsensitive) &&
                !name[4].startsWith(QLatin1Char('B'), Qt::CaseInsensitive))
                continue;
            const QString before = joined(name, 9);
            name[6] = QStringLiteral("X");
            const QString after = joined(name, 9);
            if (write) {
                parts.write(recNo, ds, name, 9);
                d4go(n, row);
                CodeBase::AssignField(nDisp, name[4] + QStringLiteral(", ") + name[2]);
                d4flush(n);
            }
            log.LineOut(w.PersonID(person) + QStringLiteral(", '") + before + QStringLiteral("', '") + after +
                        QStringLiteral("'"));
            ++changed;
        }
    }
    log.CloseFile();
    db.CloseAllTables();
    return changed;
}

// The place tool's walk with the engine alone; the places changed.
qint32 enginePlaces(FakeWindow& w, bool write)
{
    CArboDB& db = w.Project();
    const qint32 ds = db.DSID;
    db.OpenTable(QStringLiteral("P"), QStringLiteral("bpl"));
    DATA4* p = db.GetTable(QStringLiteral("bpl"));
    FIELD4* recNo = db.GetField(QStringLiteral("bpl.RecNo"));
    FIELD4* pDsid = db.GetField(QStringLiteral("bpl.DSID"));
    FIELD4* style = db.GetField(QStringLiteral("bpl.StyleID"));
    CArboDB::SelectTableTag(p, QStringLiteral("ByRecNo"));
    Parts parts(db, QStringLiteral("PPV"), QStringLiteral("PD"));
    CLogFile log;
    log.OpenOutput(w.dir.filePath(QStringLiteral("baseline.log")));
    qint32 changed = 0;
    std::array<QString, 13> place;
    const QString indent(8, QLatin1Char(' '));
    for (int rc = d4top(p); rc == 0 && !d4eof(p); rc = d4skip(p, 1)) {
        if (d4deleted(p) || f4long(pDsid) != ds)
            continue;
        const qint32 number = f4long(recNo);
        parts.read(number, place);
        if (place[2] != QStringLiteral("Zanesville") && place[2] != QStringLiteral("York"))
            continue;
        const QString before = place[3];
        place[3] = (place[3] + QStringLiteral(" Co.")).trimmed();
        log.LineOut(QString::number(number).leftJustified(8) + QStringLiteral("Old Place: ") +
                    joined(place, 10) + kCrLf + indent + QStringLiteral("Old L4: ") + before + kCrLf +
                    indent + QStringLiteral("New L4: ") + place[3] + kCrLf + indent +
                    QStringLiteral("New Place: ") + joined(place, 10) + kCrLf);
        if (write) {
            const long row = d4recNo(p);
            parts.write(number, ds, place, 10);
            d4go(p, row);
            f4assignLong(style, f4long(style));
            d4flush(p);
        }
        ++changed;
    }
    log.CloseFile();
    db.CloseAllTables();
    return changed;
}

// One run on an opened copy: the tool or the baseline; the records changed.
qint64 runOnce(FakeWindow& w, bool names, bool tool, bool logOnly)
{
    qint32 changed = 0;
    if (names && tool) {
        CChangeNameParts run(w);
        run.Run({kNameRules, false, true});
        changed = run.NamesChanged;
    } else if (tool) {
        CChangePlaceParts run(w);
        run.Run({kPlaceRules, false, true});
        changed = run.PlacesChanged;
    } else {
        changed = names ? engineNames(w, !logOnly) : enginePlaces(w, !logOnly);
    }
    if (!w.errors.empty()) {
        std::printf("error: %s\n", qPrintable(w.errors.front().description()));
        std::abort();
    }
    return changed;
}

} // namespace

int main(int argc, char** argv)
{
    BenchApp app(argc, argv, BenchOptions::ForComparisons);
    BenchProject::shared().folder();
    const int repeats = BenchOptions::rounds(5);

    struct Case {
        const char* title;
        bool names, logOnly;
    };
    const Case cases[] = {{"Change Name Parts, Log Only", true, true},
                          {"Change Name Parts, real run", true, false},
                          {"Change Place Parts, Log Only", false, true},
                          {"Change Place Parts, real run", false, false}};
    for (const Case& c : cases) {
        const BenchCompare::Prepare prepare =
            BenchCompare::onCopies([c](FakeWindow& w, bool tool) -> BenchCompare::Timed {
                w.logOnly = c.logOnly;
                return [&w, c, tool]() { return runOnce(w, c.names, tool, c.logOnly); };
            });
        // The order alternates, so neither side always runs on the warmer
        // cache.
        const auto result = BenchCompare::run(
            repeats, BenchCompare::Order::Alternating, {{QString::fromLatin1(c.title), prepare}},
            [&c](int round, std::size_t, const BenchCompare::Result& r) {
                if (r.tool.count != r.baseline.count) {
                    std::printf("%s: tool changed %d, baseline %d\n", c.title, int(r.tool.count),
                                int(r.baseline.count));
                    std::exit(1);
                }
                std::printf("%s, round %d: baseline %.0f ms, tool %.0f ms (%d changed)\n", c.title, round + 1,
                            r.baseline.ms.back(), r.tool.ms.back(), int(r.tool.count));
                std::fflush(stdout);
            });
        if (result.front())
            std::printf("%s: median ratio tool / engine baseline %.2f\n", c.title,
                        result.front()->medianRatio());
    }
    return 0;
}
