// The grid against the rule it stands for: each block compared with every block added.
#include "BlockGrid.h"
#include "Overlap.h"
#include "SpriteSets.h"
#include "VramBlock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::string Text(const CRect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " to " + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// An edge near a multiple of 32 words, where a row of the grid passes from one word to the
// next, so that edges of different blocks often coincide or lie one apart; a few lie just
// outside VRAM.
int Edge(CSpriteRandom& random, int size) {
    return random.Below(size / 32 + 1) * 32 + random.Below(5) - 2;
}

// Mostly of length 0 or a few words, some across several grid words, a few negative.
int Length(CSpriteRandom& random) {
    switch (random.Below(8)) {
    case 0:
        return 0;
    case 1:
        return -1 - random.Below(3);
    case 2:
    case 3:
        return 1 + random.Below(3);
    case 4:
    case 5:
        return 1 + random.Below(40);
    default:
        return 1 + random.Below(300);
    }
}

CRect RandomBlock(CSpriteRandom& random) {
    const int left = Edge(random, kVramWidth);
    const int top = Edge(random, kVramHeight);
    return {left, top, left + Length(random), top + Length(random)};
}

} // namespace

TEST(BlockGrid, AnswersAsEveryBlockComparedInTurn) {
    for (uint64_t seed = 1; seed <= 200; ++seed) {
        CSpriteRandom random(seed);
        CBlockGrid grid;
        std::vector<CRect> added;
        int met = 0;
        for (int step = 0; step < 300; ++step) {
            const CRect r = RandomBlock(random);
            const bool meets = std::any_of(added.begin(), added.end(),
                                           [&r](const CRect& o) { return RectsIntersect(r, o); });
            ASSERT_EQ(grid.Meets(r), meets) << "seed " << seed << ", step " << step << ": " << Text(r);
            met += meets ? 1 : 0;
            // Mostly as the arrangement adds them, only blocks that meet nothing; some that
            // meet others too.
            if (!meets || random.Below(4) == 0) {
                grid.Add(r);
                added.push_back(r);
            }
        }
        EXPECT_GT(met, 0) << "seed " << seed << ": no block met another";
        EXPECT_LT(met, 300) << "seed " << seed << ": every block met another";
        EXPECT_EQ(grid.Added(), added) << "seed " << seed;
    }
}
