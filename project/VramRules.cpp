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

void CheckBlock(const CTimEntry& e, const std::string& block, const CRect& r,
                const std::vector<CRect>& reserved, std::vector<CVramFinding>& out) {
    if (r.right > kVramWidth || r.bottom > kVramHeight)
        out.push_back(
            {&e, block, "outside-vram", "the block " + RectText(r) + " reaches outside the 1024 x 512 VRAM"});
    for (const CRect& area : reserved)
        if (RectsIntersect(r, area))
            out.push_back({&e, block, "reserved",
                           "the block " + RectText(r) + " meets the reserved area " + RectText(area)});
}

} // namespace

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
    const int pageX = pixels.left / kTexturePageStep * kTexturePageStep;
    const bool fitsColumns = pixels.right <= pageX + reach;
    const bool fitsBand =
        pixels.Height() == 0 || pixels.top / kTexturePageHeight == (pixels.bottom - 1) / kTexturePageHeight;
    return fitsColumns && fitsBand;
}

bool CanFitTexturePage(int width, int height, int reach) {
    return width <= reach && height <= kTexturePageHeight;
}

std::vector<CVramFinding> CheckVramRules(const std::list<CTimEntry>& entries,
                                         const std::vector<CRect>& reserved) {
    std::vector<CVramFinding> findings;
    for (const CTimEntry& e : entries) {
        const CRect pixels = PixelRect(e);
        CheckBlock(e, "pixels", pixels, reserved, findings);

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
            CheckBlock(e, "clut", clut, reserved, findings);
            if (e.clutX % kClutStep != 0)
                findings.push_back({&e, "clut", "clut-x-align",
                                    "the CLUT's X " + std::to_string(e.clutX) +
                                        " is not a multiple of 16 (the console drops the low four bits)"});
        }
    }
    return findings;
}
