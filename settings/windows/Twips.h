#pragma once

#include <QRect>
#include <QSize>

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

// A size the documents give in twips for their 9.75 pt design font, in
// pixels, grown in proportion when the widget's font is larger (never
// shrunk), so that a large desktop font keeps as many lines and characters in
// view as the design did.
QSize ToPixelsForFont(double width, double height, const QWidget* widget);

// Pixels to twips.
double FromPixelsX(int pixels, const QWidget* widget = nullptr);
double FromPixelsY(int pixels, const QWidget* widget = nullptr);

} // namespace Twips
