#include "LoaderFixture.h"

#include "loaders/CArboEventLoader.h"
#include "projectdb/Arbo_Utilities.h"
#include "projectdb/CArboTagTypes.h"
#include "values/CArboDate.h"

#include <array>
#include <map>

namespace
{

// Person 1: a birth (event 1), a row whose event is deleted (4), a deleted
// row (3), a marriage with person 2 (2) and a witness row (3).
// Person 2: the marriage and event 6, whose first row is deleted.
// Person 3: a census (3), a birth not marked primary (8), a primary birth
// without sort date (9); event 7 is of another data set.
// Person 4: three residences with sentences, two of them excluded.
const char* kEvents = R"(
[$]
Sex=M
Sex=F
Sex=M
Sex=F
[g]
RecNo=1 | EType=Birth | Per1=1 | EDate=1850-03-12 | SrtDate=1850-03-12 | ENSure=3 | EDSure=2 | EFSure=- | EFoot=Born at home  | Per1Show=T
RecNo=2 | EType=Marriage | Per1=1 | Per2=2 | SrtDate=1875
RecNo=3 | EType=Census | Per1=3 | PlaceNum=4
deleted | RecNo=4 | EType=Death | Per1=1
deleted | RecNo=6 | EType=Note | Per1=2
RecNo=6 | EType=Occupation | Per1=2
{other} | RecNo=7 | EType=Birth | Per1=3
RecNo=8 | EType=Birth | Per1=3 | SrtDate=1840
RecNo=9 | EType=Birth | Per1=3
RecNo=10 | EType=Residence | Per1=4
RecNo=11 | EType=Residence | Per1=4
RecNo=12 | EType=Residence | Per1=4
[e]
EPer=1 | GNum=1 | Primary=T | Role=00001
EPer=1 | GNum=4 | Primary=T
deleted | EPer=1 | GNum=3
EPer=1 | GNum=2 | Primary=T
EPer=2 | GNum=2 | Primary=T | Role=Bride
EPer=1 | GNum=3 | Role=Witness
EPer=3 | GNum=3 | Primary=T
EPer=2 | GNum=6 | Primary=T
EPer=9 | GNum=2 | {other}
EPer=3 | GNum=8
EPer=3 | GNum=9 | Primary=T
EPer=4 | GNum=10 | WSentence=[L=ENGLISH]-text
EPer=4 | GNum=11 | WSentence=[L=ENGLISH]--text
EPer=4 | GNum=12 | WSentence=[L=ENGLISH]text
)";

struct Step {
    qint32 event;
    bool witness;
    bool operator==(const Step&) const = default;
};

std::vector<Step> walk(CArboEventLoader& events, qint32 person, const std::function<void()>& between = {})
{
    std::vector<Step> steps;
    events.GoToTop(QStringLiteral("EvByPer"), person);
    while (events.GetNextEvent()) {
        steps.push_back({events.GNum, events.Witness});
        if (between)
            between();
    }
    return steps;
}

} // namespace

class CArboEventLoaderTest : public LoaderFixture
{
  protected:
    void SetUp() override
    {
        db = openProject(QString::fromLatin1(kEvents));
        events.OpenTable(*db);
        tagTypes.LoadTags(*db, nullptr, QString());
    }

    std::unique_ptr<CArboDB> db;
    CArboEventLoader events;
    CArboTagTypes tagTypes;
};

TEST_P(CArboEventLoaderTest, WalkByPersonPassesOverDeletedRowsAndRowsWithoutLiveEvent)
{
    const std::vector<Step> expected{{1, false}, {2, false}, {3, true}};
    EXPECT_EQ(walk(events, 1), expected);
    EXPECT_FALSE(events.GetNextEvent());

    // The row's fields and its event's.
    events.GoToTop(QStringLiteral("EvByPer"), 1);
    ASSERT_TRUE(events.GetNextEvent());
    EXPECT_EQ(events.EPer, 1);
    EXPECT_EQ(events.Role, "00001");
    EXPECT_TRUE(events.Primary);
    EXPECT_EQ(events.EType, ProjectBuilder::Birth);
    EXPECT_EQ(events.EDate, "118500312030000000000");
    EXPECT_EQ(events.EFoot, "Born at home");
    EXPECT_TRUE(events.Per1Show);
    EXPECT_EQ(events.GRecNo, 1);
    EXPECT_EQ(events.DSID, current() ? 1 : 0);
    EXPECT_EQ(events.ERecNo, 1);

    // An event whose first row is deleted: its live duplicate.
    events.GoToTop(QStringLiteral("EvByPer"), 2);
    EXPECT_EQ(walk(events, 2), (std::vector<Step>{{2, false}, {6, false}}));
    EXPECT_EQ(events.EType, ProjectBuilder::Occupation);

    // A person without rows.
    EXPECT_TRUE(walk(events, 77).empty());
}

