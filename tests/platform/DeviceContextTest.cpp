/*
 * Checks the drawing operations of CDC pixel by pixel on small in-memory bitmaps. Most tests start
 * from a black canvas, draw through a device context and compare the set of pixels that are no
 * longer black, or single pixel values, with results worked out by hand. The device context
 * carries state between calls: pen, raster mode, current position, dot phase, viewport origin and
 * clip rectangle. The order of calls within a test is therefore part of what is tested. The
 * stretch tests use a source whose colours name their own coordinates.
 */
#include "DeviceContext.h"

#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <utility>

namespace {

using PixelSet = std::set<std::pair<int, int>>;

constexpr uint32_t kBlack = RgbPixel(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

std::unique_ptr<CRgbBitmap> Canvas(int w = 16, int h = 16) {
    auto bitmap = CRgbBitmap::Create(w, h);
    EXPECT_TRUE(bitmap);
    return bitmap;
}

// The (x, y) of every pixel that is no longer black.
PixelSet Lit(const CRgbBitmap& b) {
    // A set hides how often a pixel was drawn, so drawing twice can only be caught in XOR mode,
    // where the second pass turns the pixel dark again.
    PixelSet lit;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            if (b.Pixel(x, y) != kBlack)
                lit.insert({x, y});
    return lit;
}

bool AllBlack(const CRgbBitmap& b) {
    return Lit(b).empty();
}

void Line(CDC& dc, int x0, int y0, int x1, int y1) {
    dc.MoveTo(x0, y0);
    dc.LineTo(x1, y1);
}

} // namespace

TEST(DeviceContext, LinesLeaveOutTheirEndPoint) {
    struct Case {
        int x0, y0, x1, y1;
        PixelSet expected;
    };
    // Swapping the ends changes the result, because the pixel left out is then the other one. From
    // (0, 0) to (4, 2) the exact heights are 0, 0.5, 1 and 1.5, and a half stays on the row it
    // came from: 0, 0, 1, 1. A line without length draws nothing.
    const Case cases[] = {
        {2, 3, 5, 3, {{2, 3}, {3, 3}, {4, 3}}},         {5, 3, 2, 3, {{5, 3}, {4, 3}, {3, 3}}},
        {4, 1, 4, 4, {{4, 1}, {4, 2}, {4, 3}}},         {4, 4, 4, 1, {{4, 4}, {4, 3}, {4, 2}}},
        {1, 1, 4, 4, {{1, 1}, {2, 2}, {3, 3}}},         {4, 1, 1, 4, {{4, 1}, {3, 2}, {2, 3}}},
        {0, 0, 4, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}}, {7, 7, 7, 7, {}},
    };
    for (const Case& c : cases) {
        auto b = Canvas();
        CDC dc(*b);
        dc.SelectPen(CPen(PS_SOLID, 1, kWhite));
        Line(dc, c.x0, c.y0, c.x1, c.y1);
        EXPECT_EQ(Lit(*b), c.expected) << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1;
    }
}

TEST(DeviceContext, XorOutlineDrawsEveryPixelOnceAndVanishesWhenRepeated) {
    auto b = Canvas();
    CDC dc(*b);
    dc.SelectPen(CPen(PS_SOLID, 1, kWhite));
    // SetROP2 returns the mode it replaces, which shows that a new device context starts in
    // R2_COPYPEN.
    EXPECT_EQ(dc.SetROP2(R2_XORPEN), R2_COPYPEN);
    // Each side leaves out its end point and the next side draws it as its start. The last side
    // ends on (2, 3), which the first has drawn. That makes 6 + 10 + 6 + 10 = 32 pixels, each
    // touched once.
    const auto outline = [&] {
        dc.MoveTo(2, 3);
        dc.LineTo(2, 9);
        dc.LineTo(12, 9);
        dc.LineTo(12, 3);
        dc.LineTo(2, 3);
    };
    outline();
    const PixelSet lit = Lit(*b);
    EXPECT_EQ(lit.size(), size_t{2 * 6 + 2 * 10}) << "a pixel drawn twice would have gone dark again";
    for (auto corner : {std::pair{2, 3}, {2, 9}, {12, 9}, {12, 3}})
        EXPECT_TRUE(lit.count(corner));
    outline();
    EXPECT_TRUE(AllBlack(*b));

    // The palette's selection marker: both diagonals joined by the side edges.
    for (int pass = 0; pass < 2; ++pass) {
        // The two diagonals cross at (5, 4), where XOR cancels itself, so no pixel count is
        // checked here. What matters is that the first pass leaves something lit and the second
        // removes all of it.
        dc.MoveTo(1, 1);
        dc.LineTo(9, 7);
        dc.LineTo(9, 1);
        dc.LineTo(1, 7);
        dc.LineTo(1, 1);
        EXPECT_EQ(AllBlack(*b), pass == 1);
    }
}

