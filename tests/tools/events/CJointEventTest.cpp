#include "tools/events/CJointEvent.h"

#include "platform/xbase/CdxApi.h"
#include "platform/xbase/CodeBase.h"
#include "platform/xbase/XbFile.h"
#include "tests/support/FakeWindow.h"

#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace
{

struct Row {
    QMap<QString, QString> f;
    bool deleted = false;
};

// Every row of a table in record order, its fields trimmed.
std::vector<Row> rows(CArboDB& db, const QString& suffix)
{
    const QString alias = db.NewAlias();
    db.OpenTable(suffix, alias);
    DATA4* data = db.GetTable(alias);
    d4tagSelect(data, nullptr);
    std::vector<Row> out;
    for (int rc = d4top(data); rc == 0 && !d4eof(data); rc = d4skip(data, 1)) {
        Row row;
        row.deleted = d4deleted(data);
        for (int j = 1; j <= d4numFields(data); ++j) {
            FIELD4* field = d4fieldJ(data, j);
            row.f[CodeBase::FieldName(field).toUpper()] = CodeBase::MemoString(field).trimmed();
        }
        out.push_back(row);
    }
    db.CloseTable(alias);
    return out;
}

const char* kPeople = R"(prefix: T
dataset: 2 = Other
[$]
Per_No=1 | Sex=M
Per_No=2 | Sex=F
Per_No=3 | Sex=M
Per_No=4 | Sex=F
)";

class CJointEventTest : public ::testing::Test
{
  protected:
    FakeWindow w;
    CJointEvent writer;

    void open(const QString& records)
    {
        ASSERT_TRUE(w.open(QString::fromUtf8(kPeople) + records));
        writer.OpenTables(w.Project(), nullptr, w.ProjectTagTypes());
    }
    qint32 marriage() { return tagNumber(w, QStringLiteral("Marriage")); }
    qint32 tagNumber(const QString& name) { return tagNumber(w, name); }
    static qint32 tagNumber(FakeWindow& window, const QString& name)
    {
        for (qint32 i = 0; i < window.ProjectTagTypes().ItemCount(); ++i) {
            const qint32 n = window.ProjectTagTypes().TagNumberAt(i);
            if (n > 0 && window.ProjectTagTypes().TagName(n).trimmed() == name)
                return n;
        }
        return 0;
    }
};

