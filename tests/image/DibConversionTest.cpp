/*
 * Loads TIM and BMP files built from recipes and checks what CTimEntry derives from them: the DIB
 * bits, the info header with its palette, and the two display bitmaps. A TIM recipe goes through
 * MakeTim into a temporary file, and CTimLoad reads it back into an entry. The DIB is checked byte
 * by byte, with bottom-up rows padded to 4 bytes, while the display bitmaps are addressed from the
 * top left. Some tests then change pPalette or pBmi in place and call BuildDisplayBitmaps again,
 * since the bitmaps follow those buffers.
 */
#include "ImageFixtures.h"
#include "LittleEndian.h"
#include "RgbBitmap.h"
#include "TimEntry.h"

#include <gtest/gtest.h>

namespace {

struct CTimLoad {
    CTempDir dir;
    CTimEntry entry;
    bool ok = false;
    // The load result is kept in `ok` rather than asserted, because a constructor cannot use
    // ASSERT_TRUE; tests check it before touching the buffers. `dir` is declared before `entry`,
    // so the entry is destroyed first.
    explicit CTimLoad(const CTimRecipe& recipe) {
        entry.path = dir.File("t.tim");
        WriteFileBytes(entry.path, MakeTim(recipe));
        ok = entry.LoadFromFile();
        entry.ownsBuffers = 1;
    }
};

} // namespace

