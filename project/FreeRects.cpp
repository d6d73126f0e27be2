#include "FreeRects.h"

#include "Overlap.h"

#include <algorithm>

namespace {

bool Contains(const CRect& outer, const CRect& inner) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// The parts of `free` left, right, above and below `used` (which meets it), each as wide or
// as high as `free` itself, so that each stays maximal.
void Split(const CRect& free, const CRect& used, std::vector<CRect>& pieces) {
    if (used.left > free.left)
        pieces.push_back({free.left, free.top, used.left, free.bottom});
    if (used.right < free.right)
        pieces.push_back({used.right, free.top, free.right, free.bottom});
    if (used.top > free.top)
        pieces.push_back({free.left, free.top, free.right, used.top});
    if (used.bottom < free.bottom)
        pieces.push_back({free.left, used.bottom, free.right, free.bottom});
}

} // namespace

CFreeRects::CFreeRects(const CRect& area, const std::vector<CRect>& occupied) {
    const int width = std::max(area.Width(), 0);
    const int height = std::max(area.Height(), 0);
    const auto at = [width](int x, int y) { return static_cast<size_t>(y) * (width + 1) + x; };
    // Each rectangle's corners on a difference grid; summed up, a word's count of rectangles.
    std::vector<int> covered(static_cast<size_t>(width + 1) * (height + 1), 0);
    for (const CRect& r : occupied) {
        const int left = std::clamp(r.left - area.left, 0, width);
        const int right = std::clamp(r.right - area.left, 0, width);
        const int top = std::clamp(r.top - area.top, 0, height);
        const int bottom = std::clamp(r.bottom - area.top, 0, height);
        if (left >= right || top >= bottom)
            continue;
        ++covered[at(left, top)];
        --covered[at(right, top)];
        --covered[at(left, bottom)];
        ++covered[at(right, bottom)];
    }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            covered[at(x, y)] += (x > 0 ? covered[at(x - 1, y)] : 0) + (y > 0 ? covered[at(x, y - 1)] : 0) -
                                 (x > 0 && y > 0 ? covered[at(x - 1, y - 1)] : 0);
    const auto isFree = [&](int x, int y) { return covered[at(x, y)] == 0; };

    // Row by row, the free words above each column and the row's own; every maximal free
    // rectangle whose bottom row this is, is one that a stack of rising heights closes: as wide
    // as its height allows on both sides, and kept when the row below does not let it grow.
    std::vector<int> freeAbove(static_cast<size_t>(width) + 1, 0); // the last one closes every rectangle
    std::vector<int> usedBelowUpTo(static_cast<size_t>(width) + 1, 0);
    struct COpen {
        int left;
        int height;
    };
    std::vector<COpen> open;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            freeAbove[static_cast<size_t>(x)] = isFree(x, y) ? freeAbove[static_cast<size_t>(x)] + 1 : 0;
        for (int x = 0; x < width; ++x)
            usedBelowUpTo[static_cast<size_t>(x) + 1] =
                usedBelowUpTo[static_cast<size_t>(x)] + (y + 1 < height && !isFree(x, y + 1) ? 1 : 0);
        open.clear();
        for (int x = 0; x <= width; ++x) {
            const int h = freeAbove[static_cast<size_t>(x)];
            int left = x;
            while (!open.empty() && open.back().height > h) {
                const COpen closed = open.back();
                open.pop_back();
                left = closed.left;
                const bool growsDown = y + 1 < height && usedBelowUpTo[static_cast<size_t>(x)] ==
                                                             usedBelowUpTo[static_cast<size_t>(left)];
                if (!growsDown)
                    m_rects.push_back({area.left + left, area.top + y + 1 - closed.height, area.left + x,
                                       area.top + y + 1});
            }
            if (h > 0 && (open.empty() || open.back().height < h))
                open.push_back({left, h});
        }
    }
}

void CFreeRects::Occupy(const CRect& r) {
    if (r.Width() <= 0 || r.Height() <= 0)
        return;
    std::vector<CRect> pieces;
    size_t kept = 0;
    for (const CRect& free : m_rects) {
        if (RectsIntersect(free, r))
            Split(free, r, pieces);
        else
            m_rects[kept++] = free;
    }
    m_rects.resize(kept);
    // A rectangle the change did not touch was maximal before and lies outside every piece's
    // parent, so it cannot lie inside a piece; only pieces can be redundant, inside an
    // untouched rectangle or inside one another (of two equal pieces the first stays).
    for (size_t i = 0; i < pieces.size(); ++i) {
        const CRect& piece = pieces[i];
        const auto inside = [&piece](const CRect& other) { return Contains(other, piece); };
        bool redundant = std::any_of(m_rects.begin(), m_rects.begin() + static_cast<long>(kept), inside);
        for (size_t j = 0; j < pieces.size() && !redundant; ++j)
            redundant = j != i && Contains(pieces[j], piece) && (pieces[j] != piece || j < i);
        if (!redundant)
            m_rects.push_back(piece);
    }
}

long CFreeRects::LargestArea() const {
    long largest = 0;
    for (const CRect& free : m_rects)
        largest = std::max(largest, static_cast<long>(free.Width()) * free.Height());
    return largest;
}
