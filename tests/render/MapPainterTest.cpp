#include "MapPainter.h"
#include "LittleEndian.h"
#include "ReferenceCut.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr uint32_t kGrey = RgbPixel(192, 192, 192);
constexpr uint32_t kYellow = RgbPixel(230, 230, 0);
constexpr uint32_t kCyan = RgbPixel(0, 230, 230);
constexpr uint32_t kLight = RgbPixel(230, 230, 230);
constexpr uint32_t kThin = RgbPixel(0, 0, 0);
constexpr uint32_t kHeavy = RgbPixel(128, 0, 0);
constexpr uint32_t kGreen = RgbPixel(0, 192, 0);
constexpr uint32_t kRed = RgbPixel(192, 0, 0);

// Pixel (x, y) encodes x in red and y in green, plus a tint in blue.
void PaintGradient(CRgbBitmap& b, uint8_t tint) {
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            b.SetPixel(x, y, RgbPixel(static_cast<uint8_t>(x), static_cast<uint8_t>(y), tint));
}

// An entry that owns a BITMAPINFOHEADER of bmiWidth x pixH and a picture of that size
// painted with a gradient of the given tint.
CTimEntry& AddEntry(std::list<CTimEntry>& list, int32_t depth, int pixX, int pixY, int pixW, int pixH,
                    int bmiWidth, uint8_t tint) {
    CTimEntry& e = list.emplace_back();
    e.ownsBuffers = 1;
    e.depth = depth;
    e.timFlag = TimFlagOf(depth);
    e.pixX = static_cast<uint16_t>(pixX);
    e.pixY = static_cast<uint16_t>(pixY);
    e.pixW = static_cast<uint16_t>(pixW);
    e.pixH = static_cast<uint16_t>(pixH);
    e.pBmi = new uint8_t[kBmpInfoHeaderSize]();
    WriteLE32(e.pBmi, kBmpInfoHeaderSize);
    WriteLE32(e.pBmi + 4, static_cast<uint32_t>(bmiWidth));
    WriteLE32(e.pBmi + 8, static_cast<uint32_t>(pixH));
    e.pImageBitmap = CRgbBitmap::Create(bmiWidth, pixH).release();
    PaintGradient(*e.pImageBitmap, tint);
    return e;
}

void SetClut(CTimEntry& e, int x, int y, int w, int h, uint8_t tint) {
    e.clutX = static_cast<uint16_t>(x);
    e.clutY = static_cast<uint16_t>(y);
    e.clutW = static_cast<uint16_t>(w);
    e.clutH = static_cast<uint16_t>(h);
    delete e.pClutBitmap; // a CLUT set again replaces the first
    e.pClutBitmap = CRgbBitmap::Create(w, h).release();
    PaintGradient(*e.pClutBitmap, tint);
}

void Select(CTimEntry& e, std::list<const CTimEntry*>& selList) {
    e.selected = 1;
    selList.push_back(&e);
}

std::vector<uint32_t> Pixels(const CRgbBitmap& b) {
    return {b.Bits(), b.Bits() + b.Width() * b.Height()};
}

const std::list<CTimEntry> kNoEntries;
const std::list<const CTimEntry*> kNoSelection;

} // namespace

TEST(MapPainter, RegionColoursAndPictureSizeAtEveryZoom) {
    struct Sample {
        int vx, vy;
        uint32_t colour;
    };
    // Cell centres, away from the grid lines.
    const Sample samples[] = {
        {100, 100, kYellow}, {316, 476, kYellow}, {100, 484, kGrey}, {332, 100, kCyan},   {636, 236, kCyan},
        {332, 244, kGrey},   {700, 300, kGrey},   {964, 4, kLight},  {1020, 508, kLight},
    };
    for (int zoom = 0; zoom < kZoomLevels; ++zoom) {
        auto map = RenderMap(zoom, kNoEntries, kNoSelection);
        ASSERT_TRUE(map);
        EXPECT_EQ(map->Width(), 512 * g_zoomTable[zoom]);
        EXPECT_EQ(map->Height(), 256 * g_zoomTable[zoom]);
        for (const Sample& s : samples)
            EXPECT_EQ(map->Pixel(Scaled(s.vx, zoom), Scaled(s.vy, zoom)), s.colour)
                << "zoom " << zoom << " at " << s.vx << "," << s.vy;
    }
    EXPECT_FALSE(RenderMap(4, kNoEntries, kNoSelection));
    EXPECT_FALSE(RenderMap(-1, kNoEntries, kNoSelection));
}

