#pragma once

#include "tools/sources/AreaRect.h"

#include <array>

// The eight sizing handles of the selected area, 7 by 7 pixels inside its
// edges: 0 top-left, 1 top-middle, 2 top-right, 3 middle-left, 4 middle-right,
// 5 bottom-left, 6 bottom-middle, 7 bottom-right. The middle ones of a side
// show only when that side is longer than 21 pixels, so that small areas keep
// room to be grabbed for a move.
//
// The same numbers are the drag modes of a resize: the handle says which
// edges follow the mouse; Move (-1) moves all four.
class CAreaHandles
{
  public:
    static constexpr int Count = 8;
    static constexpr int Move = -1;
    // A new area is drawn as a resize by its bottom-right corner.
    static constexpr int NewArea = 7;

    // Places the handles around the area.
    void Place(const AreaRect& area);
    // No handles (no area selected).
    void Clear();

    bool IsShown(int handle) const { return m_shown.at(handle); }
    const AreaRect& Handle(int handle) const { return m_rects.at(handle); }
    // The first shown handle, from 0 to 7, that holds the point; -1 for none.
    int At(qint32 x, qint32 y) const;

    // The rectangle with the edges of the drag mode moved by dx and dy.
    static AreaRect Drag(const AreaRect& rect, int mode, qint32 dx, qint32 dy);

  private:
    std::array<AreaRect, Count> m_rects{};
    std::array<bool, Count> m_shown{};
};
