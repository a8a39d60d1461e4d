#include "settings/windows/Twips.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace Twips
{

namespace
{

constexpr double kTwipsPerInch = 1440.0;
constexpr double kFallbackDpi = 96.0;
// The point size the documents' windows were designed with.
constexpr double kDesignPointSize = 9.75;

const QScreen* screenOf(const QWidget* widget)
{
    if (widget && widget->screen())
        return widget->screen();
    return QGuiApplication::primaryScreen();
}

double perPixel(double dpi)
{
    return kTwipsPerInch / (dpi > 0.0 ? dpi : kFallbackDpi);
}

} // namespace

double PerPixelX(const QWidget* widget)
{
    const QScreen* screen = screenOf(widget);
    return perPixel(screen ? screen->logicalDotsPerInchX() : kFallbackDpi);
}

double PerPixelY(const QWidget* widget)
{
    const QScreen* screen = screenOf(widget);
    return perPixel(screen ? screen->logicalDotsPerInchY() : kFallbackDpi);
}

int ToPixelsX(double twips, const QWidget* widget)
{
    return int(std::lround(twips / PerPixelX(widget)));
}

int ToPixelsY(double twips, const QWidget* widget)
{
    return int(std::lround(twips / PerPixelY(widget)));
}

QRect ToPixels(double left, double top, double width, double height, const QWidget* widget)
{
    return QRect(ToPixelsX(left, widget), ToPixelsY(top, widget), ToPixelsX(width, widget),
                 ToPixelsY(height, widget));
}

QSize ToPixelsForFont(double width, double height, const QWidget* widget)
{
    QFont design = widget->font();
    design.setPointSizeF(kDesignPointSize);
    const double scale =
        std::max(1.0, double(widget->fontMetrics().lineSpacing()) / QFontMetrics(design).lineSpacing());
    return QSize(int(std::lround(ToPixelsX(width, widget) * scale)),
                 int(std::lround(ToPixelsY(height, widget) * scale)));
}

double FromPixelsX(int pixels, const QWidget* widget)
{
    return pixels * PerPixelX(widget);
}

double FromPixelsY(int pixels, const QWidget* widget)
{
    return pixels * PerPixelY(widget);
}

} // namespace Twips