// Heavy lines are two pixels wide, the scaled position and the one before it, so the
// lines at column 1024 and row 512 show on the picture's last column and row.
TEST(MapPainter, GridLinesEveryEightUnitsHeavyOnPageBorders) {
    for (int zoom = 0; zoom < kZoomLevels; ++zoom) {
        auto map = RenderMap(zoom, kNoEntries, kNoSelection);
        ASSERT_TRUE(map);
        const auto isLine = [](uint32_t p) { return p == kThin || p == kHeavy; };
        const int y = Scaled(300, zoom);
        for (int i = 0; i <= 1024; i += 8) {
            const int c = Scaled(i, zoom);
            if (i % 64 == 0) {
                if (c < map->Width()) {
                    EXPECT_EQ(map->Pixel(c, y), kHeavy) << "zoom " << zoom << " column " << i;
                }
                if (c > 0) {
                    EXPECT_EQ(map->Pixel(c - 1, y), kHeavy) << "zoom " << zoom << " column " << i;
                }
            } else {
                EXPECT_EQ(map->Pixel(c, y), kThin) << "zoom " << zoom << " column " << i;
            }
        }
        // 112 thin lines, 15 heavy ones inside and the inner halves of those at 0 and 1024.
        int linePixels = 0;
        for (int x = 0; x < map->Width(); ++x)
            linePixels += isLine(map->Pixel(x, y));
        EXPECT_EQ(linePixels, 112 + 15 * 2 + 2) << "zoom " << zoom;

        for (int j = 0; j <= 512; j += 8) {
            const int r = Scaled(j, zoom);
            const int x = Scaled(692, zoom);
            if (j % 256 == 0) {
                if (r < map->Height()) {
                    EXPECT_EQ(map->Pixel(x, r), kHeavy) << "zoom " << zoom << " row " << j;
                }
                if (r > 0) {
                    EXPECT_EQ(map->Pixel(x, r - 1), kHeavy) << "zoom " << zoom << " row " << j;
                }
            } else {
                EXPECT_EQ(map->Pixel(x, r), kThin) << "zoom " << zoom << " row " << j;
                EXPECT_FALSE(isLine(map->Pixel(x, r - 1))) << "zoom " << zoom << " row " << j;
            }
        }
    }
}

TEST(MapPainter, SelectedEntriesLieOnTopWithRedOutlines) {
    for (int zoom = 0; zoom < kZoomLevels; ++zoom) {
        std::list<CTimEntry> timList;
        std::list<const CTimEntry*> selList;
        // The selected entry comes first in the project, yet is painted last.
        CTimEntry& b = AddEntry(timList, DEPTH_15BIT, 120, 108, 32, 16, 32, 200);
        CTimEntry& a = AddEntry(timList, DEPTH_15BIT, 100, 100, 32, 16, 32, 100);
        Select(b, selList);
        auto map = RenderMap(zoom, timList, selList);
        ASSERT_TRUE(map);
        const auto at = [&](int vx, int vy) { return map->Pixel(Scaled(vx, zoom), Scaled(vy, zoom)); };
        // The source pixel that the stretch shows at a VRAM point inside an entry.
        const auto picture = [&](const CTimEntry& e, int vx, int vy) {
            const int dx = Scaled(vx, zoom) - Scaled(e.pixX, zoom);
            const int dy = Scaled(vy, zoom) - Scaled(e.pixY, zoom);
            return e.pImageBitmap->Pixel(dx * e.BmiWidth() / Scaled(e.pixW, zoom),
                                         dy * e.BmiHeight() / Scaled(e.BmiHeight(), zoom));
        };
        SCOPED_TRACE(zoom);
        EXPECT_EQ(at(100, 100), kGreen);
        EXPECT_EQ(at(100, 112), kGreen);
        EXPECT_EQ(at(110, 116), kGreen);
        EXPECT_EQ(at(104, 104), picture(a, 104, 104));
        EXPECT_EQ(at(120, 108), kRed);
        EXPECT_EQ(at(120, 112), kRed) << "the red frame crosses the unselected picture";
        EXPECT_EQ(at(152, 124), kRed);
        EXPECT_EQ(at(132, 112), picture(b, 132, 112)) << "the green frame lies under the selected picture";
        EXPECT_EQ(at(124, 112), picture(b, 124, 112));
    }
}

