// bench-deps: tools_people fixture_builder Qt6::Widgets
//
// The four name tools on a generated project of --people people (default
// 100,000; about three names a person), under Log Only and as real
// runs, each against a baseline that does the same walks, seeks, reads and
// writes with the engine alone:
// - Add Married Names: the marriage relation with the tool's query, the
//   wife's person record and both spouses' names, and (real) one name added
//   per married woman without her husband's surname;
// - Add Standard Names ("Hartley" to "Hartly"): every person's names, and
//   (real) one name added per person with the target only;
// - Change Name Type (Name-Var to Name-Marr): the name table in person
//   order, each changed name read with its parts, and (real) its type set;
// - Fix Names (deleting "y"): every person's names, and (real) each changed
//   name's parts rewritten.
// A name is read as the loader reads it: the name row, its part-value rows
// and each part's dictionary memo; a name written appends or replaces its
// part-value rows, looks each part up in the dictionary (adding what is
// missing) and writes the name row.
//
// Runs are interleaved (baseline, tool, baseline, tool, ...) for --rounds
// rounds (default 3), each on a fresh copy of the project; copying and
// opening are not timed. The closing table gives the median times and their
// ratio.
//
// bench_NameTools [--people=N | --project=DIR] [--rounds=N] [--only=TEXT]

#include "bench/EngineNames.h"
#include "bench/support/BenchApp.h"
#include "bench/support/BenchCompare.h"
#include "bench/support/BenchOptions.h"
#include "bench/support/BenchProject.h"
#include "bench/support/ToolTable.h"
#include "loaders/CFactory.h"
#include "platform/xbase/CdxApi.h"
#include "platform/xbase/CodeBase.h"
#include "projectdb/CArboDB.h"
#include "projectdb/CArboTagTypes.h"
#include "tests/support/FakeWindow.h"
#include "tools/people/CAddMarriedNames.h"
#include "tools/people/CAddStandardNames.h"
#include "tools/people/CChangeNameType.h"
#include "tools/people/CFixNames.h"
#include "values/CArboDate.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <vector>

