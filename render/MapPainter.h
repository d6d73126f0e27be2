#pragma once

#include "DeviceContext.h"
#include "Geometry.h"
#include "RgbBitmap.h"
#include "TimEntry.h"
#include "VramReference.h"

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <unordered_map>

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
// Each block's picture as its entry would read the reference: its own depth, its CLUT rows
// taken from the reference too, so that an indexed texture in a dump looks like a picture. The
// pictures are kept from one paint to the next and made again only for a block whose place,
// size, depth or CLUT changed, or for all when the words changed. A zoom change keeps them: the
// painting scales them as it scales the entries' own.
class CDecodedEntries {
public:
    explicit CDecodedEntries(const CVramReference* words = nullptr) : reference(words) {}

    const CVramReference* reference = nullptr;
    // The words changed: every kept picture is made again.
    void Changed() { m_pictures.clear(); }

    // What DrawEntries paints for `entry`: the entry made from the reference's words, or null to
    // show the entry's own picture (a 24-bit entry, an indexed one over a PNG reference, or a
    // block that does not lie inside VRAM).
    const CTimEntry* For(const CTimEntry& entry) const;
    // Around one pass over every entry of a project of `entries`: the pictures of blocks no
    // entry asked for since, once they outnumber those asked for, are dropped.
    void BeginPass() const { ++m_pass; }
    void EndPass(size_t entries) const;
    size_t KeptPictures() const { return m_pictures.size(); }

private:
    // Everything the decoding reads of an entry.
    struct CKey {
        uint64_t block = 0; // depth, X, Y, width
        uint64_t rest = 0;  // height, CLUT X, Y, rows, whether there is one
        uint16_t shownRow = 0;
        bool operator==(const CKey&) const = default;
    };
    struct CKeyHash {
        size_t operator()(const CKey& key) const {
            return std::hash<uint64_t>()((key.block * 0x9E3779B97F4A7C15u ^ key.rest) + key.shownRow);
        }
    };
    struct CPicture {
        std::unique_ptr<CTimEntry> entry; // null: the entry shows its own
        unsigned pass = 0;
    };
    mutable std::unordered_map<CKey, CPicture, CKeyHash> m_pictures;
    mutable unsigned m_pass = 0;
};

inline constexpr int kReferenceOpacities[] = {25, 50, 75, 100};
inline constexpr int kDefaultReferenceOpacity = 50;

// The grey VRAM with its four shaded regions, the reference layer when one is given, and the
// grid every 8 units.
void DrawBackground(CDC& dc, int zoomIndex, const CReferenceLayer* layer = nullptr);
// Every unselected entry of `timList`, then the entries of `selList` on top, in that order.
// With `decoded`, each block shows what it gives for the entry (the reference's words read the
// way the entry reads its own) instead of its own picture.
void DrawEntries(CDC& dc, const std::list<CTimEntry>& timList, const std::list<const CTimEntry*>& selList,
                 int zoomIndex, const CDecodedEntries* decoded = nullptr);
// How many blocks (pixels, CLUT) DrawEntries has painted in this process, for checks that a
// repaint paints no more than what changed.
uint64_t BlocksPainted();
// The entry's picture and CLUT strip, each framed with `pen`.
void DrawEntry(CDC& dc, const CTimEntry& entry, const CPen& pen, int zoomIndex);
// A rectangle's frame with the selected pen: left-top, left-bottom, right-bottom,
// right-top and back, every pixel once, so that an XOR frame drawn twice is gone.
void DrawOutline(CDC& dc, const CRect& rect);

// The XOR frames of a drag: for the dragged block (PART_PIXELS or PART_CLUT) of every selected
// entry, all with their top-left corner at `topLeft` (the pointer plus the grab offset), a
// blue frame and, one pixel inside it, one that moves every channel by half its range. The
// same call again removes them. Leaves pen and raster mode as they were.
void DrawDragOutlines(CDC& dc, const std::list<const CTimEntry*>& selList, int part, const CPoint& topLeft,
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
void PaintMap(CDC& dc, const std::list<CTimEntry>& timList, const std::list<const CTimEntry*>& selList,
              int zoomIndex, const CReferenceLayer* layer = nullptr);

// The whole map, background then entries, Scaled(1024) x Scaled(512) pixels; null when
// the picture cannot be allocated.
std::unique_ptr<CRgbBitmap> RenderMap(int zoomIndex, const std::list<CTimEntry>& timList,
                                      const std::list<const CTimEntry*>& selList,
                                      const CReferenceLayer* layer = nullptr);
