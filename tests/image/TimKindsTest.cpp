// The TIM kinds beyond one CLUT row: 24-bit pictures, indices without a CLUT block, direct colour
// with one, and CLUT blocks of several rows.

#include "ImageFixtures.h"
#include "LittleEndian.h"
#include "PngFile.h"
#include "RgbBitmap.h"
#include "TimEntry.h"

#include <gtest/gtest.h>

namespace {

// A 24-bit TIM of pixW x pixH words whose bytes count up from `first`.
CTimRecipe TrueColourRecipe(uint16_t pixW, uint16_t pixH, uint8_t first = 1) {
    CTimRecipe s;
    s.flag = 3;
    s.pixW = pixW;
    s.pixH = pixH;
    s.pixels.clear();
    // Two bytes a word. Steps of 7 repeat a value only after 256 bytes, so swapped channels or a
    // wrong row offset show up in the small pictures used here.
    for (int i = 0; i < pixW * pixH * 2; ++i)
        s.pixels.push_back(static_cast<uint8_t>(first + 7 * i));
    return s;
}

// A 4-bit TIM with a CLUT of 16 rows, every word of row r the colour (8 r, 8 i, 248 - 8 r).
CTimRecipe SixteenRowRecipe() {
    CTimRecipe s;
    s.clutH = 16;
    // 524 bytes: the header and 16 rows of 16 words. All channel values are multiples of 8, so
    // they survive the cut to five bits and can be compared exactly.
    s.clutBnum = 12 + 16 * 16 * 2;
    s.clut.clear();
    for (int r = 0; r < 16; ++r)
        for (int i = 0; i < 16; ++i)
            s.clut.push_back(ColourWord(static_cast<uint8_t>(8 * r), static_cast<uint8_t>(8 * i),
                                        static_cast<uint8_t>(248 - 8 * r)));
    s.pixW = 4; // 16 pixels, pixel x showing index x
    s.pixH = 1;
    s.pixels.clear();
    // The left pixel is the low nibble, so the bytes run 0x10, 0x32 and on to 0xFE.
    for (int x = 0; x < 16; x += 2)
        s.pixels.push_back(static_cast<uint8_t>(x | (x + 1) << 4));
    return s;
}

} // namespace

TEST(TimKinds, EveryFlagLoadsAndIsWrittenBackByteForByte) {
    struct Case {
        uint32_t flag;
        int32_t depth;
        bool clut;
        int32_t width; // pixels across 3 x 2 words
    };
    // The low two bits of the flag choose the depth and bit 3 announces a CLUT. Three words are 48
    // bits a row: 12 pixels of 4 bits, 6 of 8, 3 of 16 or 2 of 24.
    const Case cases[] = {
        {0, DEPTH_4BIT, false, 12}, {1, DEPTH_8BIT, false, 6},  {2, DEPTH_15BIT, false, 3},
        {3, DEPTH_24BIT, false, 2}, {8, DEPTH_4BIT, true, 12},  {9, DEPTH_8BIT, true, 6},
        {10, DEPTH_15BIT, true, 3}, {11, DEPTH_24BIT, true, 2},
    };
    for (const Case& c : cases) {
        // The same 12 bytes of pixels serve all depths, since the flag alone decides how they are
        // read.
        CTimRecipe s = TrueColourRecipe(3, 2);
        s.flag = c.flag;
        // Direct-colour CLUT blocks come in any size: 32 x 2 here.
        if (c.flag >= 10) {
            s.clutW = 32;
            s.clutH = 2;
            s.clut.assign(64, 0);
            for (size_t i = 0; i < s.clut.size(); ++i)
                s.clut[i] = static_cast<uint16_t>(0x8421 + 3 * i);
            // 32 x 2 words take 128 bytes after the 12-byte header.
            s.clutBnum = 12 + 128;
        } else if (c.flag == 9) {
            s.clutW = 256;
            s.clut.assign(256, 0x1234);
            s.clutBnum = 12 + 512;
        }
        const auto bytes = MakeTim(s);
        CLoadedFile t(bytes);
        ASSERT_TRUE(t.ok) << "flag " << c.flag << ": " << t.reason;
        EXPECT_EQ(t.entry.depth, c.depth) << c.flag;
        EXPECT_EQ(t.entry.HasClut(), c.clut) << c.flag;
        EXPECT_EQ(t.entry.pClut != nullptr, c.clut) << c.flag;
        EXPECT_EQ(t.entry.BmiWidth(), c.width) << c.flag;
        // The palette follows the depth and not the CLUT: flags 0 and 1 have one without a block,
        // flags 10 and 11 have a block but no palette.
        EXPECT_EQ(t.entry.pPalette != nullptr, t.entry.IsIndexed()) << c.flag;
        if (c.flag >= 10) {
            EXPECT_EQ(t.entry.ClutRows(), 2u);
            ASSERT_NE(t.entry.pClutBitmap, nullptr);
            EXPECT_EQ(t.entry.pClutBitmap->Height(), 2) << "the strip shows every row";
            // Column 31 of row 1 is word 32 + 31 = 63, the last in the block, so a strip that lost
            // or shifted the second row fails here.
            EXPECT_EQ(t.entry.pClutBitmap->Pixel(31, 1),
                      RgbPixel(WordRed(s.clut[63]), WordGreen(s.clut[63]), WordBlue(s.clut[63])));
        } else if (!c.clut) {
            EXPECT_EQ(t.entry.pClutBitmap, nullptr) << c.flag;
        }

        const std::string out = t.dir.File("out.tim");
        ASSERT_TRUE(t.entry.WriteTim(out)) << c.flag;
        EXPECT_EQ(ReadFileBytes(out), bytes) << "flag " << c.flag;
    }
}

