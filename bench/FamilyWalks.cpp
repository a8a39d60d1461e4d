// bench-deps: tools_people fixture_builder Qt6::Widgets
//
// Set Living=N (every option), Set Birth Order (Log Only and real) and Set
// Group Number on a generated project of --people people (default
// 100,000), each against a baseline that makes the same walks and seeks with
// the engine alone (and, for the real runs, the same writes). Every
// iteration works on a fresh copy of the project; copying and opening are
// not timed.
//
// bench_FamilyWalks [--people=N | --project=DIR] [--iterations=N] and Google
// Benchmark's options; add --benchmark_repetitions=3
// --benchmark_enable_random_interleaving=true to interleave them.

#include "bench/support/BenchApp.h"
#include "bench/support/BenchOptions.h"
#include "bench/support/BenchProject.h"
#include "bench/support/ToolBenchmarks.h"
#include "core/Utility.h"
#include "platform/xbase/CdxApi.h"
#include "platform/xbase/CodeBase.h"
#include "projectdb/CArboDB.h"
#include "projectdb/CArboTagTypes.h"
#include "tests/support/FakeWindow.h"
#include "tools/people/CSetBirthOrder.h"
#include "tools/people/CSetGroupNumber.h"
#include "tools/people/CSetLivingN.h"

#include <benchmark/benchmark.h>

#include <array>

namespace
{

// Times three family-walking tools against plain engine loops that do comparable work. Table opens
// one table under its own alias and tag, so a function can keep several independent positions in
// the same table. Each baseline opens its tables, walks the people, returns a count and closes
// everything, after which its table and field pointers must not be used. familyRun puts a tool and
// its baseline behind one callable that returns such a count, and main registers these before it
// starts the runs.
struct Table {
    DATA4* data = nullptr;
    CArboDB* db = nullptr;
    QString alias;
    Table(CArboDB& d, const QString& suffix, const QString& a, const QString& tag) : db(&d), alias(a)
    {
        d.OpenTable(suffix, a);
        data = d.GetTable(a);
        CArboDB::SelectTableTag(data, tag);
    }
    // Looks the field up as alias.name, for example bp.Per_No, so that two aliases on the same
    // table give separate field pointers, each tied to its own current row.
    FIELD4* f(const char* name) const { return db->GetField(alias + QLatin1Char('.') + QLatin1String(name)); }
};

// The early-event test with the engine alone.
struct LivingBaseline {
    CArboDB& db;
    const CArboTagTypes& tags;
    qint32 ds;
    // Members are initialised in declaration order, so the tables must stay above the field
    // pointers that are looked up through them. The aliases differ from the p that livingBaseline
    // walks, so seeks here do not move that walk.
    Table per{db, "$", "bp", db.PersonTablePerNoIndex};
    Table e{db, "e", "be", "EVBYPER"};
    Table g{db, "g", "bg", "ByRecNo"};
    Table f{db, "f", "bf", "BYPARENT"};
    FIELD4 *perNo = per.f("Per_No"), *perDs = per.f("DSID"), *father = per.f("Father"),
           *mother = per.f("Mother");
    FIELD4 *ePer = e.f("EPer"), *eDs = e.f("DSID"), *eGNum = e.f("GNum"), *ePrimary = e.f("Primary");
    FIELD4 *gRecNo = g.f("RecNo"), *gDs = g.f("DSID"), *gType = g.f("EType"), *gPer1 = g.f("Per1"),
           *gPer2 = g.f("Per2"), *gDate = g.f("EDate");
    FIELD4 *fParent = f.f("Parent"), *fChild = f.f("Child"), *fDs = f.f("DSID");

