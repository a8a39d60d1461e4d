/*
 * Moves names and places from a duplicate style to the first equal style of the same data set,
 * then deletes the duplicates and the styles no record uses. One cursor walks the style table; for
 * each style in use a second cursor walks it from the top to look for an earlier equal one. The
 * record numbers per style come from lists read in one pass, or from index seeks where those lists
 * were not read, and the lists are told of each move. Log Only makes the same walk and counts
 * without writing, and keeps the removed styles in a set.
 */
#include "tools/people/COptimizeStyles.h"

#include "core/CSetLong.h"
#include "platform/xbase/CdxApi.h"
#include "platform/xbase/CodeBase.h"
#include "projectdb/CArboDB.h"
#include "settings/CLogFile.h"
#include "tools/common/IMainWindowServices.h"
#include "tools/common/PersonEventMap.h"
#include "tools/common/ToolRun.h"

#include <QHash>
#include <QList>

#include <algorithm>
#include <array>

namespace
{
constexpr qint32 kProgressInterval = 100;

// One opening of the style table.
struct StyleCursor {
    DATA4* data = nullptr;
    FIELD4* styleId = nullptr;
    FIELD4* dsid = nullptr;
    FIELD4* styleName = nullptr;
    FIELD4* group = nullptr;
    std::array<FIELD4*, 7> templates{};

    // Called for two aliases of the same table, so each cursor keeps its own position and its
    // fields read its own row.
    void open(CArboDB& db, const QString& alias)
    {
        db.OpenTable(QStringLiteral("ST"), alias);
        const QString prefix = alias + QLatin1Char('.');
        data = db.GetTable(alias);
        styleId = db.GetField(prefix + QStringLiteral("StyleID"));
        dsid = db.GetField(prefix + QStringLiteral("DSID"));
        styleName = db.GetField(prefix + QStringLiteral("StyleName"));
        group = db.GetField(prefix + QStringLiteral("Group"));
        // One name for each slot of templates; the loop runs to the size of that array, so the two
        // have to grow together.
        const char* const names[] = {"ST_Display", "ST_Output",  "SrnameSort", "SrnameDisp",
                                     "GvnameSort", "GvnameDisp", "OtherDisp"};
        for (size_t i = 0; i < templates.size(); ++i)
            templates[i] = db.GetField(prefix + QLatin1String(names[i]));
    }
    bool sameStyle(const StyleCursor& other) const
    {
        // The group is part of the comparison, so a name style is not merged into a place style.
        // Style names and numbers are not compared.
        if (CodeBase::FieldString(group) != CodeBase::FieldString(other.group))
            return false;
        for (size_t i = 0; i < templates.size(); ++i)
            if (CodeBase::MemoString(templates[i]).trimmed() !=
                CodeBase::MemoString(other.templates[i]).trimmed())
                return false;
        return true;
    }
};

// The names or the places, by style number.
struct Usage {
    DATA4* data = nullptr;
    FIELD4* dsid = nullptr;
    FIELD4* styleId = nullptr;

    void open(CArboDB& db, const QString& suffix)
    {
        const QString alias = suffix.toLower();
        db.OpenTable(suffix, alias);
        data = db.GetTable(alias);
        dsid = db.GetField(alias + QStringLiteral(".DSID"));
        styleId = db.GetField(alias + QStringLiteral(".StyleID"));
        // Both load, which checks this tag, and the seeks in rows need it selected.
        db.SelectTag(alias + QStringLiteral(".ByStyleID"));
    }

