/*
 * Prepares and inspects a project's tables for the tool benchmarks by walking them record by
 * record. The helpers that open a table themselves do so under an alias of their own and close all
 * tables of the database before returning, so a caller must not count on tables it had open. The
 * name style helper works instead on a table the caller has opened, and leaves it open.
 */
#include "bench/support/ProjectEdits.h"

#include "platform/xbase/CdxApi.h"
#include "platform/xbase/CodeBase.h"
#include "projectdb/CArboDB.h"

#include <QHash>

long ProjectEdits::swapSomePrincipals(CArboDB& db)
{
    db.OpenTable(QStringLiteral("G"), QStringLiteral("swapg"));
    DATA4* g = db.GetTable(QStringLiteral("swapg"));
    FIELD4* per1 = db.GetField(QStringLiteral("swapg.Per1"));
    FIELD4* per2 = db.GetField(QStringLiteral("swapg.Per2"));
    // With no tag selected the walk goes in record order, so rewriting a field that an index may
    // use cannot move the current record within the walk.
    d4tagSelect(g, nullptr);
    long couples = 0, swapped = 0;
    for (int rc = d4top(g); rc == 0 && !d4eof(g); rc = d4skip(g, 1)) {
        const long p1 = f4long(per1), p2 = f4long(per2);
        // The counter comes last in the condition, so deleted events and those lacking a principal
        // do not advance it. Couples 0, 5, 10 and so on are swapped: 12 couples give 3 swaps.
        if (d4deleted(g) || p1 <= 0 || p2 <= 0 || couples++ % 5 != 0)
            continue;
        f4assignLong(per1, p2);
        f4assignLong(per2, p1);
        ++swapped;
    }
    db.CloseAllTables();
    return swapped;
}

qint32 ProjectEdits::mostFrequentEventType(CArboDB& db)
{
    db.OpenTable(QStringLiteral("G"), QStringLiteral("mfg"));
    DATA4* g = db.GetTable(QStringLiteral("mfg"));
    FIELD4* type = db.GetField(QStringLiteral("mfg.EType"));
    FIELD4* dsid = db.GetField(QStringLiteral("mfg.DSID"));
    QHash<qint32, qint32> counts;
    for (int rc = d4top(g); rc == 0 && !d4eof(g); rc = d4skip(g, 1))
        if (!d4deleted(g) && f4long(dsid) == db.DSID)
            ++counts[qint32(f4long(type))];
    db.CloseAllTables();
    qint32 best = 0;
    // The comparison is strict and QHash has no fixed order, so when two types are equally
    // frequent either may be returned.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (best == 0 || it.value() > counts.value(best))
            best = it.key();
    return best;
}

std::vector<std::pair<int, QString>> ProjectEdits::nameStyleTexts(CArboDB& db, DATA4* st,
                                                                  const QString& alias)
{
    FIELD4* group = db.GetField(alias + QStringLiteral(".Group"));
    std::vector<std::pair<int, QString>> texts;
    for (int rc = d4top(st); rc == 0 && !d4eof(st); rc = d4skip(st, 1)) {
        if (d4deleted(st) || CodeBase::FieldString(group).trimmed() != QLatin1String("N"))
            continue;
        // Field numbers count from 1 in CodeBase. Fields of other types than memo and character
        // are left out, so the numbers returned may have gaps.
        for (int j = 1; j <= d4numFields(st); ++j) {
            FIELD4* f = d4fieldJ(st, j);
            if (f4type(f) == 'M')
                texts.emplace_back(j, CodeBase::MemoString(f));
            else if (f4type(f) == 'C')
                texts.emplace_back(j, CodeBase::FieldString(f));
        }
        // The first match ends the walk and leaves the table on that record.
        break;
    }
    return texts;
}

qint32 ProjectEdits::firstSource(CArboDB& db)
{
    db.OpenTable(QStringLiteral("M"), QStringLiteral("m"));
    DATA4* m = db.GetTable(QStringLiteral("m"));
    FIELD4* ref = db.GetField(QStringLiteral("m.REF_ID"));
    FIELD4* dsid = db.GetField(QStringLiteral("m.DSID"));
    FIELD4* maj = db.GetField(QStringLiteral("m.MAJNUM"));
    d4tagSelect(m, nullptr);
    qint32 found = 0;
    for (int rc = d4top(m); rc == 0 && !d4eof(m) && !found; rc = d4skip(m, 1))
        if (!d4deleted(m) && f4long(dsid) == db.DSID && f4long(ref) == 1)
            found = f4long(maj);
    db.CloseAllTables();
    return found;
}
