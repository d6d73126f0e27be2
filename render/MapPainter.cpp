#include "MapPainter.h"

#include "ReferenceCut.h"
#include "VramDump.h"

#include "VramBlock.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace {

constexpr int kGridStep = 8;
// Bytes of picture painted at a time by DrawBackground.
constexpr int kBandBytes = 128 * 1024;

struct CRegion {
    int x, y, width, height;
    COLORREF colour;
};

// Painted in this order, each over the ones before.
constexpr CRegion kRegions[] = {
    {0, 0, 1024, 512, RGB(192, 192, 192)},
    {0, 0, 320, 480, RGB(230, 230, 0)},
    {320, 0, 320, 240, RGB(0, 230, 230)},
    {960, 0, 64, 512, RGB(230, 230, 230)},
};

void DrawLine(CDC& dc, const CPen& pen, int x0, int y0, int x1, int y1) {
    const CPen previous = dc.SelectPen(pen);
    dc.MoveTo(x0, y0);
    dc.LineTo(x1, y1);
    dc.SelectPen(previous);
}

CRect ScaledBlock(int x, int y, int width, int height, int zoomIndex) {
    return {Scaled(x, zoomIndex), Scaled(y, zoomIndex), Scaled(x + width, zoomIndex),
            Scaled(y + height, zoomIndex)};
}

// A 5-bit channel widened to 8 bits the usual way, which `c >> 3` undoes.
constexpr uint32_t Widened(uint32_t c) {
    return (c * 527 + 23) >> 6;
}

// The reference over the clip rectangle's pixels: each map pixel shows the word it lies on
// (at 1:2 the left of each pair), mixed `opacityPercent` to the rest with what is below. The
// mix of every 5-bit channel with every byte below is one table, and the word of every column
// another, so that a pixel costs three look-ups: the layer covers the whole map.
struct CLayerMix {
    explicit CLayerMix(const CReferenceLayer& layer) : reference(*layer.reference), mix(32 * 256) {
        const uint32_t over = static_cast<uint32_t>(std::clamp(layer.opacityPercent, 0, 100));
        for (uint32_t c = 0; c < 32; ++c)
            for (uint32_t below = 0; below < 256; ++below)
                mix[c << 8 | below] =
                    static_cast<uint8_t>((Widened(c) * over + below * (100 - over) + 50) / 100);
    }
    const CVramReference& reference;
    std::vector<uint8_t> mix;
};

void BlendReference(CDC& dc, const CLayerMix& layer, int zoomIndex) {
    const CVramReference& reference = layer.reference;
    const std::vector<uint8_t>& mix = layer.mix;
    CRgbBitmap& target = dc.Target();
    const CPoint origin = dc.GetViewportOrg();
    const CRect box = dc.GetClipBox();
    const CRect clip{std::max(box.left, origin.x), std::max(box.top, origin.y),
                     std::min(box.right, origin.x + Scaled(kVramWidth, zoomIndex)),
                     std::min(box.bottom, origin.y + Scaled(kVramHeight, zoomIndex))};
    if (clip.Width() <= 0 || clip.Height() <= 0)
        return;
    const int zoom = g_zoomTable[zoomIndex];
    std::vector<int> wordColumn(static_cast<size_t>(clip.Width()));
    for (int dx = clip.left; dx < clip.right; ++dx)
        wordColumn[static_cast<size_t>(dx - clip.left)] = (dx - origin.x) * 2 / zoom;
    const uint8_t* const table = mix.data();
    const int* const columns = wordColumn.data();
    const size_t width = wordColumn.size();
    for (int dy = clip.top; dy < clip.bottom; ++dy) {
        const uint16_t* words =
            &reference.words[static_cast<size_t>((dy - origin.y) * 2 / zoom) * kVramWidth];
        uint32_t* row = target.Row(dy) + clip.left;
        for (size_t i = 0; i < width; ++i) {
            const uint32_t word = words[columns[i]];
            const uint32_t below = row[i];
            const uint32_t r = table[(word & 31) << 8 | (below >> 16 & 0xFF)];
            const uint32_t g = table[(word >> 5 & 31) << 8 | (below >> 8 & 0xFF)];
            const uint32_t b = table[(word >> 10 & 31) << 8 | (below & 0xFF)];
            row[i] = 0xFF000000u | r << 16 | g << 8 | b;
        }
    }
}

