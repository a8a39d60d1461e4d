/*
 * Looks up research log entries by kind letter and record number in a text project, for older and
 * current project versions. HasResearchLogEntries reports whether an entry matches and leaves a
 * match in the loader's fields, while GoToTop followed by repeated GetNextResearchLogEntry calls
 * visits the matches in turn. In current projects the match also depends on the data set number
 * held by the database.
 */
#include "LoaderFixture.h"

#include "loaders/CArboResearchLogLoader.h"

namespace
{

const char* kLog = R"(
[l]
RlType=G | RlNum=5 | RlPer1=3 | Task=Find the record | Expenses=12 | Designed=2020 | Keywords=census
{other} | RlType=G | RlNum=6
RlType=P | RlNum=6
RlType=g | RlNum=6
deleted | RlType=G | RlNum=7 | Task=gone
RlType=G | RlNum=7 | Task=second
RlType=G | RlNum=7 | Task=third
)";

} // namespace

class CArboResearchLogLoaderTest : public LoaderFixture
{
};

TEST_P(CArboResearchLogLoaderTest, EntriesOfOneRecordAndKind)
{
    auto db = openProject(QString::fromLatin1(kLog));
    CArboResearchLogLoader log;
    log.OpenTable(*db);

    ASSERT_TRUE(log.HasResearchLogEntries(QStringLiteral("G"), 5));
    EXPECT_EQ(log.RLType, "G");
    EXPECT_EQ(log.RlNum, 5);
    EXPECT_EQ(log.RlPer1, 3);
    EXPECT_EQ(log.Task, "Find the record");
    EXPECT_EQ(log.Expenses, 12);
    EXPECT_EQ(log.Designed.trimmed(), "2020");
    EXPECT_EQ(log.Keywords, "census");
    EXPECT_EQ(log.DSID, current() ? 1 : 0);

    // Another data set (deleted in older projects), another kind, and a
    // kind letter in another case are not entries of ("G", 6).
    EXPECT_FALSE(log.HasResearchLogEntries(QStringLiteral("G"), 6));
    EXPECT_TRUE(log.HasResearchLogEntries(QStringLiteral("P"), 6));
    EXPECT_FALSE(log.HasResearchLogEntries(QStringLiteral("G"), 8));

    // Three records are stored for ("G", 7); the deleted one is skipped and the other two come
    // back in stored order.
    log.GoToTop(QStringLiteral("G"), 7);
    QStringList tasks;
    while (log.GetNextResearchLogEntry())
        tasks << log.Task;
    EXPECT_EQ(tasks, (QStringList{"second", "third"}));

    // The data set is the database's at each call.
    if (current()) {
        // Moving from data set 1 to 2 swaps the answers without reopening the table: the {other}
        // entry for 6 now matches and the entry for 5 no longer does.
        db->DSID = 2;
        EXPECT_TRUE(log.HasResearchLogEntries(QStringLiteral("G"), 6));
        EXPECT_FALSE(log.HasResearchLogEntries(QStringLiteral("G"), 5));
    }
}

LOADER_VERSIONS(CArboResearchLogLoaderTest);
