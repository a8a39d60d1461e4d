#include "LoaderFixture.h"

#include "loaders/CArboParentChildLoader.h"

#include <array>

namespace
{

// Man 1: sons 2 (father of 3) and 4 (an older, deleted link first),
// daughter 5 (mother of 6), 7 by a link that is not primary, 8 of unknown
// sex, and 40 of another data set. Woman 10: son 11 (father of 14),
// daughter 12 (mother of 13). Men 20 and 21 are each other's fathers; 33
// has two fathers, 31 and 32, both sons of 30.
const char* kLinks = R"(
[$]
Per_No=1 | Sex=M
Per_No=2 | Sex=M
Per_No=3 | Sex=M
Per_No=4 | Sex=M
Per_No=5 | Sex=F
Per_No=6 | Sex=M
Per_No=7 | Sex=M
Per_No=8 | Sex=?
Per_No=10 | Sex=F
Per_No=11 | Sex=M
Per_No=12 | Sex=F
Per_No=13 | Sex=M
Per_No=14 | Sex=F
Per_No=20 | Sex=M
Per_No=21 | Sex=M
Per_No=30 | Sex=M
Per_No=31 | Sex=M
Per_No=32 | Sex=M
Per_No=33 | Sex=M
{other} | Per_No=40 | Sex=M
[f]
Parent=1 | Child=2 | Primary=T | PType=4 | PSure=2 | PNote=First son
Parent=2 | Child=3 | Primary=T
deleted | Parent=1 | Child=4 | Primary=T
Parent=1 | Child=4 | Primary=T
Parent=1 | Child=5 | Primary=T
Parent=5 | Child=6 | Primary=T
Parent=1 | Child=7 | PType=6
Parent=1 | Child=8 | Primary=T
Parent=1 | Child=40 | Primary=T
Parent=10 | Child=11 | Primary=T
Parent=10 | Child=12 | Primary=T
Parent=12 | Child=13 | Primary=T
Parent=11 | Child=14 | Primary=T
Parent=20 | Child=21 | Primary=T
Parent=21 | Child=20 | Primary=T
Parent=30 | Child=31 | Primary=T
Parent=30 | Child=32 | Primary=T
Parent=31 | Child=33 | Primary=T
Parent=32 | Child=33 | Primary=T
)";

std::vector<qint32> items(const CSetLong& set)
{
    std::vector<qint32> out;
    for (qint32 i = 0; i < set.Count(); ++i)
        out.push_back(set.Item(i));
    return out;
}

} // namespace

class CArboParentChildLoaderTest : public LoaderFixture
{
  protected:
    void SetUp() override
    {
        db = openProject(QString::fromLatin1(kLinks));
        links.OpenTable(*db);
    }

    // The brief walk gives the same links with the same numbers.
    std::vector<qint32> children(const QString& tag, qint32 key)
    {
        std::vector<qint32> out;
        std::vector<std::array<qint32, 3>> full, brief;
        links.setIndexTag(tag);
        links.GoToTop(key);
        while (links.GetNextParentChild()) {
            out.push_back(tag == QLatin1String("ByChild") ? links.Parent : links.Child);
            full.push_back({links.Parent, links.Child, links.RecNo});
        }
        links.GoToTop(key);
        while (links.GetNextParentChildBrief())
            brief.push_back({links.Parent, links.Child, links.RecNo});
        EXPECT_EQ(brief, full) << qPrintable(tag) << key;
        return out;
    }

    std::unique_ptr<CArboDB> db;
    CArboParentChildLoader links;
};

TEST_P(CArboParentChildLoaderTest, WalksByParentChildAndLinkNumber)
{
    EXPECT_EQ(children(QStringLiteral("ByParent"), 1), (std::vector<qint32>{2, 4, 5, 7, 8, 40}));
    EXPECT_EQ(children(QStringLiteral("ByChild"), 33), (std::vector<qint32>{31, 32}));
    EXPECT_TRUE(children(QStringLiteral("ByParent"), 99).empty());
    EXPECT_FALSE(links.GoToTop(99));

    links.setIndexTag(QStringLiteral("ByRecNo"));
    ASSERT_TRUE(links.GoToTop(1));
    ASSERT_TRUE(links.GetNextParentChild());
    EXPECT_EQ(links.Child, 2);
    EXPECT_EQ(links.PType, 4);
    EXPECT_TRUE(links.Primary);
    EXPECT_EQ(links.PNote, "First son");
    EXPECT_EQ(links.DSID, current() ? 1 : 0);
    EXPECT_EQ(links.SuretyString(), "2... ");
    EXPECT_FALSE(links.GetNextParentChild());

    EXPECT_EQ(links.GetRelationshipType(1, 7), 6);
    EXPECT_TRUE(links.RelationFound());
    EXPECT_EQ(links.GetRelationshipType(1, 3), -1);
}