namespace
{

qint32 tagNamed(CArboTagTypes& tags, const QString& name)
{
    for (qint32 i = 0; i < tags.ItemCount(); ++i) {
        const qint32 n = tags.TagNumberAt(i);
        if (n > 0 && tags.TagName(n).trimmed() == name)
            return n;
    }
    std::abort();
}

QString fullSurname(const Parts& parts)
{
    return parts[3].isEmpty() ? parts[4] : parts[3] + QLatin1Char(' ') + parts[4];
}

qint32 baselineMarriedNames(CArboDB& db, bool write)
{
    const QString ds = QString::number(db.DSID);
    db.OpenTable(QStringLiteral("G"), QStringLiteral("g"));
    FIELD4* per1 = db.GetField(QStringLiteral("g.Per1"));
    FIELD4* per2 = db.GetField(QStringLiteral("g.Per2"));
    db.SelectTag(QStringLiteral("g.BYPER2"));
    db.OpenRelatedTable(QStringLiteral("T"), QStringLiteral("T"), QStringLiteral("EvtByNum=g.EType"), 108,
                        105);
    db.OpenRelatedTable(QStringLiteral("$"), QStringLiteral("p1"), QStringLiteral("Per_No=g.Per1"), 108, 105);
    db.OpenRelatedTable(QStringLiteral("$"), QStringLiteral("p2"), QStringLiteral("Per_No=g.Per2"), 108, 105);
    FIELD4* sex1 = db.GetField(QStringLiteral("p1.Sex"));
    FIELD4* sex2 = db.GetField(QStringLiteral("p2.Sex"));
    RELATE4* top = db.MakeRelations();
    const QString query = "t->ADMIN = 6.AND. g->Per1 <> 0.AND. g->Per2 <> 0.AND. g->DSID = " + ds +
                          ".AND. p1->DSID = " + ds + ".AND. p2->DSID = " + ds + ".AND. .NOT. Deleted()";
    relate4querySet(top, query.toLatin1().constData());
    db.OpenTable(QStringLiteral("$"), QStringLiteral("bp"));
    DATA4* person = db.GetTable(QStringLiteral("bp"));
    CArboDB::SelectTableTag(person, QStringLiteral("Per_No"));
    EngineNames names(db);
    qint32 added = 0;
    for (int rc = relate4top(top); rc == 0; rc = relate4skip(top, 1)) {
        const QString s1 = CodeBase::FieldString(sex1), s2 = CodeBase::FieldString(sex2);
        const qint32 wife = s1 == "F" ? f4long(per1) : s2 == "F" ? f4long(per2) : 0;
        const qint32 husband = s1 == "M" ? f4long(per1) : s2 == "M" ? f4long(per2) : 0;
        if (!wife || !husband)
            continue;
        d4seekDouble(person, wife);
        const std::vector<Name> his = names.personNames(husband);
        const std::vector<Name> hers = names.personNames(wife);
        if (his.empty() || hers.empty() || hers[0].parts[2].isEmpty() || his[0].parts[4].isEmpty())
            continue;
        const QString full = fullSurname(his[0].parts);
        if (std::any_of(hers.begin(), hers.end(),
                        [&](const Name& n) { return fullSurname(n.parts) == full; }))
            continue;
        Parts parts = hers[0].parts;
        parts[4] = his[0].parts[4];
        parts[7] = his[0].parts[7];
        parts[3] = his[0].parts[3];
        if (write)
            names.addName(wife, 3, hers[0].style, parts);
        ++added;
    }
    db.CloseAllTables();
    return added;
}

qint32 baselinePersonNames(CArboDB& db,
                           const std::function<void(EngineNames&, qint32, std::vector<Name>&)>& each)
{
    db.OpenTable(QStringLiteral("$"), QStringLiteral("bp"));
    DATA4* p = db.GetTable(QStringLiteral("bp"));
    FIELD4* perNo = db.GetField(QStringLiteral("bp.Per_No"));
    FIELD4* dsid = db.GetField(QStringLiteral("bp.DSID"));
    CArboDB::SelectTableTag(p, QStringLiteral("Per_No"));
    EngineNames names(db);
    qint32 people = 0;
    for (int rc = d4top(p); rc == 0 && !d4eof(p); rc = d4skip(p, 1)) {
        if (d4deleted(p) || f4long(dsid) != db.DSID)
            continue;
        ++people;
        std::vector<Name> list = names.personNames(qint32(f4long(perNo)));
        each(names, qint32(f4long(perNo)), list);
    }
    db.CloseAllTables();
    return people;
}

qint32 baselineStandardNames(CArboDB& db, qint32 type, bool write)
{
    qint32 added = 0;
    baselinePersonNames(db, [&](EngineNames& names, qint32 perNo, std::vector<Name>& list) {
        const Name* target = nullptr;
        bool standard = false;
        for (const Name& n : list) {
            if (n.parts[4].compare(QLatin1String("Hartley"), Qt::CaseInsensitive) == 0)
                target = target ? target : &n;
            else if (n.parts[4].compare(QLatin1String("Hartly"), Qt::CaseInsensitive) == 0)
                standard = true;
        }
        if (!target || standard)
            return;
        Parts parts = target->parts;
        parts[4] = parts[7] = QStringLiteral("Hartly");
        if (write)
            names.addName(perNo, type, target->style, parts);
        ++added;
    });
    return added;
}

qint32 baselineFixNames(CArboDB& db, bool write)
{
    qint32 changed = 0;
    baselinePersonNames(db, [&](EngineNames& names, qint32, std::vector<Name>& list) {
        for (const Name& n : list) {
            Parts parts = n.parts;
            for (QString& part : parts)
                part.remove(QLatin1Char('y'));
            if (parts == n.parts)
                continue;
            if (write) {
                names.writeParts(n.recNo, parts);
                names.writeRow(n.recNo, parts);
            }
            ++changed;
        }
    });
    return changed;
}

qint32 baselineChangeNameType(CArboDB& db, qint32 from, qint32 to, bool write)
{
    EngineNames names(db);
    db.OpenTable(QStringLiteral("N"), QStringLiteral("bw"));
    DATA4* n = db.GetTable(QStringLiteral("bw"));
    FIELD4* dsid = db.GetField(QStringLiteral("bw.DSID"));
    FIELD4* type = db.GetField(QStringLiteral("bw.AlType"));
    FIELD4* recNo = db.GetField(QStringLiteral("bw.RecNo"));
    FIELD4* primary = db.GetField(QStringLiteral("bw.Primary"));
    CArboDB::SelectTableTag(n, QStringLiteral("ByNPer"));
    qint32 changed = 0;
    for (int rc = d4top(n); rc == 0 && !d4eof(n); rc = d4skip(n, 1)) {
        if (d4deleted(n) || f4long(dsid) != db.DSID || f4long(type) != from || f4true(primary))
            continue;
        Name name;
        names.loadName(qint32(f4long(recNo)), name);
        if (write)
            f4assignLong(type, to);
        ++changed;
    }
    db.CloseAllTables();
    return changed;
}

BenchCompare::Prepare nameRun(int tool, bool logOnly)
{
    return BenchCompare::onCopies([tool, logOnly](FakeWindow& w, bool isTool) -> BenchCompare::Timed {
        w.logOnly = logOnly;
        CArboTagTypes& tags = w.project.tagTypes;
        const qint32 marr = tagNamed(tags, QStringLiteral("Name-Marr"));
        const qint32 var = tagNamed(tags, QStringLiteral("Name-Var"));
        w.questions.answers = {IUserQuestions::OK};
        return [=, &w, engine = !isTool]() -> qint64 {
            qint64 count = 0;
            CArboDB& db = w.Project();
            if (engine) {
                switch (tool) {
                case 0:
                    count = baselineMarriedNames(db, !logOnly);
                    break;
                case 1:
                    count = baselineStandardNames(db, var, !logOnly);
                    break;
                case 2:
                    count = baselineChangeNameType(db, var, marr, !logOnly);
                    break;
                default:
                    count = baselineFixNames(db, !logOnly);
                    break;
                }
            } else if (tool == 0) {
                CAddMarriedNames t(w);
                CAddMarriedNames::Options o;
                o.TagType = marr;
                o.TagText = QStringLiteral("Name-Marr");
                o.StyleOption = 1;
                t.Run(o);
                count = t.NamesAdded;
            } else if (tool == 1) {
                CAddStandardNames t(w);
                CAddStandardNames::Options o;
                o.TargetSurname = QStringLiteral("Hartley");
                o.StandardSurname = QStringLiteral("Hartly");
                o.TagType = var;
                o.TagText = QStringLiteral("Name-Var");
                t.Run(o);
                count = t.StandardNamesAdded;
            } else if (tool == 2) {
                CChangeNameType t(w);
                CChangeNameType::Options o;
                o.FromType = var;
                o.FromText = QStringLiteral("Name-Var");
                o.ToType = marr;
                o.ToText = QStringLiteral("Name-Marr");
                o.Names = CChangeNameType::NonPrimaryOnly;
                o.NamesText = QStringLiteral("Non-Primary Names Only");
                t.Run(o);
                count = t.TagsChanged;
            } else {
                CFixNames t(w);
                CFixNames::Options o;
                o.DeleteUnderscores = o.DeleteQuestionMarks = false;
                o.DeleteUserCharacters = true;
                o.UserCharacters = QStringLiteral("y");
                t.Run(o);
                count = t.NamesChanged;
            }
            return count;
        };
    });
}

} // namespace

int main(int argc, char** argv)
{
    BenchApp app(argc, argv, BenchOptions::ForComparisons);
    BenchProject::shared().folder();
    ToolTable::run(BenchOptions::rounds(3),
                   {QStringLiteral("Add Married Names"), QStringLiteral("Add Standard Names"),
                    QStringLiteral("Change Name Type"), QStringLiteral("Fix Names")},
                   nameRun, 18);
    return 0;
}
