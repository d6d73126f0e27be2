// The free rectangles found at once against those left by taking the rectangles out one by
// one, which the arrangement's tests check to be exactly the maximal ones.
#include "FreeRects.h"
#include "SpriteSets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

namespace {

std::vector<CRect> Sorted(std::vector<CRect> rects) {
    std::sort(rects.begin(), rects.end(), [](const CRect& a, const CRect& b) {
        return std::tuple(a.left, a.top, a.right, a.bottom) < std::tuple(b.left, b.top, b.right, b.bottom);
    });
    return rects;
}

} // namespace

TEST(FreeRects, FoundAtOnceAreThoseLeftOneByOne) {
    // An area away from the origin; rectangles reaching past its edges, of no width or height,
    // on one another, from a few to so many that little is left.
    const CRect area{5, 3, 133, 67};
    for (uint64_t seed = 1; seed <= 60; ++seed) {
        CSpriteRandom random(seed);
        const int count = static_cast<int>(seed % 6) * 40;
        const int largest = 1 + random.Below(24);
        std::vector<CRect> occupied;
        CFreeRects oneByOne(area);
        for (int i = 0; i < count; ++i) {
            const int x = area.left - 8 + random.Below(area.Width() + 16);
            const int y = area.top - 8 + random.Below(area.Height() + 16);
            occupied.push_back({x, y, x + random.Below(largest + 1), y + random.Below(largest + 1)});
            oneByOne.Occupy(occupied.back());
        }
        const CFreeRects atOnce(area, occupied);
        EXPECT_EQ(Sorted(atOnce.Rects()), Sorted(oneByOne.Rects())) << "seed " << seed;
    }
    EXPECT_TRUE(CFreeRects(area, {{0, 0, 200, 200}}).Rects().empty());
    EXPECT_EQ(CFreeRects(area, {}).Rects(), std::vector<CRect>{area});
}
