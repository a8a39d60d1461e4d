#include "projectdb/Arbo_Utilities.h"

#include "core/ArbouError.h"
#include "platform/xbase/CdxApi.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

const FIELD4INFO kFields[] = {{"NNO", 'N', 8, 0, 0}, {"DSID", 'N', 4, 0, 0}, {nullptr, 0, 0, 0, 0}};
const TAG4INFO kTags[] = {{"NNO", "NNO", "", 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};

struct Record {
    long number;
    long dataSet;
    bool deleted;
};

class GetLastKeyValueTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        code = code4initVB();
        code4safety(code, 0);
    }
    void TearDown() override { code4initUndo(code); }

    DATA4* createTable(std::initializer_list<Record> records)
    {
        DATA4* data = d4create(code, dir.filePath("names").toLocal8Bit().constData(), kFields, kTags);
        EXPECT_NE(data, nullptr) << code4errorCode(code, -5);
        for (const Record& r : records) {
            d4appendStart(data, 0);
            d4blank(data);
            f4assignLong(d4field(data, "NNO"), r.number);
            f4assignLong(d4field(data, "DSID"), r.dataSet);
            EXPECT_EQ(d4append(data), 0);
            if (r.deleted)
                d4delete(data);
        }
        d4flush(data);
        return data;
    }

    QTemporaryDir dir;
    CODE4* code = nullptr;
};

} // namespace

TEST_F(GetLastKeyValueTest, LastNumberOfTheDataSetInTagOrder)
{
    // Appended out of key order, so only the tag gives the right answer.
    DATA4* data = createTable({{1, 1, false},
                               {4, 1, false},
                               {2, 1, false},
                               {6, 2, false},
                               {5, 2, false},
                               {7, 1, true},
                               {3, 3, false}});
    FIELD4* number = d4field(data, "NNO");
    FIELD4* dataSet = d4field(data, "DSID");

    EXPECT_EQ(Arbo_Utilities::GetLastKeyValue(data, number, "NNO", dataSet, 1), 4);
    EXPECT_EQ(Arbo_Utilities::GetLastKeyValue(data, number, "nno", dataSet, 2), 6);
    EXPECT_EQ(Arbo_Utilities::GetLastKeyValue(data, number, "NNO", dataSet, 3), 3);
    // A data set without records numbers on after the whole table, deleted
    // records included.
    EXPECT_EQ(Arbo_Utilities::GetLastKeyValue(data, number, "NNO", dataSet, 9), 7);
    // Without a data set field only deleted records are passed over.
    EXPECT_EQ(Arbo_Utilities::GetLastKeyValue(data, number, "NNO", nullptr, 0), 6);
}

// The table's last record counts itself: passing over it would hand out its
// number a second time to the data set's next new record.
TEST_F(GetLastKeyValueTest, LastRecordOfTheTableCanBeTheDataSetsOwn)
{
    DATA4* data = createTable({{1, 1, false}, {2, 2, false}, {3, 1, false}});
    FIELD4* number = d4field(data, "NNO");
    EXPECT_EQ(Arbo_Utilities::GetLastKeyValue(data, number, "NNO", d4field(data, "DSID"), 1), 3);
    EXPECT_EQ(Arbo_Utilities::GetLastKeyValue(data, number, "NNO", d4field(data, "DSID"), 2), 2);
    EXPECT_EQ(Arbo_Utilities::GetLastKeyValue(data, number, "NNO", nullptr, 0), 3);
}

TEST_F(GetLastKeyValueTest, EmptyTableGivesZero)
{
    DATA4* data = createTable({});
    EXPECT_EQ(Arbo_Utilities::GetLastKeyValue(data, d4field(data, "NNO"), "NNO", d4field(data, "DSID"), 1),
              0);
}

// A last record the tag names but the table cannot give (its header counts
// one record less than the file holds) is no empty table: the next number
// would be 1, a number the table holds already.
TEST_F(GetLastKeyValueTest, LastRecordThatCannotBeReadRaises)
{
    d4close(createTable({{1, 1, false}, {2, 1, false}, {3, 1, false}}));
    QFile file(dir.filePath("names.dbf"));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.seek(4);
    QByteArray count = file.read(4);
    count[0] = char(count[0] - 1);
    file.seek(4);
    ASSERT_EQ(file.write(count), 4);
    file.close();
    DATA4* data = d4open(code, dir.filePath("names").toLocal8Bit().constData());
    ASSERT_NE(data, nullptr) << code4errorCode(code, -5);
    QString error;
    try {
        Arbo_Utilities::GetLastKeyValue(data, d4field(data, "NNO"), "NNO", d4field(data, "DSID"), 1);
    } catch (const ArbouError& e) {
        error = e.description();
    }
    EXPECT_TRUE(error.contains("names.dbf")) << error.toStdString();
    d4close(data);
}
