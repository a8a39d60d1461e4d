#pragma once

#include <QtGlobal>

#include <utility>

// A rectangle of an image map in picture pixels, origin at the picture's top
// left; right and bottom are exclusive, so a point lies inside when
// left <= x < right and top <= y < bottom. Its edges may come in either
// order while an area is dragged.
struct AreaRect {
    qint32 left = 0;
    qint32 top = 0;
    qint32 right = 0;
    qint32 bottom = 0;

    qint32 width() const { return right - left; }
    qint32 height() const { return bottom - top; }
    bool contains(qint32 x, qint32 y) const { return left <= x && x < right && top <= y && y < bottom; }
    // Left <= right and top <= bottom, by swapping.
    AreaRect normalized() const
    {
        AreaRect r = *this;
        if (r.right < r.left)
            std::swap(r.left, r.right);
        if (r.bottom < r.top)
            std::swap(r.top, r.bottom);
        return r;
    }
    bool operator==(const AreaRect&) const = default;
};
