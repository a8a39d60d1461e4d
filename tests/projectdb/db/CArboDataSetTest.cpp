#include "ProjectFixture.h"

#include "projectdb/CArboDataSetLoader.h"
#include "projectdb/ChooseDataSet.h"
#include "projectdb/ProjectDbHooks.h"

namespace
{

QString project(const QString& dataSets, const QString& extra = QString())
{
    return QStringLiteral("prefix: Ds\nversion: 5.0\n") + dataSets + extra;
}

} // namespace

class CArboDataSetTest : public ProjectFixture
{
};

TEST_F(CArboDataSetTest, OneLiveDataSetIsChosenWithoutAsking)
{
    auto db = open(
        project(QStringLiteral("standard: no\n[d]\nDSID=3 | DSName=Only\ndeleted | DSID=4 | DSName=Old\n")));
    bool asked = false;
    EXPECT_EQ(Arbo_Utilities::ChooseDataSet(*db,
                                            [&](const QList<Arbo_Utilities::DataSetChoice>&) {
                                                asked = true;
                                                return -1;
                                            }),
              3);
    EXPECT_FALSE(asked);
    EXPECT_EQ(db->OpenTableCount(), 0);
}

TEST_F(CArboDataSetTest, EmptyDataSetTableGivesZero)
{
    auto db = open(project(QStringLiteral("standard: no\n")));
    EXPECT_EQ(
        Arbo_Utilities::ChooseDataSet(*db, [](const QList<Arbo_Utilities::DataSetChoice>&) { return -1; }),
        0);
}

TEST_F(CArboDataSetTest, TwoDataSetsAreAskedInTableOrderAndWithoutAWindowNotChosen)
{
    auto db = open(project(QStringLiteral("dataset: 2 = Import\ndataset: 40000 = Large\n")));
    QStringList offered;
    const qint32 chosen =
        Arbo_Utilities::ChooseDataSet(*db, [&](const QList<Arbo_Utilities::DataSetChoice>& dataSets) {
            for (const auto& dataSet : dataSets)
                offered << QString::number(dataSet.Number) + QLatin1Char('=') + dataSet.Name;
            return dataSets.back().Number;
        });
    EXPECT_EQ(chosen, 40000);
    EXPECT_EQ(offered, (QStringList{"1=Main", "2=Import", "40000=Large"}));

    // The default question of this layer has nobody to ask: no data set.
    ProjectDbHooks::Reset();
    EXPECT_EQ(Arbo_Utilities::ChooseDataSet(*db), -1);
    EXPECT_EQ(db->OpenTableCount(), 0);
}

TEST_F(CArboDataSetTest, LoaderReadsTheRecordAndSkipsDeletedOnes)
{
    auto db = open(project(QStringLiteral(
        "standard: no\n[d]\ndeleted | DSID=7 | DSName=Gone\n"
        "DSID=1 | DSName=  Main   | DSLocation=C:\\Trees | DSLocked=T | DComment=Line one\\nLine two\n"
        "DSID=2 | DSName=Second\n")));
    CArboDataSetLoader loader;
    loader.OpenTable(*db);
    QList<qint32> walked;
    ASSERT_TRUE(loader.GoToTop());
    while (loader.GetNextDataSet())
        walked << loader.DSID;
    EXPECT_EQ(walked, (QList<qint32>{1, 2}));

    ASSERT_TRUE(loader.LoadDataSet(1));
    EXPECT_EQ(loader.DSName, QStringLiteral("Main"));
    EXPECT_EQ(loader.DSLocation, QStringLiteral("C:\\Trees").leftJustified(100));
    EXPECT_TRUE(loader.DSLocked);
    EXPECT_EQ(loader.DComment, QStringLiteral("Line one\r\nLine two"));

    EXPECT_FALSE(loader.LoadDataSet(7));
    EXPECT_EQ(loader.DSID, 1); // unchanged
    db->DSID = 1;
    EXPECT_EQ(db->ReadDatasetComment(), QStringLiteral("Line one\r\nLine two"));
    EXPECT_EQ(db->GetDatasetMemo(), QStringLiteral("Line one\r\nLine two"));
}