TEST(MapPainter, HalfScaleTruncatesPictureWidthAndFrameEdgesApart) {
    std::list<CTimEntry> timList;
    AddEntry(timList, DEPTH_15BIT, 5, 100, 4, 8, 4, 50);
    AddEntry(timList, DEPTH_15BIT, 97, 100, 5, 8, 5, 60);
    auto map = RenderMap(0, timList, kNoSelection);
    ASSERT_TRUE(map);
    // pixX 5, pixW 4: picture from x 2, two wide; frame from x 2 to x 4 (Scaled(9)).
    EXPECT_EQ(map->Pixel(2, 51), kGreen);
    EXPECT_EQ(map->Pixel(3, 51), timList.front().pImageBitmap->Pixel(2, 2));
    EXPECT_EQ(map->Pixel(4, 51), kGreen);
    EXPECT_EQ(map->Pixel(5, 51), kYellow);
    for (int x = 2; x <= 4; ++x) {
        EXPECT_EQ(map->Pixel(x, 50), kGreen);
        EXPECT_EQ(map->Pixel(x, 54), kGreen);
    }
    // pixX 97, pixW 5: the picture covers x 48 and 49 only, the frame's right edge is
    // Scaled(102) = 51, so x 50 shows the background inside the frame.
    EXPECT_EQ(map->Pixel(48, 51), kGreen);
    EXPECT_EQ(map->Pixel(49, 51), timList.back().pImageBitmap->Pixel(2, 2));
    EXPECT_EQ(map->Pixel(50, 51), kYellow);
    EXPECT_EQ(map->Pixel(51, 51), kGreen);
}

TEST(MapPainter, ClutStripOnlyForPalettedEntries) {
    const int zoom = 3;
    std::list<CTimEntry> timList;
    CTimEntry& paletted = AddEntry(timList, DEPTH_4BIT, 320, 256, 16, 8, 64, 10);
    SetClut(paletted, 0, 480, 16, 2, 90);
    CTimEntry& direct = AddEntry(timList, DEPTH_15BIT, 500, 256, 8, 8, 8, 20);
    SetClut(direct, 32, 480, 16, 2, 90);
    CTimEntry& bare = AddEntry(timList, DEPTH_8BIT, 700, 256, 8, 8, 16, 30);
    SetClut(bare, 64, 480, 16, 1, 90);
    delete bare.pImageBitmap;
    bare.pImageBitmap = nullptr;
    delete bare.pClutBitmap;
    bare.pClutBitmap = nullptr;

    auto map = RenderMap(zoom, timList, kNoSelection);
    auto background = RenderMap(zoom, kNoEntries, kNoSelection);
    ASSERT_TRUE(map && background);

    // A 64-pixel 4-bit picture squeezed into 16 words: at 1:1 every fourth pixel shows.
    auto map1 = RenderMap(1, timList, kNoSelection);
    ASSERT_TRUE(map1);
    for (int i = 1; i < 16; ++i)
        EXPECT_EQ(map1->Pixel(320 + i, 258), paletted.pImageBitmap->Pixel(4 * i, 2)) << i;
    // The strip fills the CLUT block's eight map rows, four for each of its two rows.
    for (int y = 1921; y < 1928; ++y)
        for (int x = 1; x < 64; ++x)
            ASSERT_EQ(map->Pixel(x, y), paletted.pClutBitmap->Pixel(x / 4, (y - 1920) / 4)) << x << "," << y;
    EXPECT_EQ(map->Pixel(0, 1924), kGreen);
    EXPECT_EQ(map->Pixel(64, 1928), kGreen);

    // A 15-bit entry has neither CLUT picture nor frame, whatever its CLUT fields say.
    for (int y = 1916; y < 1932; ++y)
        for (int x = 126; x < 196; ++x)
            ASSERT_EQ(map->Pixel(x, y), background->Pixel(x, y)) << x << "," << y;
    EXPECT_EQ(map->Pixel(2000, 1024), kGreen);

    // Without display bitmaps only the frames are drawn.
    EXPECT_EQ(map->Pixel(2801, 1025), background->Pixel(2801, 1025));
    EXPECT_EQ(map->Pixel(2800, 1025), kGreen);
    EXPECT_EQ(map->Pixel(257, 1921), background->Pixel(257, 1921));
    EXPECT_EQ(map->Pixel(256, 1921), kGreen);
}

