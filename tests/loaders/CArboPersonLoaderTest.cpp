/*
 * Reads a small project, built from a text description, back through the person loader. The
 * parameterised tests run against several project versions, and where older and current projects
 * differ the expected value is picked with current(). The fixture owns the open project, and each
 * test opens its own loader on it, so no load or walk position carries over between tests. The
 * last test is different: it changes one record with raw table calls while the project is closed,
 * so that the children index and the record disagree, and then expects a specific error.
 */
#include "LoaderFixture.h"

#include "loaders/CArboEventLoader.h"
#include "loaders/CArboPersonLoader.h"
#include "platform/xbase/CdxApi.h"
#include "projectdb/CArboTagTypes.h"
#include "values/CArboDate.h"

#include <functional>

namespace
{

// Persons 1 (M) and 2 (F) with son 3 (born 1880); 1 and 5 with daughter 4
// (born 1870); 1 married 2 in 1865. Person 7 has a deleted record before
// its live one; 8 and 9 (a child of 1 and 2) belong to another data set.
const char* kPersons = R"(
flag: Proved
[c]
FlagField=Proved | FlagLabel=Proven | FlagValue=YN
[$]
Sex=M | Ref_ID=101 | Reference=Ref one  | PBirth=1850 | Living=N | BirthOrder=1 | Proved=Y
Sex=F | Ref_ID=2
Sex=M | Father=1 | Mother=2
Sex=F | Father=1 | Mother=5 | Proved=N
Sex=F
Sex=m
deleted | Per_No=7 | Sex=M
Per_No=7 | Sex=F
{other} | Per_No=8 | Sex=M
{other} | Per_No=9 | Sex=M | Father=1 | Mother=2
[g]
EType=Birth | Per1=3 | SrtDate=1880
EType=Birth | Per1=4 | SrtDate=1870
EType=Marriage | Per1=1 | Per2=2 | SrtDate=1865
[e]
EPer=3 | GNum=1 | Primary=T
EPer=4 | GNum=2 | Primary=T
EPer=1 | GNum=3 | Primary=T
EPer=2 | GNum=3 | Primary=T
)";

// Keeps the order in which the set numbers its items, so the comparisons below check order as well
// as membership.
std::vector<qint32> items(const CSetLong& set)
{
    std::vector<qint32> out;
    for (qint32 i = 0; i < set.Count(); ++i)
        out.push_back(set.Item(i));
    return out;
}

} // namespace

class CArboPersonLoaderTest : public LoaderFixture
{
  protected:
    void SetUp() override { db = openProject(QString::fromLatin1(kPersons)); }

    // Loaders are locals of the test bodies, so they are gone before the fixture destroys this
    // project.
    std::unique_ptr<CArboDB> db;
};

TEST_P(CArboPersonLoaderTest, WalkGivesTheDataSetsLivePersonsInNumberOrder)
{
    CArboPersonLoader persons;
    persons.OpenTable(*db);
    // Counts every row of the description, including the deleted record of person 7 and persons 8
    // and 9 of the other data set; the walk below gives only seven.
    EXPECT_EQ(persons.RecordCount(), 10);
    ASSERT_TRUE(persons.GoToTop());
    std::vector<qint32> seen;
    while (persons.GetNextPerson())
        seen.push_back(persons.Per_No);
    EXPECT_EQ(seen, (std::vector<qint32>{1, 2, 3, 4, 5, 6, 7}));
    // The end of a walk resets the number alone, so Per_No, not the other fields, tells whether a
    // person is current.
    EXPECT_EQ(persons.Per_No, 0);
    EXPECT_EQ(persons.Sex, "F"); // the last person read stays

    ASSERT_TRUE(persons.LoadPerson(1));
    EXPECT_EQ(persons.Ref_ID, 101);
    EXPECT_EQ(persons.ID(), 101);
    EXPECT_EQ(persons.Reference, "Ref one");
    EXPECT_EQ(persons.PBirth, "118500000030000000000");
    EXPECT_EQ(persons.PDeath, CArboDate::EmptyDate);
    EXPECT_EQ(persons.BirthOrder, "1");
    // A text field without a value comes back at its full width in blanks, not trimmed to an empty
    // string.
    EXPECT_EQ(persons.Spoulast, QString(30, QLatin1Char(' ')));
    EXPECT_EQ(persons.DSID, current() ? 1 : 0);
    EXPECT_EQ(persons.CustomFlag, "");
}