TEST_P(CArboEventLoaderTest, WalkKeepsItsPlaceAcrossLookupsBetweenSteps)
{
    const std::vector<Step> expected = walk(events, 1);
    EXPECT_EQ(walk(events, 1,
                   [&] {
                       EXPECT_EQ(events.GetRole(2, 2), "Bride");
                       events.GetBirthSortDate(3, tagTypes);
                       events.SetPrimary(3, 3, true);
                   }),
              expected);
}

// Persons walked in turn (each walk starting where the last ran out) give
// what walks in the other order (each one a seek) give, gaps and persons
// without rows included, also with a write between two walks.
TEST_P(CArboEventLoaderTest, PersonsWalkedInTurnGiveWhatSeparateWalksGive)
{
    std::map<qint32, std::vector<Step>> separate;
    for (qint32 person = 12; person >= 0; --person)
        separate[person] = walk(events, person);
    for (const bool write : {false, true}) {
        SCOPED_TRACE(write ? "with a write between" : "walks alone");
        for (qint32 person = 0; person <= 12; ++person) {
            EXPECT_EQ(walk(events, person), separate[person]) << "person " << person;
            if (write && person == 2)
                events.SetPrimary(3, 3, true);
        }
    }
    // Persons skipped over and walked again.
    for (const qint32 person : {1, 3, 9, 4, 4, 12})
        EXPECT_EQ(walk(events, person), separate[person]) << "person " << person;
}

TEST_P(CArboEventLoaderTest, BlankDatesAreTheEmptyDateAndLoadEventKeepsToTheDataSet)
{
    ASSERT_TRUE(events.LoadEvent(3));
    EXPECT_EQ(events.EDate, CArboDate::EmptyDate);
    EXPECT_EQ(events.SrtDate, CArboDate::EmptyDate);
    EXPECT_EQ(events.PlaceNum, 4);
    EXPECT_FALSE(events.LoadEvent(7)); // another data set (deleted in older projects)
    EXPECT_FALSE(events.LoadEvent(4)); // deleted
    EXPECT_EQ(events.PlaceNum, 4);     // a failed load changes nothing

    events.GoToTopByEvent(6);
    ASSERT_TRUE(events.GetNextEventRecord());
    EXPECT_EQ(events.EType, ProjectBuilder::Occupation);
    EXPECT_FALSE(events.GetNextEventRecord());
}

TEST_P(CArboEventLoaderTest, PrimaryEventSearches)
{
    // The birth whose row is not marked Primary is passed over.
    ASSERT_TRUE(events.FindPrimaryEvent(3, tagTypes, 4));
    EXPECT_EQ(events.GNum, 9);
    EXPECT_EQ(events.EPer, 3);
    EXPECT_EQ(events.GetBirthSortDate(1, tagTypes), "118500312030000000000");
    EXPECT_EQ(events.GetBirthSortDate(3, tagTypes), "");
    EXPECT_EQ(events.GetBirthSortDate(2, tagTypes), "");
    EXPECT_FALSE(events.FindPrimaryEvent(2, tagTypes, 4));

    EXPECT_TRUE(events.FindMarriage(2, 1, tagTypes));
    EXPECT_EQ(events.GNum, 2);
    EXPECT_FALSE(events.FindMarriage(2, 3, tagTypes));
    EXPECT_TRUE(events.FindEventOfType(3, -1, ProjectBuilder::Birth, false));
    EXPECT_EQ(events.GNum, 8);
    EXPECT_TRUE(events.IsPrimary(3, 9));
    EXPECT_FALSE(events.IsPrimary(3, 8));
}

