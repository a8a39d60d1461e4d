/*
 * Works out where the sizing handles of an area lie, which of them a point hits, and how a drag
 * changes the rectangle. Place sets positions and visibility together and At reads both. The
 * number At returns can serve as the mode of Drag, so the order of the list in Place and the cases
 * in Drag must agree.
 */
#include "tools/sources/CAreaHandles.h"

namespace
{
constexpr qint32 kHandleSize = 7;
// A side must be longer than this for its middle handle to show.
constexpr qint32 kMiddleHandleMinimum = 21;
} // namespace

void CAreaHandles::Place(const AreaRect& a)
{
    // Left 10 and right 41 give 25, so the middle handles span 22 to 29, the right edge exclusive.
    const qint32 m = a.left + (a.right - a.left) / 2;
    const qint32 n = a.top + (a.bottom - a.top) / 2;
    const qint32 s = kHandleSize;
    m_rects = {AreaRect{a.left, a.top, a.left + s, a.top + s},
               AreaRect{m - 3, a.top, m + 4, a.top + s},
               AreaRect{a.right - s, a.top, a.right, a.top + s},
               AreaRect{a.left, n - 3, a.left + s, n + 4},
               AreaRect{a.right - s, n - 3, a.right, n + 4},
               AreaRect{a.left, a.bottom - s, a.left + s, a.bottom},
               AreaRect{m - 3, a.bottom - s, m + 4, a.bottom},
               AreaRect{a.right - s, a.bottom - s, a.right, a.bottom}};
    const bool wide = a.right - a.left > kMiddleHandleMinimum;
    const bool high = a.bottom - a.top > kMiddleHandleMinimum;
    m_shown = {true, wide, true, high, high, true, wide, true};
}

void CAreaHandles::Clear()
{
    m_rects = {};
    m_shown = {};
}

int CAreaHandles::At(qint32 x, qint32 y) const
{
    for (int i = 0; i < Count; ++i) {
        if (m_shown[i] && m_rects[i].contains(x, y))
            return i;
    }
    // This equals Move, so a miss passed to Drag moves the whole rectangle.
    return -1;
}

// Edges are neither clamped nor kept in order: mode 0 with left 10, right 40 and dx 35 returns
// left 45.
AreaRect CAreaHandles::Drag(const AreaRect& rect, int mode, qint32 dx, qint32 dy)
{
    AreaRect r = rect;
    switch (mode) {
    case Move:
        r.left += dx;
        r.right += dx;
        r.top += dy;
        r.bottom += dy;
        break;
    case 0:
        r.left += dx;
        r.top += dy;
        break;
    case 1:
        r.top += dy;
        break;
    case 2:
        r.right += dx;
        r.top += dy;
        break;
    case 3:
        r.left += dx;
        break;
    case 4:
        r.right += dx;
        break;
    case 5:
        r.left += dx;
        r.bottom += dy;
        break;
    case 6:
        r.bottom += dy;
        break;
    case 7:
        r.right += dx;
        r.bottom += dy;
        break;
    default:
        break;
    }
    return r;
}