void DrawRegions(CDC& dc, int zoomIndex) {
    for (const CRegion& r : kRegions)
        dc.FillSolidRect(Scaled(r.x, zoomIndex), Scaled(r.y, zoomIndex), Scaled(r.width, zoomIndex),
                         Scaled(r.height, zoomIndex), r.colour);
}

// The map's pixels of `from`, a whole map, inside the context's clip rectangle.
void CopyMapPixels(CDC& dc, const CRgbBitmap& from) {
    const CPoint origin = dc.GetViewportOrg();
    const CRect box = dc.GetClipBox();
    const int left = std::max(box.left, origin.x);
    const int right = std::min(box.right, origin.x + from.Width());
    if (left >= right)
        return;
    for (int dy = std::max(box.top, origin.y); dy < std::min(box.bottom, origin.y + from.Height()); ++dy)
        std::memcpy(dc.Target().Row(dy) + left, from.Row(dy - origin.y) + (left - origin.x),
                    sizeof(uint32_t) * static_cast<size_t>(right - left));
}

// One pass of the fills and the reference (or the two as one kept picture) and the grid lines,
// limited by the context's clip rectangle.
void DrawBackgroundPass(CDC& dc, int zoomIndex, const CRgbBitmap* blended, const CLayerMix* layer) {
    const CPen thin(PS_SOLID, 1, RGB(0, 0, 0));
    const CPen heavy(PS_SOLID, 2, RGB(128, 0, 0));

    if (blended) {
        CopyMapPixels(dc, *blended);
    } else {
        DrawRegions(dc, zoomIndex);
        if (layer)
            BlendReference(dc, *layer, zoomIndex);
    }

    const int right = Scaled(kVramWidth, zoomIndex);
    const int bottom = Scaled(kVramHeight, zoomIndex);
    // Heavy lines on texture-page columns and on the top, middle and bottom rows.
    for (int i = 0; i <= kVramWidth; i += kGridStep)
        DrawLine(dc, i % 64 == 0 ? heavy : thin, Scaled(i, zoomIndex), 0, Scaled(i, zoomIndex), bottom);
    for (int j = 0; j <= kVramHeight; j += kGridStep)
        DrawLine(dc, j % 256 == 0 ? heavy : thin, 0, Scaled(j, zoomIndex), right, Scaled(j, zoomIndex));
}

// The regions with the reference blended in, kept in the layer for the next paint at the same
// zoom and opacity; null when the picture cannot be allocated (each paint then blends anew).
const CRgbBitmap* BlendedLayer(const CReferenceLayer& layer, int zoomIndex) {
    if (layer.m_blended && layer.m_blendedZoom == zoomIndex && layer.m_blendedOpacity == layer.opacityPercent)
        return layer.m_blended.get();
    layer.m_blended =
        CRgbBitmap::CreateForOverwrite(Scaled(kVramWidth, zoomIndex), Scaled(kVramHeight, zoomIndex));
    if (!layer.m_blended)
        return nullptr;
    CDC dc(*layer.m_blended);
    DrawRegions(dc, zoomIndex);
    BlendReference(dc, CLayerMix(layer), zoomIndex);
    layer.m_blendedZoom = zoomIndex;
    layer.m_blendedOpacity = layer.opacityPercent;
    return layer.m_blended.get();
}

// A 24-bit picture as VRAM holds it: three bytes a pixel, so word c of a row holds (part of)
// pixel 2c / 3, and the picture looks half as wide again. Words 3k and 3k + 1 show pixel 2k,
// word 3k + 2 pixel 2k + 1; a last word that holds only part of a pixel shows the last whole
// one. Each run of words is stretched from its one picture column, at the scaled sums of its
// edges, so that no column is lost or doubled at any zoom.
void DrawTrueColourPicture(CDC& dc, const CTimEntry& entry, int zoomIndex) {
    const CRgbBitmap& picture = *entry.pImageBitmap;
    const int height = picture.Height();
    const int top = Scaled(entry.pixY, zoomIndex);
    const int drawnHeight = Scaled(height, zoomIndex);
    for (int word = 0; word < entry.pixW;) {
        const int column = std::min(2 * word / 3, picture.Width() - 1);
        int end = word + 1;
        while (end < entry.pixW && std::min(2 * end / 3, picture.Width() - 1) == column)
            ++end;
        const int left = Scaled(entry.pixX + word, zoomIndex);
        dc.StretchBlt(left, top, Scaled(entry.pixX + end, zoomIndex) - left, drawnHeight, picture, column, 0,
                      1, height);
        word = end;
    }
}

} // namespace