TEST_F(CJointEventTest, AddEventWritesTheEventItsParticipantsAndItsCitationNumbered)
{
    open(QStringLiteral("[g]\nRecNo=7 | EType=Birth | Per1=1 | DSID=2 | Ref_ID=40\n"
                        "RecNo=3 | EType=Birth | Per1=2 | Ref_ID=5\n"));
    writer.Reset();
    writer.gEType = marriage();
    writer.gPer1 = 1;
    writer.gPer2 = 2;
    writer.gSrtDate = QStringLiteral("100000000030000000000");
    writer.ePrimary = true;
    const qint32 persons[4] = {1, 0, 2, 3};
    const QString roles[4] = {"00001", "xx", "00001", "00002"};
    writer.AddEvent(4, persons, roles);
    // The same writer counts on in memory; the second one has a source.
    writer.Reset();
    writer.gEType = marriage();
    writer.gPer1 = 3;
    writer.nMajSource = 9;
    writer.sSubSource = QStringLiteral("p. 12");
    writer.SDSure = QStringLiteral("2");
    const qint32 one[1] = {3};
    const QString principal[1] = {"00001"};
    writer.AddEvent(1, one, principal);
    w.Project().CloseAllTables();

    EXPECT_EQ(writer.EventsAdded, 2);
    EXPECT_EQ(writer.WitnessesAdded, 4);
    EXPECT_EQ(writer.CitationsAdded, 1);

    const auto g = rows(w.Project(), QStringLiteral("G"));
    ASSERT_EQ(g.size(), 4u);
    // Record numbers go on from the highest of the table, reference IDs from
    // the highest of the data set.
    EXPECT_EQ(g[2].f["RECNO"], "8");
    EXPECT_EQ(g[2].f["REF_ID"], "6");
    EXPECT_EQ(g[2].f["DSID"], "1");
    EXPECT_EQ(g[2].f["PER1"], "1");
    EXPECT_EQ(g[2].f["PER2"], "2");
    EXPECT_EQ(g[2].f["PER1SHOW"], "T");
    EXPECT_EQ(g[2].f["PLACENUM"], "1");
    EXPECT_EQ(g[2].f["EDATE"], "100000000030000000000");
    EXPECT_EQ(g[2].f["EDSURE"], "");
    EXPECT_EQ(g[3].f["RECNO"], "9");
    EXPECT_EQ(g[3].f["REF_ID"], "7");
    EXPECT_EQ(g[3].f["EDSURE"], "2");

    const auto e = rows(w.Project(), QStringLiteral("E"));
    ASSERT_EQ(e.size(), 4u);
    // The person 0 is skipped with its role; a participant who is not a
    // principal is never primary.
    EXPECT_EQ(e[0].f["EPER"] + e[0].f["ROLE"] + e[0].f["PRIMARY"] + e[0].f["GNUM"], "100001T8");
    EXPECT_EQ(e[1].f["EPER"] + e[1].f["ROLE"] + e[1].f["PRIMARY"], "200001T");
    EXPECT_EQ(e[2].f["EPER"] + e[2].f["ROLE"] + e[2].f["PRIMARY"], "300002F");
    EXPECT_EQ(e[3].f["EPER"] + e[3].f["GNUM"], "39");

    const auto s = rows(w.Project(), QStringLiteral("S"));
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].f["STYPE"], "E");
    EXPECT_EQ(s[0].f["REFREC"], "9");
    EXPECT_EQ(s[0].f["MAJSOURCE"], "9");
    EXPECT_EQ(s[0].f["SUBSOURCE"], "p. 12");
    EXPECT_EQ(s[0].f["SDSURE"], "2");
    EXPECT_EQ(s[0].f["RECNO"], "1");
}

TEST_F(CJointEventTest, AddEventWithoutPrincipalsWritesNothing)
{
    open(QString());
    writer.Reset();
    const qint32 persons[1] = {3};
    const QString roles[1] = {"00002"};
    writer.AddEvent(1, persons, roles);
    EXPECT_EQ(writer.EventsAdded + writer.WitnessesAdded + writer.CitationsAdded, 0);
    w.Project().CloseAllTables();
    EXPECT_TRUE(rows(w.Project(), QStringLiteral("G")).empty());
}

constexpr qint32 kMarriageGroup = 6;

// The rows of the tables that are not deleted, as "field=value" of the
// fields named.
QStringList liveRows(CArboDB& db, const QString& suffix, const QStringList& fields)
{
    QStringList out;
    for (const Row& row : rows(db, suffix)) {
        if (row.deleted)
            continue;
        QStringList values;
        for (const QString& field : fields)
            values << row.f.value(field);
        out << values.join(QLatin1Char('/'));
    }
    return out;
}

