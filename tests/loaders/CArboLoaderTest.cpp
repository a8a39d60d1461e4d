#include "LoaderFixture.h"

#include "loaders/CArboLoader.h"
#include "projectdb/CArboDB.h"

namespace
{

// The smallest loader: appends events and rewrites their place.
class EventAppender : public CArboLoader
{
  public:
    void OpenTable(CArboDB& db, bool byDataSet)
    {
        beginOpen(db);
        m_byDataSet = byDataSet;
        m_g = openLoaderTable(QStringLiteral("G"));
        m_recNo = requiredField(m_g, QStringLiteral("RecNo"));
        m_placeNum = requiredField(m_g, QStringLiteral("PlaceNum"));
        m_per1Show = requiredField(m_g, QStringLiteral("Per1Show"));
    }

    qint32 Add(qint32 place)
    {
        const qint32 number = nextRecordNumber(m_g, m_recNo, QStringLiteral("ByRecNo"), m_byDataSet);
        beginAppend(m_g);
        assignLong(m_g, m_recNo, number);
        assignLong(m_g, m_placeNum, place);
        assignLogical(m_g, m_per1Show, true);
        appendRecord(m_g);
        return number;
    }

    bool SetPlace(qint32 number, qint32 place)
    {
        if (!seekQualifying(m_g, QStringLiteral("ByRecNo"), number, RecordFilter::DataSet))
            return false;
        assignLong(m_g, m_placeNum, place);
        writeRecord(m_g);
        return true;
    }

  private:
    Table* m_g = nullptr;
    FIELD4* m_recNo = nullptr;
    FIELD4* m_placeNum = nullptr;
    FIELD4* m_per1Show = nullptr;
    bool m_byDataSet = true;
};

// Events 1 and 2 of data set 1, 10 of data set 2, and a deleted 11 of data
// set 1.
const char* kEvents = "version: 8.0\ndataset: 2 = Other\n[g]\nRecNo=1 | PlaceNum=5\nRecNo=2\n"
                      "RecNo=10 | DSID=2\ndeleted | RecNo=11\n";

} // namespace

class CArboLoaderTest : public LoaderFixture
{
};

TEST_F(CArboLoaderTest, NewNumbersFollowTheLastLiveRecordThenCountOn)
{
    auto db = open(QString::fromLatin1(kEvents));
    db->DSID = 1;
    {
        EventAppender perDataSet;
        perDataSet.OpenTable(*db, true);
        EXPECT_EQ(perDataSet.Add(7), 3);
        EXPECT_EQ(perDataSet.Add(8), 4);
        EventAppender wholeTable;
        wholeTable.OpenTable(*db, false);
        EXPECT_EQ(wholeTable.Add(9), 11);
        EXPECT_EQ(perDataSet.Add(6), 5); // the counter belongs to the loader
        EXPECT_TRUE(perDataSet.SetPlace(1, 42));
        EXPECT_FALSE(perDataSet.SetPlace(10, 42)); // another data set
        EXPECT_EQ(db->OpenTableCount(), 2);
    }
    EXPECT_EQ(db->OpenTableCount(), 0); // loaders close their aliases
    db->CloseAllTables();
    EXPECT_EQ(
        readTableOf(QStringLiteral("Test"), QStringLiteral("g"), {"RecNo", "PlaceNum", "Per1Show", "DSID"}),
        (QStringList{"0|1|42|0|1", "0|2|0|0|1", "0|10|0|0|2", "1|11|0|0|1", "0|3|7|1|1", "0|4|8|1|1",
                     "0|11|9|1|1", "0|5|6|1|1"}));
}