    // Reads the live rows of the data set once, in record order, grouped by
    // style: what a walk of the style order from each style's seek would
    // find, since rows of one key lie in record order there. Left unread
    // (every style then seeks) when the order is not plainly on the style
    // field of every row.
    void load(CArboDB& db, qint32 dataSet)
    {
        TAG4* tag = d4tagSelected(data);
        if (!PersonEventMap::PlainNumberTag(tag, "STYLEID"))
            return;
        // With no tag selected the rows come in record order, so each style's list is ascending
        // without a sort.
        d4tagSelect(data, nullptr);
        int rc = d4top(data);
        for (; rc == 0 && !d4eof(data); rc = d4skip(data, 1))
            if (!d4deleted(data) && f4long(dsid) == dataSet)
                m_byStyle[qint32(f4long(styleId))] << d4recNo(data);
        // Put back before CheckWalkEnd, which can raise an error, since the seeks in rows depend
        // on it.
        d4tagSelect(data, tag);
        db.CheckWalkEnd(rc, data);
        // Set last, so a pass cut short by an error leaves rows on the seeks instead of on partial
        // lists.
        m_loaded = true;
    }

    // The record numbers of the live rows of the data set with that style.
    QList<long> rows(CArboDB& db, qint32 style, qint32 dataSet) const
    {
        if (m_loaded)
            return m_byStyle.value(style);
        QList<long> found;
        int rc = db.CheckError(d4seekDouble(data, style), QStringLiteral("seeking a style"));
        for (; rc == 0 && !d4eof(data) && f4long(styleId) == style; rc = d4skip(data, 1))
            if (!d4deleted(data) && f4long(dsid) == dataSet)
                found << d4recNo(data);
        db.CheckWalkEnd(rc, data);
        return found;
    }

    // The rows of one style now have another.
    void moved(qint32 from, qint32 to)
    {
        if (!m_loaded || from == to)
            return;
        // Taken out before the target's entry is looked up, because changing the hash could
        // invalidate a reference into it.
        QList<long> rows = m_byStyle.take(from);
        if (rows.isEmpty())
            return;
        QList<long>& target = m_byStyle[to];
        target << rows;
        // Restores record order: rows 4 and 10 joined to 2 and 9 become 2, 4, 9, 10.
        std::sort(target.begin(), target.end());
    }

  private:
    bool m_loaded = false;
    QHash<qint32, QList<long>> m_byStyle;
};
} // namespace

COptimizeStyles::COptimizeStyles(IMainWindowServices& window) : m_window(window) {}

void COptimizeStyles::RunFromPanel(IMainWindowServices& window)
{
    COptimizeStyles(window).Run();
}

