/*
 * Checks the plain helpers behind the main window: number parsing, status and filter texts, help
 * page names and the layout arithmetic. The tests pass values straight in and compare results, so
 * no window is built. The layout test keeps one input and changes its fields between calls.
 */
#include "app/MainHelpers.h"
#include "app/MainLayout.h"
#include "app/ToolTree.h"

#include <gtest/gtest.h>

TEST(MainHelpersTest, ParsePositiveNumberGivesMinusOneMinusTwoOrTheNumber)
{
    // Blank text gives -1. Text that is not a whole number from 1 to 2147483647 gives -2, zero
    // included, while outer spaces and a leading plus are accepted. 2147483648 is one past qint32
    // and must not wrap.
    const struct {
        const char* text;
        qint32 result;
    } cases[] = {
        {"", -1},
        {"   ", -1},
        {" 42 ", 42},
        {"12.5", -2},
        {"0", -2},
        {"-3", -2},
        {"abc", -2},
        {"7x", -2},
        {"+5", 5},
        {"1.", -2},
        {"2147483647", 2147483647},
        {"2147483648", -2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MainHelpers::ParsePositiveNumber(QString::fromLatin1(c.text)), c.result) << c.text;
}

TEST(MainHelpersTest, StatusTextShowsTheProjectOnlyForTheEmptyText)
{
    EXPECT_EQ(MainHelpers::StatusText(QString(), false, QStringLiteral("/p/"), QStringLiteral("Sample")),
              QString());
    // Folder and name are joined as they stand, so the folder has to bring its own trailing slash.
    EXPECT_EQ(MainHelpers::StatusText(QString(), true, QStringLiteral("/p/"), QStringLiteral("Sample")),
              QStringLiteral("Project: /p/Sample_.pjc"));
    EXPECT_EQ(MainHelpers::StatusText(QStringLiteral("Reading"), true, QStringLiteral("/p/"),
                                      QStringLiteral("Sample")),
              QStringLiteral("Reading"));
}

TEST(MainHelpersTest, GroupFilterAndPersonID)
{
    // Each term carries its own leading space, so even a single number gives a filter that starts
    // with one.
    EXPECT_EQ(MainHelpers::GroupFilter({6, 7, 9, 10, 99}),
              QStringLiteral(" Admin=6 .OR. Admin=7 .OR. Admin=9 .OR. Admin=10 .OR. Admin=99"));
    EXPECT_EQ(MainHelpers::GroupFilter({1}), QStringLiteral(" Admin=1"));
    EXPECT_EQ(MainHelpers::FormatPersonID(0), QStringLiteral("#0"));
    EXPECT_EQ(MainHelpers::FormatPersonID(1234), QStringLiteral("#1234"));
}

TEST(MainHelpersTest, HelpPageDropsDollarSigns)
{
    EXPECT_EQ(ToolTree::HelpPage(QStringLiteral("fixnames")), QStringLiteral("fixnames.htm"));
    EXPECT_EQ(ToolTree::HelpPage(QStringLiteral("a$b$")), QStringLiteral("ab.htm"));
}

TEST(MainLayoutTest, SplitterIsClampedAndEverythingFollowsIt)
{
    MainLayout::Input in;
    in.WindowWidth = 9000;
    in.ScaleWidth = 8880;
    in.ScaleHeight = 6000;
    in.ToolbarHeight = 420;
    in.StatusBarHeight = 300;
    in.StandardOptionsHeight = 700;
    in.RunButton0Left = 120;

    const struct {
        double x;
        double clamped;
    } cases[] = {{100, 1500}, {1500, 1500}, {4000, 4000}, {7500, 7500}, {8000, 7500}};
    // The splitter stays 1500 from either side of the window: 8000 becomes 9000 - 1500 = 7500. The
    // frame then starts at 7540, is 8880 - 7540 = 1340 wide and ends at 420 + 4580 = 5000, where
    // the standard options begin.
    for (const auto& c : cases) {
        in.Splitter = c.x;
        const MainLayout::Result r = MainLayout::Compute(in, 150);
        EXPECT_EQ(r.Splitter, c.clamped) << c.x;
        EXPECT_EQ(r.Tree, QRectF(0, 420, c.clamped, 6000 - 420 - 300));
        EXPECT_EQ(r.SplitterGrip, QRectF(c.clamped, 420, 150, 6000 - 720));
        EXPECT_EQ(r.Frame, QRectF(c.clamped + 40, 420, 8880 - c.clamped - 40, 6000 - 720 - 700));
        EXPECT_EQ(r.StandardOptions.top(), r.Frame.bottom());
        EXPECT_EQ(r.ReportOptionsLeft, c.clamped + 40 + 120);
        EXPECT_EQ(r.ProgressBar, QRectF(0, 5700, 8880, 300));
    }

    // Without the bars the tree spans the height; the progress bar stays put.
    in.Splitter = 3000;
    in.ToolbarVisible = false;
    in.StatusBarVisible = false;
    const MainLayout::Result r = MainLayout::Compute(in, 150);
    EXPECT_EQ(r.Tree, QRectF(0, 0, 3000, 6000));
    EXPECT_EQ(r.ProgressBar, QRectF(0, 5700, 8880, 300));
    EXPECT_EQ(r.NoDatabasePanel, QRectF(0, 0, 8880, 6000));

    // Dragging has looser limits than Compute, 500 from either side, so a dragged position can
    // still be clamped further by the layout.
    EXPECT_EQ(MainLayout::DragPosition(100, 9000), 500);
    EXPECT_EQ(MainLayout::DragPosition(8800, 9000), 8500);
    EXPECT_EQ(MainLayout::DragPosition(2000, 9000), 2000);
}
