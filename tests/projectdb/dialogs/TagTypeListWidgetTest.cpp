#include "projectdb/dialogs/TagTypeListWidget.h"

#include "projectdb/CArboTagTypes.h"
#include "tests/projectdb/db/ProjectFixture.h"

#include <QListWidget>
#include <QScrollBar>

namespace
{

// Tag types of the groups Birth (4), Father (2), Parent (12), Census (8)
// and Other (99).
const char* kTags = R"(
prefix: Tags
version: 5.0
standard: no
[t]
ETypeNum=4 | Admin=4 | ETypeName=Birth | DSID=0
ETypeNum=7 | Admin=2 | ETypeName=Father-Adopted | DSID=1
ETypeNum=9 | Admin=12 | ETypeName=Parent | DSID=1
ETypeNum=10 | Admin=8 | ETypeName=wl-Census-heading | DSID=0
ETypeNum=12 | Admin=99 | ETypeName=Research | DSID=1
)";

class TagTypeListWidgetTest : public ProjectFixture
{
  protected:
    std::unique_ptr<CArboTagTypes> load()
    {
        db = open(QString::fromLatin1(kTags));
        db->DSID = 1;
        auto tags = std::make_unique<CArboTagTypes>();
        tags->LoadTags(*db, nullptr, QString());
        return tags;
    }

    std::unique_ptr<CArboDB> db;
};

TEST_F(TagTypeListWidgetTest, PreselectTagsByGroup)
{
    auto tags = load();
    QListWidget list;
    list.setSelectionMode(QAbstractItemView::MultiSelection);
    for (qint32 number : {4, 7, 9, 10, 12}) {
        auto* item = new QListWidgetItem(tags->TagName(number), &list);
        item->setData(Qt::UserRole, number);
    }
    auto selected = [&list] {
        QList<int> numbers;
        for (int i = 0; i < list.count(); ++i) {
            if (list.item(i)->isSelected())
                numbers << list.item(i)->data(Qt::UserRole).toInt();
        }
        return numbers;
    };
    TagTypeListWidget widget(&list);
    tags->PreselectTags(0, widget);
    EXPECT_EQ(selected(), (QList<int>{4, 7, 9, 10, 12}));
    tags->PreselectTags(2, widget);
    EXPECT_EQ(selected(), (QList<int>{4}));
    tags->PreselectTags(1, widget);
    EXPECT_TRUE(selected().isEmpty());

    TagTypeListWidget none(nullptr);
    tags->PreselectTags(0, none);
}

TEST_F(TagTypeListWidgetTest, ScrollPositionAndRepaintingAreKept)
{
    auto tags = load();
    QListWidget list;
    list.setSelectionMode(QAbstractItemView::MultiSelection);
    list.resize(200, 60);
    for (int i = 0; i < 200; ++i)
        (new QListWidgetItem(QString::number(i), &list))->setData(Qt::UserRole, i % 2 ? 4 : 7);
    list.show();
    list.verticalScrollBar()->setValue(list.verticalScrollBar()->maximum() / 2);
    const int top = list.verticalScrollBar()->value();
    ASSERT_GT(top, 0);
    TagTypeListWidget widget(&list);
    tags->PreselectTags(0, widget);
    EXPECT_EQ(list.verticalScrollBar()->value(), top);
    EXPECT_TRUE(list.updatesEnabled());
    EXPECT_EQ(list.selectedItems().size(), 200);

    // A number outside the tag types' index raises 9; the list repaints again.
    (new QListWidgetItem(QStringLiteral("far"), &list))->setData(Qt::UserRole, 100000);
    try {
        tags->PreselectTags(2, widget);
        ADD_FAILURE() << "number 100000";
    } catch (const ArbouError& e) {
        EXPECT_EQ(e.number(), 9);
    }
    EXPECT_TRUE(list.updatesEnabled());
    EXPECT_EQ(list.verticalScrollBar()->value(), top);
}

} // namespace
