#include "tools/common/CEventList.h"

#include "settings/Preferences.h"
#include "tests/support/FakeWindow.h"

#include <QListWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace
{

const QString kKey = QStringLiteral("Software\\Pellmoor\\Arbo Utility\\File Preferences\\List");

// Tag types besides the standard ones: two of one name, two that agree in
// their first 15 characters, one holding "|".
const char* const kProject = R"(version: 8.0
[t]
ETypeName=Wed | Admin=6
ETypeName=Wed | Admin=6
ETypeName=Residence-Abroad | Admin=10
ETypeName=Residence-Abroax | Admin=10
ETypeName=Left\|Right | Admin=10
)";

class CEventListTest : public ::testing::Test
{
  protected:
    QTemporaryDir registry;
    FakeWindow w;
    QListWidget box;
    std::unique_ptr<CEventList> list;

    void SetUp() override
    {
        qputenv("ARBOU_REGISTRY_DIR", registry.path().toUtf8());
        ASSERT_TRUE(w.open(QLatin1String(kProject)));
    }
    void TearDown() override { qunsetenv("ARBOU_REGISTRY_DIR"); }

    // The main window's open steps.
    void openList()
    {
        list = std::make_unique<CEventList>();
        list->SetListBox(&box);
        list->LoadTagOrder(kKey, QStringLiteral("Tags"));
        list->AddDefaultTags();
        list->LoadTagTypes(w.Project());
    }
    void save(const QStringList& values)
    {
        const QString key = kKey + QStringLiteral("\\Tags");
        Preferences::SaveUserValue(key, QStringLiteral("Count"), qint32(values.size()));
        for (int i = 0; i < values.size(); ++i)
            Preferences::SaveUserValue(key, QString::asprintf("%03d", i), values[i]);
    }
    // "Name" or "-Name" (unchecked) per entry; the type numbers apart.
    QStringList entries() const
    {
        QStringList out;
        for (int i = 0; i < box.count(); ++i)
            out << (box.item(i)->checkState() == Qt::Checked ? QString() : QStringLiteral("-")) +
                       box.item(i)->text();
        return out;
    }
    qint32 type(int row) const { return box.item(row)->data(Qt::UserRole).toInt(); }
};

TEST_F(CEventListTest, FirstOpenListsTheDefaultTagsThenTheOtherTagTypesByName)
{
    openList();
    EXPECT_EQ(entries(),
              (QStringList{"Name-Var", "Birth", "Baptism", "Occupation", "Marriage", "Name-Marr", "Divorce",
                           "Census", "Residence", "Death", "Burial", "Note", "Address", "Left|Right",
                           "Name-Std", "Residence-Abroad", "Residence-Abroax", "Wed", "Wed"}));
    for (int i = 0; i < box.count(); ++i)
        EXPECT_GT(type(i), 0) << i;
    // The second of two names agreeing in 15 characters, and the second
    // Wed, found the entry typed already: each has one of its own.
    EXPECT_NE(type(15), type(16));
    EXPECT_NE(type(17), type(18));
    EXPECT_EQ(box.currentRow(), 0);
}

TEST_F(CEventListTest, SavedStatesInBothFormsKeepTheirOrderAndMarks)
{
    save({"Death|0|9", "0Census", "1Birth", "Gone|1|77", "Residence-Abroax|0|0", "Left Right|0|0", "Wed|0|0",
          "Wed|1|0", "", "Burial|1|10"});
    openList();
    // Gone matches no tag type; the empty value ends the reading (Burial
    // goes back to its default place); Residence-Abroax shares the slot of
    // the first name, which therefore takes the saved entry when the tag
    // types are matched, and the second name is appended; "Left Right" is not
    // "Left|Right"; the second saved Wed was merged into the first.
    EXPECT_EQ(entries(),
              (QStringList{"-Death", "-Census", "Birth", "-Residence-Abroax", "-Wed", "Name-Var", "Baptism",
                           "Occupation", "Marriage", "Name-Marr", "Divorce", "Residence", "Burial", "Note",
                           "Address", "Left|Right", "Name-Std", "Residence-Abroax", "Wed"}));
}

