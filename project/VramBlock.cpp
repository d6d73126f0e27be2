/*
 * Works out where a block may go in VRAM, by arrow key or by drop. PixelBlock, ClutBlock and
 * BlockAt bind a position by reference, so NudgeBlock and DropBlock write straight into the entry
 * or CEntryPlace behind the block although they take it by value. That target must outlive the
 * block.
 */
#include "VramBlock.h"

#include "VirtualKeys.h"

#include <algorithm>

namespace {

// The keyboard keeps a block one short of the VRAM size on the right and at the bottom.
constexpr int kNudgeRightLimit = kVramWidth - 1;
constexpr int kNudgeBottomLimit = kVramHeight - 1;

} // namespace

CVramBlock PixelBlock(CTimEntry& entry) {
    return {entry.pixX, entry.pixY, entry.pixW, entry.pixH, kPixelStep, false};
}

CVramBlock ClutBlock(CTimEntry& entry) {
    return {entry.clutX, entry.clutY, entry.clutW, entry.clutH, kClutStep, true};
}

CEntryPlace PlaceOf(const CTimEntry& entry) {
    return {entry.pixX, entry.pixY, entry.clutX, entry.clutY};
}

CVramBlock BlockAt(CEntryPlace& place, const CTimEntry& entry, int part) {
    if (part == PART_CLUT)
        return {place.clutX, place.clutY, entry.clutW, entry.clutH, kClutStep, true};
    return {place.pixX, place.pixY, entry.pixW, entry.pixH, kPixelStep, false};
}

std::vector<CRect> BlockAreas(const CTimEntry& entry) {
    return BlockAreas(entry, PlaceOf(entry));
}

std::vector<CRect> BlockAreas(const CTimEntry& entry, const CEntryPlace& place) {
    std::vector<CRect> areas{{place.pixX, place.pixY, place.pixX + entry.pixW, place.pixY + entry.pixH}};
    if (entry.HasClut())
        areas.push_back({place.clutX, place.clutY, place.clutX + entry.clutW, place.clutY + entry.clutH});
    return areas;
}

bool NudgeBlock(unsigned vk, CVramBlock block) {
    const int x = block.x;
    const int y = block.y;
    switch (vk) {
    // Left and right return true even when x stays put at either limit; up and down return false
    // at theirs.
    case VK_LEFT: {
        int q = x / block.step;
        if (q > 0)
            --q;
        block.x = static_cast<uint16_t>(q * block.step);
        return true;
    }
    case VK_RIGHT: {
        // The division drops an unaligned remainder: with step 8, x 20 gives 2, then 3, and lands
        // on 24.
        int q = x / block.step;
        if (x + block.width < kNudgeRightLimit)
            ++q;
        block.x = static_cast<uint16_t>(q * block.step);
        return true;
    }
    case VK_UP:
        if (y > 0) {
            block.y = static_cast<uint16_t>(y - 1);
            return true;
        }
        return false;
    case VK_DOWN:
        // A block 256 rows high stops at y 255: from 254 the sum is 510 and passes, from 255 it is
        // 511.
        if (y + block.height < kNudgeBottomLimit) {
            block.y = static_cast<uint16_t>(y + 1);
            return true;
        }
        return false;
    default:
        return false;
    }
}

// A pixel block 20 words wide dropped at x 1010 would end at 1030; 1004 / 8 gives 125, so it lands
// at 1000.
CPoint DropPosition(const CVramBlock& block, int x, int y) {
    if (block.snapsOnDrop)
        x = (x / block.step) * block.step;
    // Equality counts: a block ending exactly on the last column is recomputed too.
    if (x + block.width >= kVramWidth)
        x = ((kVramWidth - block.width) / block.step) * block.step;
    if (y + block.height >= kVramHeight)
        y = kVramHeight - block.height;
    // A block larger than VRAM comes out negative above. Raising it to 0 also keeps DropBlock's
    // casts to uint16_t from wrapping.
    return {std::max(x, 0), std::max(y, 0)};
}

void DropBlock(CVramBlock block, int x, int y) {
    const CPoint landing = DropPosition(block, x, y);
    block.x = static_cast<uint16_t>(landing.x);
    block.y = static_cast<uint16_t>(landing.y);
}
