#include "ProjectFixture.h"

#include "projectdb/CArboCrossIndex.h"
#include "settings/Preferences.h"

#include <QFile>
#include <QTemporaryDir>

namespace
{

const char* kFlags5 = R"(
prefix: Fl
version: 5.0
dataset: 2 = Other
flag: Proved
flag: Wide:2
[c]
FlagField=SEX | FlagLabel=Gender | FlagValue=M,F,? | DSID=0
FlagField=PROVED | FlagLabel=Other set | FlagValue=A | DSID=2
deleted | FlagField=PROVED | FlagLabel=Deleted | DSID=0
FlagField=PROVED | FlagLabel=  Checked  | FlagValue= Y,N  | DSID=0
# Wide has a row for a third data set only, so neither data set lists it.
FlagField=WIDE | FlagLabel=Wide | DSID=3
)";

const char* kPeople = R"(
prefix: Cx
version: 5.0
dataset: 2 = Other
[$]
Per_No=1 | Ref_ID=11 | Living=N
Per_No=2 | Ref_ID=12 | Living=n
Per_No=3 | Ref_ID=13 | DSID=2
deleted | Per_No=4 | Ref_ID=14
Per_No=500 | Ref_ID=15 | Living=Y
[m]
MajNum=1 | Ref_ID=101
MajNum=2 | Ref_ID=102 | DSID=2
MajNum=7 | Ref_ID=107
)";

const char* kPeople4 = R"(
prefix: Cy
version: 4.0d
[$]
Per_No=1 | Living=N
Per_No=2 | Living=Y
Per_No=3
[m]
MajNum=2
deleted | MajNum=3
MajNum=5
)";

} // namespace

class CArboDBListsTest : public ProjectFixture
{
  protected:
    void SetUp() override
    {
        // A registry of this test's own: the fake installations go there.
        qputenv("ARBOU_REGISTRY_DIR", m_registry.path().toLocal8Bit());
    }
    QTemporaryDir m_registry;
};

TEST_F(CArboDBListsTest, Version5ListsFlagsWithARowForTheDataSet)
{
    auto db = open(QString::fromLatin1(kFlags5));
    db->DSID = 1;
    EXPECT_EQ(db->FlagFieldCount(false), 10);
    EXPECT_EQ(db->FlagFieldCount(true), 2);
    QStringList labels, fields, values;
    const qint16 n = db->GetFlagFields(labels, fields, values, 128, 2);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(fields.mid(0, 2), (QStringList{"SEX", "PROVED"}));
    EXPECT_EQ(labels.mid(0, 2), (QStringList{"Gender", "Checked"}));
    EXPECT_EQ(values.mid(0, 2), (QStringList{"M,F,?", "Y,N"}));

    db->DSID = 2;
    QString label, value;
    EXPECT_TRUE(db->LookupFlagLabel(QStringLiteral("Proved"), label, value));
    EXPECT_EQ(label, QStringLiteral("Other set"));
    EXPECT_FALSE(db->LookupFlagLabel(QStringLiteral("Wide"), label, value));
    EXPECT_EQ(label, QStringLiteral("Wide"));
    EXPECT_EQ(db->OpenTableCount(), 0);
}

TEST_F(CArboDBListsTest, Version4ListsEveryFittingFieldByName)
{
    auto db = open(QStringLiteral("prefix: Old\nversion: 4.0d\n"));
    QStringList labels, fields, values;
    const qint16 n = db->GetFlagFields(labels, fields, values, 128, 1);
    EXPECT_EQ(fields.mid(0, n),
              (QStringList{"SEX", "LIVING", "MULTIBIRTH", "ADOPTED", "ANCE_INT", "DESC_INT"}));
    EXPECT_EQ(labels.mid(0, n), fields.mid(0, n));
    EXPECT_EQ(values.mid(0, n), QStringList(n, QString()));
    EXPECT_EQ(db->GetFlagFields(labels, fields, values, 3, 2), 3);
    EXPECT_EQ(fields.mid(0, 3), (QStringList{"SEX", "LIVING", "BIRTHORDER"}));
    EXPECT_EQ(db->GetCustomFlagFields(labels, fields, values, 128, 2), 0);
}

TEST_F(CArboDBListsTest, LanguagesComeFromTheInstallationsStringTable)
{
    auto db = open(QStringLiteral("prefix: La\nversion: 5.0\ninstall: v7\nlanguages: FRENCH, GERMAN\n"));
    // A candidate without a string table is passed over.
    Preferences::SaveRegString(QStringLiteral("Software\\Quarrow Software\\Arbo v8"), QString(),
                               QStringLiteral("SharedProgramData"), folder() + QStringLiteral("/nothing"));
    EXPECT_EQ(db->GetLanguageList(QStringLiteral("ENGLISH")), QStringLiteral("ENGLISH||FRENCH||GERMAN"));
    EXPECT_EQ(db->GetLanguageList(QString()), QStringLiteral("||ENGLISH||FRENCH||GERMAN"));
    // Reading it in passing leaves no engine error and no table behind.
    EXPECT_EQ(db->CheckError(1, QStringLiteral("after")), 1);
    EXPECT_EQ(db->OpenTableCount(), 0);
    EXPECT_TRUE(db->OpenProject());
}