TEST_F(CEventListTest, OrderAndMarksSurviveSavingAndReopening)
{
    openList();
    box.item(2)->setCheckState(Qt::Unchecked);
    box.setCurrentRow(2);
    list->MoveCurrent(true);
    list->MoveCurrent(true);
    const QStringList before = entries();
    EXPECT_EQ(before.mid(0, 5), (QStringList{"Name-Var", "Birth", "Occupation", "Marriage", "-Baptism"}));
    list->SaveTagOrder(kKey, QStringLiteral("Tags"));
    EXPECT_EQ(Preferences::QueryUserValue(kKey + QStringLiteral("\\Tags"), QStringLiteral("004")).toString(),
              "Baptism|0|8");
    EXPECT_EQ(Preferences::QueryUserValue(kKey + QStringLiteral("\\Tags"), QStringLiteral("013")).toString(),
              "Left Right|1|" + QString::number(type(13)));
    openList();
    // The name holding "|" comes back at the end, checked, among the names
    // whose saved entries were merged into another's.
    EXPECT_EQ(before.mid(12), (QStringList{"Address", "Left|Right", "Name-Std", "Residence-Abroad",
                                           "Residence-Abroax", "Wed", "Wed"}));
    QStringList expected = before.mid(0, 12);
    expected << QStringList{"Address",          "Name-Std", "Residence-Abroad", "Wed", "Left|Right",
                            "Residence-Abroax", "Wed"};
    EXPECT_EQ(entries(), expected);
}

TEST_F(CEventListTest, PanelButtonsMoveAndCheckEntries)
{
    openList();
    const QStringList start = entries();
    // Without a current entry nothing moves.
    box.setCurrentRow(-1);
    list->MoveCurrent(false);
    list->MoveCurrent(true);
    EXPECT_EQ(entries(), start);
    // Not past either end.
    box.setCurrentRow(0);
    list->MoveCurrent(false);
    box.setCurrentRow(box.count() - 1);
    list->MoveCurrent(true);
    EXPECT_EQ(entries(), start);
    // Move Up leaves no entry current; the entry keeps its type number.
    const qint32 birth = type(1);
    box.setCurrentRow(1);
    list->MoveCurrent(false);
    EXPECT_EQ(entries().mid(0, 2), (QStringList{"Birth", "Name-Var"}));
    EXPECT_EQ(type(0), birth);
    EXPECT_EQ(box.currentRow(), -1);

    list->CheckAll(false);
    EXPECT_EQ(entries().filter(QRegularExpression(QStringLiteral("^[^-]"))), QStringList());
    EXPECT_EQ(box.currentRow(), -1);
    list->CheckAll(true);
    EXPECT_EQ(entries().filter(QStringLiteral("-")).filter(QRegularExpression(QStringLiteral("^-"))),
              QStringList());
}

TEST_F(CEventListTest, CopyTagDataIndexesPositionsByTypeNumber)
{
    openList();
    box.item(1)->setCheckState(Qt::Unchecked);
    list->CopyTagData();
    EXPECT_EQ(list->TagSequence[size_t(type(1))], 1);
    EXPECT_FALSE(list->TagSelected[1]);
    EXPECT_TRUE(list->TagSelected[0]);
    EXPECT_EQ(list->TagSequence[999], -1);
    // Two entries of one type number: the lower one wins.
    box.item(3)->setData(Qt::UserRole, type(1));
    list->CopyTagData();
    EXPECT_EQ(list->TagSequence[size_t(type(1))], 3);

    for (const qint32 bad : {8192, -1}) {
        box.item(2)->setData(Qt::UserRole, bad);
        try {
            list->CopyTagData();
            ADD_FAILURE() << bad;
        } catch (const ArbouError& e) {
            EXPECT_EQ(e.number(), -1);
            EXPECT_EQ(e.source(), "CEventList:CopyTagData");
            EXPECT_EQ(e.description(),
                      "Tag type " + QString::number(bad) + " for 'Baptism' exceeds max (8191)");
        }
    }
}

// A project of the older structure: one data set, no DSID in its tag types.
TEST(CEventListOlderStructure, TagTypesAreMatched)
{
    FakeWindow w;
    ASSERT_TRUE(w.open(QStringLiteral("version: 4.0d\n")));
    EXPECT_EQ(w.sortDateBox.count(), 14);
    for (int i = 0; i < w.sortDateBox.count(); ++i)
        EXPECT_GT(w.sortDateBox.item(i)->data(Qt::UserRole).toInt(), 0);
}

} // namespace
