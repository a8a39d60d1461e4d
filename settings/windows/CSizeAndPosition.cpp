#include "settings/windows/CSizeAndPosition.h"

#include "core/ArbouError.h"
#include "settings/Preferences.h"
#include "settings/windows/ScreenPlacement.h"
#include "settings/windows/Twips.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTableView>
#include <QWidget>

#include <cmath>

namespace
{

constexpr qint32 kNotSaved = -9999;
constexpr qint32 kStateNotSaved = -1;
// What must stay of the window inside a screen.
constexpr qint32 kOnScreen = 1440;

const QString kLeft = QStringLiteral("Window\\Left");
const QString kTop = QStringLiteral("Window\\Top");
const QString kWidth = QStringLiteral("Window\\Width");
const QString kHeight = QStringLiteral("Window\\Height");
const QString kState = QStringLiteral("Window\\WindowState");

QString columnPath(int column)
{
    return QStringLiteral("Grid\\ColWidth") + QString::number(column);
}

// The screen's size in twips (the primary screen, as the system reports it).
QSize screenTwips(const QWidget* window)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize pixels = screen ? screen->geometry().size() : QSize(1024, 768);
    return QSize(int(std::lround(Twips::FromPixelsX(pixels.width(), window))),
                 int(std::lround(Twips::FromPixelsY(pixels.height(), window))));
}

// The rectangle the window returns to when it is neither minimized nor
// maximized, in pixels.
QRect normalRect(const QWidget* window)
{
    const bool special = window->isMaximized() || window->isMinimized() || window->isFullScreen();
    if (special && !window->normalGeometry().isEmpty())
        return window->normalGeometry();
    return window->geometry();
}

qint32 roundTwipsX(int pixels, const QWidget* window)
{
    return qint32(std::lround(Twips::FromPixelsX(pixels, window)));
}

qint32 roundTwipsY(int pixels, const QWidget* window)
{
    return qint32(std::lround(Twips::FromPixelsY(pixels, window)));
}

bool isSizable(const QWidget* window)
{
    return window->minimumSize() != window->maximumSize();
}

} // namespace

void CSizeAndPosition::requireKey(const char* operation) const
{
    if (RegKey.isEmpty())
        throw ArbouError(-1, QStringLiteral("CSizeAndPosition:") + QLatin1String(operation),
                         QStringLiteral("Registry Key not set"));
}

void CSizeAndPosition::RestoreGrid(QTableView* grid)
{
    requireKey("RestoreGrid");
    const int columns = grid->model() ? grid->model()->columnCount() : 0;
    for (int column = 0; column < columns; ++column) {
        const qint32 current = roundTwipsX(grid->columnWidth(column), grid);
        const qint32 stored = Preferences::GetRegLong(RegKey, QString(), columnPath(column), current);
        if (stored != current)
            grid->setColumnWidth(column, Twips::ToPixelsX(stored, grid));
    }
}

void CSizeAndPosition::SaveGrid(const QTableView* grid)
{
    requireKey("SaveGrid");
    const int columns = grid->model() ? grid->model()->columnCount() : 0;
    for (int column = 0; column < columns; ++column)
        Preferences::SaveRegLong(RegKey, QString(), columnPath(column),
                                 roundTwipsX(grid->columnWidth(column), grid));
}

void CSizeAndPosition::CenterOnScreen(QWidget* window)
{
    const QSize screen = screenTwips(window);
    const QRect frame = window->frameGeometry();
    const qint32 width = roundTwipsX(frame.width(), window);
    const qint32 height = roundTwipsY(frame.height(), window);
    const qint32 left = screen.width() / 2 - width / 2;
    const qint32 top = screen.height() / 2 - height / 2;
    window->move(Twips::ToPixelsX(left, window), Twips::ToPixelsY(top, window));
}

void CSizeAndPosition::RestoreWindow(QWidget* window, bool noMinimized)
{
    const qint32 left =
        RegKey.isEmpty() ? kNotSaved : Preferences::GetRegLong(RegKey, QString(), kLeft, kNotSaved);
    if (left != kNotSaved) {
        RestorePosition(window, noMinimized);
        return;
    }
    QSize size = window->size();
    if (DefaultWidth != 0)
        size.setWidth(Twips::ToPixelsX(DefaultWidth, window));
    if (DefaultHeight != 0)
        size.setHeight(Twips::ToPixelsY(DefaultHeight, window));
    window->resize(size);
    CenterOnScreen(window);
}

void CSizeAndPosition::RestorePosition(QWidget* window, bool noMinimized)
{
    requireKey("RestorePosition");
    qint32 left = Preferences::GetRegLong(RegKey, QString(), kLeft, kNotSaved);
    if (left == kNotSaved) {
        QRect rect = window->geometry();
        if (DefaultTop != 0)
            rect.moveTop(Twips::ToPixelsY(DefaultTop, window));
        if (DefaultLeft != 0)
            rect.moveLeft(Twips::ToPixelsX(DefaultLeft, window));
        if (DefaultHeight != 0)
            rect.setHeight(Twips::ToPixelsY(DefaultHeight, window));
        if (DefaultWidth != 0)
            rect.setWidth(Twips::ToPixelsX(DefaultWidth, window));
        window->setGeometry(rect);
    }

    const QRect current = normalRect(window);
    if (left == kNotSaved)
        left = roundTwipsX(current.left(), window);
    const qint32 top = Preferences::GetRegLong(RegKey, QString(), kTop, roundTwipsY(current.top(), window));
    qint32 width = roundTwipsX(current.width(), window);
    qint32 height = roundTwipsY(current.height(), window);
    const bool sizable = isSizable(window);
    if (sizable) {
        width = Preferences::GetRegLong(RegKey, QString(), kWidth, width);
        height = Preferences::GetRegLong(RegKey, QString(), kHeight, height);
    }

    qint32 state = Preferences::GetRegLong(RegKey, QString(), kState, kStateNotSaved);
    if (noMinimized && state == 1)
        state = 0;

    // The screens may have changed since the save (a monitor unplugged, a
    // smaller one): the window goes onto one that exists now, its title bar
    // within reach.
    const QSize keep(Twips::ToPixelsX(kOnScreen, window), Twips::ToPixelsY(kOnScreen, window));
    const QRect wanted = ScreenPlacement::KeepOnScreens(
        Twips::ToPixels(left, top, width, height, window), ScreenPlacement::AvailableScreens(),
        ScreenPlacement::TitleBarHeight(window), keep, sizable);
    if (wanted != current)
        window->setGeometry(wanted);

    switch (state) {
    case 0:
        window->setWindowState(window->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
        break;
    case 1:
        window->setWindowState((window->windowState() & ~Qt::WindowMaximized) | Qt::WindowMinimized);
        break;
    case 2:
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
        break;
    default:
        break;
    }
}

void CSizeAndPosition::SavePosition(QWidget* window)
{
    requireKey("SavePosition");
    const QRect normal = normalRect(window);
    Preferences::SaveRegLong(RegKey, QString(), kLeft, roundTwipsX(normal.left(), window));
    Preferences::SaveRegLong(RegKey, QString(), kTop, roundTwipsY(normal.top(), window));
    Preferences::SaveRegLong(RegKey, QString(), kWidth, roundTwipsX(normal.width(), window));
    Preferences::SaveRegLong(RegKey, QString(), kHeight, roundTwipsY(normal.height(), window));
    const qint32 state = window->isMinimized() ? 1 : window->isMaximized() ? 2 : 0;
    Preferences::SaveRegLong(RegKey, QString(), kState, state);
}