TEST_P(CArboParentChildLoaderTest, DnaLinesFollowPrimaryLinksBySex)
{
    // Y-DNA: sons of sons; the daughter, the child of unknown sex and the
    // child outside the data set are left out.
    EXPECT_EQ(items(links.GetDNADescendants(1, 0)), (std::vector<qint32>{1, 2, 3, 4}));
    // Mitochondrial: every child, and below daughters only.
    EXPECT_EQ(items(links.GetDNADescendants(10, 1)), (std::vector<qint32>{10, 11, 12, 13}));
    EXPECT_EQ(items(links.GetDNADescendants(1, 1)), (std::vector<qint32>{1, 2, 4, 5, 6, 8, 40}));
    EXPECT_EQ(items(links.GetDNADescendants(99, 0)), (std::vector<qint32>{99}));
    EXPECT_FALSE(links.RelationFound());
    EXPECT_EQ(links.IndexTag(), "ByParent");
    // The person table was open only for the collection.
    EXPECT_EQ(db->OpenTableCount(), 1);
}

TEST_P(CArboParentChildLoaderTest, DnaLineListsEachPersonOnceAndEndsOnLoops)
{
    EXPECT_EQ(items(links.GetDNADescendants(20, 0)), (std::vector<qint32>{20, 21}));
    EXPECT_EQ(items(links.GetDNADescendants(30, 0)), (std::vector<qint32>{30, 31, 33, 32}));
}

TEST_P(CArboParentChildLoaderTest, SetSuretyWritesTheFirstAndLastPositions)
{
    links.setIndexTag(QStringLiteral("ByParent"));
    links.GoToTop(1);
    ASSERT_TRUE(links.GetNextParentChild());
    links.SetSurety(1, QStringLiteral("3xyz1"));
    EXPECT_EQ(links.Child, 0);
    EXPECT_EQ(links.RecNo, 0);
    links.SetSurety(3, QStringLiteral("11111")); // deleted link: nothing
    EXPECT_THROW(links.SetSurety(2, QStringLiteral("3...")), ArbouError);

    // The walk that follows seeks in link-number order.
    ASSERT_TRUE(links.GoToTop(1));
    ASSERT_TRUE(links.GetNextParentChild());
    EXPECT_EQ(links.Child, 2);
    EXPECT_EQ(links.SuretyString(), "3...1");
    links.SetSurety(1, QStringLiteral("....."));
    db->CloseAllTables();
    const QStringList rows = readTable(QStringLiteral("f"), {"RecNo", "PSure", "FSure"});
    EXPECT_EQ(rows.mid(0, 4), (QStringList{"0|1||", "0|2||", "1|3||", "0|4||"}));
}

LOADER_VERSIONS(CArboParentChildLoaderTest);

// Links of data set 0 belong to every data set; those of another do not.
class CArboParentChildDataSetTest : public ProjectFixture
{
};

TEST_F(CArboParentChildDataSetTest, SetSuretyAcceptsSharedLinksOnly)
{
    auto db = open(QStringLiteral("version: 8.0\ndataset: 2 = Other\n[f]\nParent=1 | Child=2 | DSID=0\n"
                                  "Parent=1 | Child=3 | DSID=2\nParent=1 | Child=4\n"));
    db->DSID = 1;
    {
        CArboParentChildLoader links;
        links.OpenTable(*db);
        for (qint32 link = 1; link <= 3; ++link)
            links.SetSurety(link, QStringLiteral("2...3"));
    }
    db->CloseAllTables();
    CArboParentChildLoader links;
    links.OpenTable(*db);
    links.setIndexTag(QStringLiteral("ByRecNo"));
    QStringList codes;
    for (qint32 link = 1; link <= 3; ++link) {
        links.GoToTop(link);
        links.GetNextParentChild();
        codes << links.SuretyString();
    }
    EXPECT_EQ(codes, (QStringList{"2...3", " ... ", "2...3"}));
}