TEST(DeviceContext, XorCombinesThePenWithThePixel) {
    auto b = Canvas(4, 1);
    CDC dc(*b);
    dc.FillSolidRect(0, 0, 4, 1, RGB(0x12, 0x34, 0x56));
    dc.SetROP2(R2_XORPEN);
    dc.SelectPen(CPen(PS_SOLID, 1, RGB(0xF0, 0x0F, 0xFF)));
    Line(dc, 0, 0, 2, 0);
    // Each channel is combined on its own: 0x12 ^ 0xF0 = 0xE2, 0x34 ^ 0x0F = 0x3B, 0x56 ^ 0xFF =
    // 0xA9. The three values differ, so swapped channels would show. Pixel 2 is the line's end
    // point and keeps its colour.
    EXPECT_EQ(b->Pixel(0, 0), RgbPixel(0x12 ^ 0xF0, 0x34 ^ 0x0F, 0x56 ^ 0xFF));
    EXPECT_EQ(b->Pixel(2, 0), RgbPixel(0x12, 0x34, 0x56));
    EXPECT_EQ(dc.SetROP2(R2_COPYPEN), R2_XORPEN);
}

TEST(DeviceContext, WidePenAddsThePixelBeforeItAcrossTheLine) {
    struct Case {
        int x0, y0, x1, y1;
        PixelSet expected;
    };
    // The second pixel lies across the main direction: to the left for steep lines, above for flat
    // ones. An exact diagonal counts as flat, so (1, 1) is joined by (1, 0) and not by (0, 1).
    const Case cases[] = {
        {5, 1, 5, 4, {{4, 1}, {5, 1}, {4, 2}, {5, 2}, {4, 3}, {5, 3}}},
        {1, 5, 4, 5, {{1, 4}, {1, 5}, {2, 4}, {2, 5}, {3, 4}, {3, 5}}},
        {1, 1, 3, 3, {{1, 0}, {1, 1}, {2, 1}, {2, 2}}},
        {4, 0, 0, 2, {{4, 0}, {4, -1}, {3, 0}, {3, -1}, {2, 1}, {2, 0}, {1, 1}, {1, 0}}},
    };
    for (const Case& c : cases) {
        auto b = Canvas();
        CDC dc(*b);
        dc.SelectPen(CPen(PS_SOLID, 2, kWhite));
        Line(dc, c.x0, c.y0, c.x1, c.y1);
        // The last case runs along row 0, so its upper pixels (4, -1) and (3, -1) fall off the
        // canvas and must not be expected.
        PixelSet inside;
        for (auto p : c.expected)
            if (b->Contains(p.first, p.second))
                inside.insert(p);
        EXPECT_EQ(Lit(*b), inside) << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1;
    }

    // A heavy line on the far edge still shows its inner half.
    auto b = Canvas(8, 8);
    CDC dc(*b);
    dc.SelectPen(CPen(PS_SOLID, 2, kWhite));
    // Column 8 and row 8 are outside an 8 x 8 bitmap, and only the extra pixel at 7 is inside. The
    // two lines share the corner (7, 7), hence 8 + 8 - 1 = 15.
    Line(dc, 8, 0, 8, 8);
    Line(dc, 0, 8, 8, 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_NE(b->Pixel(7, i), kBlack);
        EXPECT_NE(b->Pixel(i, 7), kBlack);
    }
    EXPECT_EQ(Lit(*b).size(), size_t{15});
}

