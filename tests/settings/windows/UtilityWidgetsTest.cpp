#include "settings/windows/UtilityWidgets.h"
#include "core/ArbouError.h"
#include "tests/settings/windows/ModalDriver.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTextEdit>
#include <QTextFrame>
#include <gtest/gtest.h>

namespace
{

TEST(UtilityWidgetsTest, FindComboItemComparesItemZeroLastAndHonoursCase)
{
    QComboBox combo;
    combo.addItems({QStringLiteral("Smith"), QStringLiteral("SMITH"), QStringLiteral("Jones")});
    EXPECT_EQ(Utility::FindComboItem(&combo, QStringLiteral("Smith"), false), 1);
    EXPECT_EQ(Utility::FindComboItem(&combo, QStringLiteral("Smith"), true), 0);
    EXPECT_EQ(Utility::FindComboItem(&combo, QStringLiteral("SMITH"), true), 1);
    EXPECT_EQ(Utility::FindComboItem(&combo, QStringLiteral("smith"), true), -1);
    EXPECT_EQ(Utility::FindComboItem(&combo, QStringLiteral("jones"), false), 2);
    EXPECT_EQ(Utility::FindComboItem(&combo, QStringLiteral("Brown"), false), -1);
    QComboBox empty;
    EXPECT_EQ(Utility::FindComboItem(&empty, QStringLiteral("x"), true), -1);
}

TEST(UtilityWidgetsTest, FindListBoxItemIgnoresCase)
{
    QListWidget list;
    list.addItems({QStringLiteral("Birth"), QStringLiteral("birth"), QStringLiteral("Death")});
    EXPECT_EQ(Utility::FindListBoxItem(&list, QStringLiteral("BIRTH")), 1);
    EXPECT_EQ(Utility::FindListBoxItem(&list, QStringLiteral("death")), 2);
    EXPECT_EQ(Utility::FindListBoxItem(&list, QStringLiteral("Burial")), -1);
}

TEST(UtilityWidgetsTest, FillComboAddsAfterExistingItemsAndSelects)
{
    struct Case {
        QString list;
        int listIndex;
        int added;
    };
    QStringList sixHundred;
    for (int i = 0; i < 600; ++i)
        sixHundred << QString::number(i);
    const Case cases[] = {
        {QStringLiteral("A||B||"), 1, 2},
        {QString(), -1, 0},
        {QStringLiteral("a||||b"), 2, 3},
        {sixHundred.join(QStringLiteral("||")), 0, 512},
    };
    for (const Case& c : cases) {
        QComboBox combo;
        combo.addItem(QStringLiteral("<first>"));
        Utility::FillCombo(&combo, c.listIndex, c.list);
        EXPECT_EQ(combo.count(), 1 + c.added) << c.list.left(20).toStdString();
        EXPECT_EQ(combo.currentIndex(), c.listIndex);
        EXPECT_EQ(combo.itemText(0), QStringLiteral("<first>"));
    }

    QComboBox combo;
    try {
        Utility::FillCombo(&combo, 5, QStringLiteral("A||B"));
        FAIL() << "an index outside the list is refused";
    } catch (const ArbouError& e) {
        EXPECT_EQ(e.number(), 380);
    }
    EXPECT_EQ(combo.count(), 2); // the items were added before the refusal
}

TEST(UtilityWidgetsTest, CopyComboItemsReplacesItemsWithDataAndSelection)
{
    QComboBox source;
    source.addItem(QStringLiteral("One"), 10);
    source.addItem(QStringLiteral("Two"), 20);
    source.setCurrentIndex(1);
    QComboBox target;
    target.addItem(QStringLiteral("old"));
    Utility::CopyComboItems(&source, &target);
    ASSERT_EQ(target.count(), 2);
    EXPECT_EQ(target.itemText(0), QStringLiteral("One"));
    EXPECT_EQ(target.itemData(1).toInt(), 20);
    EXPECT_EQ(target.currentIndex(), 1);
}

TEST(UtilityWidgetsTest, NumberStyleTakesOnlyDigits)
{
    QLineEdit box;
    Utility::AddTextBoxStyle(&box, Utility::ES_NUMBER);
    EXPECT_EQ(Utility::TextBoxStyle(&box), Utility::ES_NUMBER);
    SendText(&box, QStringLiteral("1a2-3"));
    EXPECT_EQ(box.text(), QStringLiteral("123"));
    Utility::AddTextBoxStyle(&box, Utility::ES_READONLY);
    EXPECT_EQ(Utility::TextBoxStyle(&box), Utility::ES_NUMBER | Utility::ES_READONLY);
    EXPECT_TRUE(box.isReadOnly());
}

TEST(UtilityWidgetsTest, EditMarginsSetLeftAndRight)
{
    QLineEdit line;
    Utility::SetEditMargins(&line, 3, 4);
    EXPECT_EQ(line.textMargins().left(), 3);
    EXPECT_EQ(line.textMargins().right(), 4);

    QTextEdit text;
    Utility::SetEditMargins(&text, 3, 4);
    const QTextFrameFormat format = text.document()->rootFrame()->frameFormat();
    EXPECT_EQ(format.leftMargin(), 3);
    EXPECT_EQ(format.rightMargin(), 4);
}

} // namespace