TEST(TimKinds, IndicesWithoutAClutShowAGreyRampFromBlackToWhite) {
    for (const uint32_t flag : {0u, 1u}) {
        CTimRecipe s;
        s.flag = flag;
        s.pixW = 1;
        s.pixH = 1;
        // One word is four 4-bit pixels or two 8-bit ones. The bytes 0xF0, 0x10 read as 0, 15, 0,
        // 1.
        s.pixels = flag == 0 ? std::vector<uint8_t>{0xF0, 0x10} : std::vector<uint8_t>{0, 255};
        CLoadedFile t(MakeTim(s));
        ASSERT_TRUE(t.ok) << t.reason;
        const uint32_t n = flag == 0 ? 16 : 256;
        const RGBQUAD* p = t.entry.pPalette;
        EXPECT_EQ(p[0].rgbRed | p[0].rgbGreen | p[0].rgbBlue, 0) << "index 0 is black";
        // A ramp passed through five-bit colour words would stop at 248.
        EXPECT_TRUE(p[n - 1].rgbRed == 255 && p[n - 1].rgbGreen == 255 && p[n - 1].rgbBlue == 255)
            << "the last index is white, all 8 bits of it";
        // The step is 255 / (n - 1): 17 for 16 greys and 1 for 256.
        EXPECT_EQ(p[1].rgbGreen, flag == 0 ? 17 : 1);
        // The first two pixels are index 0 and the last index (a 4-bit left pixel is the low nibble).
        ASSERT_NE(t.entry.pImageBitmap, nullptr);
        EXPECT_EQ(t.entry.pImageBitmap->Pixel(0, 0), RgbPixel(0, 0, 0));
        EXPECT_EQ(t.entry.pImageBitmap->Pixel(1, 0), RgbPixel(255, 255, 255));

        // Both exports take the ramp as an opaque palette.
        const std::string bmp = t.dir.File("out.bmp");
        ASSERT_TRUE(t.entry.WriteBmp(bmp));
        const auto bmpBytes = ReadFileBytes(bmp);
        // The palette follows 54 bytes of BMP headers at 4 bytes an entry, so the last entry is at
        // 114 for 16 colours and at 1074 for 256.
        const size_t last = 54 + 4 * (n - 1);
        EXPECT_TRUE(bmpBytes[last] == 255 && bmpBytes[last + 1] == 255 && bmpBytes[last + 2] == 255);
        const std::string png = t.dir.File("out.png");
        ASSERT_TRUE(t.entry.WritePng(png));
        CPngReader reader;
        CPngPicture picture;
        ASSERT_TRUE(reader.Open(png) && reader.Decode(picture));
        // The full ramp must be exported, although the picture uses few of its indices.
        ASSERT_EQ(picture.palette.size(), n);
        EXPECT_TRUE(picture.palette[0].a == 255 && picture.palette[0].r == 0) << "black is drawn, not clear";
        EXPECT_TRUE(picture.palette[n - 1].a == 255 && picture.palette[n - 1].b == 255);
    }
}

