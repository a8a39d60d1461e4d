#include "projectdb/CDBFSubsetSorter.h"

#include "core/ArbouError.h"
#include "core/ProgramFolders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace
{

class CDBFSubsetSorterTest : public ::testing::Test
{
  protected:
    CDBFSubsetSorterTest() : cb(code4initVB()) {}
    ~CDBFSubsetSorterTest() override { code4initUndo(cb); }

    std::unique_ptr<CDBFSubsetSorter> makeSorter(qint16 columns)
    {
        auto sorter = std::make_unique<CDBFSubsetSorter>();
        sorter->setEngineSession(cb);
        sorter->setFolder(dir.path());
        sorter->setColumnCount(columns);
        return sorter;
    }

    void addRow(CDBFSubsetSorter& sorter, const QString& key, qint32 col0, qint32 col1)
    {
        sorter.NewRow();
        sorter.setKey(key);
        sorter.setColumnValue(0, col0);
        sorter.setColumnValue(1, col1);
        sorter.AppendRow();
    }

    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir dir;
    CODE4* cb;
};

TEST_F(CDBFSubsetSorterTest, DefaultsAndFolderSeparator)
{
    CDBFSubsetSorter sorter;
    EXPECT_EQ(sorter.Folder(), ProgramFolders::WritableFolder() + QLatin1Char('/'));
    EXPECT_EQ(sorter.TableName(), QStringLiteral("datatable"));
    EXPECT_EQ(sorter.ColumnName(3), QStringLiteral("Col3"));
    EXPECT_EQ(sorter.ColumnTitle(5), QStringLiteral("Col5"));

    sorter.setFolder(QStringLiteral("/tmp/x"));
    EXPECT_EQ(sorter.Folder(), QStringLiteral("/tmp/x/"));
    sorter.setFolder(QStringLiteral("C:\\Data\\"));
    EXPECT_EQ(sorter.Folder(), QStringLiteral("C:\\Data\\"));
    sorter.setFolder(QStringLiteral("/tmp/y/"));
    EXPECT_EQ(sorter.Folder(), QStringLiteral("/tmp/y/"));

    for (qint16 bad : {qint16(-1), qint16(6)}) {
        try {
            sorter.ColumnName(bad);
            FAIL() << bad;
        } catch (const ArbouError& e) {
            EXPECT_EQ(e.number(), 9);
        }
    }
}

TEST_F(CDBFSubsetSorterTest, GroupsRowsByKeyAndRemovesItsFiles)
{
    // A file of the same name from an earlier run is replaced.
    {
        QFile stale(path("datatable.dbf"));
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write("not a table");
    }
    {
        auto sorter = makeSorter(2);
        sorter->Create();
        addRow(*sorter, QStringLiteral("B"), 1, 10);
        addRow(*sorter, QStringLiteral("A"), 2, 20);
        addRow(*sorter, QStringLiteral("B"), 3, 30);
        addRow(*sorter, QStringLiteral("C"), 4, 40);
        sorter->Sort();
        EXPECT_TRUE(QFile::exists(path("datatable.dbf")));
        EXPECT_TRUE(QFile::exists(path("datatable.cdx")));

        struct Group {
            QString key;
            qint32 count;
        };
        const Group expected[] = {
            {QStringLiteral("A"), 1}, {QStringLiteral("B"), 2}, {QStringLiteral("C"), 1}};
        for (const Group& g : expected) {
            EXPECT_EQ(sorter->ReadNextGroup(), g.count);
            EXPECT_EQ(sorter->Key(), g.key.leftJustified(64));
        }
        EXPECT_EQ(sorter->ReadNextGroup(), 0);

        // Row by row from the top again; equal keys keep their record order.
        sorter->GoToTop();
        QStringList keys;
        QList<qint32> firsts;
        while (sorter->ReadNext()) {
            keys << sorter->Key().trimmed();
            firsts << sorter->ColumnValue(0);
            EXPECT_EQ(sorter->ColumnValue(1), sorter->ColumnValue(0) * 10);
        }
        EXPECT_EQ(keys, (QStringList{"A", "B", "B", "C"}));
        EXPECT_EQ(firsts, (QList<qint32>{2, 1, 3, 4}));
        // The B group reads the values of its first row in key order.
        sorter->GoToTop();
        sorter->ReadNextGroup();
        EXPECT_EQ(sorter->ReadNextGroup(), 2);
        EXPECT_EQ(sorter->ColumnValue(0), 1);
    }
    EXPECT_FALSE(QFile::exists(path("datatable.dbf")));
    EXPECT_FALSE(QFile::exists(path("datatable.cdx")));
    EXPECT_EQ(code4safety(cb, 1), 1);
}

TEST_F(CDBFSubsetSorterTest, EmptyTableEndsAtOnce)
{
    auto sorter = makeSorter(0);
    sorter->setTableName(QStringLiteral("empty"));
    sorter->Create();
    sorter->Sort();
    EXPECT_EQ(sorter->ReadNextGroup(), 0);
    EXPECT_FALSE(sorter->ReadNext());
}

TEST_F(CDBFSubsetSorterTest, SevenColumnsFailAtCreation)
{
    auto sorter = makeSorter(7);
    try {
        sorter->Create();
        FAIL() << "seven columns";
    } catch (const ArbouError& e) {
        EXPECT_EQ(e.number(), 9);
    }
}

// A failed create must not leave the context replacing files silently.
TEST_F(CDBFSubsetSorterTest, SafetyIsRestoredWhenTheTableOrIndexCannotBeCreated)
{
    // The table: its folder is a plain file.
    {
        QFile blocker(path("blocker"));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    auto sorter = makeSorter(1);
    sorter->setFolder(path("blocker"));
    try {
        sorter->Create();
        FAIL() << "table in a file";
    } catch (const ArbouError& e) {
        EXPECT_EQ(e.number(), -1);
        EXPECT_EQ(e.source(), QStringLiteral("CDBFSubsetSorter"));
        EXPECT_TRUE(e.description().startsWith(QStringLiteral("Error (")));
        EXPECT_TRUE(e.description().endsWith(QStringLiteral(" creating data table")));
    }
    EXPECT_EQ(code4safety(cb, 1), 1);
    code4errorCode(cb, 0);

    // The index: a folder holds its name.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("datatable.cdx")));
    auto second = makeSorter(1);
    second->Create();
    try {
        second->Sort();
        FAIL() << "index over a folder";
    } catch (const ArbouError& e) {
        EXPECT_TRUE(e.description().endsWith(QStringLiteral(" creating data index")));
    }
    EXPECT_EQ(code4safety(cb, 1), 1);
}

} // namespace