TEST(DeviceContext, DottedPenRunsThreeOnThreeOffAcrossCorners) {
    auto b = Canvas(16, 4);
    CDC dc(*b);
    dc.SelectPen(CPen(PS_DOT, 1, kWhite));
    dc.MoveTo(0, 0);
    dc.LineTo(8, 0);
    dc.LineTo(8, 3);
    // The pattern counts pixels along the whole path. 0 to 2 are on, 3 to 5 off, and 6 to 8 on,
    // where pixel 8 is the corner (8, 0) drawn by the second line. Pixels 9 and 10, at (8, 1) and
    // (8, 2), are off. Restarting at the corner would light them.
    EXPECT_EQ(Lit(*b), (PixelSet{{0, 0}, {1, 0}, {2, 0}, {6, 0}, {7, 0}, {8, 0}}));

    dc.MoveTo(10, 0); // starts the pattern afresh
    dc.LineTo(15, 0);
    EXPECT_EQ(b->Pixel(10, 0), ColorToPixel(kWhite));
    EXPECT_EQ(b->Pixel(13, 0), kBlack);
}

TEST(DeviceContext, SelectPenAndMoveToReturnWhatWasThere) {
    auto b = Canvas();
    CDC dc(*b);
    const CPen red(PS_SOLID, 2, RGB(255, 0, 0));
    const CPen first = dc.SelectPen(red);
    EXPECT_EQ(first.Colour(), RGB(0, 0, 0));
    EXPECT_EQ(first.Width(), 1);
    const CPen second = dc.SelectPen(first);
    EXPECT_EQ(second.Colour(), red.Colour());
    EXPECT_EQ(second.Width(), 2);
    dc.MoveTo(3, 4);
    // MoveTo returns the position it leaves. LineTo moves that position to its end point even
    // though it does not draw the pixel there, and joined lines depend on this.
    EXPECT_EQ(dc.MoveTo(0, 0), (CPoint{3, 4}));
    dc.LineTo(5, 6);
    EXPECT_EQ(dc.MoveTo(0, 0), (CPoint{5, 6}));
}

TEST(DeviceContext, ViewportOriginAndClipRectangle) {
    auto b = Canvas(8, 8);
    CDC dc(*b);
    // The origin is added to each coordinate, so (11, 21) lands on (1, 1). Negative origins are
    // how a scrolled view is drawn.
    EXPECT_EQ(dc.SetViewportOrg(-10, -20), (CPoint{0, 0}));
    dc.SetPixel(11, 21, kWhite);
    EXPECT_EQ(Lit(*b), (PixelSet{{1, 1}}));

    dc.SetViewportOrg(0, 0);
    dc.SetClipRect({2, 2, 5, 4});
    EXPECT_EQ(dc.GetClipBox(), (CRect{2, 2, 5, 4}));
    dc.FillSolidRect(-100, -100, 200, 200, kWhite);
    PixelSet filled = Lit(*b);
    // The single pixel is (1, 1) from above, which lies outside the clip and survives. Right and
    // bottom are exclusive, so the clip {2, 2, 5, 4} lets through 3 x 2 pixels.
    EXPECT_EQ(filled.size(), size_t{1 + 3 * 2});
    EXPECT_TRUE(filled.count({4, 3}));
    EXPECT_FALSE(filled.count({5, 3}));

    dc.SetClipRect({-5, 6, 100, 100});
    EXPECT_EQ(dc.GetClipBox(), (CRect{0, 6, 8, 8})) << "the clip never reaches beyond the bitmap";
    dc.ClearClipRect();
    EXPECT_EQ(dc.GetClipBox(), (CRect{0, 0, 8, 8}));
}