TEST_P(CArboPersonLoaderTest, LoadByNumberAndByReference)
{
    CArboPersonLoader persons;
    persons.OpenTable(*db);
    EXPECT_TRUE(persons.LoadPerson(0)); // nothing loaded: already "there"
    ASSERT_TRUE(persons.LoadPerson(7));
    EXPECT_EQ(persons.Sex, "F"); // the live record after the deleted one

    // A failed load leaves nothing of the person read before: a caller that
    // copies the fields on (a name's person fields, a flag test) never
    // takes another person's.
    persons.setCustomFlagField(QStringLiteral("Proved"));
    // Four ways to miss: 8 is in another data set, -3 does not exist, and reference 1 belongs to
    // nobody because person 1 carries reference 101, for both the full and the brief load.
    for (const auto& fails : std::vector<std::function<bool()>>{
             [&] { return persons.LoadPerson(8); }, [&] { return persons.LoadPerson(-3); },
             [&] { return persons.LoadPersonByID(1); }, [&] { return persons.LoadPersonByIDBrief(1); }}) {
        // Person 1 is loaded anew for each case, so that there are filled fields for the failing
        // load to clear.
        ASSERT_TRUE(persons.LoadPerson(1));
        ASSERT_EQ(persons.CustomFlag, "Y");
        EXPECT_FALSE(fails());
        EXPECT_EQ(persons.Per_No, 0);
        EXPECT_EQ(persons.Ref_ID, 0);
        const QStringList texts{persons.Sex,      persons.Reference,  persons.PBirth,
                                persons.PDeath,   persons.Living,     persons.BirthOrder,
                                persons.Spoulast, persons.CustomFlag, persons.Last_Edit};
        // Nine empty texts give eight bars. A field reset to blanks instead of an empty string
        // would fail here too.
        EXPECT_EQ(texts.join(u'|').toStdString(), "||||||||");
        EXPECT_EQ(persons.flag(QStringLiteral("Proven")), "");
    }
    EXPECT_FALSE(persons.LoadPerson(-3));
    EXPECT_TRUE(persons.LoadPersonByID(101));
    EXPECT_EQ(persons.Per_No, 1);
    EXPECT_TRUE(persons.LoadPerson(1)); // the one loaded: no read
    EXPECT_FALSE(persons.LoadPersonByID(1));
    EXPECT_TRUE(persons.LoadPersonByID(2));

    // The brief load finds the same person by reference.
    for (const qint32 id : {101, 1, 2, 0, -4}) {
        const bool found = persons.LoadPersonByID(id);
        // Both loads write to the same loader, so the result of the full one is kept before the
        // brief one runs. For 101 both give person 1, for 1 both fail.
        const qint32 perNo = persons.Per_No;
        EXPECT_EQ(persons.LoadPersonByIDBrief(id), found) << id;
        EXPECT_EQ(persons.Per_No, perNo) << id;
    }
}

TEST_P(CArboPersonLoaderTest, ChildrenByTheOtherParent)
{
    CArboPersonLoader persons;
    persons.OpenTable(*db);
    ASSERT_TRUE(persons.LoadPerson(1));
    // Child 9 lies in the other data set. Current projects list it among the children all the
    // same; older ones do not.
    const std::vector<qint32> all = current() ? std::vector<qint32>{3, 4, 9} : std::vector<qint32>{3, 4};
    // -1 asks for children by any other parent, 5 for those shared with person 5, and 0 finds
    // none, as every child of person 1 has a mother.
    EXPECT_EQ(items(persons.GetChildren(-1)), all);
    EXPECT_EQ(items(persons.GetChildren(5)), (std::vector<qint32>{4}));
    EXPECT_TRUE(items(persons.GetChildren(0)).empty());
    ASSERT_TRUE(persons.LoadPerson(2));
    EXPECT_EQ(items(persons.GetChildren(1)),
              current() ? (std::vector<qint32>{3, 9}) : std::vector<qint32>{3});
    ASSERT_TRUE(persons.LoadPerson(6)); // sex "m": no children
    EXPECT_TRUE(items(persons.GetChildren(-1)).empty());
}

TEST_P(CArboPersonLoaderTest, CoParentsOrderedByTheirBestDate)
{
    CArboPersonLoader persons;
    persons.OpenTable(*db);
    CArboEventLoader events;
    events.OpenTable(*db);
    CArboTagTypes tagTypes;
    tagTypes.LoadTags(*db, nullptr, QString());
    ASSERT_TRUE(persons.LoadPerson(1));
    // By the children's births: 5 (1870) before 2 (1880).
    EXPECT_EQ(items(persons.GetCoParents(events, tagTypes, false, 0)), (std::vector<qint32>{5, 2}));
    // The marriage (1865) outranks the son's birth as 2's date.
    EXPECT_EQ(items(persons.GetCoParents(events, tagTypes, true, 0)), (std::vector<qint32>{2, 5}));
    ASSERT_TRUE(persons.LoadPerson(6));
    EXPECT_TRUE(items(persons.GetCoParents(events, tagTypes, true, 0)).empty());
}

