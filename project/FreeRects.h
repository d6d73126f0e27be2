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

    // Takes `r` out of the free part (it may reach outside the area or be occupied already).
    void Occupy(const CRect& r);

    const std::vector<CRect>& Rects() const { return m_rects; }
    // The largest free rectangle's area in words; 0 when nothing is free.
    long LargestArea() const;

private:
    std::vector<CRect> m_rects;
};