// The fills paint over each other and every vertical line visits every row, so a whole
// pass over a large map reads and writes it many times over. Done band by band, each band
// small enough to stay in the cache, the picture is the same and memory sees it once.
void DrawBackground(CDC& dc, int zoomIndex, const CReferenceLayer* layer) {
    const CRect clip = dc.GetClipBox();
    std::optional<CLayerMix> mix;
    const CRgbBitmap* blended = nullptr;
    if (layer && layer->reference) {
        blended = BlendedLayer(*layer, zoomIndex);
        if (!blended)
            mix.emplace(*layer);
    }
    const int bandRows =
        std::max(1, kBandBytes / (static_cast<int>(sizeof(uint32_t)) * std::max(1, clip.Width())));
    for (int top = clip.top; top < clip.bottom; top += bandRows) {
        dc.SetClipRect({clip.left, top, clip.right, std::min(top + bandRows, clip.bottom)});
        DrawBackgroundPass(dc, zoomIndex, blended, mix ? &*mix : nullptr);
    }
    dc.SetClipRect(clip);
}

const CTimEntry* CDecodedEntries::For(const CTimEntry& entry) const {
    if (reference == nullptr)
        return nullptr;
    CReferenceCut cut;
    switch (entry.depth) {
    case DEPTH_4BIT:
        cut.depthBits = 4;
        break;
    case DEPTH_8BIT:
        cut.depthBits = 8;
        break;
    case DEPTH_15BIT:
        cut.depthBits = 15;
        break;
    default:
        return nullptr;
    }
    cut.x = entry.pixX;
    cut.y = entry.pixY;
    cut.width = entry.pixW;
    cut.height = entry.pixH;
    cut.hasClut = entry.HasClut() && entry.IsIndexed();
    cut.clutX = entry.clutX;
    cut.clutY = entry.clutY;
    cut.clutRows = std::max(1, static_cast<int>(entry.clutH));

    const CKey key{uint64_t{static_cast<uint8_t>(cut.depthBits)} | uint64_t{entry.pixX} << 8 |
                       uint64_t{entry.pixY} << 24 | uint64_t{entry.pixW} << 40,
                   uint64_t{entry.pixH} | uint64_t{entry.clutX} << 16 | uint64_t{entry.clutY} << 32 |
                       static_cast<uint64_t>(cut.clutRows) << 48 | uint64_t{cut.hasClut} << 63,
                   cut.hasClut ? entry.clutRow : uint16_t{0}};
    CPicture& picture = m_pictures[key];
    if (picture.pass == 0) {
        auto decoded = std::make_unique<CTimEntry>();
        if (CutFromReference(*reference, cut, *decoded)) {
            // The palette the user chose for the entry, read from the reference's CLUT rows.
            if (key.shownRow != 0)
                decoded->ShowClutRow(key.shownRow);
            picture.entry = std::move(decoded);
        }
    }
    picture.pass = m_pass == 0 ? 1 : m_pass;
    return picture.entry.get();
}

void CDecodedEntries::EndPass(size_t entries) const {
    // A few strays cost less than a sweep on every paint; a drag that moved many blocks leaves
    // many at once.
    if (m_pictures.size() <= 2 * entries + 64)
        return;
    std::erase_if(m_pictures, [this](const auto& item) { return item.second.pass != m_pass; });
}

namespace {

uint64_t g_blocksPainted = 0;

// Whether the block of VRAM units, as painted with its outline at the zoom and put on the
// device at `origin`, meets the device rectangle `clip`.
bool BlockMeets(int x, int y, int width, int height, int zoomIndex, CPoint origin, const CRect& clip) {
    const CRect r = BlockPaintRect(x, y, width, height, zoomIndex);
    return r.left + origin.x < clip.right && clip.left < r.right + origin.x &&
           r.top + origin.y < clip.bottom && clip.top < r.bottom + origin.y;
}

} // namespace

