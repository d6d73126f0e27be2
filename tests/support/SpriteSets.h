#pragma once

#include "Arrange.h"
#include "ReservedPresets.h"
#include "VramBlock.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <span>
#include <vector>

// Generated sets of sprite sheets for the arrangement's tests and benchmark: sides of 16 to 256
// texels as real sheets have them, 4-, 8- and 15-bit mixed, 4-bit CLUTs of one row or of
// several (colour variants) and 8-bit CLUTs of one row, every block somewhere at random.

// A small generator with the same sequence on every platform (the standard distributions
// are not specified bit for bit).
class CSpriteRandom {
public:
    explicit CSpriteRandom(uint64_t seed) : m_state(seed) {}
    uint64_t Next() {
        uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 <= result < n.
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }

private:
    uint64_t m_state;
};

struct CSpriteSet {
    std::vector<CArrangeItem> items;
    long blockArea = 0; // words of every block together
    long freeArea = 0;  // words of VRAM outside the reserved areas
};

inline long FreeArea(std::span<const CRect> reserved) {
    std::vector<bool> taken(static_cast<size_t>(kVramWidth) * kVramHeight);
    for (const CRect& r : reserved)
        for (int y = std::max(r.top, 0); y < std::min(r.bottom, kVramHeight); ++y)
            for (int x = std::max(r.left, 0); x < std::min(r.right, kVramWidth); ++x)
                taken[static_cast<size_t>(y) * kVramWidth + x] = true;
    long free = 0;
    for (bool t : taken)
        free += !t;
    return free;
}

// Texel sides weighted towards the small sprites sheets mostly hold, smallest first.
constexpr int kSpriteSides[] = {16, 16, 16, 24, 32, 32, 32, 48, 64, 64, 64, 96, 128, 128, 192, 256};

// A sprite whose sides are at most `maxSide` texels.
inline CArrangeItem RandomSprite(CSpriteRandom& random, int maxSide) {
    const int sides =
        static_cast<int>(std::upper_bound(std::begin(kSpriteSides), std::end(kSpriteSides), maxSide) -
                         std::begin(kSpriteSides));
    const auto side = [&random, sides] { return kSpriteSides[random.Below(sides)]; };
    const int kind = random.Below(100);
    const int texelsPerWord = kind < 45 ? 4 : kind < 80 ? 2 : 1;
    const int width = side() / texelsPerWord;
    const int height = side();

    CArrangeItem item;
    const int x = random.Below(kVramWidth - width + 1);
    const int y = random.Below(kVramHeight - height + 1);
    item.pixels = {x, y, x + width, y + height};
    item.pageReach = 256 / texelsPerWord;
    if (texelsPerWord > 1) {
        item.hasClut = true;
        const int clutW = texelsPerWord == 4 ? 16 : 256;
        const int clutH = texelsPerWord == 4 && random.Below(8) == 0 ? 1 + random.Below(8) : 1;
        const int cx = random.Below(kVramWidth - clutW + 1);
        const int cy = random.Below(kVramHeight - clutH + 1);
        item.clut = {cx, cy, cx + clutW, cy + clutH};
    }
    return item;
}

inline long BlockArea(const CArrangeItem& item) {
    long area = static_cast<long>(item.pixels.Width()) * item.pixels.Height();
    if (item.hasClut)
        area += static_cast<long>(item.clut.Width()) * item.clut.Height();
    return area;
}

// Sprites drawn until their blocks cover `fill` (0..1) of the VRAM outside `reserved`, as
// closely as the sizes allow from below.
inline CSpriteSet MakeSpriteSet(uint64_t seed, double fill, std::span<const CRect> reserved,
                                int maxSide = 256) {
    CSpriteRandom random(seed);
    CSpriteSet set;
    set.freeArea = FreeArea(reserved);
    const auto target = static_cast<long>(fill * static_cast<double>(set.freeArea));
    for (int misses = 0; misses < 64;) {
        const CArrangeItem item = RandomSprite(random, maxSide);
        const long area = BlockArea(item);
        if (set.blockArea + area > target) {
            ++misses;
            continue;
        }
        set.items.push_back(item);
        set.blockArea += area;
    }
    return set;
}

// The reserved areas of generated project `seed`: each preset in turn, a custom area, or none.
inline std::vector<CRect> ReservedForSeed(uint64_t seed) {
    const auto presets = ReservedPresets();
    const size_t choice = seed % (presets.size() + 2);
    if (choice < presets.size())
        return {presets[choice].areas.begin(), presets[choice].areas.end()};
    if (choice == presets.size())
        return {{700, 100, 900, 300}};
    return {};
}