TEST_P(CArboPersonLoaderTest, FlagFieldsAndTheCustomFlag)
{
    CArboPersonLoader persons;
    // The field is chosen before a table is open; the "Y" read further down shows that the choice
    // survives OpenTable.
    persons.setCustomFlagField(QStringLiteral("Proved"));
    persons.OpenTable(*db);
    // Current projects list the described flags; older ones every short
    // field from Sex on but TT.
    ASSERT_EQ(persons.FlagCount(), current() ? 1 : 8);
    // Proved is the last flag in both layouts: index 0 of 1 in current projects, index 7 of 8 in
    // older ones.
    const qint32 proved = persons.FlagCount() - 1;
    EXPECT_EQ(persons.FlagFieldName(proved).toUpper(), "PROVED");
    EXPECT_EQ(persons.FlagLabel(proved).toUpper(), current() ? "PROVEN" : "PROVED");
    // With no person loaded a current project gives the flag's described values, "YN"; once person
    // 1 is loaded the same call gives that person's own "Y".
    EXPECT_EQ(persons.FlagValue(proved), current() ? "YN" : "");
    EXPECT_THROW(persons.FlagValue(proved + 1), ArbouError);

    ASSERT_TRUE(persons.LoadPerson(1));
    EXPECT_EQ(persons.CustomFlag, "Y");
    EXPECT_EQ(persons.FlagValue(proved), "Y");
    EXPECT_EQ(persons.flag(persons.FlagLabel(proved).toLower()), "Y");
    EXPECT_EQ(persons.flag(QStringLiteral("none")), "");

    // An unknown name drops the choice, and the brief walk then reports "0". That differs from the
    // blank of person 2 below, whose chosen flag field holds nothing.
    persons.setCustomFlagField(QStringLiteral("Nope"));
    EXPECT_EQ(persons.CustomFlagField(), "");
    persons.GoToTop();
    ASSERT_TRUE(persons.GetNextPersonBrief());
    EXPECT_EQ(persons.CustomFlag, "0");
    // Changing the field in mid-walk does not move the walk, so the next step gives person 2. The
    // name is matched without regard to case.
    persons.setCustomFlagField(QStringLiteral("proved"));
    ASSERT_TRUE(persons.GetNextPersonBrief());
    EXPECT_EQ(persons.Per_No, 2);
    EXPECT_EQ(persons.CustomFlag, " ");
}

LOADER_VERSIONS(CArboPersonLoaderTest);

// A children index that disagrees with the person records.
class CArboPersonLoaderIndexTest : public ProjectFixture
{
};

TEST_F(CArboPersonLoaderIndexTest, StaleChildrenIndexRaisesWithTheReferenceID)
{
    const QString file =
        build(QStringLiteral("version: 8.0\n[$]\nSex=M | Ref_ID=500\nSex=F\nSex=M | Father=1 | Mother=2\n"));
    {
        // The record changes behind the production index's back.
        CODE4* code = code4initVB();
        // With automatic opening off, d4open leaves the production index closed, so the new FATHER
        // value is not entered in it.
        code4autoOpen(code, 0);
        DATA4* data = d4open(code, QFile::encodeName(folder() + QStringLiteral("/Test$.dbf")).constData());
        ASSERT_NE(data, nullptr);
        // Record 3 is the son. His father becomes 7 in the record, while the index still lists him
        // under person 1.
        d4go(data, 3);
        f4assignLong(d4field(data, "FATHER"), 7);
        d4close(data);
        code4initUndo(code);
    }
    auto db = makeDb();
    db->SetProjectFile(file);
    ASSERT_TRUE(db->OpenProject());
    db->DSID = 1;
    CArboPersonLoader persons;
    persons.OpenTable(*db);
    CArboEventLoader events;
    events.OpenTable(*db);
    CArboTagTypes tagTypes;
    tagTypes.LoadTags(*db, nullptr, QString());
    ASSERT_TRUE(persons.LoadPerson(1));
    try {
        // The walk over person 1's children meets the altered record. The message must quote 500,
        // the reference ID, and not the person number 1.
        persons.GetCoParents(events, tagTypes, false, 0);
        ADD_FAILURE() << "no error";
    } catch (const ArbouError& e) {
        EXPECT_EQ(e.number(), -1);
        EXPECT_EQ(e.source(), "[CArboPersonLoader.GetCoParents]");
        EXPECT_EQ(e.description(), "Index error for person #500. Try using Arbo's Reindex command.");
    }
}
