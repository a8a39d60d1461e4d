#include "settings/windows/CSizeAndPosition.h"
#include "core/ArbouError.h"
#include "settings/Preferences.h"
#include "settings/windows/ScreenPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

namespace
{

const QString kKey = QStringLiteral("Software\\Pellmoor\\Arbo Utility\\Windows\\Main");

// Offscreen screens are 96 dpi: 15 twips per pixel.
constexpr int kTwipsPerPixel = 15;

class CSizeAndPositionTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_previous = qgetenv("ARBOU_REGISTRY_DIR");
        qputenv("ARBOU_REGISTRY_DIR", m_dir.path().toLocal8Bit());
        m_screen = QGuiApplication::primaryScreen()->geometry().size();
        m_placement.RegKey = kKey;
    }
    void TearDown() override { qputenv("ARBOU_REGISTRY_DIR", m_previous); }

    void store(const QString& name, qint32 value)
    {
        Preferences::SaveRegLong(kKey, QString(), QStringLiteral("Window\\") + name, value);
    }
    qint32 read(const QString& name)
    {
        return Preferences::GetRegLong(kKey, QString(), QStringLiteral("Window\\") + name, -12345);
    }

    QTemporaryDir m_dir;
    QByteArray m_previous;
    QSize m_screen;
    CSizeAndPosition m_placement;
};

TEST_F(CSizeAndPositionTest, FirstStartTakesDefaultSizeCentredAndWritesNothing)
{
    QWidget window;
    m_placement.DefaultWidth = 7500;
    m_placement.DefaultHeight = 6000;
    m_placement.RestoreWindow(&window, true);
    EXPECT_EQ(window.size(), QSize(500, 400));
    const int screenWidthTwips = m_screen.width() * kTwipsPerPixel;
    const int screenHeightTwips = m_screen.height() * kTwipsPerPixel;
    EXPECT_EQ(window.pos(), QPoint((screenWidthTwips / 2 - 7500 / 2) / kTwipsPerPixel,
                                   (screenHeightTwips / 2 - 6000 / 2) / kTwipsPerPixel));
    EXPECT_EQ(read(QStringLiteral("Left")), -12345);
}

TEST_F(CSizeAndPositionTest, SaveAndRestoreRoundTripInTwips)
{
    QWidget first;
    first.setGeometry(20, 30, 300, 200);
    m_placement.SavePosition(&first);
    EXPECT_EQ(read(QStringLiteral("Left")), 300);
    EXPECT_EQ(read(QStringLiteral("Top")), 450);
    EXPECT_EQ(read(QStringLiteral("Width")), 4500);
    EXPECT_EQ(read(QStringLiteral("Height")), 3000);
    EXPECT_EQ(read(QStringLiteral("WindowState")), 0);

    QWidget second;
    second.setGeometry(0, 0, 100, 100);
    CSizeAndPosition restore;
    restore.RegKey = kKey;
    restore.RestoreWindow(&second, true);
    EXPECT_EQ(second.geometry(), QRect(20, 30, 300, 200));
}

TEST_F(CSizeAndPositionTest, KeptOnTheScreen)
{
    const int screenWidthTwips = m_screen.width() * kTwipsPerPixel;
    const int screenHeightTwips = m_screen.height() * kTwipsPerPixel;
    store(QStringLiteral("Left"), screenWidthTwips + 3000);
    store(QStringLiteral("Top"), screenHeightTwips + 3000);
    store(QStringLiteral("Width"), screenWidthTwips * 2);
    store(QStringLiteral("Height"), 3000);
    QWidget window;
    m_placement.RestoreWindow(&window, true);
    EXPECT_EQ(window.x(), (screenWidthTwips - 1440) / kTwipsPerPixel);
    EXPECT_EQ(window.y(), (screenHeightTwips - 1440) / kTwipsPerPixel);
    EXPECT_EQ(window.width(), m_screen.width());
    EXPECT_EQ(window.height(), 200);

    // A window partly left of the screen stays where it was saved.
    store(QStringLiteral("Left"), -6000);
    m_placement.RestoreWindow(&window, true);
    EXPECT_EQ(window.x(), -400);

    // One saved on a monitor that is gone comes back onto the screen, its
    // title bar below the screen's top.
    store(QStringLiteral("Left"), -30000);
    store(QStringLiteral("Top"), -30000);
    store(QStringLiteral("Width"), 6000);
    m_placement.RestoreWindow(&window, true);
    EXPECT_EQ(window.geometry(), QRect(96 - 400, ScreenPlacement::TitleBarHeight(&window), 400, 200));
}