// Each file write AddEvent makes fails in turn, as a full disk would: the
// event is then written whole or not at all. Rows written before the
// failing one are removed again, and a later question finds no event.
TEST_F(CJointEventTest, AFailedWriteLeavesNoPartOfTheEvent)
{
    const QStringList gFields{"RECNO", "PER1", "PER2"}, eFields{"EPER", "GNUM"}, sFields{"REFREC"};
    int removed = 0;
    for (int n = 1;; ++n) {
        SCOPED_TRACE(n);
        ASSERT_LT(n, 200) << "the event was never written";
        FakeWindow win;
        ASSERT_TRUE(win.open(QString::fromUtf8(kPeople) +
                             "[g]\nRecNo=1 | EType=Birth | Per1=4\n[e]\nEPer=4 | GNum=1 | Role=00001\n"));
        CJointEvent events;
        events.OpenTables(win.Project(), nullptr, win.ProjectTagTypes());
        const qint32 marriage = tagNumber(win, QStringLiteral("Marriage"));
        events.ReadJointEvents(kMarriageGroup);
        events.Reset();
        events.gEType = marriage;
        events.gPer1 = 1;
        events.gPer2 = 2;
        events.gMemo = QStringLiteral("a memo");
        events.nMajSource = 9;
        const qint32 persons[3] = {1, 2, 3};
        const QString roles[3] = {"00001", "00001", "00002"};
        int writes = 0;
        bool failed = false;
        XbFile::setWriteHook([&](const QString&, qint64, qint64) { return ++writes != n; });
        try {
            events.AddEvent(3, persons, roles);
        } catch (const ArbouError&) {
            failed = true;
        }
        XbFile::setWriteHook({});
        EXPECT_EQ(failed, writes >= n);
        const bool asked = events.JointEventExists(kMarriageGroup, 1, 2);
        win.Project().CloseAllTables();
        const QStringList g = liveRows(win.Project(), "G", gFields),
                          e = liveRows(win.Project(), "E", eFields),
                          s = liveRows(win.Project(), "S", sFields);
        if (!failed) {
            EXPECT_EQ(events.EventsAdded + events.WitnessesAdded + events.CitationsAdded, 5);
            EXPECT_TRUE(asked);
            EXPECT_EQ(g, (QStringList{"1/4/0", "2/1/2"}));
            EXPECT_EQ(e, (QStringList{"4/1", "1/2", "2/2", "3/2"}));
            EXPECT_EQ(s, QStringList{"2"});
            // Some failures came after the event row was in.
            EXPECT_GT(removed, 0);
            return;
        }
        EXPECT_EQ(events.EventsAdded + events.WitnessesAdded + events.CitationsAdded, 0);
        EXPECT_FALSE(asked);
        EXPECT_EQ(g, QStringList{"1/4/0"});
        EXPECT_EQ(e, QStringList{"4/1"});
        EXPECT_TRUE(s.isEmpty());
        removed += rows(win.Project(), "G").size() > 1 ? 1 : 0;
        if (::testing::Test::HasFailure())
            return;
    }
}

// When the removal fails too (the disk stays full), the error says which
// rows are left.
TEST_F(CJointEventTest, RowsThatCannotBeRemovedAreNamed)
{
    FakeWindow win;
    ASSERT_TRUE(win.open(QString::fromUtf8(kPeople)));
    CJointEvent events;
    events.OpenTables(win.Project(), nullptr, win.ProjectTagTypes());
    events.Reset();
    events.gEType = tagNumber(win, QStringLiteral("Marriage"));
    events.gPer1 = 1;
    events.gPer2 = 2;
    const qint32 persons[2] = {1, 2};
    const QString roles[2] = {"00001", "00001"};
    bool full = false;
    XbFile::setWriteHook([&](const QString& path, qint64, qint64) {
        full = full || path.endsWith(QStringLiteral("e.dbf"), Qt::CaseInsensitive);
        return !full;
    });
    try {
        events.AddEvent(2, persons, roles);
        ADD_FAILURE() << "no error";
    } catch (const ArbouError& error) {
        EXPECT_TRUE(error.description().contains("; the rows written for event 1 could not be removed: "))
            << error.description().toStdString();
        EXPECT_TRUE(error.description().endsWith(" record 1")) << error.description().toStdString();
    }
    XbFile::setWriteHook({});
    EXPECT_EQ(events.EventsAdded + events.WitnessesAdded, 0);
}

