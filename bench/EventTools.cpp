// bench-deps: tools_events fixture_builder Qt6::Widgets
//
// Add Events, Adjust Birth and Death and Set Year Only Dates on a generated
// project of --people people (default 100,000), each under Log Only and as
// a real run, against a baseline that does the same reads and
// writes with the engine alone:
// - Add Events reads a 10,000-line file (two principals and a witness by
//   reference ID, a date, one line in two at a known place and the others at
//   one of 500 new places, a source, a surety and a detail); the baseline
//   reads the people, sources and place rows the tool reads, seeks each
//   participant and appends the same event, participant, citation and place
//   rows.
// - Adjust Birth and Death walks the people in reference ID order and reads
//   each one's participant rows and events; the baseline writes the same
//   lifespan dates.
// - Set Year Only Dates walks the events in principal order and loads the
//   principals of every exact date; the baseline writes the same dates.
// Every iteration works on a fresh copy of the project; copying and opening
// are not timed.
//
// bench_EventTools [--people=N | --project=DIR] [--iterations=N] (default 3)
// and Google Benchmark's options.

#include "bench/support/BenchApp.h"
#include "bench/support/BenchOptions.h"
#include "bench/support/BenchProject.h"
#include "bench/support/OpenCopy.h"
#include "bench/support/ToolBenchmarks.h"
#include "core/Windows1252.h"
#include "loaders/CArboPlaceLoader.h"
#include "platform/xbase/CdxApi.h"
#include "platform/xbase/CodeBase.h"
#include "projectdb/CArboCrossIndex.h"
#include "projectdb/CArboDB.h"
#include "projectdb/CArboTagTypes.h"
#include "tests/support/FakeWindow.h"
#include "tools/events/CAddEvents.h"
#include "tools/events/CAdjustBirthDeath.h"
#include "tools/events/CSetYearOnlyDates.h"
#include "values/CArboDate.h"