    // True when the person has a primary, undeleted participant row whose event is of group 4, 5,
    // 6 or 9, names the person as Per1 or Per2 and is dated before limit. Moves the positions of e
    // and g, but not those of f or per.
    bool own(qint32 person, qint32 limit)
    {
        for (int rc = d4seekDouble(e.data, person); rc == 0 && !d4eof(e.data) && f4long(ePer) == person;
             rc = d4skip(e.data, 1)) {
            if (f4char(ePrimary) != 'T' || f4long(eDs) != ds || d4deleted(e.data))
                continue;
            const qint32 event = f4long(eGNum);
            for (int r = d4seekDouble(g.data, event); r == 0 && !d4eof(g.data) && f4long(gRecNo) == event;
                 r = d4skip(g.data, 1)) {
                if (d4deleted(g.data) || f4long(gDs) != ds)
                    continue;
                const qint16 group = tags.TagGroup(f4long(gType));
                if ((f4long(gPer1) == person || f4long(gPer2) == person) &&
                    (group == 4 || group == 5 || group == 6 || group == 9)) {
                    const QString date = CodeBase::FieldString(gDate);
                    // The stored date starts with a marker character and the year follows it:
                    // 118500312 gives marker 1 and year 1850, which is below a limit of 1900. A
                    // year of 0 counts as no date.
                    const qint32 year = date.mid(1, 4).toInt();
                    if (date.startsWith(QLatin1Char('1')) && year > 0 && year < limit)
                        return true;
                }
                // The first live event row of this data set decides for this participant row; the
                // outer loop then goes on to the person's next one.
                break;
            }
        }
        return false;
    }
    // Depth-first search through the descendants. Returns 0 for no evidence, 1 when this person
    // has an early event, -1 when a descendant has one and -2 when the fifth generation is
    // reached. The caller has already tested generation 0, so own is skipped there.
    int down(int gen, qint32 person, qint32 limit)
    {
        // Reaching this depth is itself a positive answer, since callers test for nonzero: a line
        // of five generations below the person is enough without a dated event.
        if (gen == 5)
            return -2;
        if (gen > 0 && own(person, limit))
            return 1;
        // The children are copied out before the recursion, because each deeper call seeks in the
        // same f table and would lose this loop's place. At most 32 are kept.
        std::array<qint32, 32> kids{};
        int n = 0;
        for (int rc = d4seekDouble(f.data, person);
             rc == 0 && !d4eof(f.data) && f4long(fParent) == person && n < 32; rc = d4skip(f.data, 1))
            if (f4long(fDs) == ds && !d4deleted(f.data) && f4long(fChild) != 0)
                kids[size_t(n++)] = f4long(fChild);
        for (int i = 0; i < n; ++i)
            if (const int r = down(gen + 1, kids[size_t(i)], limit + 10); r != 0)
                return r == 1 ? -1 : r;
        return 0;
    }
    // The same search through the ancestors, returning 1 for this person and -3 for an ancestor.
    // Unlike down, running out of generations gives 0, so depth alone proves nothing here.
    int up(int gen, qint32 person, qint32 limit)
    {
        if (gen == 5)
            return 0;
        if (gen > 0 && own(person, limit))
            return 1;
        // Both numbers are saved first, because the recursive call moves the position of per and
        // the field pointers would then read another person's row.
        qint32 parents[2] = {0, 0};
        for (int rc = d4seekDouble(per.data, person); rc == 0 && !d4eof(per.data) && f4long(perNo) == person;
             rc = d4skip(per.data, 1)) {
            if (f4long(perDs) != ds || d4deleted(per.data))
                continue;
            parents[0] = f4long(father);
            parents[1] = f4long(mother);
            break;
        }
        for (const qint32 parent : parents)
            if (parent != 0)
                if (const int r = up(gen + 1, parent, limit - 60); r != 0)
                    return r == 1 ? -3 : r;
        return 0;
    }
};

// Counts the people whose Living is still ? and who have evidence in themselves, their descendants
// or their ancestors. The tests never read Living, so writing N does not affect later people and
// the count is the same with or without write.
qint32 livingBaseline(CArboDB& db, const CArboTagTypes& tags, bool write)
{
    LivingBaseline b{db, tags, db.DSID};
    Table p(db, "$", "p", "Ref_ID");
    FIELD4 *perNo = p.f("Per_No"), *ds = p.f("DSID"), *living = p.f("Living");
    qint32 set = 0;
    for (int rc = d4top(p.data); rc == 0 && !d4eof(p.data); rc = d4skip(p.data, 1)) {
        if (f4long(ds) != db.DSID || f4char(living) != '?')
            continue;
        const qint32 person = f4long(perNo);
        // The tests run from the person's own events outwards and stop at the first hit. The 1900
        // has to match options.Year in familyRun, or the tool and the baseline would do different
        // work.
        if (b.own(person, 1900) || b.down(0, person, 1900) != 0 || b.up(0, person, 1900) != 0) {
            ++set;
            if (write)
                CodeBase::AssignField(living, QStringLiteral("N"));
        }
    }
    db.CloseAllTables();
    return set;
}

// Set Birth Order with the engine alone: the children of each person by
// the father or mother index, their birth sort dates, the sort, the writes.
qint32 birthOrderBaseline(CArboDB& db, const CArboTagTypes& tags, bool write)
{
    // Three aliases on the person table: p1 drives the walk, p2 seeks the child to be updated, and
    // p3 lists the children. With a shared position, each seek would break the walk.
    Table p1(db, "$", "p1", db.PersonTablePerNoIndex);
    Table p2(db, "$", "p2", db.PersonTablePerNoIndex);
    Table kids(db, "$", "p3", "PERBYFAT");
    Table e(db, "e", "e", "EVBYPER");
    Table g(db, "g", "g", "ByRecNo");
    FIELD4 *perNo = p1.f("Per_No"), *ds = p1.f("DSID"), *sex = p1.f("Sex");
    FIELD4* order = p2.f("BirthOrder");
    FIELD4 *kNo = kids.f("Per_No"), *kFather = kids.f("Father"), *kMother = kids.f("Mother");
    FIELD4 *ePer = e.f("EPer"), *eGNum = e.f("GNum"), *ePrimary = e.f("Primary");
    FIELD4 *gType = g.f("EType"), *gSort = g.f("SrtDate");
    TAG4* byFather = d4tag(kids.data, "PERBYFAT");
    TAG4* byMother = d4tag(kids.data, "PERBYMOT");
    // Returns the sort date of the child's first primary event of group 4, or an empty string if
    // there is none, which later rules out the whole family.
    const auto birthKey = [&](qint32 child) {
        for (int rc = d4seekDouble(e.data, child); rc == 0 && !d4eof(e.data) && f4long(ePer) == child;
             rc = d4skip(e.data, 1)) {
            if (f4char(ePrimary) != 'T' || d4deleted(e.data))
                continue;
            const qint32 event = f4long(eGNum);
            if (d4seekDouble(g.data, event) == 0 && tags.TagGroup(f4long(gType)) == 4)
                return CodeBase::FieldString(gSort).trimmed();
        }
        return QString();
    };
    qint32 changes = 0;
    std::array<QString, 32> keys;
    std::array<qint32, 32> index{}, who{};
    for (int rc = d4top(p1.data); rc == 0 && !d4eof(p1.data); rc = d4skip(p1.data, 1)) {
        if (f4long(ds) != db.DSID || d4deleted(p1.data))
            continue;
        const qint32 person = f4long(perNo);
        const QChar s = CodeBase::FieldString(sex).at(0);
        if (s != QLatin1Char('M') && s != QLatin1Char('F'))
            continue;
        // The child index follows the person's sex: a man's children are found by father and a
        // woman's by mother, and the opposite parent field then tells which partner each child
        // belongs to.
        d4tagSelect(kids.data, s == QLatin1Char('M') ? byFather : byMother);
        FIELD4* other = s == QLatin1Char('M') ? kMother : kFather;
        FIELD4* self = s == QLatin1Char('M') ? kFather : kMother;
        QList<std::pair<qint32, qint32>> children;
        for (int r = d4seekDouble(kids.data, person); r == 0 && !d4eof(kids.data) && f4long(self) == person;
             r = d4skip(kids.data, 1))
            if (!d4deleted(kids.data))
                children.append({f4long(other), f4long(kNo)});
        QList<qint32> coParents;
        for (const auto& c : children)
            if (!coParents.contains(c.first))
                coParents.append(c.first);
        for (const qint32 q : coParents) {
            // A couple is met from both sides but handled only from the lower number: parents 12
            // and 30 are done at person 12 and skipped at 30. Children with no other parent (0)
            // are handled from the one parent known.
            if (!(person < q || q == 0))
                continue;
            qint32 n = 0;
            bool complete = true;
            for (const auto& c : children) {
                if (c.first != q)
                    continue;
                // A family is ordered only when it is complete. A 33rd child would overrun the
                // 32-entry arrays, so it makes the whole family be skipped, as does a child
                // without a birth key.
                if (n == 32) {
                    complete = false;
                    break;
                }
                keys[size_t(n)] = birthKey(c.second);
                complete = complete && !keys[size_t(n)].isEmpty();
                index[size_t(n)] = n;
                who[size_t(n)] = c.second;
                ++n;
            }
            if (!complete || n == 0)
                continue;
            // Only index is used as the order; who stays in reading order. If index comes back as
            // 1, 0, 2, then who[1] gets birth order 1, who[0] gets 2 and who[2] gets 3.
            Utility::QuickSortIndex(keys, index, 0, n - 1);
            for (qint32 h = 0; h < n; ++h) {
                if (d4seekDouble(p2.data, who[size_t(index[size_t(h)])]) != 0)
                    continue;
                // An order that is already right is neither counted nor written. An empty field
                // converts to 0, so it always counts as a change.
                if (CodeBase::FieldString(order).trimmed().toInt() == h + 1)
                    continue;
                ++changes;
                if (write)
                    CodeBase::AssignField(order, QString::number(h + 1));
            }
        }
    }
    db.CloseAllTables();
    return changes;
}

// The family groups with the engine alone: the same reset, seeks and
// writes, on an explicit list of people to visit.
qint32 groupBaseline(CArboDB& db, const CArboTagTypes& tags)
{
    Table p(db, "$", "p", db.PersonTablePerNoIndex);
    Table f(db, "f", "f", "BYPARENT");
    Table e(db, "e", "e", "EVBYPER");
    Table g(db, "g", "g", "ByRecNo");
    FIELD4 *perNo = p.f("Per_No"), *flag = p.f("Proved");
    FIELD4 *fParent = f.f("Parent"), *fChild = f.f("Child");
    FIELD4 *ePer = e.f("EPer"), *eGNum = e.f("GNum");
    FIELD4 *gType = g.f("EType"), *gPer1 = g.f("Per1"), *gPer2 = g.f("Per2");
    TAG4* byParent = d4tag(f.data, "BYPARENT");
    TAG4* byChild = d4tag(f.data, "BYCHILD");
    // Clears the flags of earlier runs first, because 0 is the mark for not yet visited in
    // everything that follows.
    for (int rc = d4top(p.data); rc == 0 && !d4eof(p.data); rc = d4skip(p.data, 1))
        if (f4char(flag) != '0')
            CodeBase::AssignField(flag, QStringLiteral("0"));
    // One character per group, 34 in all, without 0, which means unassigned, and without the
    // letter O. The tenth group gets A. The loop bound of 34 must match this length; people
    // reached after that keep 0.
    const QString codes = QStringLiteral("123456789ABCDEFGHIJKLMNPQRSTUVWXYZ");
    qint32 groups = 0;
    std::vector<qint32> todo;
    for (int rc = d4top(p.data); rc == 0 && !d4eof(p.data) && groups < 34; rc = d4skip(p.data, 1)) {
        if (f4char(flag) != '0')
            continue;
        const QString code = codes.mid(groups++, 1);
        // The spread below seeks through the same p table, so the record number is kept and
        // restored by d4go, letting the outer walk continue from the group's first person.
        const long start = d4recNo(p.data);
        CodeBase::AssignField(flag, code);
        todo.assign(1, f4long(perNo));
        while (!todo.empty()) {
            const qint32 person = todo.back();
            todo.pop_back();
            // Gathers children, then parents, then the other person of each group 6 event.
            // Duplicates and zeros may get in; the loop over found drops them.
            std::vector<qint32> found;
            d4tagSelect(f.data, byParent);
            for (int r = d4seekDouble(f.data, person); r == 0 && !d4eof(f.data) && f4long(fParent) == person;
                 r = d4skip(f.data, 1))
                found.push_back(f4long(fChild));
            d4tagSelect(f.data, byChild);
            for (int r = d4seekDouble(f.data, person); r == 0 && !d4eof(f.data) && f4long(fChild) == person;
                 r = d4skip(f.data, 1))
                found.push_back(f4long(fParent));
            for (int r = d4seekDouble(e.data, person); r == 0 && !d4eof(e.data) && f4long(ePer) == person;
                 r = d4skip(e.data, 1))
                if (d4seekDouble(g.data, f4long(eGNum)) == 0 && tags.TagGroup(f4long(gType)) == 6)
                    found.push_back(f4long(gPer1) == person ? f4long(gPer2) : f4long(gPer1));
            for (const qint32 other : found)
                if (other != 0 && d4seekDouble(p.data, other) == 0 && f4char(flag) == '0') {
                    CodeBase::AssignField(flag, code);
                    todo.push_back(other);
                }
        }
        d4go(p.data, start);
    }
    db.CloseAllTables();
    return groups;
}

enum class Tool { Living, BirthOrder, Groups };

// The outer callable sets the OK answer for the tool's questions before the timed part; the inner
// one does the work. It holds w by reference, so the window must outlive it. logOnly only decides
// whether the baselines write; it is not passed to the tools here, and the group baseline writes
// regardless.
ToolBenchmarks::Prepare familyRun(Tool which)
{
    return [which](FakeWindow& w, bool tool, bool logOnly) -> ToolBenchmarks::Timed {
        w.questions.answers = {IUserQuestions::OK};
        return [&w, which, tool, logOnly]() -> qint64 {
            CArboDB& db = w.Project();
            switch (which) {
            case Tool::Living:
                if (tool) {
                    CSetLivingN t(w);
                    CSetLivingN::Options options;
                    options.Year = 1900;
                    t.Run(options);
                    return t.FlagsSet;
                }
                return livingBaseline(db, w.project.tagTypes, !logOnly);
            case Tool::BirthOrder:
                if (tool) {
                    CSetBirthOrder t(w);
                    t.Run();
                    return t.Changes;
                }
                return birthOrderBaseline(db, w.project.tagTypes, !logOnly);
            case Tool::Groups:
                if (tool)
                    return CSetGroupNumber(w).Run({QStringLiteral("Proved"), QStringLiteral("Proved"), 2});
                return groupBaseline(db, w.project.tagTypes);
            }
            return 0;
        };
    };
}

} // namespace

int main(int argc, char** argv)
{
    BenchApp app(argc, argv, BenchOptions::ForToolBenchmarks);
    ToolBenchmarks::pair("SetLivingN", "result", 1, false, familyRun(Tool::Living));
    ToolBenchmarks::logOnlyAndReal("SetBirthOrder", "result", 1, familyRun(Tool::BirthOrder));
    ToolBenchmarks::pair("SetGroupNumber", "result", 1, false, familyRun(Tool::Groups));
    // Asks for the shared project before the benchmarks start, so that any first-use work in this
    // call falls outside the runs.
    BenchProject::shared().folder();
    return app.runBenchmarks();
}