// Text the project's code page cannot hold in any of the written fields, and
// a number wider than its field, is refused before the first record is
// started: nothing is written or counted.
TEST_F(CJointEventTest, ValuesTheTablesCannotHoldAreRefusedBeforeAnythingIsWritten)
{
    open(QStringLiteral("[g]\nRecNo=7 | EType=Birth | Per1=4 | Ref_ID=40\n"));
    const qint32 persons[2] = {1, 2};
    struct Case {
        const char* field;
        std::function<void(CJointEvent&, QString*)> set;
    };
    const QString bad = QStringLiteral("\u0141\u00f3d\u017a");
    const Case cases[] = {
        {"date", [&](CJointEvent& e, QString*) { e.gEDate = QStringLiteral("0about ") + bad; }},
        {"memo", [&](CJointEvent& e, QString*) { e.gMemo = bad; }},
        {"citation detail", [&](CJointEvent& e, QString*) { e.sSubSource = bad; }},
        {"role", [&](CJointEvent&, QString* roles) { roles[1] = bad; }},
        // Eleven characters for a field of ten.
        {"place", [&](CJointEvent& e, QString*) { e.gPlaceNum = std::numeric_limits<qint32>::min(); }},
        {"source", [&](CJointEvent& e, QString*) { e.nMajSource = -1234567890; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        writer.Reset();
        writer.gEType = marriage();
        writer.gPer1 = 1;
        writer.gPer2 = 2;
        writer.nMajSource = 1;
        QString roles[2] = {"00001", "00001"};
        c.set(writer, roles);
        try {
            writer.AddEvent(2, persons, roles);
            ADD_FAILURE() << "no error";
        } catch (const ArbouError& e) {
            EXPECT_TRUE(e.description().contains(QStringLiteral("U+0141")) ||
                        e.description().contains(QStringLiteral("cannot be stored in the field")))
                << qPrintable(e.description());
        }
        EXPECT_EQ(writer.EventsAdded + writer.WitnessesAdded + writer.CitationsAdded, 0);
    }
    // The numbers a refused event drew are the next event's.
    writer.Reset();
    writer.gEType = marriage();
    writer.gPer1 = 1;
    writer.nMajSource = 1;
    writer.AddEvent(1, persons, std::array<QString, 1>{"00001"}.data());
    w.Project().CloseAllTables();
    const auto g = rows(w.Project(), QStringLiteral("G"));
    ASSERT_EQ(g.size(), 2u);
    EXPECT_EQ(g[1].f["RECNO"] + "/" + g[1].f["REF_ID"], "8/41");
    EXPECT_EQ(rows(w.Project(), QStringLiteral("E")).size(), 1u);
    const auto s = rows(w.Project(), QStringLiteral("S"));
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].f["RECNO"], "1");
}