// The view repaints invalidated rectangles and scrolled windows; either must give the
// pixels of the whole picture.
TEST(MapPainter, ClippedAndScrolledPaintingMatchesTheWholeMap) {
    const int zoom = 3;
    std::list<CTimEntry> timList;
    std::list<const CTimEntry*> selList;
    CTimEntry& e = AddEntry(timList, DEPTH_8BIT, 317, 235, 30, 13, 60, 70);
    SetClut(e, 16, 300, 256, 1, 80);
    Select(AddEntry(timList, DEPTH_15BIT, 330, 240, 9, 9, 9, 90), selList);
    auto whole = RenderMap(zoom, timList, selList);
    ASSERT_TRUE(whole);

    auto part = CRgbBitmap::Create(whole->Width(), whole->Height());
    const CRect clip = BlockPaintRect(e.pixX, e.pixY, e.pixW, e.pixH, zoom);
    {
        CDC dc(*part);
        dc.SetClipRect(clip);
        PaintMap(dc, timList, selList, zoom);
        EXPECT_EQ(dc.GetClipBox(), clip) << "the caller's clip rectangle is kept";
    }
    for (int y = 0; y < part->Height(); ++y)
        for (int x = 0; x < part->Width(); ++x)
            ASSERT_EQ(part->Pixel(x, y), clip.Contains({x, y}) ? whole->Pixel(x, y) : RgbPixel(0, 0, 0))
                << x << "," << y;

    auto window = CRgbBitmap::Create(300, 200);
    CDC dc(*window);
    dc.SetViewportOrg(-1200, -900);
    PaintMap(dc, timList, selList, zoom);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            ASSERT_EQ(window->Pixel(x, y), whole->Pixel(1200 + x, 900 + y)) << x << "," << y;
}

// Whatever an entry adds to the map lies inside the paint rectangles of its blocks, so
// repainting those after a move leaves nothing of the old place behind.
TEST(MapPainter, BlockPaintRectCoversPictureAndFrame) {
    const int cases[][4] = {{5, 101, 5, 7}, {5, 100, 4, 8}, {7, 3, 9, 1}, {1011, 505, 13, 7}, {0, 0, 2, 1}};
    for (int zoom = 0; zoom < kZoomLevels; ++zoom) {
        auto background = RenderMap(zoom, kNoEntries, kNoSelection);
        for (const auto& c : cases) {
            std::list<CTimEntry> timList;
            CTimEntry& e = AddEntry(timList, DEPTH_8BIT, c[0], c[1], c[2], c[3], c[2] * 2, 40);
            SetClut(e, c[1], c[0] / 2, c[2], c[3], 50);
            auto map = RenderMap(zoom, timList, kNoSelection);
            const CRect pixels = BlockPaintRect(e.pixX, e.pixY, e.pixW, e.pixH, zoom);
            const CRect clut = BlockPaintRect(e.clutX, e.clutY, e.clutW, e.clutH, zoom);
            const std::vector<uint32_t> before = Pixels(*background);
            const std::vector<uint32_t> after = Pixels(*map);
            int changed = 0;
            for (int y = 0; y < map->Height(); ++y)
                for (int x = 0; x < map->Width(); ++x) {
                    if (before[y * map->Width() + x] == after[y * map->Width() + x])
                        continue;
                    ++changed;
                    ASSERT_TRUE(pixels.Contains({x, y}) || clut.Contains({x, y}))
                        << "zoom " << zoom << " entry at " << c[0] << "," << c[1] << " pixel " << x << ","
                        << y;
                }
            EXPECT_GT(changed, 0);
        }
    }
}

