#include "MapPainter.h"

#include "VramBlock.h"

#include <algorithm>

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

// One pass of the fills and grid lines, limited by the context's clip rectangle.
void DrawBackgroundPass(CDC& dc, int zoomIndex) {
    const CPen thin(PS_SOLID, 1, RGB(0, 0, 0));
    const CPen heavy(PS_SOLID, 2, RGB(128, 0, 0));

    for (const CRegion& r : kRegions)
        dc.FillSolidRect(Scaled(r.x, zoomIndex), Scaled(r.y, zoomIndex), Scaled(r.width, zoomIndex),
                         Scaled(r.height, zoomIndex), r.colour);

    const int right = Scaled(kVramWidth, zoomIndex);
    const int bottom = Scaled(kVramHeight, zoomIndex);
    // Heavy lines on texture-page columns and on the top, middle and bottom rows.
    for (int i = 0; i <= kVramWidth; i += kGridStep)
        DrawLine(dc, i % 64 == 0 ? heavy : thin, Scaled(i, zoomIndex), 0, Scaled(i, zoomIndex), bottom);
    for (int j = 0; j <= kVramHeight; j += kGridStep)
        DrawLine(dc, j % 256 == 0 ? heavy : thin, 0, Scaled(j, zoomIndex), right, Scaled(j, zoomIndex));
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
void DrawBackground(CDC& dc, int zoomIndex) {
    const CRect clip = dc.GetClipBox();
    const int bandRows =
        std::max(1, kBandBytes / (static_cast<int>(sizeof(uint32_t)) * std::max(1, clip.Width())));
    for (int top = clip.top; top < clip.bottom; top += bandRows) {
        dc.SetClipRect({clip.left, top, clip.right, std::min(top + bandRows, clip.bottom)});
        DrawBackgroundPass(dc, zoomIndex);
    }
    dc.SetClipRect(clip);
}

void DrawEntries(CDC& dc, const std::list<CTimEntry>& timList, const std::list<CTimEntry*>& selList,
                 int zoomIndex) {
    const CPen unselected(PS_SOLID, 1, RGB(0, 192, 0));
    const CPen selected(PS_SOLID, 1, RGB(192, 0, 0));

    for (const CTimEntry& entry : timList)
        if (!entry.selected)
            DrawEntry(dc, entry, unselected, zoomIndex);
    for (const CTimEntry* entry : selList)
        DrawEntry(dc, *entry, selected, zoomIndex);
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

// The blue frame alone hardly shows on the yellow and the white regions, nor on a middle grey
// (0x80 becomes 0x7F). A second frame just inside it flips the top bit of every channel, which
// moves each by 128 whatever the colour under it. Both are XORed, so the same call again
// removes them.
void DrawDragOutlines(CDC& dc, const std::list<CTimEntry*>& selList, int part, const CPoint& topLeft,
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

void PaintMap(CDC& dc, const std::list<CTimEntry>& timList, const std::list<CTimEntry*>& selList,
              int zoomIndex) {
    DrawBackground(dc, zoomIndex);
    DrawEntries(dc, timList, selList, zoomIndex);
}

std::unique_ptr<CRgbBitmap> RenderMap(int zoomIndex, const std::list<CTimEntry>& timList,
                                      const std::list<CTimEntry*>& selList) {
    if (zoomIndex < 0 || zoomIndex >= kZoomLevels)
        return nullptr;
    std::unique_ptr<CRgbBitmap> picture =
        CRgbBitmap::Create(Scaled(kVramWidth, zoomIndex), Scaled(kVramHeight, zoomIndex));
    if (!picture)
        return nullptr;
    CDC dc(*picture);
    PaintMap(dc, timList, selList, zoomIndex);
    return picture;
}
