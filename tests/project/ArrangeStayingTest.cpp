// Which blocks the default mode leaves where they are, against the rule written out plainly:
// in project order, each block that keeps its own rules and meets none of the blocks kept
// before it, compared one by one.
#include "Arrange.h"
#include "Overlap.h"
#include "SpriteSets.h"
#include "VramRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct CBlockRef {
    size_t item;
    EArrangeBlock block;
};

// Every block in project order, an entry's pixels before its CLUT.
std::vector<CBlockRef> BlocksOf(const std::vector<CArrangeItem>& items) {
    std::vector<CBlockRef> blocks;
    for (size_t i = 0; i < items.size(); ++i) {
        blocks.push_back({i, EArrangeBlock::Pixels});
        if (items[i].hasClut)
            blocks.push_back({i, EArrangeBlock::Clut});
    }
    return blocks;
}

const CRect& RectOf(const std::vector<CArrangeItem>& items, const CBlockRef& b) {
    return b.block == EArrangeBlock::Pixels ? items[b.item].pixels : items[b.item].clut;
}

bool MeetsAny(const CRect& r, const std::vector<CRect>& others) {
    return std::any_of(others.begin(), others.end(), [&r](const CRect& o) { return RectsIntersect(r, o); });
}

bool KeepsOwnRules(const CArrangeItem& item, EArrangeBlock block, const std::vector<CRect>& reserved) {
    const CRect& r = block == EArrangeBlock::Pixels ? item.pixels : item.clut;
    const bool inside = r.left >= 0 && r.top >= 0 && r.right <= kVramWidth && r.bottom <= kVramHeight;
    bool aligned = r.left % kClutStep == 0;
    if (block == EArrangeBlock::Pixels) {
        const bool pageApplies =
            CanFitTexturePage(r.Width(), r.Height(), item.pageReach) && item.pageReach > 0;
        aligned = !pageApplies || FitsTexturePage(r, item.pageReach);
    }
    return inside && aligned && !MeetsAny(r, reserved);
}

std::vector<bool> PairwiseStaying(const std::vector<CArrangeItem>& items,
                                  const std::vector<CRect>& reserved) {
    std::vector<bool> stays;
    std::vector<CRect> kept;
    for (const CBlockRef& b : BlocksOf(items)) {
        const CRect& r = RectOf(items, b);
        stays.push_back(KeepsOwnRules(items[b.item], b.block, reserved) && !MeetsAny(r, kept));
        if (stays.back())
            kept.push_back(r);
    }
    return stays;
}

// Near a multiple of 16 words, so that edges of different blocks often coincide or lie one
// apart (and CLUTs mostly on their column); a few past VRAM's edges.
int Edge(CSpriteRandom& random, int size) {
    return random.Below(size / 16 + 1) * 16 + (random.Below(3) == 0 ? random.Below(5) - 2 : 0);
}

// Mostly small, often of length 0, some across a page edge or past VRAM's.
int Length(CSpriteRandom& random) {
    const int kind = random.Below(6);
    return kind == 0 ? 0 : kind < 4 ? 1 + random.Below(16) : 1 + random.Below(96);
}

CRect RandomRect(CSpriteRandom& random) {
    const int left = Edge(random, kVramWidth);
    const int top = Edge(random, kVramHeight);
    return {left, top, left + Length(random), top + Length(random)};
}

// Blocks at random, a quarter of them on or beside an earlier block's place.
std::vector<CArrangeItem> RandomLayout(CSpriteRandom& random, int count) {
    std::vector<CArrangeItem> items;
    const int reaches[] = {0, 64, 128, 256};
    for (int i = 0; i < count; ++i) {
        CArrangeItem item;
        item.pixels = RandomRect(random);
        item.pageReach = reaches[random.Below(4)];
        item.hasClut = random.Below(2) == 0;
        if (item.hasClut)
            item.clut = RandomRect(random);
        if (!items.empty() && random.Below(4) == 0) {
            const CArrangeItem& earlier =
                items[static_cast<size_t>(random.Below(static_cast<int>(items.size())))];
            const CRect& over = random.Below(2) == 0 || !earlier.hasClut ? earlier.pixels : earlier.clut;
            const int dx = random.Below(5) - 2;
            const int dy = random.Below(5) - 2;
            item.pixels = {over.left + dx, over.top + dy, over.left + dx + item.pixels.Width(),
                           over.top + dy + item.pixels.Height()};
        }
        items.push_back(item);
    }
    return items;
}

// The generated projects' reserved areas, every other one with an area of width 0 too: it
// still meets every block across whose inside it lies.
std::vector<CRect> ReservedFor(uint64_t seed) {
    std::vector<CRect> reserved = ReservedForSeed(seed);
    if (seed % 2 == 0)
        reserved.push_back({512, 0, 512, 512});
    return reserved;
}

} // namespace

TEST(ArrangeFix, LeavesExactlyTheBlocksThePairwiseRuleKeeps) {
    for (uint64_t seed = 1; seed <= 120; ++seed) {
        CSpriteRandom random(seed);
        const std::vector<CRect> reserved = ReservedFor(seed);
        const std::vector<CArrangeItem> items = RandomLayout(random, 20 + random.Below(150));
        const std::vector<bool> expected = PairwiseStaying(items, reserved);

        const CArrangement a = ArrangeVram(items, {EArrangeMode::Fix, reserved});
        std::vector<bool> unplaced(2 * items.size());
        for (const CArrangeNote& n : a.notes)
            if (n.kind == EArrangeNoteKind::NoFreePlace)
                unplaced[2 * n.item + (n.block == EArrangeBlock::Clut ? 1 : 0)] = true;
        const std::vector<CBlockRef> blocks = BlocksOf(items);
        size_t kept = 0;
        for (size_t k = 0; k < blocks.size(); ++k) {
            const CBlockRef& b = blocks[k];
            // A block that moves never lands on its own place, which meets what made it move
            // or breaks a rule; one that found no place is left there and named.
            const bool stayed = RectOf(a.items, b) == RectOf(items, b) &&
                                !unplaced[2 * b.item + (b.block == EArrangeBlock::Clut ? 1 : 0)];
            EXPECT_EQ(stayed, expected[k])
                << "layout " << seed << ", item " << b.item << " " << ArrangeBlockName(b.block);
            kept += expected[k] ? 1 : 0;
        }
        EXPECT_GT(kept, 0u) << "layout " << seed;
        EXPECT_LT(kept, blocks.size()) << "layout " << seed;
    }
}
