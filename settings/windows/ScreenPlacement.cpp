#include "settings/windows/ScreenPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <limits>

namespace ScreenPlacement
{

namespace
{

qint64 overlap(const QRect& a, const QRect& b)
{
    const QRect common = a.intersected(b);
    return common.isEmpty() ? 0 : qint64(common.width()) * common.height();
}

// Squared distance between two rectangles (0 when they touch or overlap).
qint64 distance(const QRect& a, const QRect& b)
{
    const qint64 dx = std::max({0, b.left() - a.right(), a.left() - b.right()});
    const qint64 dy = std::max({0, b.top() - a.bottom(), a.top() - b.bottom()});
    return dx * dx + dy * dy;
}

} // namespace

QRect KeepOnScreens(const QRect& window, const QList<QRect>& screens, int titleBarHeight, QSize keep,
                    bool sizable)
{
    if (screens.isEmpty())
        return window;
    const QRect outer = window.adjusted(0, -titleBarHeight, 0, 0);
    QRect screen = screens.first();
    qint64 best = -1;
    for (const QRect& candidate : screens) {
        const qint64 area = overlap(outer, candidate);
        if (area > best) {
            best = area;
            screen = candidate;
        }
    }
    if (best == 0) {
        qint64 nearest = std::numeric_limits<qint64>::max();
        for (const QRect& candidate : screens) {
            const qint64 d = distance(outer, candidate);
            if (d < nearest) {
                nearest = d;
                screen = candidate;
            }
        }
    }

    QRect placed = window;
    if (sizable) {
        placed.setWidth(std::min(placed.width(), screen.width()));
        placed.setHeight(std::min(placed.height(), std::max(1, screen.height() - titleBarHeight)));
    }
    const int keepWidth = std::min(keep.width(), placed.width());
    const int keepHeight = std::min(keep.height(), placed.height());
    int left = placed.left();
    left = std::min(left, screen.right() + 1 - keepWidth);
    left = std::max(left, screen.left() + keepWidth - placed.width());
    int top = placed.top();
    top = std::min(top, screen.bottom() + 1 - keepHeight);
    // The title bar wins over the rule for the bottom on a screen too low for
    // both.
    top = std::max(top, screen.top() + titleBarHeight);
    placed.moveTo(left, top);
    return placed;
}

QList<QRect> AvailableScreens()
{
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas.append(screen->availableGeometry());
    return areas;
}

int TitleBarHeight(const QWidget* window)
{
    const int frameTop = window->geometry().top() - window->frameGeometry().top();
    if (frameTop > 0)
        return frameTop;
    if (window->windowFlags().testFlag(Qt::FramelessWindowHint))
        return 0;
    return window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
}

} // namespace ScreenPlacement