TEST_P(CArboEventLoaderTest, ParticipantsOfAnEvent)
{
    EXPECT_EQ(events.GetRole(2, 2), "Bride");
    EXPECT_EQ(events.GetRole(2, 3), "");
    EXPECT_TRUE(events.HasWitness(3, 1));
    EXPECT_FALSE(events.HasWitness(3, 2));
    const CSetLong persons = events.GetWitnessPersons(3);
    ASSERT_EQ(persons.Count(), 2);
    EXPECT_EQ(persons.Item(0), 1);
    EXPECT_EQ(persons.Item(1), 3);
    // Record numbers of the live rows, in "ByGNum" order where there is no
    // Sequence (or all of it is 0).
    const CSetLongSequence records = events.GetWitnessRecords(3);
    ASSERT_EQ(records.Count(), 2);
    EXPECT_EQ(records.Item(0), 6);
    EXPECT_EQ(records.Item(1), 7);
    EXPECT_EQ(events.WitnessCount(3), 3); // the deleted row too
    EXPECT_EQ(events.WitnessCount(2), 3);

    // A deleted row loads by its record number; the event stays.
    events.LoadEvent(1);
    ASSERT_TRUE(events.LoadWitnessByRecNum(3));
    EXPECT_EQ(events.GNum, 3);
    EXPECT_EQ(events.EType, ProjectBuilder::Birth);
    EXPECT_FALSE(events.LoadWitnessByRecNum(0));
    EXPECT_FALSE(events.LoadWitnessByRecNum(1000));
}

TEST_P(CArboEventLoaderTest, SetPrimaryWritesTheRowAndNothingElse)
{
    const QStringList before = readTable(QStringLiteral("e"), {"EPer", "GNum", "Primary"});
    events.SetPrimary(3, 3, false);
    events.SetPrimary(2, 1, true); // no row: nothing
    db->CloseAllTables();
    QStringList expected = before;
    expected[6] = QStringLiteral("0|3|3|0");
    EXPECT_EQ(readTable(QStringLiteral("e"), {"EPer", "GNum", "Primary"}), expected);
}

TEST_P(CArboEventLoaderTest, SuretyCodeReadAndWritten)
{
    ASSERT_TRUE(events.LoadEvent(1));
    EXPECT_EQ(events.SuretyString(), "3 2 -");
    ASSERT_TRUE(events.LoadEvent(2));
    EXPECT_EQ(events.SuretyString(), "     ");

    events.SetSurety(1, QStringLiteral("3.2.1"));
    events.SetSurety(2, QStringLiteral("....."));
    events.SetSurety(4, QStringLiteral("11111")); // deleted: nothing
    try {
        events.SetSurety(3, QStringLiteral("12"));
        ADD_FAILURE() << "a short code was written";
    } catch (const ArbouError& e) {
        EXPECT_EQ(e.source(), "[CArboEventLoader.SetSurety]");
    }
    ASSERT_TRUE(events.LoadEvent(1));
    EXPECT_EQ(events.SuretyString(), "3 2 1");
    db->CloseAllTables();
    const QStringList rows =
        readTable(QStringLiteral("g"), {"RecNo", "ENSure", "ESSure", "EDSure", "EPSure", "EFSure"});
    EXPECT_EQ(rows.at(0), "0|1|3||2||1");
    EXPECT_EQ(rows.at(1), "0|2|||||");
    EXPECT_EQ(rows.at(2), "0|3|||||");
    EXPECT_EQ(rows.at(3), "1|4|||||");
}