TEST(MapPainter, DragOutlinesVanishWhenDrawnAgain) {
    const int zoom = 1;
    std::list<CTimEntry> timList;
    std::list<const CTimEntry*> selList;
    CTimEntry& e = AddEntry(timList, DEPTH_4BIT, 320, 0, 16, 30, 64, 60);
    SetClut(e, 0, 480, 16, 1, 70);
    Select(e, selList);
    auto map = RenderMap(zoom, timList, selList);
    ASSERT_TRUE(map);
    const std::vector<uint32_t> original = Pixels(*map);

    CDC dc(*map);
    dc.SetViewportOrg(-7, -3);
    DrawDragOutlines(dc, selList, PART_CLUT, {300, 200}, zoom);
    // XOR with blue over the yellow region at the frame's top-left corner.
    EXPECT_EQ(map->Pixel(293, 197), RgbPixel(230, 230, 255));
    EXPECT_EQ(map->Pixel(293 + 16, 197 + 1), RgbPixel(230, 230, 255));
    EXPECT_EQ(map->Pixel(293 + 8, 197 + 1), RgbPixel(230, 230, 255)) << "a CLUT frame is 16 x 1";
    EXPECT_EQ(map->Pixel(293 + 8, 197 + 2), original[199 * map->Width() + 301]);
    DrawDragOutlines(dc, selList, PART_CLUT, {300, 200}, zoom);
    EXPECT_EQ(Pixels(*map), original);
    EXPECT_EQ(dc.SetROP2(R2_COPYPEN), R2_COPYPEN) << "the raster mode is put back";
}

// Over each region's colour and over picture colours where XOR frames are weakest (a middle
// grey, a half-bright red), some pixel of every side of the drag frame changes all three
// channels by at least a third of their range.
TEST(MapPainter, DragOutlineShowsOnEveryColour) {
    const int zoom = 1;
    std::list<CTimEntry> timList;
    std::list<const CTimEntry*> selList;
    Select(AddEntry(timList, DEPTH_15BIT, 0, 0, 40, 30, 40, 0), selList);
    const auto channels = [](uint32_t pixel) {
        return std::array<int, 3>{int(pixel >> 16 & 0xFF), int(pixel >> 8 & 0xFF), int(pixel & 0xFF)};
    };
    const auto standsOut = [&](uint32_t before, uint32_t after) {
        const auto a = channels(before);
        const auto b = channels(after);
        for (size_t i = 0; i < 3; ++i)
            if (std::abs(a[i] - b[i]) < 85)
                return false;
        return true;
    };
    for (const uint32_t colour : {kGrey, kYellow, kCyan, kLight, RgbPixel(128, 128, 128),
                                  RgbPixel(127, 127, 127), RgbPixel(128, 0, 0)}) {
        SCOPED_TRACE(::testing::Message() << std::hex << colour);
        const std::unique_ptr<CRgbBitmap> field = CRgbBitmap::Create(64, 64);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                field->SetPixel(x, y, colour);
        CDC dc(*field);
        const CPoint corner{10, 12};
        DrawDragOutlines(dc, selList, PART_PIXELS, corner, zoom);
        const CRect frame = DragRect(*selList.front(), PART_PIXELS, corner, zoom);
        // Across each side, two pixels deep from the frame inwards.
        const auto side = [&](int x0, int y0, int dx, int dy) {
            return standsOut(colour, field->Pixel(x0, y0)) ||
                   standsOut(colour, field->Pixel(x0 + dx, y0 + dy));
        };
        const int midX = (frame.left + frame.right) / 2;
        const int midY = (frame.top + frame.bottom) / 2;
        EXPECT_TRUE(side(midX, frame.top, 0, 1)) << "top";
        EXPECT_TRUE(side(midX, frame.bottom, 0, -1)) << "bottom";
        EXPECT_TRUE(side(frame.left, midY, 1, 0)) << "left";
        EXPECT_TRUE(side(frame.right, midY, -1, 0)) << "right";
        DrawDragOutlines(dc, selList, PART_PIXELS, corner, zoom);
        EXPECT_EQ(Pixels(*field), std::vector<uint32_t>(64 * 64, colour)) << "and the second call removes it";
    }
}