#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace
{

constexpr int kLines = 10000;
// The 5,000 odd-numbered lines draw their town from "Newtown 0" to "Newtown 499", so a new place
// comes up about ten times on average and its place rows are added on the first use only.
constexpr int kNewPlaces = 500;

// Finds a tag's number by its exact name, ignoring surrounding blanks and passing over entries
// without a positive number. A name that isn't there ends the program, as the runs can't go on
// without it.
qint32 tagNumber(CArboTagTypes& tags, const QString& name)
{
    for (qint32 i = 0; i < tags.ItemCount(); ++i) {
        const qint32 n = tags.TagNumberAt(i);
        if (n > 0 && tags.TagName(n).trimmed() == name)
            return n;
    }
    std::abort();
}

// The input file, and the place keys of its known places, written once.
struct AddEventsInput {
    QString path;
    // The parts are joined with "|", the form in which baselineAddEvents builds its key, so one
    // set lookup tells a known place from a new one.
    QSet<QString> knownKeys;
};

// Builds the file on the first call and returns the same object afterwards. The directory is
// static too, so the file stays in place until the program ends.
const AddEventsInput& addEventsInput()
{
    static QTemporaryDir dir;
    static AddEventsInput input = [] {
        AddEventsInput made;
        FakeWindow w;
        OpenCopy::into(w);
        CArboDB& db = w.Project();
        QStringList known;
        auto places = CFactory::Current()->PlaceLoader();
        places->OpenTable(db);
        // Takes at most 200 places, leaving out record 1 and places whose parts are all empty.
        for (bool more = places->GoToTop(); more && known.size() < 200; more = places->GetNextPlace()) {
            QStringList parts;
            places->CopyPlaceParts(parts);
            if (places->RecNo > 1 && !parts.join(QString()).isEmpty()) {
                // The extra separator at the end closes the last part, as in the text of the new
                // places below.
                known << parts.join(QStringLiteral("$!&")) + QStringLiteral("$!&");
                made.knownKeys.insert(parts.join(QLatin1Char('|')));
            }
        }
        CArboCrossIndex sources;
        sources.LoadRefIDToMajNum(db);
        QList<qint32> sourceRefs;
        // Keeps up to 100 reference numbers that lead to a source. The baseline skips a line whose
        // source isn't found, so a dead number here would lower its count.
        for (qint32 ref = 1; ref <= sources.HighValue && sourceRefs.size() < 100; ++ref)
            if (sources.Lookup(ref) > 0)
                sourceRefs << ref;
        db.CloseAllTables();
        if (known.isEmpty() || sourceRefs.isEmpty())
            std::abort();
        // The fixed seed makes the same project give the same lines on each run.
        QRandomGenerator random(7);
        // With 100,000 people, the reference IDs drawn run from 1 to 80,000.
        const int maxRef = int(BenchProject::shared().people() * 8 / 10);
        QString text;
        for (int i = 0; i < kLines; ++i) {
            const QString place = i % 2 == 0
                                      ? known.at(random.bounded(int(known.size())))
                                      : QStringLiteral("$!&$!&Newtown %1$!&$!&Ohio$!&USA$!&$!&$!&$!&$!&")
                                            .arg(random.bounded(kNewPlaces));
            // The tab-separated fields are 0 the three people, 1 the date, 2 empty, 3 the place, 4
            // the memo, 5 the source, 6 the surety and 7 the detail. baselineAddEvents reads them
            // by these positions, so a change in their order must be made there too. The years run
            // from 1810 to 1899.
            text += QStringLiteral("%1=Child||%2||%3\t%4 Mar 18%5\t\t%6\tFrom the file\t%7\t2\tp. %8\r\n")
                        .arg(1 + random.bounded(maxRef))
                        .arg(1 + random.bounded(maxRef))
                        .arg(1 + random.bounded(maxRef))
                        .arg(1 + random.bounded(28))
                        .arg(10 + random.bounded(90))
                        .arg(place)
                        .arg(sourceRefs.at(random.bounded(int(sourceRefs.size()))))
                        .arg(i);
        }
        made.path = dir.filePath(QStringLiteral("events.txt"));
        QFile file(made.path);
        if (!file.open(QIODevice::WriteOnly))
            std::abort();
        file.write(Windows1252::encode(text));
        return made;
    }();
    return input;
}

// --- Engine-only baselines -------------------------------------------------------

struct Table {
    DATA4* data;
    CArboDB& db;
    QString alias;
    // Looks the field up by alias and name at each call, so a loop over many rows does better to
    // keep the pointer.
    FIELD4* f(const char* name) const { return db.GetField(alias + QLatin1Char('.') + QLatin1String(name)); }
};

// Opens the table under the given alias and selects the tag that later seeks and walks depend on.
// An empty tag name leaves the order as it is.
Table open(CArboDB& db, const QString& suffix, const QString& alias, const QString& tag)
{
    db.OpenTable(suffix, alias);
    Table t{db.GetTable(alias), db, alias};
    if (!tag.isEmpty())
        CArboDB::SelectTableTag(t.data, tag);
    return t;
}

// Returns the field's value in the last row of the selected order, or 0 for an empty table. It is
// the highest number in use only if the selected tag sorts by that field.
qint32 lastKey(DATA4* data, FIELD4* field)
{
    return d4bottom(data) == 0 ? qint32(f4long(field)) : 0;
}

// Returns the number of lines whose three people and source were all found. With write off it
// still does the reads, the lookups and the date parsing, but appends nothing.
qint32 baselineAddEvents(CArboDB& db, qint32 type, bool write)
{
    const AddEventsInput& input = addEventsInput();
    const qint32 ds = db.DSID;
    // What the tool reads first: the sources and the place rows.
    CArboCrossIndex sources;
    sources.LoadRefIDToMajNum(db);
    Table p = open(db, QStringLiteral("P"), QStringLiteral("bp"), QStringLiteral("ByRecNo"));
    Table ppv = open(db, QStringLiteral("PPV"), QStringLiteral("bppv"), QStringLiteral("RecNo"));
    Table pd = open(db, QStringLiteral("PD"), QStringLiteral("bpd"), QStringLiteral("UID"));
    FIELD4 *pRecNo = p.f("RecNo"), *pDsid = p.f("DSID"), *pStyle = p.f("StyleID");
    FIELD4 *vRecNo = ppv.f("RecNo"), *vUid = ppv.f("UID"), *vType = ppv.f("Type"), *vId = ppv.f("ID"),
           *vDsid = ppv.f("DSID");
    FIELD4 *dUid = pd.f("UID"), *dValue = pd.f("Value");
    for (int rc = d4top(p.data); rc == 0 && !d4eof(p.data); rc = d4skip(p.data, 1)) {
        if (d4deleted(p.data) || f4long(pDsid) != ds)
            continue;
        const qint32 recNo = qint32(f4long(pRecNo));
        // d4skip runs on into the next place's rows, so the record number is checked on each step
        // to end the loop.
        for (int r = d4seekDouble(ppv.data, recNo); r == 0 && f4long(vRecNo) == recNo;
             r = d4skip(ppv.data, 1))
            if (d4seekDouble(pd.data, double(f4long(vUid))) == 0)
                benchmark::DoNotOptimize(CodeBase::MemoString(dValue));
    }
    QHash<QString, qint32> newPlaces;

    Table person = open(db, QStringLiteral("$"), QStringLiteral("bperson"), QStringLiteral("REF_ID"));
    FIELD4 *perNo = person.f("Per_No"), *refId = person.f("Ref_ID"), *perDsid = person.f("DSID");
    Table g = open(db, QStringLiteral("G"), QStringLiteral("bg"), QStringLiteral("ByRecNo"));
    Table e = open(db, QStringLiteral("E"), QStringLiteral("be"), QStringLiteral("EVBYPER"));
    Table s = open(db, QStringLiteral("S"), QStringLiteral("bs"), QStringLiteral("RecNo"));
    qint32 eventRecNo = lastKey(g.data, g.f("RecNo"));
    qint32 eventRef = 0;
    // Reference IDs are counted within the data set, so the highest one is found by reading all
    // events and not from the last row of a tag.
    for (int rc = d4top(g.data); rc == 0 && !d4eof(g.data); rc = d4skip(g.data, 1))
        if (f4long(g.f("DSID")) == ds)
            eventRef = std::max<qint32>(eventRef, qint32(f4long(g.f("Ref_ID"))));
    qint32 citationRecNo = lastKey(s.data, s.f("RecNo"));
    qint32 placeRecNo = lastKey(p.data, pRecNo);
    CArboDB::SelectTableTag(pd.data, QStringLiteral("UID"));
    // This must run under the UID tag. Under ByValue the last row would hold the UID of the last
    // text in sort order, and the numbers given out below could repeat existing ones.
    qint32 uid = lastKey(pd.data, dUid);
    // From here on the part texts are looked up by value.
    CArboDB::SelectTableTag(pd.data, QStringLiteral("ByValue"));

    QFile file(input.path);
    if (!file.open(QIODevice::ReadOnly))
        std::abort();
    const QStringList lines = Windows1252::decode(file.readAll()).split(QStringLiteral("\r\n"));
    CDateParser parser;
    const CArboDate dates(QLocale::c());
    qint32 added = 0;
    for (const QString& line : lines) {
        // The file ends with a line break, so the split leaves an empty last entry.
        if (line.isEmpty())
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        qint32 persons[3] = {};
        const QStringList entries = fields[0].split(QStringLiteral("||"));
        bool ok = true;
        for (int i = 0; i < 3; ++i) {
            // Takes the text before "=", or the whole entry if there is none: "12=Child||34||56"
            // gives 12, 34 and 56.
            const qint32 ref = entries[i].section(QLatin1Char('='), 0, 0).toInt();
            // People of other data sets can have the same reference ID, so the loop goes on until
            // the data set matches too.
            for (int rc = d4seekDouble(person.data, ref); rc == 0 && f4long(refId) == ref;
                 rc = d4skip(person.data, 1))
                if (!d4deleted(person.data) && f4long(perDsid) == ds) {
                    persons[i] = qint32(f4long(perNo));
                    break;
                }
            ok = ok && persons[i] > 0;
        }
        const qint32 majNum = sources.Lookup(fields[5].toInt());
        if (!ok || majNum == 0)
            continue;
        parser.Parse(fields[1]);
        // Builds the stored form from the first parsed date only; the zeros leave the rest of the
        // value unset.
        const QString date = dates.ArboValuePartial(QString::number(parser.DateType), parser.Year1,
                                                    parser.Month1, parser.Day1, 0, 0, 0, 0, 0);
        // The place text ends with a separator, which gives an empty eleventh piece. Keeping the
        // first ten drops it, so the key matches the form in knownKeys.
        const QStringList parts = fields[3].split(QStringLiteral("$!&")).mid(0, 10);
        const QString key = parts.join(QLatin1Char('|'));
        // Counted before the write test, so a log-only run returns the same number as a real one.
        ++added;
        if (!write)
            continue;
        // A known place isn't looked up: its event gets place number 1 and no place rows are
        // added.
        qint32 placeNum = 1;
        if (!input.knownKeys.contains(key)) {
            placeNum = newPlaces.value(key);
            // New numbers start at 1 or higher, so 0 can only mean that the key hasn't been seen.
            // If the last place is 600, the first "Newtown 7" becomes 601, and later lines with it
            // reuse 601 without adding rows.
            if (placeNum == 0) {
                placeNum = ++placeRecNo;
                newPlaces.insert(key, placeNum);
                d4appendStart(p.data, 0);
                d4blank(p.data);
                f4assignLong(pRecNo, placeNum);
                f4assignLong(pDsid, ds);
                f4assignLong(pStyle, 1);
                d4append(p.data);
                for (int i = 0; i < parts.size(); ++i) {
                    if (parts[i].isEmpty())
                        continue;
                    qint32 id = 0;
                    // Texts are shared between places. Once "Ohio" and "USA" have rows, another
                    // new town adds just its own name here and points to the existing UIDs for the
                    // rest. The key is padded to 100 characters for the ByValue tag.
                    if (d4seek(pd.data, Windows1252::encode(parts[i].leftJustified(100)).constData()) == 0) {
                        id = qint32(f4long(dUid));
                    } else {
                        id = ++uid;
                        d4appendStart(pd.data, 0);
                        d4blank(pd.data);
                        f4assignLong(dUid, id);
                        CodeBase::AssignField(dValue, parts[i]);
                        d4append(pd.data);
                    }
                    d4appendStart(ppv.data, 0);
                    d4blank(ppv.data);
                    f4assignLong(vRecNo, placeNum);
                    f4assignLong(vUid, id);
                    // The type is the part's position plus 1, and empty parts still count towards
                    // it, so a Newtown place gets rows of types 3, 5 and 6.
                    f4assignLong(vType, i + 1);
                    f4assignLong(vId, i + 1);
                    f4assignLong(vDsid, ds);
                    d4append(ppv.data);
                }
            }
        }
        // This number ties the new rows together: the participants carry it in GNum and the
        // citation in RefRec.
        const qint32 recNo = ++eventRecNo;
        d4appendStart(g.data, 0);
        d4blank(g.data);
        f4assignLong(g.f("EType"), type);
        f4assignLong(g.f("DSID"), ds);
        f4assignLong(g.f("RecNo"), recNo);
        f4assignLong(g.f("Ref_ID"), ++eventRef);
        f4assignLong(g.f("Per1"), persons[0]);
        f4assignLong(g.f("Per2"), persons[1]);
        CodeBase::AssignField(g.f("Per1Show"), QStringLiteral("T"));
        CodeBase::AssignField(g.f("Per2Show"), QStringLiteral("T"));
        CodeBase::AssignField(g.f("EDate"), date);
        CodeBase::AssignField(g.f("SrtDate"), date);
        f4assignLong(g.f("PlaceNum"), placeNum);
        CodeBase::AssignField(g.f("EFoot"), fields[4]);
        for (const char* sure : {"ENSure", "ESSure", "EDSure", "EPSure", "EFSure"})
            CodeBase::AssignField(g.f(sure), QStringLiteral("2"));
        d4append(g.data);
        // The first two people are the principals also stored in Per1 and Per2, and their rows are
        // marked primary. The third is the witness, with Primary "F" and the same role as the
        // second.
        for (int i = 0; i < 3; ++i) {
            d4appendStart(e.data, 0);
            d4blank(e.data);
            f4assignLong(e.f("DSID"), ds);
            f4assignLong(e.f("EPer"), persons[i]);
            f4assignLong(e.f("GNum"), recNo);
            CodeBase::AssignField(e.f("Primary"), i < 2 ? QStringLiteral("T") : QStringLiteral("F"));
            CodeBase::AssignField(e.f("Role"), i == 0 ? QStringLiteral("00001") : QStringLiteral("00002"));
            d4append(e.data);
        }
        d4appendStart(s.data, 0);
        d4blank(s.data);
        f4assignLong(s.f("DSID"), ds);
        CodeBase::AssignField(s.f("SType"), QStringLiteral("E"));
        f4assignLong(s.f("RefRec"), recNo);
        f4assignLong(s.f("MajSource"), majNum);
        CodeBase::AssignField(s.f("SubSource"), fields[7]);
        for (const char* sure : {"SNSure", "SSSure", "SDSure", "SPSure", "SFSure"})
            CodeBase::AssignField(s.f(sure), QStringLiteral("2"));
        f4assignLong(s.f("RecNo"), ++citationRecNo);
        d4append(s.data);
    }
    db.CloseAllTables();
    return added;
}

// The primary event of the group of the person (its date), as the writer's
// query reads it.
struct EventReader {
    Table e, g;
    FIELD4 *ePer, *eGNum, *eDsid, *ePrimary, *gRecNo, *gDsid, *gType, *gPer1, *gPer2, *gDate, *gSort;
    const CArboTagTypes& tags;
    qint32 ds;

    // Both tables are opened in the initializer list because a Table holds a reference and can't
    // be filled in later. The reader has its own aliases, so its cursors are apart from the
    // caller's. It keeps a reference to types, which must outlive it.
    EventReader(CArboDB& db, const CArboTagTypes& types)
        : e(open(db, QStringLiteral("E"), QStringLiteral("re"), QStringLiteral("EVBYPER"))),
          g(open(db, QStringLiteral("G"), QStringLiteral("rg"), QStringLiteral("BYRECNO"))), tags(types),
          ds(db.DSID)
    {
        ePer = e.f("EPer");
        eGNum = e.f("GNum");
        eDsid = e.f("DSID");
        ePrimary = e.f("Primary");
        gRecNo = g.f("RecNo");
        gDsid = g.f("DSID");
        gType = g.f("EType");
        gPer1 = g.f("Per1");
        gPer2 = g.f("Per2");
        gDate = g.f("EDate");
        gSort = g.f("SrtDate");
    }

    // Goes through the person's participant rows and each one's event, and stops at the first
    // event of the group that is marked primary. No such event and a primary event with an empty
    // date both give an empty string.
    QString primaryDate(qint32 group, qint32 person)
    {
        for (int rc = d4seekDouble(e.data, person); rc == 0 && f4long(ePer) == person;
             rc = d4skip(e.data, 1)) {
            if (d4deleted(e.data) || f4long(eDsid) != ds)
                continue;
            const qint32 gnum = qint32(f4long(eGNum));
            for (int r = d4seekDouble(g.data, gnum); r == 0 && f4long(gRecNo) == gnum;
                 r = d4skip(g.data, 1)) {
                if (d4deleted(g.data) || f4long(gDsid) != ds || tags.TagGroup(qint32(f4long(gType))) != group)
                    continue;
                // The person must be one of the two principals, so an event they only witnessed
                // doesn't count.
                if (f4long(gPer1) != person && f4long(gPer2) != person)
                    continue;
                // Read for its cost only; the value isn't used.
                benchmark::DoNotOptimize(CodeBase::FieldString(gSort));
                // An event that isn't primary doesn't end the search, which goes on with the next
                // row.
                if (CodeBase::FieldString(ePrimary) == QLatin1String("T")) {
                    const QString date = CodeBase::FieldString(gDate);
                    return CArboDate::IsEmpty(date) ? QString() : date.trimmed();
                }
            }
        }
        return QString();
    }
};

// Compares each person's stored birth and death dates with those of their primary events and
// returns the number of differing fields, so one person can add 2. The count is the same with
// write off.
qint32 baselineAdjust(CArboDB& db, const CArboTagTypes& tags, bool write)
{
    Table p = open(db, QStringLiteral("$"), QStringLiteral("bperson"), QStringLiteral("REF_ID"));
    FIELD4 *perNo = p.f("Per_No"), *dsid = p.f("DSID"), *birth = p.f("PBirth"), *death = p.f("PDeath");
    EventReader events(db, tags);
    const CArboDate dates;
    qint32 changes = 0;
    for (int rc = d4top(p.data); rc == 0 && !d4eof(p.data); rc = d4skip(p.data, 1)) {
        if (d4deleted(p.data) || f4long(dsid) != db.DSID)
            continue;
        const qint32 person = qint32(f4long(perNo));
        // Tag group 4 supplies the birth date and group 5 the death date.
        for (auto [group, field] : {std::pair{4, birth}, std::pair{5, death}}) {
            const QString stored = CodeBase::FieldString(field);
            // The stored form of an empty date is turned into an empty string, as primaryDate
            // does. Without this, a person with no event and no stored date would count as
            // changed.
            const QString old = CArboDate::IsEmpty(stored) ? QString() : stored.trimmed();
            const QString now = events.primaryDate(group, person);
            if (old == now)
                continue;
            benchmark::DoNotOptimize(dates.FormatDateLong(now));
            if (write)
                CodeBase::AssignField(field, now);
            ++changes;
        }
    }
    db.CloseAllTables();
    return changes;
}

// Cuts the dates of group 4 events down to the year where a principal may be living, and returns
// how many dates that concerns, whether or not they are written.
qint32 baselineYearOnly(CArboDB& db, const CArboTagTypes& tags, bool write)
{
    Table g = open(db, QStringLiteral("G"), QStringLiteral("g"), QStringLiteral("ByPer1"));
    FIELD4 *dsid = g.f("DSID"), *type = g.f("EType"), *per1 = g.f("Per1"), *per2 = g.f("Per2"),
           *date = g.f("EDate");
    Table p = open(db, QStringLiteral("$"), QStringLiteral("bperson"), db.PersonTablePerNoIndex);
    FIELD4 *perNo = p.f("Per_No"), *pDsid = p.f("DSID"), *living = p.f("Living");
    // Person 0 means that there is no principal and gives false. A person who isn't found in the
    // data set counts as possibly living, as does one whose Living field holds something other
    // than "N".
    auto mayBeLiving = [&](qint32 person) {
        if (person == 0)
            return false;
        for (int rc = d4seekDouble(p.data, person); rc == 0 && f4long(perNo) == person;
             rc = d4skip(p.data, 1))
            if (!d4deleted(p.data) && f4long(pDsid) == db.DSID)
                return CodeBase::FieldString(living) != QLatin1String("N");
        return true;
    };
    const CArboDate dates;
    qint32 changes = 0;
    for (int rc = d4top(g.data); rc == 0 && !d4eof(g.data); rc = d4skip(g.data, 1)) {
        if (d4deleted(g.data) || f4long(dsid) != db.DSID)
            continue;
        if (tags.TagGroup(qint32(f4long(type))) != 4)
            continue;
        const QString stored = CodeBase::FieldString(date);
        // Tested before the principals, so dates that are left alone cost no person lookups.
        if (CArboDate::Precision(stored) <= 1)
            continue;
        // The event is passed over only if neither principal may be living. With Per1 marked "N"
        // and Per2 0 it is skipped; with Per2 possibly living it is changed. The second person is
        // read only when the first gives false.
        if (!mayBeLiving(qint32(f4long(per1))) && !mayBeLiving(qint32(f4long(per2))))
            continue;
        // Overwrites the characters at positions 5 to 8 with zeros and keeps the rest, so
        // "abcdefghijk" would become "abcde0000jk". The length stays the same.
        const QString changed = stored.left(5) + QStringLiteral("0000") + stored.mid(9);
        benchmark::DoNotOptimize(dates.FormatDate(stored) + dates.FormatDate(changed));
        if (write)
            CodeBase::AssignField(date, changed);
        ++changes;
    }
    db.CloseAllTables();
    return changes;
}

// --- The runs ---------------------------------------------------------------------

enum class Tool { AddEvents, Adjust, YearOnly };

// Works in two steps: the outer function picks the tool, and the function it returns takes the
// window and the mode and gives back the work to run. The window is held by reference, so it must
// live until that work is done. Each case returns a count of the same kind for the tool and for
// its baseline, so the two results can be compared.
ToolBenchmarks::Prepare eventRun(Tool which)
{
    return [which](FakeWindow& w, bool tool, bool logOnly) -> ToolBenchmarks::Timed {
        return [&w, which, tool, logOnly]() -> qint64 {
            CArboTagTypes& tags = w.project.tagTypes;
            switch (which) {
            case Tool::AddEvents:
                if (tool) {
                    // The file name and the OK answer must be in place before Run, which takes
                    // them from the window's questions.
                    w.questions.openNames = {addEventsInput().path};
                    w.questions.answers = {IUserQuestions::OK};
                    CAddEvents t(w);
                    t.Run({tagNumber(tags, QStringLiteral("Birth")), QStringLiteral("Birth"), 1,
                           QStringLiteral("Standard")});
                    w.renewFactory();
                    return t.EventsAdded;
                }
                return baselineAddEvents(w.Project(), tagNumber(tags, QStringLiteral("Birth")), !logOnly);
            case Tool::Adjust:
                if (tool) {
                    CAdjustBirthDeath t(w);
                    t.Run({});
                    return t.TotalChanges;
                }
                return baselineAdjust(w.Project(), tags, !logOnly);
            case Tool::YearOnly:
                if (tool) {
                    w.questions.answers = {IUserQuestions::OK};
                    CSetYearOnlyDates t(w);
                    CSetYearOnlyDates::Options options;
                    // Group 4 is also the one group that baselineYearOnly handles.
                    options.Groups[4] = true;
                    t.Run(options);
                    return t.DatesModified;
                }
                return baselineYearOnly(w.Project(), tags, !logOnly);
            }
            return 0;
        };
    };
}

} // namespace

int main(int argc, char** argv)
{
    BenchApp app(argc, argv, BenchOptions::ForToolBenchmarks);
    ToolBenchmarks::logOnlyAndReal("AddEvents", "result", 3, eventRun(Tool::AddEvents));
    ToolBenchmarks::logOnlyAndReal("AdjustBirthDeath", "result", 3, eventRun(Tool::Adjust));
    ToolBenchmarks::logOnlyAndReal("SetYearOnlyDates", "result", 3, eventRun(Tool::YearOnly));
    // The shared project and the input file are built here, before the benchmarks start. Otherwise
    // the first run to need them would build them, and for the input file that could fall within
    // the measured work.
    BenchProject::shared().folder();
    addEventsInput();
    return app.runBenchmarks();
}