TEST_P(CArboEventLoaderTest, ExcludedWitnessesFollowTheExclusionMode)
{
    const qint16 mode = Arbo_Utilities::ExclusionMode;
    EXPECT_FALSE(events.SkipExcludedWitnesses());
    EXPECT_EQ(walk(events, 4).size(), 3u);

    Arbo_Utilities::ExclusionMode = 0;
    events.setSkipExcludedWitnesses(true);
    Arbo_Utilities::ExclusionMode = mode; // the marker was fixed when set
    EXPECT_EQ(walk(events, 4), (std::vector<Step>{{12, false}}));

    Arbo_Utilities::ExclusionMode = 4;
    events.setSkipExcludedWitnesses(true);
    Arbo_Utilities::ExclusionMode = mode;
    EXPECT_EQ(walk(events, 4), (std::vector<Step>{{10, false}, {12, false}}));
}

TEST_P(CArboEventLoaderTest, BriefWalkStopsWhereTheFullWalkStops)
{
    // Row by row the two walks agree on the row's numbers: deleted rows,
    // rows without a live event, duplicate events and excluded witnesses
    // alike, also with a lookup between two steps.
    const auto rows = [&](bool brief, qint32 person, const std::function<void()>& between = {}) {
        std::vector<std::array<qint32, 4>> seen;
        events.GoToTop(QStringLiteral("EvByPer"), person);
        while (brief ? events.GetNextEventBrief() : events.GetNextEvent()) {
            seen.push_back({events.EPer, events.GNum, events.ERecNo, events.Primary ? 1 : 0});
            if (between)
                between();
        }
        return seen;
    };
    const qint16 mode = Arbo_Utilities::ExclusionMode;
    for (const bool skip : {false, true}) {
        Arbo_Utilities::ExclusionMode = 0;
        events.setSkipExcludedWitnesses(skip);
        Arbo_Utilities::ExclusionMode = mode;
        for (const qint32 person : {1, 2, 3, 4, 77}) {
            const auto full = rows(false, person);
            EXPECT_EQ(rows(true, person), full) << person << skip;
            EXPECT_EQ(rows(true, person, [&] { events.GetRole(2, 2); }), full) << person << skip;
        }
    }
    EXPECT_EQ(rows(true, 1).size(), 3u);
    EXPECT_EQ(rows(true, 4).size(), 1u);
    // The event walk is no participant walk.
    events.GoToTopByEvent(1);
    EXPECT_FALSE(events.GetNextEventBrief());
}

TEST_P(CArboEventLoaderTest, OnePassMeetsWhatEachPersonsBriefWalkMeets)
{
    using Row = std::array<qint32, 4>;
    const auto row = [&] { return Row{events.EPer, events.GNum, events.ERecNo, events.Primary ? 1 : 0}; };
    const qint16 mode = Arbo_Utilities::ExclusionMode;
    for (const bool skip : {false, true}) {
        Arbo_Utilities::ExclusionMode = 0;
        events.setSkipExcludedWitnesses(skip);
        Arbo_Utilities::ExclusionMode = mode;
        std::vector<Row> met;
        ASSERT_TRUE(events.VisitEventsBrief([&] { met.push_back(row()); }));
        size_t walked = 0;
        for (const qint32 person : {1, 2, 3, 4, 9}) {
            std::vector<Row> brief, pass;
            events.GoToTop(QStringLiteral("EvByPer"), person);
            while (events.GetNextEventBrief())
                brief.push_back(row());
            for (const Row& r : met)
                if (r[0] == person)
                    pass.push_back(r);
            EXPECT_EQ(pass, brief) << person << skip;
            walked += brief.size();
        }
        EXPECT_EQ(met.size(), walked) << skip;
    }
}

TEST_P(CArboEventLoaderTest, DeleteEventMarksTheDataSetsRowsOnCurrentProjects)
{
    if (!current()) {
        try {
            events.DeleteEvent(2);
            ADD_FAILURE() << "an older project was changed";
        } catch (const ArbouError& e) {
            EXPECT_EQ(e.source(), "[CArboEventLoader.DeleteEvent]");
            EXPECT_EQ(e.description(), "Wrong dataset version: " + db->VersionString);
        }
        db->CloseAllTables();
        for (const QString& row : readTable(QStringLiteral("g"), {"RecNo"}))
            EXPECT_TRUE(row != "1|2") << "event 2 was deleted";
        return;
    }
    EXPECT_EQ(events.DeleteEvent(2), 2);
    EXPECT_FALSE(events.LoadEvent(2));
    EXPECT_TRUE(walk(events, 2) == (std::vector<Step>{{6, false}}));
    db->CloseAllTables();
    QStringList participants;
    for (const QString& row : readTable(QStringLiteral("e"), {"EPer", "GNum", "DSID"}))
        if (row.section(QLatin1Char('|'), 2, 2) == "2")
            participants << row;
    EXPECT_EQ(participants, (QStringList{"1|1|2|1", "1|2|2|1", "0|9|2|2"}));
    EXPECT_EQ(readTable(QStringLiteral("g"), {"RecNo"}).at(1), "1|2");
}