// Each case asked of the tables, and answered from what ReadJointEvents
// read in one pass over each table.
TEST_F(CJointEventTest, JointEventExistsLooksAtTheGroupBothOrdersTheDataSetAndDeletion)
{
    for (const bool read : {false, true}) {
        SCOPED_TRACE(read ? "read" : "asked");
        CJointEvent writer;
        FakeWindow w;
        ASSERT_TRUE(w.open(QString::fromUtf8(kPeople) +
                           QStringLiteral("[g]\n"
                                          "RecNo=1 | EType=Marriage | Per1=2 | Per2=1\n"
                                          "RecNo=2 | EType=Divorce | Per1=3 | Per2=4\n"
                                          "RecNo=3 | EType=Marriage | Per1=3 | Per2=2 | DSID=2\n"
                                          "RecNo=4 | EType=Marriage | Per1=4 | Per2=1 | deleted\n"
                                          "[e]\n"
                                          "EPer=1 | GNum=1 | Primary=F | Role=00002\n"
                                          "EPer=3 | GNum=2 | Primary=T | Role=00001\n"
                                          "EPer=3 | GNum=3 | Primary=T | Role=00001\n"
                                          "EPer=4 | GNum=4 | Primary=T | Role=00001\n")));
        writer.OpenTables(w.Project(), nullptr, w.ProjectTagTypes());
        if (read)
            writer.ReadJointEvents(6);
        struct Case {
            qint32 a, b;
            bool exists;
        } cases[] = {{1, 2, true},
                     {2, 1, false} /* reached from a participant row of 2: none */,
                     {3, 4, false},
                     {3, 2, false},
                     {4, 1, false}};
        for (const Case& c : cases)
            EXPECT_EQ(writer.JointEventExists(6, c.a, c.b), c.exists) << c.a << "," << c.b;

        // A marriage written in the same run is found at once; an event of
        // another group changes nothing.
        writer.Reset();
        writer.gEType = tagNumber(w, QStringLiteral("Divorce"));
        writer.gPer1 = 2;
        writer.gPer2 = 1;
        const qint32 both[2] = {2, 1};
        const QString roles[2] = {"00001", "00001"};
        writer.AddEvent(2, both, roles);
        EXPECT_FALSE(writer.JointEventExists(6, 2, 1));
        writer.Reset();
        writer.gEType = tagNumber(w, QStringLiteral("Marriage"));
        writer.gPer1 = 3;
        writer.gPer2 = 4;
        const qint32 persons[2] = {3, 4};
        writer.AddEvent(2, persons, roles);
        EXPECT_TRUE(writer.JointEventExists(6, 3, 4));
        EXPECT_TRUE(writer.JointEventExists(6, 4, 3));
        // A principal without a row of the event does not reach it; a
        // witness is no principal.
        writer.Reset();
        writer.gEType = tagNumber(w, QStringLiteral("Marriage"));
        writer.gPer1 = 2;
        writer.gPer2 = 3;
        const qint32 oneAndWitness[2] = {2, 1};
        writer.AddEvent(2, oneAndWitness, roles);
        EXPECT_TRUE(writer.JointEventExists(6, 2, 3));
        EXPECT_FALSE(writer.JointEventExists(6, 3, 2));
        EXPECT_FALSE(writer.JointEventExists(6, 1, 3)) << "witness";
        EXPECT_TRUE(writer.JointEventExists(6, 1, 2));
    }
}

// Every question over a project with the rows a one-pass read could get
// wrong gets the answer the tables give.
TEST_F(CJointEventTest, ReadJointEventsAnswersEveryCoupleAsTheTablesDo)
{
    const QString people = QStringLiteral("prefix: T\ndataset: 2 = Other\n[$]\n"
                                          "Per_No=1 | Sex=M\nPer_No=2 | Sex=F\nPer_No=3 | Sex=F\n"
                                          "Per_No=4 | Sex=M\nPer_No=5 | Sex=M\nPer_No=6 | Sex=F\n");
    const QString records = QStringLiteral(
        "[g]\n"
        // Two rows of one record number: the second is the marriage.
        "RecNo=1 | EType=Divorce | Per1=1 | Per2=2\n"
        "RecNo=1 | EType=Marriage | Per1=1 | Per2=3\n"
        // Married to oneself.
        "RecNo=2 | EType=Marriage | Per1=4 | Per2=4\n"
        // Of the other data set, and deleted, under a live record number.
        "RecNo=3 | EType=Marriage | Per1=5 | Per2=6 | DSID=2\n"
        "RecNo=3 | EType=Marriage | Per1=5 | Per2=2 | deleted\n"
        "RecNo=3 | EType=Birth | Per1=5\n"
        // Named the other way round, reached from both.
        "RecNo=4 | EType=Marriage | Per1=6 | Per2=5\n"
        // Reached only through rows that do not count.
        "RecNo=5 | EType=Marriage | Per1=2 | Per2=6\n"
        "[e]\n"
        "EPer=1 | GNum=1 | Primary=T | Role=00001\n"
        "EPer=3 | GNum=1 | Primary=T | Role=00001\n"
        "EPer=4 | GNum=2 | Primary=T | Role=00001\n"
        "EPer=5 | GNum=3 | Primary=T | Role=00001\n"
        "EPer=6 | GNum=3 | Primary=T | Role=00001 | DSID=2\n"
        "EPer=5 | GNum=4 | Primary=T | Role=00001\n"
        "EPer=6 | GNum=4 | Primary=T | Role=00001\n"
        "EPer=2 | GNum=5 | Primary=T | Role=00001 | deleted\n"
        "EPer=6 | GNum=5 | Primary=T | Role=00001 | DSID=2\n"
        // A row pointing at no event.
        "EPer=2 | GNum=9 | Primary=T | Role=00001\n");
    ASSERT_TRUE(w.open(people + records));
    CJointEvent asked;
    asked.OpenTables(w.Project(), nullptr, w.ProjectTagTypes());
    writer.OpenTables(w.Project(), nullptr, w.ProjectTagTypes());
    writer.ReadJointEvents(6);
    QStringList found;
    for (qint32 a = 0; a <= 7; ++a)
        for (qint32 b = 0; b <= 7; ++b) {
            const bool exists = asked.JointEventExists(6, a, b);
            EXPECT_EQ(writer.JointEventExists(6, a, b), exists) << a << "," << b;
            if (exists)
                found << QStringLiteral("%1,%2").arg(a).arg(b);
        }
    EXPECT_EQ(found, (QStringList{"1,3", "3,1", "4,4", "5,6", "6,5"}));
    // Another group is asked of the tables.
    EXPECT_TRUE(writer.JointEventExists(7, 1, 2));
}

