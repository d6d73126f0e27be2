#pragma once

#include "DeviceContext.h"
#include "Geometry.h"
#include "RgbBitmap.h"
#include "TimEntry.h"
#include "VramReference.h"

#include <list>
#include <memory>

// The VRAM map's painting, free of widgets: the view, the tests and korvex-cli draw the
// same picture through it. Coordinates are map pixels: (0, 0) is VRAM (0, 0).

// Zoom values by zoom index; a VRAM length u is drawn as (u * value) / 2 pixels.
inline constexpr int g_zoomTable[4] = {1, 2, 4, 8};
inline constexpr int kZoomLevels = 4;

// VRAM units to map pixels at a zoom index, truncating. Right and bottom edges are scaled
// from the sum (Scaled(x + w)); a stretch's width on its own (Scaled(w)).
inline int Scaled(int u, int zoomIndex) {
    return (u * g_zoomTable[zoomIndex]) / 2;
}

// The console's VRAM as an emulator saved it, painted over the regions and under the grid
// and the blocks, each word as its 15-bit colour mixed with what lies below.
struct CReferenceLayer {
    CReferenceLayer(const CVramReference* words, int opacity) : reference(words), opacityPercent(opacity) {}

    const CVramReference* reference = nullptr;
    int opacityPercent = 50; // 25, 50, 75 or 100
    // The words changed: the picture kept for the next paint is made again.
    void Changed() { m_blended.reset(); }

    // The regions with the reference blended in, as the last paint made them: kept while the
    // zoom and the opacity stay, so that a repaint costs a copy.
    mutable std::shared_ptr<CRgbBitmap> m_blended;
    mutable int m_blendedZoom = -1;
    mutable int m_blendedOpacity = -1;
};
inline constexpr int kReferenceOpacities[] = {25, 50, 75, 100};
inline constexpr int kDefaultReferenceOpacity = 50;

// The grey VRAM with its four shaded regions, the reference layer when one is given, and the
// grid every 8 units.
void DrawBackground(CDC& dc, int zoomIndex, const CReferenceLayer* layer = nullptr);
// Every unselected entry of `timList`, then the entries of `selList` on top, in that order.
// With `decodeFrom`, each block shows those words of the reference instead of its own picture,
// read the way the entry reads its own (its depth, its CLUT rows from the reference), so that an
// indexed texture in a dump looks like a picture; a 24-bit entry, or an indexed one over a PNG
// reference, keeps its own.
void DrawEntries(CDC& dc, const std::list<CTimEntry>& timList, const std::list<CTimEntry*>& selList,
                 int zoomIndex, const CVramReference* decodeFrom = nullptr);
// The entry's picture and CLUT strip, each framed with `pen`.
void DrawEntry(CDC& dc, const CTimEntry& entry, const CPen& pen, int zoomIndex);
// A rectangle's frame with the selected pen: left-top, left-bottom, right-bottom,
// right-top and back, every pixel once, so that an XOR frame drawn twice is gone.
void DrawOutline(CDC& dc, const CRect& rect);

// The XOR frames of a drag: for the dragged block (PART_PIXELS or PART_CLUT) of every selected
// entry, all with their top-left corner at `topLeft` (the pointer plus the grab offset), a
// blue frame and, one pixel inside it, one that moves every channel by half its range. The
// same call again removes them. Leaves pen and raster mode as they were.
void DrawDragOutlines(CDC& dc, const std::list<CTimEntry*>& selList, int part, const CPoint& topLeft,
                      int zoomIndex);

// The frame of a dragged block (PART_PIXELS or PART_CLUT) whose top-left corner is at
// map point `topLeft`.
CRect DragRect(const CTimEntry& entry, int part, const CPoint& topLeft, int zoomIndex);
// The map pixels that a block of VRAM units covers with its outline, which reaches one
// pixel past the scaled width and height.
CRect BlockPaintRect(int x, int y, int width, int height, int zoomIndex);

// Marks each word of `entry` that differs from `reference`: a frame of it where the zoom makes
// a word large enough for one, else the word filled.
void DrawDifferences(CDC& dc, const CTimEntry& entry, const CVramReference& reference, int zoomIndex);
inline constexpr COLORREF kDifferenceColour = RGB(255, 0, 255);

// What the view's OnDraw paints: the background, then the entries.
void PaintMap(CDC& dc, const std::list<CTimEntry>& timList, const std::list<CTimEntry*>& selList,
              int zoomIndex, const CReferenceLayer* layer = nullptr);

// The whole map, background then entries, Scaled(1024) x Scaled(512) pixels; null when
// the picture cannot be allocated.
std::unique_ptr<CRgbBitmap> RenderMap(int zoomIndex, const std::list<CTimEntry>& timList,
                                      const std::list<CTimEntry*>& selList,
                                      const CReferenceLayer* layer = nullptr);
