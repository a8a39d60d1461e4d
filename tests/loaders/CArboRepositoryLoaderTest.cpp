/*
 * Checks how repository records and their links to sources are read through one loader from a
 * small text project. Walking a source, or asking for its primary repository, follows a link to a
 * live repository and fills the loader's public fields, so a result has to be read before the next
 * successful call replaces it. The parameterised test also tells current projects from older ones;
 * the last test covers a reference number that differs from the record number.
 */
#include "LoaderFixture.h"

#include "loaders/CArboRepositoryLoader.h"

namespace
{

// Source 1: a link to 7, then the primary link to 9. Source 2: its only
// (primary) link points at a deleted repository. Source 3: a deleted
// primary link, then a plain one.
const char* kRepositories = R"(
[r]
RecNo=7 | Abbrev=Archive  | Name=State Archive  | RNote=Open Mondays | Address=4 | RPerNo=2 | IsPicked=T
RecNo=9 | Abbrev=Library
deleted | RecNo=11 | Abbrev=Gone
RecNo=12 | Abbrev=Other
[w]
MNumber=1 | RNumber=7 | Reference=Box 1
MNumber=1 | RNumber=9 | Primary=T
MNumber=2 | RNumber=11 | Primary=T
deleted | MNumber=3 | RNumber=7 | Primary=T
MNumber=3 | RNumber=12
)";

} // namespace

class CArboRepositoryLoaderTest : public LoaderFixture
{
  protected:
    // GoToTop selects the source and has to come before the first GetNextRepository. RecNo is
    // copied inside the loop because the loader holds one record at a time.
    std::vector<qint32> walk(CArboRepositoryLoader& repositories, qint32 source)
    {
        std::vector<qint32> seen;
        repositories.GoToTop(source);
        while (repositories.GetNextRepository())
            seen.push_back(repositories.RecNo);
        return seen;
    }
};

TEST_P(CArboRepositoryLoaderTest, LinksOfASourceWithTheirLiveRepositories)
{
    auto db = openProject(QString::fromLatin1(kRepositories));
    CArboRepositoryLoader repositories;
    repositories.OpenTable(*db);
    EXPECT_EQ(repositories.DB(), db.get());

    EXPECT_EQ(walk(repositories, 1), (std::vector<qint32>{7, 9}));
    EXPECT_TRUE(walk(repositories, 2).empty());
    EXPECT_EQ(walk(repositories, 3), (std::vector<qint32>{12}));

    ASSERT_TRUE(repositories.LoadPrimaryRepository(1));
    EXPECT_EQ(repositories.RNumber, 9);
    EXPECT_EQ(repositories.Abbrev, "Library");
    EXPECT_FALSE(repositories.LoadPrimaryRepository(2));
    // The plain link to 12 is no fallback: with its primary link deleted, source 3 has no primary
    // repository, although the walk above finds 12.
    EXPECT_FALSE(repositories.LoadPrimaryRepository(3));

    ASSERT_TRUE(repositories.LoadRepository(7));
    EXPECT_EQ(repositories.Name, "State Archive");
    EXPECT_EQ(repositories.RNote, "Open Mondays");
    EXPECT_EQ(repositories.Address, 4);
    EXPECT_EQ(repositories.RPerNo, 2);
    EXPECT_TRUE(repositories.IsPicked);
    // The records give no Ref_ID, and older projects then report the record number as RefID and 0
    // as the data set.
    if (!current()) {
        EXPECT_EQ(repositories.RefID, 7);
        EXPECT_EQ(repositories.DSID, 0);
    }
    EXPECT_FALSE(repositories.LoadRepository(11));
    // A failed load leaves the fields as they were, still holding repository 7, so the return
    // value has to be checked.
    EXPECT_EQ(repositories.RecNo, 7);

    repositories.GoToTop(1);
    ASSERT_TRUE(repositories.GetNextRepository());
    EXPECT_EQ(repositories.Reference, "Box 1");
    EXPECT_FALSE(repositories.Primary);
}

LOADER_VERSIONS(CArboRepositoryLoaderTest);

class CArboRepositoryReferenceTest : public ProjectFixture
{
};

TEST_F(CArboRepositoryReferenceTest, CurrentProjectsNumberRepositoriesByReference)
{
    auto db = open(QStringLiteral("version: 8.0\n[r]\nRecNo=7 | Ref_ID=70 | Abbrev=Archive\n"));
    db->DSID = 1;
    CArboRepositoryLoader repositories;
    repositories.OpenTable(*db);
    // The lookup goes by RecNo 7, not by the Ref_ID 70 stored beside it.
    ASSERT_TRUE(repositories.LoadRepository(7));
    EXPECT_EQ(repositories.RefID, 70);
    EXPECT_EQ(repositories.DSID, 1);
}