bool COptimizeStyles::Run()
{
    Before = Merged = Removed = Deleted = After = 0;
    ToolRun run(m_window, QStringLiteral("Optimize Styles"));
    if (!run.Confirm(
            QStringLiteral("Click [OK] to delete unused Name and Place styles and merge duplicate styles.")))
        return false;
    run.WriteOwnHeading();
    run.AddCount(QStringLiteral("Styles (Before)"), Before);
    run.AddCount(QStringLiteral("Styles merged"), Merged);
    run.AddCount(QStringLiteral("Styles deleted"), Deleted);
    run.AddCount(QStringLiteral("Styles (After)"), After);
    run.SetChangeCount(Removed);
    CArboDB& db = run.Project();
    run.AtEnd([&db] { db.IndexNameStyle = false; });

    const bool logOnly = run.LogOnly();
    const qint32 dataSet = run.DataSetID();
    const bool ended = run.Execute([&] {
        run.Log().NewLine();
        StyleCursor a;
        StyleCursor b;
        const QString outer = db.NewAlias();
        a.open(db, outer);
        b.open(db, db.NewAlias());
        Usage places;
        places.open(db, QStringLiteral("P"));
        // The program's own name index carries the style tag for this run.
        db.IndexNameStyle = true;
        // Opened after the flag is set, since open selects the ByStyleID tag that the flag adds to
        // the name index.
        Usage names;
        names.open(db, QStringLiteral("N"));
        // Under Log Only, the styles the run would have deleted.
        CSetLong removed;

        const qint32 records = db.RecordCount(outer);
        // An empty style table ends the work here, with the counts at 0 and no progress started.
        if (records < 1)
            return;
        places.load(db, dataSet);
        names.load(db, dataSet);
        run.StartProgress(records);
        int rc = d4top(a.data);
        for (; rc == 0 && !d4eof(a.data); rc = d4skip(a.data, 1)) {
            if (d4deleted(a.data) || f4long(a.dsid) != dataSet)
                continue;
            ++Before;
            // Counted as staying until proved otherwise; a removal below sets After again from
            // Before and Removed.
            ++After;
            if (Before % kProgressInterval == 0)
                run.SetProgress(d4recNoLow(a.data));
            const qint32 style = f4long(a.styleId);
            const QString group = CodeBase::FieldString(a.group);
            const bool known = group == QLatin1String("N") || group == QLatin1String("P");
            const QString label = group == QLatin1String("N")   ? QStringLiteral("Name Style")
                                  : group == QLatin1String("P") ? QStringLiteral("Place Style")
                                                                : QStringLiteral("style");
            const QString name = CodeBase::FieldString(a.styleName).trimmed();
            const QString namePart = name.isEmpty() ? QStringLiteral(" with no name")
                                                    : QStringLiteral(" '") + name + QStringLiteral("'");
            const QString head = label + QLatin1Char(' ') + QString::number(style) + namePart;
            // A style of a group other than N or P has no table to look in, so its list stays
            // empty and it is deleted as unused.
            Usage* usage = group == QLatin1String("N") ? &names : known ? &places : nullptr;

            const QList<long> rows = usage ? usage->rows(db, style, dataSet) : QList<long>();
            if (!rows.isEmpty()) {
                // The first earlier style of the data set that equals it.
                qint32 target = 0;
                // The walk stops at the style itself, so a style merges only into an earlier one:
                // if 3, 7 and 9 are in use, equal and stand in that order, 7 and 9 both become 3
                // and 3 is kept.
                int inner = d4top(b.data);
                for (; inner == 0 && !d4eof(b.data); inner = d4skip(b.data, 1)) {
                    if (d4deleted(b.data) || f4long(b.dsid) != dataSet)
                        continue;
                    const qint32 other = f4long(b.styleId);
                    // A real run has marked such a style as deleted, so the test above passes it
                    // over; under Log Only the set has to do that, or a style could be merged into
                    // one already reported as gone.
                    if (logOnly && removed.Contains(other))
                        continue;
                    if (other == style)
                        break;
                    if (a.sameStyle(b)) {
                        target = other;
                        break;
                    }
                }
                db.CheckWalkEnd(inner, b.data);
                if (target == 0) {
                    run.Log().LineOut(QStringLiteral("Kept ") + head + QStringLiteral("."));
                    continue;
                }
                if (!logOnly) {
                    // Collected first: a new key moves the row in the tag
                    // being walked.
                    for (const long row : rows) {
                        db.CheckError(d4go(usage->data, row), QStringLiteral("reading a styled record"));
                        db.CheckError(f4assignLong(usage->styleId, target),
                                      QStringLiteral("changing a style"));
                    }
                    usage->moved(style, target);
                }
                const qsizetype count = rows.size();
                run.Log().LineOut(QStringLiteral("Changed ") + head + QStringLiteral(" to ") +
                                  QString::number(target) + QStringLiteral(". (") + QString::number(count) +
                                  QStringLiteral(" record") + (count == 1 ? QString() : QStringLiteral("s")) +
                                  QStringLiteral(")"));
                ++Merged;
            } else {
                run.Log().LineOut(QStringLiteral("Deleted unused ") + head +
                                  (known ? QStringLiteral(".") : QString()));
            }
            // Merged and unused styles both get here. With 10 read so far, 2 merged and 5 removed,
            // Deleted is 3 and After is 5.
            ++Removed;
            Deleted = Removed - Merged;
            After = Before - Removed;
            // Deleting marks the record and leaves the cursor on it, so the walk can skip on from
            // there.
            if (!logOnly)
                db.CheckError(d4delete(a.data), QStringLiteral("deleting a style"));
            else
                removed.Add(style);
        }
        db.CheckWalkEnd(rc, a.data);
        run.FinishProgress();
    });
    // Done whether or not Execute succeeded, since styles may be gone before an error.
    m_window.LoadStyleCombos(db.IsOpen);
    return ended;
}
