// bench-deps: tools_people fixture_builder Qt6::Widgets
//
// The capitalization and style tools on generated projects of --people
// people (default 100,000; about three names a person),
// under Log Only and as real runs, each against a baseline that does the
// same walks, seeks, reads and writes with the engine alone:
// - Capitalize Names (every part, capitals only): every person of the data
//   set with his names, and (real) each changed name's person read again
//   and its parts and row rewritten;
// - Capitalize Places (structure 4 project, default parts): every live
//   place's packed memo, and (real) the changed ones written back;
// - Change Name Style (style A to style B, every tag type): the name table
//   in person order, each name of style A read with its parts, and (real)
//   its person read and the name rewritten with style B;
// - Optimize Styles: the data set's styles, the names and places of each by
//   style, the earlier styles compared with it, and (real) the duplicate's
//   names moved to the first equal style and the unused styles deleted.
// The structure-8 project gets three name styles of its own data set before
// the runs: A and B (equal, so B merges into A) split the data set's names
// between them, and a third is used by nothing.
//
// A name is read as the loader reads it: the name row, its part-value rows
// and each part's dictionary memo; a name written replaces its part-value
// rows, looks each part up in the dictionary (adding what is missing) and
// writes the name row.
//
// Runs are interleaved (baseline, tool, baseline, tool, ...) for --rounds
// rounds (default 3), each on a fresh copy of the project; copying and
// opening are not timed. The closing table gives the median times and their
// ratio.
//
// bench_StyleTools [--people=N | --project=DIR] [--rounds=N] [--only=TEXT];
// a --project folder is the structure-8 project (the styles are added to a
// copy of it), the structure-4 one is always generated.

#include "bench/EngineNames.h"
#include "bench/support/BenchApp.h"
#include "bench/support/BenchCompare.h"
#include "bench/support/BenchOptions.h"
#include "bench/support/BenchProject.h"
#include "bench/support/ProjectEdits.h"
#include "bench/support/ToolTable.h"
#include "platform/xbase/CdxApi.h"
#include "platform/xbase/CodeBase.h"
#include "projectdb/CArboDB.h"
#include "tests/support/FakeWindow.h"
#include "tools/people/CCapitalizeNames.h"
#include "tools/people/CCapitalizePlaces.h"
#include "tools/people/CChangeStyle.h"
#include "tools/people/COptimizeStyles.h"
#include "values/CArboDate.h"