// A tag type the tag types do not know raises where a question meets it,
// with the read as without it; the read itself raises nothing, and other
// persons' questions are answered.
TEST_F(CJointEventTest, AnUnknownTagTypeRaisesWhereTheQuestionMeetsIt)
{
    ASSERT_TRUE(w.open(QString::fromUtf8(kPeople) +
                       QStringLiteral("[g]\n"
                                      "RecNo=1 | EType=99999 | Per1=1 | Per2=2\n"
                                      "RecNo=2 | EType=Marriage | Per1=3 | Per2=4\n"
                                      "RecNo=3 | EType=99999 | Per1=4 | Per2=3\n"
                                      "[e]\n"
                                      "EPer=1 | GNum=1 | Primary=T | Role=00001\n"
                                      "EPer=3 | GNum=2 | Primary=T | Role=00001\n")));
    CJointEvent asked;
    asked.OpenTables(w.Project(), nullptr, w.ProjectTagTypes());
    writer.OpenTables(w.Project(), nullptr, w.ProjectTagTypes());
    EXPECT_NO_THROW(writer.ReadJointEvents(6));
    for (CJointEvent* each : {&asked, &writer}) {
        EXPECT_THROW(each->JointEventExists(6, 1, 2), ArbouError);
        EXPECT_TRUE(each->JointEventExists(6, 3, 4));
        EXPECT_FALSE(each->JointEventExists(6, 4, 3));
        EXPECT_FALSE(each->JointEventExists(6, 2, 1));
    }
    // An event of such a type written in the run: the questions of those
    // it has rows for raise from then on, unless they find a marriage first.
    writer.Reset();
    writer.gEType = 99999;
    writer.gPer1 = 3;
    writer.gPer2 = 2;
    const qint32 persons[2] = {3, 2};
    const QString roles[2] = {"00001", "00001"};
    ASSERT_NO_THROW(writer.AddEvent(2, persons, roles));
    for (CJointEvent* each : {&asked, &writer}) {
        EXPECT_THROW(each->JointEventExists(6, 2, 1), ArbouError);
        EXPECT_THROW(each->JointEventExists(6, 3, 2), ArbouError);
        EXPECT_TRUE(each->JointEventExists(6, 3, 4));
    }
}