TEST(DeviceContext, DrawingOutsideTheBitmapIsDropped) {
    auto b = Canvas(4, 4);
    CDC dc(*b);
    dc.SelectPen(CPen(PS_SOLID, 2, kWhite));
    Line(dc, -50, -3, 60, 90);
    Line(dc, -10, 2, 20, 2);
    Line(dc, 2, -10, 2, 20);
    dc.SetPixel(4, 0, kWhite);
    dc.SetPixel(-1, 0, kWhite);
    dc.InvertRect({-10, -10, 0, 10});
    dc.FillSolidRect(4, 0, 5, 5, kWhite);
    const PixelSet lit = Lit(*b);
    // The first line passes the bitmap by: at x = 0 it is already near y = 39. The other two, each
    // two pixels wide, cover two rows and two columns: 8 + 8 - 4 shared pixels = 12. The
    // rectangles and single pixels after them only touch the edges from outside.
    EXPECT_EQ(lit.size(), size_t{12}) << "rows 1 and 2 and columns 1 and 2 only";
    EXPECT_TRUE(lit.count({2, 2}));
    EXPECT_FALSE(lit.count({3, 0}));
}

TEST(DeviceContext, InvertRectComplementsAndUndoesItself) {
    auto b = Canvas(4, 4);
    CDC dc(*b);
    dc.FillSolidRect(0, 0, 4, 4, RGB(10, 200, 30));
    dc.SetROP2(R2_XORPEN); // InvertRect does not depend on the raster mode
    dc.InvertRect({1, 1, 3, 2});
    // Each channel becomes 255 minus itself: 10 to 245, 200 to 55, 30 to 225. The rectangle's
    // right and bottom are exclusive, so only (1, 1) and (2, 1) change.
    EXPECT_EQ(b->Pixel(1, 1), RgbPixel(245, 55, 225));
    EXPECT_EQ(b->Pixel(2, 1), RgbPixel(245, 55, 225));
    EXPECT_EQ(b->Pixel(3, 1), RgbPixel(10, 200, 30));
    EXPECT_EQ(b->Pixel(1, 2), RgbPixel(10, 200, 30));
    dc.InvertRect({1, 1, 3, 2});
    EXPECT_EQ(b->Pixel(1, 1), RgbPixel(10, 200, 30));
}

TEST(DeviceContext, FillAndSetPixelIgnorePenAndRasterMode) {
    auto b = Canvas(4, 1);
    CDC dc(*b);
    dc.SetROP2(R2_XORPEN);
    dc.FillSolidRect(0, 0, 2, 1, RGB(1, 2, 3));
    // Pixel 0 is filled twice with the same colour. If the XOR mode applied, it would return to
    // black while pixel 1, filled once, kept the colour. SetPixel is repeated below for the same
    // reason.
    dc.FillSolidRect(0, 0, 1, 1, RGB(1, 2, 3));
    dc.SetPixel(3, 0, RGB(4, 5, 6));
    dc.SetPixel(3, 0, RGB(4, 5, 6));
    EXPECT_EQ(b->Pixel(0, 0), RgbPixel(1, 2, 3));
    EXPECT_EQ(b->Pixel(1, 0), RgbPixel(1, 2, 3));
    EXPECT_EQ(b->Pixel(3, 0), RgbPixel(4, 5, 6));
}

namespace {

// A source whose pixel (x, y) encodes x in red and y in green.
std::unique_ptr<CRgbBitmap> Gradient(int w, int h) {
    auto b = CRgbBitmap::Create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b->SetPixel(x, y, RgbPixel(static_cast<uint8_t>(x), static_cast<uint8_t>(y), 0));
    return b;
}

} // namespace