#include <QStringList>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace
{

constexpr qint32 kStyleA = 3, kStyleB = 4, kStyleUnused = 5;

// Three name styles of the data set, copies of the standard name style;
// the data set's names alternate between the first two.
void addStyles(const QString& folder)
{
    FakeWindow w;
    if (!w.openFile(folder + QStringLiteral("/Gen_.pjc")))
        std::abort();
    CArboDB& db = w.Project();
    db.OpenTable(QStringLiteral("ST"), QStringLiteral("st"));
    DATA4* st = db.GetTable(QStringLiteral("st"));
    FIELD4* styleId = db.GetField(QStringLiteral("st.StyleID"));
    FIELD4* dsid = db.GetField(QStringLiteral("st.DSID"));
    FIELD4* styleName = db.GetField(QStringLiteral("st.StyleName"));
    const auto texts = ProjectEdits::nameStyleTexts(db, st, QStringLiteral("st"));
    if (texts.empty())
        std::abort();
    for (const qint32 id : {kStyleA, kStyleB, kStyleUnused}) {
        d4appendStart(st, 0);
        d4blank(st);
        for (const auto& [j, text] : texts)
            CodeBase::AssignField(d4fieldJ(st, j), text);
        f4assignLong(styleId, id);
        f4assignLong(dsid, db.DSID);
        CodeBase::AssignField(styleName, QStringLiteral("Bench style %1").arg(id));
        d4append(st);
    }
    db.OpenTable(QStringLiteral("N"), QStringLiteral("n"));
    DATA4* n = db.GetTable(QStringLiteral("n"));
    FIELD4* nSet = db.GetField(QStringLiteral("n.DSID"));
    FIELD4* nStyle = db.GetField(QStringLiteral("n.StyleID"));
    long k = 0;
    for (int rc = d4top(n); rc == 0 && !d4eof(n); rc = d4skip(n, 1))
        if (!d4deleted(n) && f4long(nSet) == db.DSID)
            f4assignLong(nStyle, (k++ % 2) ? kStyleB : kStyleA);
    db.CloseAllTables();
}

// The structure-8 project with its three styles, and a structure-4 one.
BenchProject& structure8()
{
    static BenchProject project(8, 100000, addStyles);
    return project;
}

BenchProject& structure4()
{
    static BenchProject project(4);
    return project;
}

// The person's own row, as the person loader reads it.
struct EnginePerson {
    explicit EnginePerson(CArboDB& db)
    {
        db.OpenTable(QStringLiteral("$"), QStringLiteral("bpl"));
        p = db.GetTable(QStringLiteral("bpl"));
        CArboDB::SelectTableTag(p, QStringLiteral("Per_No"));
    }
    bool load(qint32 perNo)
    {
        if (d4seekDouble(p, perNo) != 0)
            return false;
        for (int j = 1; j <= d4numFields(p); ++j)
            benchmark::DoNotOptimize(CodeBase::FieldString(d4fieldJ(p, j)));
        return true;
    }
    DATA4* p;
};

qint32 baselineCapitalizeNames(CArboDB& db, bool write)
{
    db.OpenTable(QStringLiteral("$"), QStringLiteral("bp"));
    DATA4* p = db.GetTable(QStringLiteral("bp"));
    FIELD4* perNo = db.GetField(QStringLiteral("bp.Per_No"));
    FIELD4* dsid = db.GetField(QStringLiteral("bp.DSID"));
    CArboDB::SelectTableTag(p, QStringLiteral("Per_No"));
    EngineNames names(db);
    EnginePerson person(db);
    qint32 changed = 0;
    for (int rc = d4top(p); rc == 0 && !d4eof(p); rc = d4skip(p, 1)) {
        if (d4deleted(p) || f4long(dsid) != db.DSID)
            continue;
        const qint32 number = qint32(f4long(perNo));
        person.load(number);
        for (const Name& n : names.personNames(number)) {
            Parts parts = n.parts;
            for (int i = 0; i < CCapitalizeNames::kParts; ++i) {
                const QString value = CCapitalizeNames::CapitalizedPart(i, n.parts[size_t(i)], true);
                if (value == n.parts[size_t(i)])
                    continue;
                if (i == 2 && parts[8] == n.parts[2])
                    parts[8] = value;
                if (i == 4 && parts[7] == n.parts[4])
                    parts[7] = value;
                parts[size_t(i)] = value;
            }
            if (parts == n.parts)
                continue;
            if (write) {
                person.load(number);
                names.writeParts(n.recNo, parts);
                names.writeRow(n.recNo, parts);
            }
            ++changed;
        }
    }
    db.CloseAllTables();
    return changed;
}

qint32 baselineCapitalizePlaces(CArboDB& db, bool write)
{
    db.OpenTable(QStringLiteral("P"), QStringLiteral("bpp"));
    DATA4* p = db.GetTable(QStringLiteral("bpp"));
    FIELD4* place = db.GetField(QStringLiteral("bpp.Place"));
    const CCapitalizePlaces::Options options;
    qint32 changed = 0;
    for (int rc = d4top(p); rc == 0 && !d4eof(p); rc = d4skip(p, 1)) {
        if (d4deleted(p))
            continue;
        const QStringList parts = CCapitalizePlaces::UnpackPlace(CodeBase::MemoString(place));
        QStringList next = parts;
        for (int i = 0; i < CCapitalizePlaces::kParts; ++i)
            if (options.Parts[size_t(i)] && i != 7 && i != 8)
                next[i] = CCapitalizePlaces::CapitalizedPart(parts[i], true);
        if (next == parts)
            continue;
        if (write)
            CodeBase::AssignField(place, CCapitalizePlaces::PackPlace(next));
        ++changed;
    }
    db.CloseAllTables();
    return changed;
}

qint32 baselineChangeStyle(CArboDB& db, qint32 from, qint32 to, bool write)
{
    EngineNames names(db);
    EnginePerson person(db);
    db.OpenTable(QStringLiteral("N"), QStringLiteral("bw"));
    DATA4* n = db.GetTable(QStringLiteral("bw"));
    FIELD4* dsid = db.GetField(QStringLiteral("bw.DSID"));
    FIELD4* style = db.GetField(QStringLiteral("bw.StyleID"));
    FIELD4* recNo = db.GetField(QStringLiteral("bw.RecNo"));
    FIELD4* nPer = db.GetField(QStringLiteral("bw.NPer"));
    CArboDB::SelectTableTag(n, QStringLiteral("ByNPer"));
    qint32 changed = 0;
    for (int rc = d4top(n); rc == 0 && !d4eof(n); rc = d4skip(n, 1)) {
        if (d4deleted(n) || f4long(dsid) != db.DSID || f4long(style) != from)
            continue;
        Name name;
        if (!names.loadName(qint32(f4long(recNo)), name))
            continue;
        if (write) {
            person.load(qint32(f4long(nPer)));
            names.writeParts(name.recNo, name.parts);
            names.writeRow(name.recNo, name.parts, to);
        }
        ++changed;
    }
    db.CloseAllTables();
    return changed;
}

struct StyleRow {
    DATA4* data;
    FIELD4 *id, *dsid, *group;
    std::vector<FIELD4*> templates;
    StyleRow(CArboDB& db, const QString& alias)
    {
        db.OpenTable(QStringLiteral("ST"), alias);
        data = db.GetTable(alias);
        id = db.GetField(alias + QStringLiteral(".StyleID"));
        dsid = db.GetField(alias + QStringLiteral(".DSID"));
        group = db.GetField(alias + QStringLiteral(".Group"));
        for (const char* t :
             {"ST_Display", "ST_Output", "SrnameSort", "SrnameDisp", "GvnameSort", "GvnameDisp", "OtherDisp"})
            templates.push_back(db.GetField(alias + QLatin1Char('.') + QLatin1String(t)));
    }
    bool same(const StyleRow& o) const
    {
        if (CodeBase::FieldString(group) != CodeBase::FieldString(o.group))
            return false;
        for (size_t i = 0; i < templates.size(); ++i)
            if (CodeBase::MemoString(templates[i]).trimmed() !=
                CodeBase::MemoString(o.templates[i]).trimmed())
                return false;
        return true;
    }
};

qint32 baselineOptimizeStyles(CArboDB& db, bool write)
{
    StyleRow a(db, QStringLiteral("sa")), b(db, QStringLiteral("sb"));
    struct Use {
        DATA4* data;
        FIELD4 *dsid, *style;
    };
    db.OpenTable(QStringLiteral("P"), QStringLiteral("up"));
    Use places{db.GetTable(QStringLiteral("up")), db.GetField(QStringLiteral("up.DSID")),
               db.GetField(QStringLiteral("up.StyleID"))};
    db.SelectTag(QStringLiteral("up.ByStyleID"));
    db.IndexNameStyle = true;
    db.OpenTable(QStringLiteral("N"), QStringLiteral("un"));
    Use names{db.GetTable(QStringLiteral("un")), db.GetField(QStringLiteral("un.DSID")),
              db.GetField(QStringLiteral("un.StyleID"))};
    db.SelectTag(QStringLiteral("un.ByStyleID"));
    std::vector<qint32> removedStyles;
    qint32 removed = 0;
    for (int rc = d4top(a.data); rc == 0 && !d4eof(a.data); rc = d4skip(a.data, 1)) {
        if (d4deleted(a.data) || f4long(a.dsid) != db.DSID)
            continue;
        const qint32 style = qint32(f4long(a.id));
        const QString group = CodeBase::FieldString(a.group);
        const Use* use = group == QLatin1String("N")   ? &names
                         : group == QLatin1String("P") ? &places
                                                       : nullptr;
        std::vector<long> rows;
        if (use)
            for (int r = d4seekDouble(use->data, style);
                 r == 0 && !d4eof(use->data) && f4long(use->style) == style; r = d4skip(use->data, 1))
                if (!d4deleted(use->data) && f4long(use->dsid) == db.DSID)
                    rows.push_back(d4recNo(use->data));
        if (!rows.empty()) {
            qint32 target = 0;
            for (int r = d4top(b.data); r == 0 && !d4eof(b.data); r = d4skip(b.data, 1)) {
                if (d4deleted(b.data) || f4long(b.dsid) != db.DSID)
                    continue;
                const qint32 other = qint32(f4long(b.id));
                if (!write &&
                    std::find(removedStyles.begin(), removedStyles.end(), other) != removedStyles.end())
                    continue;
                if (other == style)
                    break;
                if (a.same(b)) {
                    target = other;
                    break;
                }
            }
            if (target == 0)
                continue;
            if (write)
                for (const long row : rows) {
                    d4go(use->data, row);
                    f4assignLong(use->style, target);
                }
        }
        ++removed;
        if (write)
            d4delete(a.data);
        else
            removedStyles.push_back(style);
    }
    db.CloseAllTables();
    db.IndexNameStyle = false;
    return removed;
}

BenchCompare::Prepare styleRun(int tool, bool logOnly)
{
    const auto prepare = [tool, logOnly](FakeWindow& w, bool isTool) -> BenchCompare::Timed {
        w.logOnly = logOnly;
        w.questions.answers = {IUserQuestions::OK};
        return [=, &w, engine = !isTool]() -> qint64 {
            qint64 count = 0;
            CArboDB& db = w.Project();
            if (engine) {
                switch (tool) {
                case 0:
                    count = baselineCapitalizeNames(db, !logOnly);
                    break;
                case 1:
                    count = baselineCapitalizePlaces(db, !logOnly);
                    break;
                case 2:
                    count = baselineChangeStyle(db, kStyleA, kStyleB, !logOnly);
                    break;
                default:
                    count = baselineOptimizeStyles(db, !logOnly);
                    break;
                }
            } else if (tool == 0) {
                CCapitalizeNames t(w);
                t.Run(CCapitalizeNames::Options{});
                count = t.NamesChanged;
            } else if (tool == 1) {
                CCapitalizePlaces t(w);
                t.Run(CCapitalizePlaces::Options{});
                count = t.PlacesChanged;
            } else if (tool == 2) {
                CChangeStyle t(w);
                CChangeStyle::Options o;
                o.Records = CChangeStyle::Names;
                o.OldStyle = kStyleA;
                o.OldText = QStringLiteral("Bench style 3");
                o.NewStyle = kStyleB;
                o.NewText = QStringLiteral("Bench style 4");
                o.TagType = 0;
                o.TagText = QStringLiteral("(all)");
                o.Test = CChangeStyle::NoFilter;
                o.FilterText = QStringLiteral("(none)");
                t.Run(o);
                count = t.StylesChanged;
            } else {
                COptimizeStyles t(w);
                t.Run();
                count = t.Removed;
            }
            return count;
        };
    };
    return BenchCompare::onCopies(tool == 1 ? structure4() : structure8(), prepare);
}

} // namespace

int main(int argc, char** argv)
{
    BenchApp app(argc, argv, BenchOptions::ForComparisons);
    structure8().folder();
    structure4().folder();
    ToolTable::run(BenchOptions::rounds(3),
                   {QStringLiteral("Capitalize Names"), QStringLiteral("Capitalize Places"),
                    QStringLiteral("Change Name Style"), QStringLiteral("Optimize Styles")},
                   styleRun, 20, true);
    return 0;
}
