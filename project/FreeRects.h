#pragma once

#include "Geometry.h"

#include <vector>

// The free part of an area as its maximal free rectangles: every free rectangle that cannot
// grow in any direction without meeting an occupied word. They overlap one another; together
// they cover exactly what is free, and every place a block fits lies inside one of them, so a
// packer need only look at their corners.
class CFreeRects {
public:
    explicit CFreeRects(const CRect& area) : m_rects{area} {}
    // The free part of `area` once every rectangle of `occupied` is taken out (as Occupy takes
    // them), found at once: in time of the area's words and the rectangles' number, where
    // taking them out one by one costs their number times the free rectangles, which many
    // scattered blocks make many. The same rectangles as Occupy leaves, in another order.
    CFreeRects(const CRect& area, const std::vector<CRect>& occupied);

    // Takes `r` out of the free part (it may reach outside the area or be occupied already).
    void Occupy(const CRect& r);

    const std::vector<CRect>& Rects() const { return m_rects; }
    // The largest free rectangle's area in words; 0 when nothing is free.
    long LargestArea() const;

private:
    std::vector<CRect> m_rects;
};