TEST_F(CArboDBListsTest, NoInstallationGivesTheStartingList)
{
    CArboDB db;
    EXPECT_EQ(db.GetLanguageList(QStringLiteral("ENGLISH||SPANISH")), QStringLiteral("ENGLISH||SPANISH"));
}

TEST_F(CArboDBListsTest, CrossIndexKeepsTheCurrentDataSet)
{
    auto db = open(QString::fromLatin1(kPeople));
    db->DSID = 1;
    CArboCrossIndex index;
    index.LoadPerNoToRefID(*db);
    EXPECT_EQ(index.HighValue, 500);
    EXPECT_EQ(index.Records, 3);
    EXPECT_EQ(index.Lookup(1), 11);
    EXPECT_EQ(index.Lookup(3), 0); // another data set
    EXPECT_EQ(index.Lookup(4), 0); // deleted
    EXPECT_EQ(index.Lookup(500), 15);
    EXPECT_EQ(index.Lookup(501), 0);
    EXPECT_THROW(index.Lookup(-1), ArbouError);

    index.LoadPerNoToLiving(*db);
    EXPECT_FALSE(index.LookupFlag(1)); // "N"
    EXPECT_TRUE(index.LookupFlag(2));  // "n" is not "N"
    EXPECT_FALSE(index.LookupFlag(3));
    EXPECT_TRUE(index.LookupFlag(500));
    EXPECT_FALSE(index.LookupFlag(0));

    index.LoadRefIDToMajNum(*db);
    EXPECT_EQ(index.HighValue, 107);
    EXPECT_EQ(index.Records, 2);
    EXPECT_EQ(index.Lookup(107), 7);
    EXPECT_EQ(index.Lookup(102), 0);
    index.LoadMajNumToRefID(*db);
    EXPECT_EQ(index.HighValue, 7);
    EXPECT_EQ(index.Lookup(1), 101);
    EXPECT_EQ(index.Lookup(2), 0);
    EXPECT_EQ(db->OpenTableCount(), 0);
    db->CloseAllTables();
}

// A key the array cannot hold fails the load rather than turning into "#0"
// in every log: a negative person number, and a record whose key was changed
// behind its index (the tag's last key is then below it).
TEST_F(CArboDBListsTest, CrossIndexKeyOutsideItsArrayRaises9)
{
    auto db = open(QStringLiteral("prefix: Cz\nversion: 5.0\n[$]\nPer_No=1\nPer_No=-4\n"));
    db->DSID = 1;
    CArboCrossIndex index;
    try {
        index.LoadPerNoToRefID(*db);
        ADD_FAILURE() << "no error";
    } catch (const ArbouError& e) {
        EXPECT_EQ(e.number(), 9);
    }
    db->CloseAllTables();

    auto stale = makeDb();
    stale->SetProjectFile(build(QStringLiteral("prefix: Cs\nversion: 5.0\n[$]\nPer_No=1\nPer_No=2\n"), "s"));
    ASSERT_TRUE(stale->OpenProject());
    {
        CODE4* code = code4initVB();
        code4autoOpen(code, 0);
        DATA4* person = d4open(code, QFile::encodeName(folder("s") + QStringLiteral("/Cs$.dbf")).constData());
        ASSERT_NE(person, nullptr);
        d4go(person, 1);
        f4assignLong(d4field(person, "PER_NO"), 9);
        d4close(person);
        code4initUndo(code);
    }
    stale->DSID = 1;
    EXPECT_THROW(index.LoadPerNoToLiving(*stale), ArbouError);
}

TEST_F(CArboDBListsTest, CrossIndexOfAnOlderProject)
{
    auto db = open(QString::fromLatin1(kPeople4));
    db->DSID = 1;
    CArboCrossIndex index;
    index.LoadMajNumToRefID(*db); // no Ref_ID, no DSID: numbers map to themselves
    EXPECT_EQ(index.Lookup(2), 2);
    EXPECT_EQ(index.Lookup(3), 0);
    EXPECT_EQ(index.Lookup(5), 5);
    EXPECT_EQ(index.Records, 2);
    EXPECT_THROW(index.LoadRefIDToMajNum(*db), ArbouError);
    db->CloseAllTables();

    index.LoadPerNoToLiving(*db);
    EXPECT_EQ(index.Records, 3);
    EXPECT_FALSE(index.LookupFlag(1));
    EXPECT_TRUE(index.LookupFlag(2));
    EXPECT_TRUE(index.LookupFlag(3)); // blank
}
