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