uint64_t BlocksPainted() {
    return g_blocksPainted;
}

void DrawEntries(CDC& dc, const std::list<CTimEntry>& timList, const std::list<const CTimEntry*>& selList,
                 int zoomIndex, const CDecodedEntries* decoded) {
    const CPen unselected(PS_SOLID, 1, RGB(0, 192, 0));
    const CPen selected(PS_SOLID, 1, RGB(192, 0, 0));
    // A repaint of a small part of the map paints the entries there, not all of them.
    const CPoint origin = dc.GetViewportOrg();
    const CRect clip = dc.GetClipBox();
    const auto draw = [&](const CTimEntry& entry, const CPen& pen) {
        const bool clut = entry.HasClut();
        if (!BlockMeets(entry.pixX, entry.pixY, entry.pixW, entry.pixH, zoomIndex, origin, clip) &&
            !(clut &&
              BlockMeets(entry.clutX, entry.clutY, entry.clutW, entry.clutH, zoomIndex, origin, clip)))
            return;
        g_blocksPainted += clut ? 2 : 1;
        const CTimEntry* shown = decoded ? decoded->For(entry) : nullptr;
        DrawEntry(dc, shown ? *shown : entry, pen, zoomIndex);
    };

    // Only a pass over the whole map tells which kept pictures no block wants any more.
    const CRect map{origin.x, origin.y, origin.x + Scaled(kVramWidth, zoomIndex),
                    origin.y + Scaled(kVramHeight, zoomIndex)};
    const bool whole =
        clip.left <= map.left && clip.top <= map.top && clip.right >= map.right && clip.bottom >= map.bottom;
    if (decoded && whole)
        decoded->BeginPass();
    for (const CTimEntry& entry : timList)
        if (!entry.selected)
            draw(entry, unselected);
    for (const CTimEntry* entry : selList)
        draw(*entry, selected);
    if (decoded && whole)
        decoded->EndPass(timList.size());
}

void DrawEntry(CDC& dc, const CTimEntry& entry, const CPen& pen, int zoomIndex) {
    // The picture keeps its own height (biHeight) but is squeezed into the block's VRAM
    // width, as a 4-bit or 8-bit image lies in VRAM.
    if (entry.pImageBitmap && entry.depth == DEPTH_24BIT) {
        DrawTrueColourPicture(dc, entry, zoomIndex);
    } else if (entry.pImageBitmap) {
        const int bmiWidth = entry.BmiWidth();
        const int bmiHeight = entry.BmiHeight();
        dc.StretchBlt(Scaled(entry.pixX, zoomIndex), Scaled(entry.pixY, zoomIndex),
                      Scaled(entry.pixW, zoomIndex), Scaled(bmiHeight, zoomIndex), *entry.pImageBitmap, 0, 0,
                      bmiWidth, bmiHeight);
    }
    const CPen previous = dc.SelectPen(pen);
    DrawOutline(dc, ScaledBlock(entry.pixX, entry.pixY, entry.pixW, entry.pixH, zoomIndex));
    if (entry.HasClut()) {
        // A strip row a CLUT row; rows the block does not hold stay as they were.
        if (const CRgbBitmap* strip = entry.pClutBitmap) {
            const int rows = std::min<int>(entry.clutH, strip->Height());
            dc.StretchBlt(Scaled(entry.clutX, zoomIndex), Scaled(entry.clutY, zoomIndex),
                          Scaled(entry.clutW, zoomIndex), Scaled(rows, zoomIndex), *strip, 0, 0, entry.clutW,
                          rows);
        }
        DrawOutline(dc, ScaledBlock(entry.clutX, entry.clutY, entry.clutW, entry.clutH, zoomIndex));
    }
    dc.SelectPen(previous);
}

// The direction round the frame does not change which pixels a solid frame covers, so
// the entries' frames use the same path as the drag outlines.
void DrawOutline(CDC& dc, const CRect& rect) {
    dc.MoveTo(rect.left, rect.top);
    dc.LineTo(rect.left, rect.bottom);
    dc.LineTo(rect.right, rect.bottom);
    dc.LineTo(rect.right, rect.top);
    dc.LineTo(rect.left, rect.top);
}