TEST(ScreenPlacementTest, KeepsTheWindowOnAScreenThatExists)
{
    const QRect main(0, 0, 1920, 1080);
    const QRect left(-1280, 100, 1280, 1024);
    const QRect right(1920, 0, 1920, 1080);
    const QSize keep(96, 96);
    constexpr int title = 20;
    const struct {
        const char* what;
        QRect window;
        QList<QRect> screens;
        bool sizable;
        QRect placed;
    } cases[] = {
        {"inside", {100, 100, 800, 600}, {main}, true, {100, 100, 800, 600}},
        {"on the monitor to the left", {-1000, 300, 800, 600}, {main, left}, true, {-1000, 300, 800, 600}},
        {"on the monitor to the right", {2500, 100, 800, 600}, {main, right}, true, {2500, 100, 800, 600}},
        {"left monitor gone", {-1000, 300, 800, 600}, {main}, true, {96 - 800, 300, 800, 600}},
        {"right monitor gone", {2500, 100, 800, 600}, {main}, true, {1920 - 96, 100, 800, 600}},
        {"far away to the left",
         {-30000, -30000, 800, 600},
         {main, right},
         true,
         {96 - 800, title, 800, 600}},
        {"far below", {100, 5000, 800, 600}, {main}, true, {100, 1080 - 96, 800, 600}},
        {"title bar above the screen", {100, 5, 800, 600}, {main}, true, {100, title, 800, 600}},
        {"title bar above the left monitor",
         {-1000, 50, 800, 600},
         {main, left},
         true,
         {-1000, 120, 800, 600}},
        {"larger than the screen", {-50, 0, 3000, 2000}, {main}, true, {-50, title, 1920, 1080 - title}},
        {"fixed size larger than the screen", {-50, 0, 3000, 2000}, {main}, false, {-50, title, 3000, 2000}},
        {"no screens", {-30000, 0, 800, 600}, {}, true, {-30000, 0, 800, 600}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScreenPlacement::KeepOnScreens(c.window, c.screens, title, keep, c.sizable), c.placed)
            << c.what;
}

TEST_F(CSizeAndPositionTest, FixedSizeWindowKeepsItsSize)
{
    store(QStringLiteral("Left"), 1500);
    store(QStringLiteral("Top"), 1500);
    store(QStringLiteral("Width"), 9000);
    store(QStringLiteral("Height"), 9000);
    QWidget dialog;
    dialog.setFixedSize(120, 80);
    m_placement.RestoreWindow(&dialog, true);
    EXPECT_EQ(dialog.geometry(), QRect(100, 100, 120, 80));
}

TEST_F(CSizeAndPositionTest, SavedStates)
{
    QWidget window;
    window.setGeometry(10, 40, 300, 200);
    window.setWindowState(Qt::WindowMaximized);
    m_placement.SavePosition(&window);
    EXPECT_EQ(read(QStringLiteral("WindowState")), 2);

    QWidget maximized;
    m_placement.RestoreWindow(&maximized, true);
    EXPECT_TRUE(maximized.windowState().testFlag(Qt::WindowMaximized));
    EXPECT_EQ(maximized.geometry(), QRect(10, 40, 300, 200)); // the size it returns to

    store(QStringLiteral("WindowState"), 1);
    QWidget minimized;
    m_placement.RestoreWindow(&minimized, true);
    EXPECT_FALSE(minimized.windowState().testFlag(Qt::WindowMinimized));
    QWidget allowed;
    m_placement.RestoreWindow(&allowed, false);
    EXPECT_TRUE(allowed.windowState().testFlag(Qt::WindowMinimized));
}

TEST_F(CSizeAndPositionTest, LeftOfMinus9999MeansNothingSaved)
{
    store(QStringLiteral("Left"), -9999);
    store(QStringLiteral("Width"), 1500);
    QWidget window;
    m_placement.DefaultWidth = 6000;
    m_placement.RestoreWindow(&window, true);
    EXPECT_EQ(window.width(), 400); // the default, not the stored width
}

TEST_F(CSizeAndPositionTest, EmptyKeyRaisesBeforeTouchingTheWindow)
{
    CSizeAndPosition placement;
    QWidget window;
    window.setGeometry(5, 6, 70, 80);
    QTableView grid;
    struct Case {
        std::function<void()> call;
        QString source;
    };
    const Case cases[] = {
        {[&] { placement.SavePosition(&window); }, QStringLiteral("CSizeAndPosition:SavePosition")},
        {[&] { placement.RestorePosition(&window, true); },
         QStringLiteral("CSizeAndPosition:RestorePosition")},
        {[&] { placement.SaveGrid(&grid); }, QStringLiteral("CSizeAndPosition:SaveGrid")},
        {[&] { placement.RestoreGrid(&grid); }, QStringLiteral("CSizeAndPosition:RestoreGrid")},
    };
    for (const Case& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << c.source.toStdString();
        } catch (const ArbouError& e) {
            EXPECT_EQ(e.number(), -1);
            EXPECT_EQ(e.source(), c.source);
            EXPECT_EQ(e.description(), QStringLiteral("Registry Key not set"));
        }
    }
    EXPECT_EQ(window.geometry(), QRect(5, 6, 70, 80));
}

TEST_F(CSizeAndPositionTest, GridColumnWidthsRoundTrip)
{
    QStandardItemModel model(1, 3);
    QTableView grid;
    grid.setModel(&model);
    grid.setColumnWidth(0, 40);
    grid.setColumnWidth(1, 60);
    grid.setColumnWidth(2, 80);
    m_placement.SaveGrid(&grid);
    EXPECT_EQ(Preferences::GetRegLong(kKey, QString(), QStringLiteral("Grid\\ColWidth1"), 0), 900);

    QTableView other;
    other.setModel(&model);
    m_placement.RestoreGrid(&other);
    EXPECT_EQ(other.columnWidth(2), 80);
}

} // namespace