TEST_F(CJointEventTest, PrimaryEventQueriesPickTheLowestSortDateAndHonourLogOnly)
{
    open(QStringLiteral("[g]\n"
                        "RecNo=1 | EType=Birth | Per1=1 | SrtDate=1850 | EDate=1850\n"
                        "RecNo=2 | EType=Birth | Per1=1 | EDate=1849\n"
                        "RecNo=3 | EType=Birth | Per1=2 | SrtDate=1850\n"
                        "RecNo=4 | EType=Marriage | Per1=3 | Per2=4\n"
                        "[e]\n"
                        "EPer=1 | GNum=1 | Primary=F | Role=00001\n"
                        "EPer=1 | GNum=2 | Primary=F | Role=00001\n"
                        "EPer=2 | GNum=3 | Primary=T | Role=00001\n"
                        "EPer=3 | GNum=4 | Primary=T | Role=00001\n"));
    const qint32 birthGroup = w.ProjectTagTypes().TagGroup(tagNumber(QStringLiteral("Birth")));
    EXPECT_TRUE(writer.HasPrimaryEvent(birthGroup, 2));
    EXPECT_FALSE(writer.HasPrimaryEvent(birthGroup, 1));
    // The empty sort date of event 2 sorts first.
    EXPECT_TRUE(writer.ChoosePrimaryEvent(birthGroup, 1, true));
    EXPECT_FALSE(writer.GetEventDate().isEmpty());
    EXPECT_FALSE(writer.HasPrimaryEvent(birthGroup, 1)) << "Log Only changed the flag";
    EXPECT_TRUE(writer.ChoosePrimaryEvent(birthGroup, 1, false));
    EXPECT_TRUE(writer.HasPrimaryEvent(birthGroup, 1));
    w.Project().CloseAllTables();
    const auto e = rows(w.Project(), QStringLiteral("E"));
    EXPECT_EQ(e[0].f["PRIMARY"] + e[1].f["PRIMARY"], "FT");

    writer.OpenTables(w.Project(), nullptr, w.ProjectTagTypes());
    EXPECT_TRUE(writer.HasPrimaryJointEvent(marriage(), 3, 4));
    EXPECT_FALSE(writer.HasPrimaryJointEvent(tagNumber(QStringLiteral("Divorce")), 3, 4));
    EXPECT_FALSE(writer.HasPrimaryJointEvent(marriage(), 4, 3));
}

} // namespace

namespace
{
// Rows a one-pass read of the primary events could get wrong: record
// numbers out of order and repeated (the first row decides, even deleted or
// of the other data set), witnesses, rows deleted or of the other data set,
// a row pointing at no event, a person without events and one missing from
// the person table, an unknown tag type, and equal sort dates (the first
// in participant order is chosen).
const char* kPrimaryEventRows = R"([g]
RecNo=20 | EType=Birth | Per1=1 | EDate=1850 | SrtDate=1850
RecNo=10 | EType=Death | Per1=1 | EDate=1900 | SrtDate=1900
RecNo=2 | EType=Birth | Per1=2 | EDate=1801 | deleted
RecNo=2 | EType=Birth | Per1=2 | EDate=1802
RecNo=3 | EType=Birth | Per1=2 | EDate=1803 | DSID=2
RecNo=3 | EType=Birth | Per1=2 | EDate=1804
RecNo=4 | EType=Death | Per1=3 | Per2=2 | EDate=1870
RecNo=4 | EType=Birth | Per1=3 | EDate=1871
RecNo=5 | EType=Birth | Per1=4 | EDate=1830
RecNo=6 | EType=Birth | Per1=6 | EDate=1860 | SrtDate=1860
RecNo=7 | EType=Birth | Per1=6 | EDate=1855 | SrtDate=1855
RecNo=8 | EType=Birth | Per1=6 | EDate=1856 | SrtDate=1855
RecNo=9 | EType=Birth | Per1=9 | EDate=1700
RecNo=11 | EType=99999 | Per1=7 | Per2=8
RecNo=12 | EType=Birth | Per1=7 | EDate=1777
[e]
EPer=1 | GNum=20 | Primary=T
EPer=1 | GNum=10 | Primary=F
EPer=2 | GNum=2 | Primary=T
EPer=2 | GNum=3 | Primary=T
EPer=2 | GNum=4 | Primary=T
EPer=3 | GNum=4 | Primary=F
EPer=3 | GNum=5 | Primary=T
EPer=4 | GNum=5 | Primary=F | deleted
EPer=4 | GNum=5 | Primary=F | DSID=2
EPer=6 | GNum=8 | Primary=F
EPer=6 | GNum=7 | Primary=F
EPer=6 | GNum=7 | Primary=F
EPer=6 | GNum=6 | Primary=F
EPer=9 | GNum=9 | Primary=T
EPer=7 | GNum=12 | Primary=T
EPer=7 | GNum=11 | Primary=F
EPer=8 | GNum=11 | Primary=F
EPer=8 | GNum=99 | Primary=T
)";
} // namespace

