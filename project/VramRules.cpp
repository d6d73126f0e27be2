/*
 * Checks a whole layout against the VRAM border, the reserved areas, the texture pages and the
 * CLUT grid, and gathers a finding with a readable reason for each breach. CheckVramRules first
 * lists the blocks as rectangles so that ReservedMet can look for overlaps in one go, then walks
 * the entries again to write the findings. Rectangles end one past their last column and row.
 */
#include "VramRules.h"

#include "Overlap.h"

namespace {

// Appended piece by piece: GCC 12 warns falsely (-Wrestrict) about chained operator+ here.
std::string RectText(const CRect& r) {
    std::string text = "(";
    text.append(std::to_string(r.left)).append(", ").append(std::to_string(r.top)).append(") to (");
    text.append(std::to_string(r.right)).append(", ").append(std::to_string(r.bottom)).append(")");
    return text;
}

// The reserved areas each block meets, in the order given.
std::vector<std::vector<size_t>> ReservedMet(const std::vector<COwnedRect>& blocks,
                                             const std::vector<CRect>& reserved) {
    std::vector<COwnedRect> rects = blocks;
    // Owners past every entry's, one for each area.
    const size_t firstArea = rects.size();
    for (const CRect& area : reserved)
        rects.push_back({area, firstArea + rects.size()});
    std::vector<std::vector<size_t>> met(blocks.size());
    // The pairs are read as positions in rects, where blocks come first and areas after them;
    // pairs of two blocks or two areas are dropped. With three blocks, position 4 is the second
    // area and is recorded as 4 - 3 = 1.
    for (const auto& [block, area] : IntersectingPairs(rects))
        if (block < firstArea && area >= firstArea)
            met[block].push_back(area - firstArea);
    return met;
}

void CheckBlock(const CTimEntry& e, const std::string& block, const CRect& r,
                const std::vector<CRect>& reserved, const std::vector<size_t>& reservedMet,
                std::vector<CVramFinding>& out) {
    // The ends are exclusive, so a block ending at column 1024 or row 512 still fits.
    if (r.right > kVramWidth || r.bottom > kVramHeight)
        out.push_back(
            {&e, block, "outside-vram", "the block " + RectText(r) + " reaches outside the 1024 x 512 VRAM"});
    for (const size_t area : reservedMet)
        out.push_back({&e, block, "reserved",
                       "the block " + RectText(r) + " meets the reserved area " + RectText(reserved[area])});
}

} // namespace

// A 16-bit word holds four 4-bit or two 8-bit texels, so 256 texels take 256 / 4 = 64 or 256 / 2 =
// 128 words; at one word a texel they take 256.
int TexturePageReach(int32_t depth) {
    switch (depth) {
    case DEPTH_4BIT:
        return 64;
    case DEPTH_8BIT:
        return 128;
    default:
        return 256;
    }
}

bool UsesTexturePage(const CTimEntry& entry) {
    return entry.depth == DEPTH_4BIT || entry.depth == DEPTH_8BIT || entry.depth == DEPTH_15BIT;
}

// Texture coordinates reach 256 texels right of and below a page's base: pages start every
// 64 words and at rows 0 and 256.
bool FitsTexturePage(const CRect& pixels, int reach) {
    // Rounds down to the page start: a left edge of 100 gives page 64, and with a reach of 64 the
    // block may extend to 128.
    const int pageX = pixels.left / kTexturePageStep * kTexturePageStep;
    const bool fitsColumns = pixels.right <= pageX + reach;
    // The last row is bottom - 1: a block from 200 to 256 ends in row 255 and stays in band 0. A
    // height of 0 has no last row and is accepted first; at top 256 it would otherwise compare
    // band 1 with band 0.
    const bool fitsBand =
        pixels.Height() == 0 || pixels.top / kTexturePageHeight == (pixels.bottom - 1) / kTexturePageHeight;
    return fitsColumns && fitsBand;
}

// A block placed at a page's start has the full reach and all 256 rows, so only its size matters.
bool CanFitTexturePage(int width, int height, int reach) {
    return width <= reach && height <= kTexturePageHeight;
}

std::vector<CVramFinding> CheckVramRules(const std::list<CTimEntry>& entries,
                                         const std::vector<CRect>& reserved) {
    std::vector<COwnedRect> blocks;
    for (const CTimEntry& e : entries) {
        blocks.push_back({PixelRect(e), blocks.size()});
        if (e.HasClut())
            blocks.push_back({ClutRect(e), blocks.size()});
    }
    const std::vector<std::vector<size_t>> reservedMet = ReservedMet(blocks, reserved);

    // Findings point at entries inside the list, so they must not outlive it.
    std::vector<CVramFinding> findings;
    // Counts through reservedMet in the order the first loop filled blocks: pixels, then the CLUT
    // if there is one. If the two loops differed, areas would be reported for the wrong block.
    size_t block = 0;
    for (const CTimEntry& e : entries) {
        const CRect pixels = PixelRect(e);
        CheckBlock(e, "pixels", pixels, reserved, reservedMet[block++], findings);

        const int reach = TexturePageReach(e.depth);
        if (UsesTexturePage(e) && !FitsTexturePage(pixels, reach)) {
            const int pageX = pixels.left / kTexturePageStep * kTexturePageStep;
            const int bandY = pixels.top / kTexturePageHeight * kTexturePageHeight;
            findings.push_back({&e, "pixels", "texture-page",
                                "the block " + RectText(pixels) + " does not fit one texture page (columns " +
                                    std::to_string(pageX) + " to " + std::to_string(pageX + reach) +
                                    ", rows " + std::to_string(bandY) + " to " +
                                    std::to_string(bandY + kTexturePageHeight) + ")"});
        }

        if (e.HasClut()) {
            const CRect clut = ClutRect(e);
            CheckBlock(e, "clut", clut, reserved, reservedMet[block++], findings);
            // An X of 24 leaves 8, for example, and the console would read that CLUT from X 16.
            if (e.clutX % kClutStep != 0)
                findings.push_back({&e, "clut", "clut-x-align",
                                    "the CLUT's X " + std::to_string(e.clutX) +
                                        " is not a multiple of 16 (the console drops the low four bits)"});
        }
    }
    return findings;
}
