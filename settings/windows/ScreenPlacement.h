#pragma once

#include <QList>
#include <QRect>
#include <QSize>

class QWidget;

// Where a restored window may go: onto the screens attached now, whatever
// screens it was saved on.
namespace ScreenPlacement
{

// The window's normal rectangle (its client area, in pixels of the virtual
// desktop) moved onto the screen it overlaps most, or the nearest one when it
// overlaps none: at least `keep` of its width and height stays inside that
// screen, and its title bar (titleBarHeight above the rectangle) lies wholly
// below the screen's top edge, so the user can always reach and drag it. A
// sizable window is also made no larger than that screen. A rectangle that
// already satisfies all this comes back unchanged; so does any rectangle when
// there are no screens.
QRect KeepOnScreens(const QRect& window, const QList<QRect>& screens, int titleBarHeight, QSize keep,
                    bool sizable);

// The areas of the screens attached now that windows may use (without task
// bars and panels).
QList<QRect> AvailableScreens();

// The height of the window's title bar: its frame's when the window system
// has told it, otherwise the style's for a window with a title.
int TitleBarHeight(const QWidget* window);

} // namespace ScreenPlacement