TEST(TimKinds, TrueColourPixelsAreRedGreenBlueBytesAndExportWhole) {
    // Five words a row hold three pixels and one byte of a fourth, which is not shown.
    CLoadedFile t(MakeTim(TrueColourRecipe(5, 2)));
    ASSERT_TRUE(t.ok) << t.reason;
    const CTimEntry& e = t.entry;
    EXPECT_EQ(e.BmiWidth(), 3);
    EXPECT_EQ(e.dibSize, 12 * 2) << "9 bytes of pixels padded to 12";
    // DIB rows run from the bottom up. A TIM row is 5 words, so the second starts at byte 10,
    // counting the spare byte that is not shown.
    const uint8_t* in = e.pPixData + 10; // the second TIM row is the first DIB row
    const uint8_t* dibRow = e.pDibBits;
    for (int x = 0; x < 3; ++x) {
        // A DIB pixel is blue, green, red and a TIM pixel red, green, blue, so the outer two bytes
        // change places.
        EXPECT_EQ(dibRow[3 * x], in[3 * x + 2]) << "blue, pixel " << x;
        EXPECT_EQ(dibRow[3 * x + 2], in[3 * x]) << "red, pixel " << x;
        EXPECT_EQ(e.pImageBitmap->Pixel(x, 1), RgbPixel(in[3 * x], in[3 * x + 1], in[3 * x + 2])) << x;
    }

    const std::string bmp = t.dir.File("out.bmp");
    ASSERT_TRUE(e.WriteBmp(bmp));
    const auto bmpBytes = ReadFileBytes(bmp);
    EXPECT_EQ(ReadLE32(bmpBytes.data() + 18), 3u);
    EXPECT_EQ(ReadLE16(bmpBytes.data() + 28), 24u);
    // Two padded rows of 12 bytes straight after the headers, with no palette between.
    EXPECT_EQ(bmpBytes.size(), 54u + 24);

    const std::string png = t.dir.File("out.png");
    ASSERT_TRUE(e.WritePng(png));
    CPngReader reader;
    CPngPicture picture;
    ASSERT_TRUE(reader.Open(png) && reader.Decode(picture));
    EXPECT_EQ(reader.Header().width, 3u);
    EXPECT_FALSE(reader.Header().Indexed());
    ASSERT_EQ(picture.pixels.size(), 3u * 2 * 4); // decoded as RGBA
    // Decoded rows are top down with 4 bytes a pixel and no padding, so row 1 starts at 3 * 4 = 12
    // and matches the same TIM row as above.
    for (int x = 0; x < 3; ++x)
        EXPECT_TRUE(picture.pixels[12 + 4 * x] == in[3 * x] &&
                    picture.pixels[12 + 4 * x + 2] == in[3 * x + 2] && picture.pixels[12 + 4 * x + 3] == 255)
            << "every byte of pixel " << x << ", opaque";
}

TEST(TimKinds, ShownClutRowColoursThePictureAndTheExports) {
    CLoadedFile t(MakeTim(SixteenRowRecipe()));
    ASSERT_TRUE(t.ok) << t.reason;
    CTimEntry& e = t.entry;
    EXPECT_EQ(e.ClutRows(), 16u);
    EXPECT_EQ(e.clutRow, 0);
    ASSERT_NE(e.pClutBitmap, nullptr);
    EXPECT_EQ(e.pClutBitmap->Height(), 16);
    // Column 9 of row 12: red 8 * 12 = 96, green 8 * 9 = 72, blue 248 - 96 = 152.
    EXPECT_EQ(e.pClutBitmap->Pixel(9, 12), RgbPixel(96, 72, 152)) << "the strip shows every row";

    // Choosing a row must recolour the existing picture without a new load, and the exports below
    // must take the same row.
    e.ShowClutRow(5);
    EXPECT_EQ(e.clutRow, 5);
    // Pixel x shows index x, so this checks the whole of row 5: red 40, blue 248 - 40 = 208 and
    // green rising by 8.
    for (int x = 0; x < 16; ++x)
        ASSERT_EQ(e.pImageBitmap->Pixel(x, 0), RgbPixel(40, static_cast<uint8_t>(8 * x), 208)) << x;

    const std::string bmp = t.dir.File("out.bmp");
    ASSERT_TRUE(e.WriteBmp(bmp));
    const auto bmpBytes = ReadFileBytes(bmp);
    // BMP palette entries are stored blue, green, red, so entry 3 at byte 66 reads 208, 24, 40.
    EXPECT_TRUE(bmpBytes[54 + 4 * 3] == 208 && bmpBytes[54 + 4 * 3 + 1] == 24 &&
                bmpBytes[54 + 4 * 3 + 2] == 40)
        << "BMP palette entry 3 is row 5's";
    const std::string png = t.dir.File("out.png");
    ASSERT_TRUE(e.WritePng(png));
    CPngReader reader;
    CPngPicture picture;
    ASSERT_TRUE(reader.Open(png) && reader.Decode(picture));
    EXPECT_TRUE(picture.palette[3].r == 40 && picture.palette[3].g == 24 && picture.palette[3].b == 208);

    // A row past the end is brought back to the last one, 15.
    e.ShowClutRow(99);
    EXPECT_EQ(e.clutRow, 15) << "kept inside the block";
}

TEST(TimKinds, RowsOfAClutAreThoseThatStartInsideItsBlock) {
    struct Case {
        const char* what;
        uint16_t clutW, clutH;
        uint32_t words; // in the block
        uint32_t rows, held;
    };
    // A row counts if its first word lies in the block, and 16 words are held from the start of
    // the last such row. That makes held = (rows - 1) * clutW + 16: for two 8-colour rows 8 + 16 =
    // 24, more than the 16 words in the block.
    const Case cases[] = {
        {"16 whole rows", 16, 16, 256, 16, 256},
        {"a header that promises more rows than the block holds", 16, 16, 32, 2, 32},
        {"8-colour rows, the last read on for 16 words", 8, 2, 16, 2, 24},
        {"one short row", 2, 1, 2, 1, 16},
    };
    for (const Case& c : cases) {
        // The size is passed in bytes and leaves out the 12-byte block header.
        EXPECT_EQ(ClutRowsOf(c.clutW, c.clutH, c.words * 2), c.rows) << c.what;
        EXPECT_EQ(ClutWordsNeeded(DEPTH_4BIT, c.clutW, c.clutH, c.words * 2), c.held) << c.what;
    }
}