LOADER_VERSIONS(CArboEventLoaderTest);

// Participant rows in their stored sequence (a field of current projects).
class CArboEventLoaderSequenceTest : public ProjectFixture
{
};

TEST_F(CArboEventLoaderSequenceTest, WitnessRecordsComeInSequenceOrder)
{
    auto db = open(QStringLiteral("version: 8.0\n[$]\nSex=M\n[g]\nEType=Census | Per1=1\n[e]\n"
                                  "EPer=1 | GNum=1 | Sequence=3\nEPer=2 | GNum=1 | Sequence=1\n"
                                  "deleted | EPer=3 | GNum=1 | Sequence=0\nEPer=4 | GNum=1 | Sequence=2\n"));
    db->DSID = 1;
    CArboEventLoader events;
    events.OpenTable(*db);
    const CSetLongSequence records = events.GetWitnessRecords(1);
    ASSERT_EQ(records.Count(), 3);
    EXPECT_EQ(records.Item(0), 2);
    EXPECT_EQ(records.Item(1), 4);
    EXPECT_EQ(records.Item(2), 1);
}

namespace
{

// Events in "ByRecNo" order with the cases a look-up stepping on from the
// last one found meets: a deleted first row (3), an event with deleted rows
// only (4), rows out of record order (6 before 5), a gap (7), a row of
// another data set (8). The place number tells the rows apart.
const char* kEventRun = R"(
[$]
Sex=M
[g]
RecNo=1 | EType=Birth | Per1=1 | PlaceNum=11
RecNo=2 | EType=Birth | Per1=1 | PlaceNum=12
deleted | RecNo=3 | EType=Birth | Per1=1 | PlaceNum=99
RecNo=3 | EType=Birth | Per1=1 | PlaceNum=13
deleted | RecNo=4 | EType=Birth | Per1=1 | PlaceNum=99
RecNo=6 | EType=Birth | Per1=1 | PlaceNum=16
RecNo=5 | EType=Birth | Per1=1 | PlaceNum=15
{other} | RecNo=8 | EType=Birth | Per1=1 | PlaceNum=18
RecNo=9 | EType=Birth | Per1=1 | PlaceNum=19
[e]
EPer=1 | GNum=1
EPer=1 | GNum=2
EPer=1 | GNum=3
EPer=1 | GNum=4
EPer=1 | GNum=5
EPer=1 | GNum=6
EPer=1 | GNum=7
EPer=1 | GNum=8
EPer=1 | GNum=9
EPer=1 | GNum=2
EPer=1 | GNum=9
)";

} // namespace

class CArboEventLoaderRunTest : public LoaderFixture
{
};

// A person's events looked up one after another find what a seek for each
// finds, also after a write between two look-ups.
TEST_P(CArboEventLoaderRunTest, LookUpsInTurnFindWhatSeeksFind)
{
    auto db = openProject(QString::fromLatin1(kEventRun));
    CArboEventLoader events;
    events.OpenTable(*db);
    // Event 8's row is of another data set (deleted in older projects): the
    // walk keeps only to live rows.
    std::vector<std::pair<qint32, qint32>> expected{{1, 11}, {2, 12}, {3, 13}, {5, 15}, {6, 16}};
    if (current())
        expected.push_back({8, 18});
    expected.insert(expected.end(), {{9, 19}, {2, 12}, {9, 19}});
    for (const bool write : {false, true}) {
        SCOPED_TRACE(write ? "with a write between" : "walk alone");
        std::vector<std::pair<qint32, qint32>> found;
        events.GoToTop(QStringLiteral("EvByPer"), 1);
        while (events.GetNextEvent()) {
            found.push_back({events.GNum, events.PlaceNum});
            if (write && events.GNum == 2)
                events.SetSurety(2, QStringLiteral("33333"));
        }
        EXPECT_EQ(found, expected);
        // Each one loaded alone gives the same row.
        for (const auto& [number, place] : expected) {
            if (number == 8)
                continue; // LoadEvent keeps to the data set
            ASSERT_TRUE(events.LoadEvent(number));
            EXPECT_EQ(events.PlaceNum, place);
        }
    }
}