// Every person's birth and death asked of the tables and answered from what
// ReadPrimaryEvents read, under Log Only and with the choice written.
TEST_F(CJointEventTest, ReadPrimaryEventsAnswersEveryPersonAsTheTablesDo)
{
    const QString description = QString::fromUtf8(kPeople) + QString::fromUtf8(kPrimaryEventRows);
    ASSERT_TRUE(w.open(description));
    const qint32 birth = w.ProjectTagTypes().TagGroup(tagNumber(QStringLiteral("Birth")));
    const qint32 death = w.ProjectTagTypes().TagGroup(tagNumber(QStringLiteral("Death")));
    CJointEvent asked;
    asked.OpenTables(w.Project(), nullptr, w.ProjectTagTypes());
    writer.OpenTables(w.Project(), nullptr, w.ProjectTagTypes());
    writer.ReadPrimaryEvents({birth, death});

    const auto answer = [](CJointEvent& each, qint32 group, qint32 person, bool logOnly) {
        try {
            if (each.HasPrimaryEvent(group, person))
                return QStringLiteral("P ") + each.GetEventDate().mid(1, 4);
            if (each.ChoosePrimaryEvent(group, person, logOnly))
                return QStringLiteral("C ") + each.GetEventDate().mid(1, 4);
            return QStringLiteral("-");
        } catch (const ArbouError&) {
            return QStringLiteral("raises");
        }
    };
    QStringList answers;
    for (qint32 person = 0; person <= 10; ++person)
        for (const qint32 group : {birth, death}) {
            const QString expected = answer(asked, group, person, true);
            EXPECT_EQ(answer(writer, group, person, true), expected) << person << " " << group;
            answers << QStringLiteral("%1%2 %3").arg(person).arg(group == birth ? 'B' : 'D').arg(expected);
        }
    EXPECT_EQ(answers.filter(QRegularExpression(QStringLiteral(" [PC] |raises"))),
              (QStringList{"1B P 1850", "1D C 1900", "2D P 1870", "3D C 1870", "6B C 1856", "7B P 1777",
                           "7D raises", "8B raises", "8D raises", "9B P 1700"}));

    // Written: the first row of the chosen event becomes primary, as the
    // tables' answer makes it, and is found primary from then on.
    std::vector<std::vector<Row>> written;
    for (const bool read : {false, true}) {
        FakeWindow each;
        ASSERT_TRUE(each.open(description));
        CJointEvent chooser;
        chooser.OpenTables(each.Project(), nullptr, each.ProjectTagTypes());
        if (read)
            chooser.ReadPrimaryEvents({birth, death});
        for (const auto& [group, person] : {std::pair{birth, 6}, std::pair{death, 1}, std::pair{death, 3}}) {
            EXPECT_TRUE(answer(chooser, group, person, false).startsWith(QLatin1Char('C'))) << person;
            EXPECT_TRUE(chooser.HasPrimaryEvent(group, person)) << person;
        }
        each.Project().CloseAllTables();
        written.push_back(rows(each.Project(), QStringLiteral("E")));
    }
    ASSERT_EQ(written[0].size(), written[1].size());
    QString primaries;
    for (size_t i = 0; i < written[0].size(); ++i) {
        EXPECT_EQ(written[1][i].f, written[0][i].f) << "row " << i + 1;
        primaries += written[1][i].f["PRIMARY"];
    }
    EXPECT_EQ(primaries, "TTTTTTTFFTFFFTTFFT");
}
