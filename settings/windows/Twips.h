#pragma once

#include <QRect>

class QWidget;

// Window geometry the documents give in twips. A twip is 1/1440 inch of the
// screen's logical resolution, so at 96 dpi one pixel is 15 twips.
namespace Twips
{

// Twips per pixel of the screen the widget is on (the primary screen when the
// widget is null or not yet on a screen).
double PerPixelX(const QWidget* widget = nullptr);
double PerPixelY(const QWidget* widget = nullptr);

// Twips to pixels, rounded to the nearest pixel.
int ToPixelsX(double twips, const QWidget* widget = nullptr);
int ToPixelsY(double twips, const QWidget* widget = nullptr);
QRect ToPixels(double left, double top, double width, double height, const QWidget* widget = nullptr);

// Pixels to twips.
double FromPixelsX(int pixels, const QWidget* widget = nullptr);
double FromPixelsY(int pixels, const QWidget* widget = nullptr);

} // namespace Twips