LOADER_VERSIONS(CArboEventLoaderRunTest);

namespace
{

// Person 1 takes part in 1,300 events, each with its own place number; a
// deleted row comes before the live one of event 1,250. Person 2's rows
// jump between events near one another and events far off, as a person's
// own events and the events the person witnesses do.
const std::vector<qint32> kJumps{1, 2, 1250, 3, 1251, 4, 700, 5, 6, 1299, 1298, 7, 1252, 8};

QString jumpingProject()
{
    QString text = QStringLiteral("[$]\nSex=M\nSex=F\n[g]\n");
    for (qint32 event = 1; event <= 1300; ++event) {
        if (event == 1250)
            text += QStringLiteral("deleted | RecNo=1250 | EType=Birth | Per1=1 | PlaceNum=99\n");
        text += QStringLiteral("RecNo=%1 | EType=Birth | Per1=1 | PlaceNum=%1\n").arg(event);
    }
    text += QStringLiteral("[e]\n");
    for (qint32 event = 1; event <= 1300; ++event)
        text += QStringLiteral("EPer=1 | GNum=%1 | Primary=T\n").arg(event);
    for (const qint32 event : kJumps)
        text += QStringLiteral("EPer=2 | GNum=%1\n").arg(event);
    return text;
}

} // namespace

class CArboEventLoaderJumpTest : public LoaderFixture
{
};

// A walk whose events jump between near and far ones finds each event row
// as a load of that event alone does, also when the rows are changed or
// deleted between two steps, and the brief walk stops where the full walk
// does.
TEST_P(CArboEventLoaderJumpTest, JumpingLookUpsFindWhatLoadsFind)
{
    auto db = openProject(jumpingProject());
    CArboEventLoader events;
    events.OpenTable(*db);
    const qint32 tablesBefore = db->OpenTableCount();
    for (const bool write : {false, true}) {
        SCOPED_TRACE(write ? "with writes between" : "walk alone");
        std::vector<qint32> found, brief;
        events.GoToTop(QStringLiteral("EvByPer"), 2);
        while (events.GetNextEvent()) {
            ASSERT_EQ(events.PlaceNum, events.GNum);
            found.push_back(events.GNum);
            if (write && events.GNum == 1250) {
                events.SetSurety(7, QStringLiteral("33333"));
                events.SetSurety(1299, QStringLiteral("22222"));
                if (current())
                    events.DeleteEvent(5);
            }
            if (events.GNum == 7) {
                EXPECT_EQ(events.SuretyString(), write ? "33333" : "     ");
            }
            if (events.GNum == 1299) {
                EXPECT_EQ(events.SuretyString(), write ? "22222" : "     ");
            }
        }
        events.GoToTop(QStringLiteral("EvByPer"), 2);
        while (events.GetNextEventBrief())
            brief.push_back(events.GNum);
        EXPECT_EQ(brief, found);
        std::vector<qint32> expected;
        for (const qint32 event : kJumps)
            if (!(write && current() && event == 5))
                expected.push_back(event);
        if (!write || !current())
            EXPECT_EQ(found, kJumps);
        else
            EXPECT_EQ(found, expected);
        for (const qint32 event : expected) {
            ASSERT_TRUE(events.LoadEvent(event));
            EXPECT_EQ(events.PlaceNum, event);
        }
    }
    // The far look-ups had a cursor of their own.
    EXPECT_EQ(db->OpenTableCount(), tablesBefore + 1);
}

LOADER_VERSIONS(CArboEventLoaderJumpTest);