void DrawDifferences(CDC& dc, const CTimEntry& entry, const CVramReference& reference, int zoomIndex) {
    const std::vector<size_t> words = DifferingWords(entry, reference);
    if (words.empty())
        return;
    const CPen previousPen = dc.SelectPen(CPen(PS_SOLID, 1, kDifferenceColour));
    for (const size_t at : words) {
        const int x = static_cast<int>(at % kVramWidth);
        const int y = static_cast<int>(at / kVramWidth);
        const int left = Scaled(x, zoomIndex);
        const int top = Scaled(y, zoomIndex);
        // At 1:2 two words share a pixel; it still shows.
        const int right = std::max(Scaled(x + 1, zoomIndex), left + 1);
        const int bottom = std::max(Scaled(y + 1, zoomIndex), top + 1);
        if (right - left >= 3)
            DrawOutline(dc, CRect{left, top, right - 1, bottom - 1});
        else
            dc.FillSolidRect(CRect{left, top, right, bottom}, kDifferenceColour);
    }
    dc.SelectPen(previousPen);
}

// The blue frame alone hardly shows on the yellow and the white regions, nor on a middle grey
// (0x80 becomes 0x7F). A second frame just inside it flips the top bit of every channel, which
// moves each by 128 whatever the colour under it. Both are XORed, so the same call again
// removes them.
void DrawDragOutlines(CDC& dc, const std::list<const CTimEntry*>& selList, int part, const CPoint& topLeft,
                      int zoomIndex) {
    const int previousMode = dc.SetROP2(R2_XORPEN);
    const CPen previousPen = dc.SelectPen(CPen(PS_SOLID, 1, RGB(0, 0, 255)));
    for (const CTimEntry* entry : selList)
        DrawOutline(dc, DragRect(*entry, part, topLeft, zoomIndex));
    dc.SelectPen(CPen(PS_SOLID, 1, RGB(128, 128, 128)));
    for (const CTimEntry* entry : selList) {
        const CRect outer = DragRect(*entry, part, topLeft, zoomIndex);
        if (outer.Width() > 2 && outer.Height() > 2)
            DrawOutline(dc, {outer.left + 1, outer.top + 1, outer.right - 1, outer.bottom - 1});
    }
    dc.SelectPen(previousPen);
    dc.SetROP2(previousMode);
}

CRect DragRect(const CTimEntry& entry, int part, const CPoint& topLeft, int zoomIndex) {
    const int width = part == PART_CLUT ? entry.clutW : entry.pixW;
    const int height = part == PART_CLUT ? entry.clutH : entry.pixH;
    return {topLeft.x, topLeft.y, topLeft.x + Scaled(width, zoomIndex),
            topLeft.y + Scaled(height, zoomIndex)};
}

// The frame's right and bottom lie at the scaled sums, which at 1:2 can be one pixel
// beyond the scaled origin plus the scaled size; both the picture and the frame fit in
// this rectangle.
CRect BlockPaintRect(int x, int y, int width, int height, int zoomIndex) {
    CRect r = ScaledBlock(x, y, width, height, zoomIndex);
    r.right += 1;
    r.bottom += 1;
    return r;
}

void PaintMap(CDC& dc, const std::list<CTimEntry>& timList, const std::list<const CTimEntry*>& selList,
              int zoomIndex, const CReferenceLayer* layer) {
    DrawBackground(dc, zoomIndex, layer);
    DrawEntries(dc, timList, selList, zoomIndex);
}

std::unique_ptr<CRgbBitmap> RenderMap(int zoomIndex, const std::list<CTimEntry>& timList,
                                      const std::list<const CTimEntry*>& selList,
                                      const CReferenceLayer* layer) {
    if (zoomIndex < 0 || zoomIndex >= kZoomLevels)
        return nullptr;
    std::unique_ptr<CRgbBitmap> picture =
        CRgbBitmap::Create(Scaled(kVramWidth, zoomIndex), Scaled(kVramHeight, zoomIndex));
    if (!picture)
        return nullptr;
    CDC dc(*picture);
    PaintMap(dc, timList, selList, zoomIndex, layer);
    return picture;
}