TEST(MapPainter, TrueColourWordsShowThePixelTheyHoldAsVramLaysThemOut) {
    // Nine words hold six pixels, three bytes each: word c holds (the start of) pixel 2c / 3.
    // Four words hold two pixels and two bytes of a third, which the last word cannot show.
    std::list<CTimEntry> timList;
    AddEntry(timList, DEPTH_24BIT, 320, 100, 9, 4, 6, 70);
    AddEntry(timList, DEPTH_24BIT, 400, 100, 4, 4, 2, 80);
    const auto shown = [](const CRgbBitmap& map, int x, int y) { return PixelRed(map.Pixel(x, y)); };
    for (const int zoom : {1, 2}) {
        SCOPED_TRACE(zoom);
        auto map = RenderMap(zoom, timList, kNoSelection);
        ASSERT_TRUE(map);
        const int perWord = g_zoomTable[zoom] / 2;
        // Inside the frame: skip the first map column of the first word and the frame's row.
        for (int m = 1; m < 9 * perWord; ++m)
            EXPECT_EQ(shown(*map, Scaled(320, zoom) + m, Scaled(102, zoom)), 2 * (m / perWord) / 3) << m;
        const int expected[] = {0, 0, 1, 1};
        for (int m = 1; m < 4 * perWord; ++m)
            EXPECT_EQ(shown(*map, Scaled(400, zoom) + m, Scaled(102, zoom)), expected[m / perWord]) << m;
    }
}

TEST(MapPainter, ClutRowsTheBlockDoesNotHoldAreNotPainted) {
    // The header promises four rows; the strip (the rows the block holds) has one.
    std::list<CTimEntry> timList;
    CTimEntry& e = AddEntry(timList, DEPTH_4BIT, 320, 0, 4, 4, 16, 10);
    SetClut(e, 0, 400, 16, 4, 90);
    delete e.pClutBitmap;
    e.pClutBitmap = CRgbBitmap::Create(16, 1).release();
    PaintGradient(*e.pClutBitmap, 90);
    auto map = RenderMap(3, timList, kNoSelection); // 4:1, four map rows a CLUT row
    auto background = RenderMap(3, kNoEntries, kNoSelection);
    ASSERT_TRUE(map && background);
    EXPECT_EQ(map->Pixel(22, 1602), e.pClutBitmap->Pixel(5, 0));
    for (const int y : {1605, 1610, 1615})
        EXPECT_EQ(map->Pixel(22, y), background->Pixel(22, y)) << y;
    EXPECT_EQ(map->Pixel(0, 1614), kGreen) << "the frame is the header's";
}

TEST(MapPainter, ReferenceLayerLiesOverTheRegionsAndUnderTheGridAndBlocks) {
    CVramReference reference;
    reference.words.assign(kReferenceBytes / 2, 0x001F);                // pure red, bit 15 clear
    reference.words[301 * kReferenceWidth + 901] = 0x8000 | (31 << 10); // blue, STP set
    std::list<CTimEntry> timList;
    AddEntry(timList, DEPTH_15BIT, 100, 100, 32, 16, 32, 100);
    const auto plain = RenderMap(1, timList, kNoSelection);
    ASSERT_TRUE(plain);
    CReferenceLayer layer{&reference, 100};
    const struct {
        int opacity;
        uint32_t onGrey;   // the blue word over the grey region
        uint32_t onYellow; // a red word over the yellow one
    } cases[] = {
        {100, RgbPixel(0, 0, 255), RgbPixel(255, 0, 0)},
        {75, RgbPixel(48, 48, 239), RgbPixel(249, 58, 0)},
        {50, RgbPixel(96, 96, 224), RgbPixel(243, 115, 0)},
        {25, RgbPixel(144, 144, 208), RgbPixel(236, 173, 0)},
    };
    for (const auto& c : cases) {
        // Every zoom for one opacity: the mixing does not depend on it.
        for (int zoom = c.opacity == 50 ? 0 : 1; zoom < (c.opacity == 50 ? kZoomLevels : 2); ++zoom) {
            SCOPED_TRACE(testing::Message() << c.opacity << "% at zoom " << zoom);
            layer.opacityPercent = c.opacity; // one layer throughout: what it keeps must follow
            const auto map = RenderMap(zoom, timList, kNoSelection, &layer);
            ASSERT_TRUE(map);
            const auto at = [&](int vx, int vy) { return map->Pixel(Scaled(vx, zoom), Scaled(vy, zoom)); };
            if (zoom > 0) { // at 1:2 the pixel of (901, 301) shows its left neighbour's word
                EXPECT_EQ(at(901, 301), c.onGrey);
            }
            EXPECT_EQ(at(3, 3), c.onYellow);
            EXPECT_EQ(at(8, 3), kThin) << "the grid lies over the reference";
            if (zoom == 1) {
                EXPECT_EQ(at(104, 104), plain->Pixel(104, 104)) << "the pictures lie over the reference";
            }
        }
    }
    reference.words[3 * kReferenceWidth + 3] = 31 << 5; // green
    layer.Changed();
    layer.opacityPercent = 100;
    const auto changed = RenderMap(1, timList, kNoSelection, &layer);
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->Pixel(3, 3), RgbPixel(0, 255, 0));
}

