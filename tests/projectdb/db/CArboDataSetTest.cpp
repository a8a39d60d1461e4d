#include "ProjectFixture.h"

#include "projectdb/CArboDataSetLoader.h"
#include "projectdb/ChooseDataSet.h"
#include "projectdb/frmArboDataSetID.h"

#include <QComboBox>
#include <QPushButton>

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
    EXPECT_EQ(Arbo_Utilities::ChooseDataSet(*db, nullptr, [&](frmArboDataSetID&) { asked = true; }), 3);
    EXPECT_FALSE(asked);
    EXPECT_EQ(db->OpenTableCount(), 0);
}

TEST_F(CArboDataSetTest, EmptyDataSetTableGivesZero)
{
    auto db = open(project(QStringLiteral("standard: no\n")));
    EXPECT_EQ(Arbo_Utilities::ChooseDataSet(*db, nullptr, [](frmArboDataSetID&) {}), 0);
}

TEST_F(CArboDataSetTest, TwoDataSetsAreOfferedInTheDialog)
{
    // 40000 does not fit 16 bits: the chosen number keeps its 32.
    auto db = open(project(QStringLiteral("dataset: 2 = Import\ndataset: 40000 = Large\n")));
    QStringList entries;
    auto choose = [&](int index, bool ok) {
        return Arbo_Utilities::ChooseDataSet(*db, nullptr, [&](frmArboDataSetID& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Choose Arbo Dataset from Project"));
            entries.clear();
            for (int i = 0; i < dialog.cmbDataSets->count(); ++i)
                entries << dialog.cmbDataSets->itemText(i);
            EXPECT_EQ(dialog.cmbDataSets->currentIndex(), 0);
            if (index >= 0)
                dialog.cmbDataSets->setCurrentIndex(index);
            (ok ? dialog.cmdOK : dialog.cmdCancel)->click();
            EXPECT_EQ(dialog.ReturnCode(), ok ? 1 : 2);
        });
    };
    EXPECT_EQ(choose(-1, true), 1);
    EXPECT_EQ(entries, (QStringList{"1: Main", "2: Import", "40000: Large"}));
    EXPECT_EQ(choose(1, true), 2);
    EXPECT_EQ(choose(2, true), 40000);
    EXPECT_EQ(choose(1, false), -1);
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