TEST(DeviceContext, StretchBltTakesTheNearestSourcePixel) {
    auto source = Gradient(8, 4);
    auto b = Canvas(16, 16);
    CDC dc(*b);

    // Target column x takes source column x * 8 / 2, so column 1 shows source column 4. Pixels are
    // picked, not averaged.
    dc.StretchBlt(0, 0, 2, 1, *source, 0, 0, 8, 1); // squeezed to a quarter
    EXPECT_EQ(b->Pixel(0, 0), RgbPixel(0, 0, 0));
    EXPECT_EQ(b->Pixel(1, 0), RgbPixel(4, 0, 0));

    dc.StretchBlt(0, 2, 16, 8, *source, 0, 0, 8, 4); // doubled
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(b->Pixel(x, 2 + y),
                      RgbPixel(static_cast<uint8_t>(x / 2), static_cast<uint8_t>(y / 2), 0));

    dc.StretchBlt(3, 12, 3, 1, *source, 2, 1, 3, 1); // one to one, from inside the source
    EXPECT_EQ(b->Pixel(3, 12), RgbPixel(2, 1, 0));
    EXPECT_EQ(b->Pixel(5, 12), RgbPixel(4, 1, 0));
    EXPECT_EQ(b->Pixel(6, 12), kBlack);
}

TEST(DeviceContext, StretchBltRepeatsTheEdgeBeyondTheSource) {
    auto strip = Gradient(4, 1);
    auto b = Canvas(8, 8);
    CDC dc(*b);
    // Source rows 1 and 2 do not exist, so the last real row stands in for them and all six target
    // rows look alike.
    dc.StretchBlt(0, 0, 8, 6, *strip, 0, 0, 4, 3); // a one-row strip asked for three rows
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(b->Pixel(x, y), RgbPixel(static_cast<uint8_t>(x / 2), 0, 0));
    EXPECT_EQ(b->Pixel(0, 6), kBlack);

    // One to one here, so column 6 asks for source column 6 and gets the last one, 3.
    dc.StretchBlt(0, 7, 8, 1, *strip, 0, 0, 8, 1); // wider than the strip
    EXPECT_EQ(b->Pixel(6, 7), RgbPixel(3, 0, 0));
}

TEST(DeviceContext, ClippedOrScrolledStretchPicksTheSamePixels) {
    auto source = Gradient(7, 5);
    auto whole = Canvas(40, 30);
    {
        CDC dc(*whole);
        // 7 to 31 and 5 to 23 are uneven scales. If the sampling started afresh at a clip edge, it
        // would choose different source pixels there.
        dc.StretchBlt(3, 2, 31, 23, *source, 0, 0, 7, 5);
    }
    auto pieces = Canvas(40, 30);
    CDC dc(*pieces);
    for (int top = 0; top < 30; top += 7)
        for (int left = 0; left < 40; left += 9) {
            // The tiles of 9 x 7 cover the whole canvas, and the same full stretch is repeated
            // under each clip. The tiles at the right edge reach past the bitmap and are cut to
            // it.
            dc.SetClipRect({left, top, left + 9, top + 7});
            dc.StretchBlt(3, 2, 31, 23, *source, 0, 0, 7, 5);
        }
    EXPECT_EQ(std::vector<uint32_t>(pieces->Bits(), pieces->Bits() + 40 * 30),
              std::vector<uint32_t>(whole->Bits(), whole->Bits() + 40 * 30));

    auto window = Canvas(10, 10);
    CDC scrolled(*window);
    // The window shows the part of the same picture that begins at (12, 9), which lies wholly
    // inside the stretched area.
    scrolled.SetViewportOrg(-12, -9);
    scrolled.StretchBlt(3, 2, 31, 23, *source, 0, 0, 7, 5);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(window->Pixel(x, y), whole->Pixel(x + 12, y + 9));
}

TEST(DeviceContext, RgbPacksRedLow) {
    // Red sits in the lowest byte of a COLORREF, so 128 in blue gives 0x800000. These are
    // compile-time checks, so a wrong packing stops the build.
    static_assert(RGB(0, 0, 128) == 0x800000);
    static_assert(RGB(128, 0, 0) == 0x000080);
    static_assert(ColorToPixel(RGB(1, 2, 3)) == RgbPixel(1, 2, 3));
    EXPECT_EQ(GetGValue(RGB(1, 2, 3)), 2);
}