// The blocks' pictures read from the reference are kept from paint to paint and across zooms,
// and follow a block that moved or whose CLUT moved, and the words once they changed: each
// paint shows what the reference gives for every block as it is now.
TEST(MapPainter, DecodedBlocksAreKeptUntilTheirBlockOrTheWordsChange) {
    CVramReference reference;
    reference.words.assign(kReferenceBytes / 2, 0);
    for (int i = 0; i < 16; ++i) {
        reference.words[480 * kReferenceWidth + i] = static_cast<uint16_t>(i * 0x0842); // grey ramp
        reference.words[481 * kReferenceWidth + i] = static_cast<uint16_t>(i);          // red ramp
    }
    for (int x = 100; x < 106; ++x)
        for (int y = 100; y < 102; ++y)
            reference.words[y * kReferenceWidth + x] = static_cast<uint16_t>(0x1234 * (x + y));
    reference.words[100 * kReferenceWidth + 200] = 0x001F;
    std::list<CTimEntry> timList;
    CTimEntry& four = AddEntry(timList, DEPTH_4BIT, 100, 100, 2, 2, 8, 10);
    four.timFlag |= kTimFlagClut;
    SetClut(four, 0, 480, 16, 1, 20);
    CTimEntry& fifteen = AddEntry(timList, DEPTH_15BIT, 200, 100, 2, 2, 2, 30);
    AddEntry(timList, DEPTH_24BIT, 300, 100, 3, 2, 2, 40); // shows its own picture

    // What each block should show: the same place cut out of the reference afresh.
    const auto expected = [&](int zoom) {
        std::list<CTimEntry> cuts;
        for (const CTimEntry& e : timList) {
            CTimEntry& cutOut = cuts.emplace_back();
            const int bits = e.depth == DEPTH_4BIT ? 4 : 15;
            const int rows = std::max(1, static_cast<int>(e.clutH));
            const CReferenceCut cut{e.pixX,      e.pixY,  e.pixW,  e.pixH, bits,
                                    e.HasClut(), e.clutX, e.clutY, rows};
            if (e.depth == DEPTH_24BIT || !CutFromReference(reference, cut, cutOut)) {
                cutOut = e;
                cutOut.ownsBuffers = 0;
            } else {
                cutOut.ShowClutRow(e.clutRow);
            }
        }
        return RenderMap(zoom, cuts, kNoSelection);
    };
    CDecodedEntries decoded(&reference);
    const auto shown = [&](int zoom) {
        auto map = CRgbBitmap::Create(Scaled(kReferenceWidth, zoom), Scaled(kReferenceHeight, zoom));
        CDC dc(*map);
        DrawBackground(dc, zoom);
        DrawEntries(dc, timList, kNoSelection, zoom, &decoded);
        return Pixels(*map);
    };

    EXPECT_EQ(shown(1), Pixels(*expected(1)));
    const CTimEntry* picture = decoded.For(four);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(decoded.For(timList.back()), nullptr) << "24 bits";
    EXPECT_EQ(shown(3), Pixels(*expected(3)));
    EXPECT_EQ(decoded.For(four), picture) << "kept across zooms";

    reference.words[100 * kReferenceWidth + 100] = 0xFFFF;
    decoded.Changed();
    EXPECT_EQ(shown(1), Pixels(*expected(1))) << "the words changed";
    four.pixX = 104;
    EXPECT_EQ(shown(1), Pixels(*expected(1))) << "the block moved";
    four.clutY = 481;
    EXPECT_EQ(shown(1), Pixels(*expected(1))) << "the CLUT moved";
    SetClut(four, 0, 480, 16, 2, 20);
    four.clutRow = 1;
    EXPECT_EQ(shown(1), Pixels(*expected(1))) << "the row the entry shows";

    // A block dragged across many places leaves no trail of pictures behind.
    for (int x = 0; x < 300; ++x) {
        fifteen.pixX = static_cast<uint16_t>(x);
        shown(0);
    }
    EXPECT_LE(decoded.KeptPictures(), 2 * timList.size() + 64);
    EXPECT_EQ(shown(1), Pixels(*expected(1)));
}