TEST(DibConversion, FourBitSwapsNibblesAndFlipsRows) {
    CTimRecipe s;
    s.pixW = 3;
    s.pixH = 2;
    // A TIM keeps the left pixel in the low nibble and a DIB keeps it in the high one, so 0x21
    // becomes 0x12. Three words give 6 bytes or 12 pixels a row, padded to 8.
    s.pixels = {0x21, 0x43, 0x65, 0x87, 0xA9, 0xCB, /* row 1 */ 1, 2, 3, 4, 5, 6};
    s.clut = {0x7FFF, 0x001F, 0x03E0, 0x7C00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    CTimLoad t(s);
    ASSERT_TRUE(t.ok);
    EXPECT_EQ(t.entry.BmiWidth(), 12);
    EXPECT_EQ(t.entry.BmiHeight(), 2);
    EXPECT_EQ(t.entry.dibSize, 16) << "stride 8: 6 bytes of pixels, 2 spare";
    const uint8_t* top = t.entry.pDibBits + 8; // DIB rows are bottom-up
    EXPECT_EQ(top[0], 0x12);
    EXPECT_EQ(top[5], 0xBC);
    EXPECT_EQ(t.entry.pDibBits[0], 0x10);
    EXPECT_EQ(t.entry.pPalette[0].rgbRed, 248) << "0x7FFF shows as 248";
    EXPECT_EQ(t.entry.pPalette[1].rgbRed, 248);
    EXPECT_EQ(t.entry.pPalette[1].rgbBlue, 0);
    EXPECT_EQ(t.entry.pPalette[3].rgbBlue, 248);

    // The display bitmap is upright: its top-left pixel is the TIM's first pixel (index 1).
    ASSERT_NE(t.entry.pImageBitmap, nullptr);
    EXPECT_EQ(t.entry.pImageBitmap->Pixel(0, 0), RgbPixel(248, 0, 0));
    EXPECT_EQ(t.entry.pImageBitmap->Pixel(1, 0), RgbPixel(0, 248, 0));
}

TEST(DibConversion, StridesOfOddWidths) {
    CTimRecipe eight;
    eight.flag = 9;
    // 12 bytes of block header plus 256 colours of 2 bytes.
    eight.clutBnum = 524;
    eight.clutW = 256;
    eight.clut.assign(256, 0);
    // One word holds two 8-bit pixels, so the 2-byte row is padded to 4. Whole bytes keep their
    // order, unlike nibbles.
    eight.pixW = 1;
    eight.pixH = 1;
    eight.pixels = {7, 8};
    CTimLoad t8(eight);
    ASSERT_TRUE(t8.ok);
    EXPECT_EQ(t8.entry.dibSize, 4);
    EXPECT_EQ(t8.entry.pDibBits[1], 8);

    CTimRecipe fifteen;
    fifteen.flag = 2;
    fifteen.pixW = 5;
    fifteen.pixH = 1;
    // The words, low byte first, are 0x8000, 0x001F, 0x03E0, 0x7C00 and 0x7FFF. Five pixels of 3
    // bytes make 15, padded to 16.
    fifteen.pixels = {0x00, 0x80, 0x1F, 0x00, 0xE0, 0x03, 0x00, 0x7C, 0xFF, 0x7F};
    CTimLoad t15(fifteen);
    ASSERT_TRUE(t15.ok);
    EXPECT_EQ(t15.entry.dibSize, 16);
    EXPECT_EQ(t15.entry.BmiWidth(), 5);
    const uint8_t* p = t15.entry.pDibBits;
    EXPECT_EQ((std::vector<int>{p[0], p[1], p[2]}), (std::vector<int>{0, 0, 0})) << "0x8000 shows black";
    EXPECT_EQ((std::vector<int>{p[3], p[4], p[5]}), (std::vector<int>{0, 0, 248})) << "red, B G R order";
    EXPECT_EQ(t15.entry.pImageBitmap->Pixel(4, 0), RgbPixel(248, 248, 248));

    const auto out = t15.dir.File("o.tim");
    ASSERT_TRUE(t15.entry.WriteTim(out));
    // Skips the 8 bytes of ID and flag and the 12-byte block header, then takes the high byte of
    // the first word. The DIB holds that pixel as 0, 0, 0, so the bit cannot be recovered from
    // there.
    EXPECT_EQ(ReadFileBytes(out)[8 + 12 + 1], 0x80) << "the STP bit survives in a later export";
}

TEST(DisplayBitmaps, SizesFollowThePictureAndTheClut) {
    CTimRecipe s;
    s.pixW = 16;
    s.pixH = 32;
    s.pixels.assign(16 * 32 * 2, 0x33);
    CTimLoad t(s);
    ASSERT_TRUE(t.ok);
    ASSERT_NE(t.entry.pImageBitmap, nullptr);
    EXPECT_EQ(t.entry.pImageBitmap->Width(), 64);
    EXPECT_EQ(t.entry.pImageBitmap->Height(), 32);
    ASSERT_NE(t.entry.pClutBitmap, nullptr);
    EXPECT_EQ(t.entry.pClutBitmap->Width(), 16);
    EXPECT_EQ(t.entry.pClutBitmap->Height(), 1);

    // A palette edit shows after a rebuild; rebuilding twice leaves one bitmap of each (ASan).
    t.entry.pPalette[3] = RGBQUAD{0, 0, 255, 0};
    // RGBQUAD is ordered blue, green, red, so the edit is pure red. The value 255 cannot come from
    // a 5-bit CLUT colour, which tops out at 248, so seeing it proves the bitmaps are built from
    // pPalette and not from the CLUT words.
    t.entry.BuildDisplayBitmaps();
    t.entry.BuildDisplayBitmaps();
    EXPECT_EQ(t.entry.pClutBitmap->Pixel(3, 0), RgbPixel(255, 0, 0));
    EXPECT_EQ(t.entry.pImageBitmap->Pixel(0, 0), RgbPixel(255, 0, 0)) << "index 3 pixels show the new red";

    CTimRecipe narrow;
    // The block still holds 16 words, but the strip takes its width from the header. Entry 7 is
    // the only green one, between red and blue, so a shift by one would show.
    narrow.clutW = 8;
    narrow.clut = {0x001F, 0x001F, 0x001F, 0x001F, 0x001F, 0x001F, 0x001F, 0x03E0,
                   0x7C00, 0x7C00, 0x7C00, 0x7C00, 0x7C00, 0x7C00, 0x7C00, 0x7C00};
    CTimLoad n(narrow);
    ASSERT_TRUE(n.ok);
    EXPECT_EQ(n.entry.pClutBitmap->Width(), 8);
    EXPECT_EQ(n.entry.pClutBitmap->Pixel(7, 0), RgbPixel(0, 248, 0));

    CTimRecipe fifteen;
    fifteen.flag = 2;
    CTimLoad f(fifteen);
    ASSERT_TRUE(f.ok);
    EXPECT_EQ(f.entry.pClutBitmap, nullptr);
    EXPECT_NE(f.entry.pImageBitmap, nullptr);
}

TEST(DisplayBitmaps, AnImpossibleSizeLeavesNoBitmapButTheEntryLoaded) {
    CTimRecipe s;
    s.flag = 2;
    s.pixW = 0; // nothing to show
    // With no pixels MakeTim writes a block length of 12, the header alone, so length and size
    // agree.
    s.pixels.clear();
    CTimLoad t(s);
    ASSERT_TRUE(t.ok);
    EXPECT_EQ(t.entry.pImageBitmap, nullptr);
}

// The direct-colour loops handle the last pixel of a row on its own (a word read or written
// there would reach past the row); every width from 1 to 6 checks it against the formulas.
TEST(DibConversion, DirectColourRowsMatchTheFormulasAtEveryWidth) {
    for (uint16_t width = 1; width <= 6; ++width) {
        SCOPED_TRACE("width " + std::to_string(width));
        CTimRecipe tim;
        tim.flag = 2;
        tim.pixW = width;
        tim.pixH = 2;
        tim.pixels.clear();
        for (int i = 0; i < width * 2; ++i) {
            // The multiplier is odd, so the words of one picture all differ: 0x9C63, then 0x38C6
            // after the cut to 16 bits, and so on. Some have the top bit set, which must not leak
            // into a colour.
            const uint16_t v = static_cast<uint16_t>(0x9C63 * (i + 1));
            tim.pixels.push_back(static_cast<uint8_t>(v));
            tim.pixels.push_back(static_cast<uint8_t>(v >> 8));
        }
        CTimLoad t(tim);
        ASSERT_TRUE(t.ok);
        const uint32_t stride = DibStride(DEPTH_15BIT, width);
        for (int y = 0; y < 2; ++y) {
            const uint8_t* row = t.entry.pDibBits + (1 - y) * stride;
            for (int x = 0; x < width; ++x) {
                const uint16_t v = static_cast<uint16_t>(tim.pixels[2 * (y * width + x)] |
                                                         tim.pixels[2 * (y * width + x) + 1] << 8);
                EXPECT_EQ(row[3 * x], WordBlue(v));
                EXPECT_EQ(row[3 * x + 1], WordGreen(v));
                EXPECT_EQ(row[3 * x + 2], WordRed(v));
                EXPECT_EQ(t.entry.pImageBitmap->Pixel(x, y), RgbPixel(WordRed(v), WordGreen(v), WordBlue(v)));
            }
            // Widths 1 to 4 leave 1, 2, 3 and 0 spare bytes, so each possible padding is met.
            for (uint32_t i = 3u * width; i < stride; ++i)
                EXPECT_EQ(row[i], 0) << "spare bytes are cleared";
        }

        // The other direction: 24-bit BMP rows become 15-bit words. DibStride gives the right step
        // here too, since both formats hold 3 bytes a pixel in rows padded to 4.
        CBmpRecipe bmp;
        bmp.bitCount = 24;
        bmp.width = width;
        bmp.height = 2;
        CTempDir dir;
        CTimEntry e;
        e.path = dir.File("b.bmp");
        WriteFileBytes(e.path, MakeBmp(bmp));
        ASSERT_TRUE(e.LoadFromFile());
        e.ownsBuffers = 1;
        for (int y = 0; y < 2; ++y) {
            const uint8_t* row = e.pDibBits + (1 - y) * stride;
            for (int x = 0; x < width; ++x) {
                const uint8_t* p = row + 3 * x;
                // The words in pPixData run top-down without padding, hence y * width + x, while
                // `row` steps by stride from the bottom. pixBnum counts the 12-byte block header,
                // which pPixData does not hold.
                EXPECT_EQ(ReadLE(std::vector<uint8_t>(e.pPixData, e.pPixData + e.pixBnum - 12),
                                 2 * (y * width + x)),
                          ColourWord(p[2], p[1], p[0]));
                // The bitmap shows the full 8-bit DIB colours, not the ones cut to 5 bits for the
                // words.
                EXPECT_EQ(e.pImageBitmap->Pixel(x, y), RgbPixel(p[2], p[1], p[0]));
            }
        }
    }
}

TEST(DibConversion, InfoHeaderIsBuiltForEveryDepth) {
    struct Case {
        uint32_t flag;
        uint32_t width; // pixW 3
        uint16_t bitCount;
    } cases[] = {{8, 12, 4}, {9, 6, 8}, {2, 3, 24}};
    for (const auto& c : cases) {
        CTimRecipe s;
        s.flag = c.flag;
        if (c.flag == 9) {
            s.clutBnum = 524;
            s.clutW = 256;
            s.clut.assign(256, 0x7FFF);
        }
        s.pixW = 3;
        s.pixH = 2;
        s.pixels.assign(12, 0);
        CTimLoad t(s);
        ASSERT_TRUE(t.ok) << c.flag;
        const uint8_t* h = t.entry.pBmi;
        EXPECT_EQ(ReadLE32(h), 40u) << c.flag;
        EXPECT_EQ(ReadLE32(h + 4), c.width) << c.flag;
        EXPECT_EQ(ReadLE32(h + 8), 2u) << c.flag;
        EXPECT_EQ(ReadLE16(h + 12), 1) << "planes, flag " << c.flag;
        EXPECT_EQ(ReadLE16(h + 14), c.bitCount) << c.flag;
        EXPECT_EQ(std::vector<uint8_t>(h + 16, h + 40), std::vector<uint8_t>(24, 0))
            << "compression, sizes and colour counts, flag " << c.flag;
        if (c.flag == 2) {
            EXPECT_EQ(t.entry.pPalette, nullptr);
        } else {
            // The palette is a pointer into the pBmi block, right behind the 40-byte header, and
            // not a buffer of its own.
            EXPECT_EQ(reinterpret_cast<uint8_t*>(t.entry.pPalette), h + 40);
            const RGBQUAD last = t.entry.pPalette[c.flag == 8 ? 15 : 255];
            EXPECT_EQ(last.rgbReserved, 0) << c.flag;
        }
    }
}

TEST(DisplayBitmaps, FailuresFollowWhichBitmapCouldNotBeMade) {
    // A CLUT strip that cannot be made takes the picture with it.
    CTimRecipe noStrip;
    // The CLUT block keeps its 16 words and the pixels are sound; only the strip's width is
    // impossible.
    noStrip.clutW = 0;
    CTimLoad t(noStrip);
    ASSERT_TRUE(t.ok) << "the entry stays loaded";
    EXPECT_EQ(t.entry.pImageBitmap, nullptr);
    EXPECT_EQ(t.entry.pClutBitmap, nullptr);

    // A picture that cannot be made leaves the strip as it was.
    CTimLoad ok(CTimRecipe{});
    ASSERT_TRUE(ok.ok);
    const CRgbBitmap* strip = ok.entry.pClutBitmap;
    ASSERT_NE(strip, nullptr);
    // Zeroes the width field of the info header, so the picture fails while the CLUT is untouched.
    // The bitmap made by the load must go too, leaving null rather than a stale picture.
    WriteLE32(ok.entry.pBmi + 4, 0);
    ok.entry.BuildDisplayBitmaps();
    EXPECT_EQ(ok.entry.pImageBitmap, nullptr);
    EXPECT_EQ(ok.entry.pClutBitmap, strip);
}
