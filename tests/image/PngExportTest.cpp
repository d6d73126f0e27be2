// Entries written as PNG files and read back: what a trip through PNG keeps and what it loses.

#include "ImageFixtures.h"
#include "PngFile.h"
#include "PngFixtures.h"
#include "RgbBitmap.h"
#include "TimEntry.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

struct CPngFileContent {
    CPngHeader header;
    CPngPicture picture;
};

// From a file's path or from bytes in memory.
template <typename... Source> CPngFileContent ReadBack(const Source&... source) {
    // The calls must keep this order, as the header and the pixels exist only once Open has read
    // the source. The checks are EXPECT, not ASSERT, because ASSERT cannot be used in a function
    // that returns a value; after a failure the caller goes on with whatever was filled in.
    CPngFileContent content;
    CPngReader reader;
    std::string reason;
    EXPECT_TRUE(reader.Open(source..., &reason)) << reason;
    content.header = reader.Header();
    EXPECT_TRUE(reader.Decode(content.picture, &reason)) << reason;
    return content;
}

// Sets ownsBuffers whether or not the load succeeded, and leaves the check of the result to the
// caller, who can stop the test with ASSERT_TRUE.
bool Load(CTimEntry& entry, const std::string& path) {
    entry.path = path;
    const bool loaded = entry.LoadFromFile();
    entry.ownsBuffers = 1;
    return loaded;
}

// Colours that a PNG keeps, and those it cannot: black with and without STP (transparent and
// drawn black), and STP on other colours, which only the TIM form can say.
const std::vector<uint16_t> kWords = {0x0000, 0x8000, 0x7FFF, 0x801F, 0x1234, 0x9234, 0x03E0, 0xFC00};

// The word that comes back after a trip through PNG. The top bit (STP) is dropped when a colour
// remains below it, so 0x801F becomes 0x001F, while 0x0000 and 0x8000 stay apart because the PNG
// tells them apart by alpha.
uint16_t AfterPng(uint16_t word) {
    return (word & 0x7FFF) != 0 ? word & 0x7FFF : word;
}

} // namespace

TEST(PngExport, TimToPngToTimKeepsEveryWordButTheStpOfColours) {
    CTempDir dir;
    // 4-bit with a CLUT, 8-bit with a CLUT, and 15-bit direct colour.
    for (uint32_t flag : {8u, 9u, 2u}) {
        SCOPED_TRACE("flag " + std::to_string(flag));
        const CTimRecipe s = TimOfWords(flag, 3, 2, kWords);
        const std::string timPath = dir.File("in.tim");
        WriteFileBytes(timPath, MakeTim(s));
        CTimEntry original;
        ASSERT_TRUE(Load(original, timPath));
        const std::string pngPath = dir.File("out.png");
        ASSERT_TRUE(original.WritePng(pngPath));

        // The file itself: indexed with the CLUT as palette and 0x0000 as the only transparent
        // entry, or RGBA.
        const CPngFileContent file = ReadBack(pngPath);
        EXPECT_EQ(file.header.colourType, flag == 2 ? 6 : 3);
        EXPECT_EQ(file.header.bitDepth, flag == 8 ? 4 : 8);
        // The TIM is 3 words wide, and a 16-bit word holds four 4-bit pixels, two 8-bit pixels or
        // one 15-bit pixel: 12, 6 or 3 pixels a row.
        EXPECT_EQ(file.picture.width, flag == 8 ? 12u : flag == 9 ? 6u : 3u);
        if (flag != 2) {
            ASSERT_EQ(file.picture.palette.size(), s.clut.size());
            for (size_t i = 0; i < s.clut.size(); ++i) {
                const uint16_t w = s.clut[i];
                EXPECT_EQ(file.picture.palette[i],
                          (CPngColour{WordRed(w), WordGreen(w), WordBlue(w), uint8_t(w == 0 ? 0 : 255)}))
                    << "palette entry " << i;
            }
        }

        CTimEntry back;
        ASSERT_TRUE(Load(back, pngPath));
        EXPECT_EQ(back.depth, original.depth);
        EXPECT_EQ(back.pixW, original.pixW);
        EXPECT_EQ(back.pixH, original.pixH);
        if (flag == 2) {
            // Six pixels of one word each (3 x 2), stored low byte first. The shift binds tighter
            // than the |, so each pair of bytes joins into one word.
            for (size_t i = 0; i < 6; ++i)
                EXPECT_EQ(back.pPixData[2 * i] | back.pPixData[2 * i + 1] << 8,
                          AfterPng(static_cast<uint16_t>(s.pixels[2 * i] | s.pixels[2 * i + 1] << 8)))
                    << i;
        } else {
            // 3 words x 2 rows x 2 bytes are 12 bytes at either indexed depth.
            EXPECT_EQ(std::vector<uint8_t>(back.pPixData, back.pPixData + 12), s.pixels)
                << "the same indices";
            for (size_t i = 0; i < s.clut.size(); ++i)
                EXPECT_EQ(back.pClut[i], AfterPng(s.clut[i])) << "CLUT word " << i;
        }
    }
}

TEST(PngExport, PngToTimToPngKeepsIndicesOrderAndTheThresholdedAlpha) {
    CTempDir dir;
    CPngRecipe indexed = IndexedPng(2, 4);
    // Replaces the fixture's palette with colours that test the rounding: 13, 200, 77 loses low
    // bits, and 1, 2, 3 falls to black at 5 bits a channel but must stay opaque, since its alpha
    // is 200.
    indexed.palette = {{13, 200, 77}, {255, 255, 255}, {0, 0, 0}, {1, 2, 3}};
    indexed.paletteAlpha = {255, 90, 255, 200};
    CPngRecipe rgba;
    rgba.colourType = 6;
    // Eight pixels for the recipe's default 4 x 2 size. The second and third differ only in alpha,
    // 127 against 128, and so fall on either side of the threshold.
    rgba.samples = {13, 200, 77, 255, 13, 200, 77, 127, 13,  200, 77, 128, 0, 0, 0, 255,
                    0,  0,   0,  0,   1,  2,   3,  250, 250, 9,   9,  9,   7, 7, 7, 7};
    for (const CPngRecipe* recipe : {&indexed, &rgba}) {
        SCOPED_TRACE(recipe == &indexed ? "indexed" : "RGBA");
        const std::string first = dir.File("first.png");
        WriteFileBytes(first, MakePng(*recipe));
        CTimEntry entry;
        ASSERT_TRUE(Load(entry, first));
        const std::string second = dir.File("second.png");
        ASSERT_TRUE(entry.WritePng(second));
        const CPngPicture back = ReadBack(second).picture;

        // Every colour at 5 bits a channel; alpha below 128 is transparent black, the rest opaque.
        auto expected = [](CPngColour c) {
            // Masking with 0xF8 keeps the upper 5 bits: 13, 200, 77 becomes 8, 200, 72, and 255
            // becomes 248 because the low bits come back as zero.
            return c.a < 128 ? CPngColour{0, 0, 0, 0}
                             : CPngColour{uint8_t(c.r & 0xF8), uint8_t(c.g & 0xF8), uint8_t(c.b & 0xF8), 255};
        };
        if (recipe == &indexed) {
            EXPECT_EQ(back.layout, EPngLayout::Indexed);
            // The source has 2-bit indices, but the narrowest indexed entry is 4-bit, so the file
            // written from it has 4-bit indices and a palette of 16. Entries 4 to 15 were filled
            // up with the word 0x0000 on import and therefore come back as transparent black.
            EXPECT_EQ(back.indexBits, 4) << "a 4-bit entry";
            ASSERT_EQ(back.palette.size(), 16u);
            for (size_t i = 0; i < 16; ++i) {
                const CPngColour original = i < 4 ? CPngColour{indexed.palette[i][0], indexed.palette[i][1],
                                                               indexed.palette[i][2], indexed.paletteAlpha[i]}
                                                  : CPngColour{0, 0, 0, 0};
                EXPECT_EQ(back.palette[i], expected(original)) << "palette entry " << i;
            }
            EXPECT_EQ(std::vector<uint16_t>(back.pixels.begin(), back.pixels.end()), indexed.samples);
        } else {
            ASSERT_EQ(back.layout, EPngLayout::Rgba);
            ASSERT_EQ(back.pixels.size(), rgba.samples.size());
            for (size_t i = 0; i < 8; ++i) {
                const uint16_t* in = &rgba.samples[4 * i];
                const CPngColour want =
                    expected({uint8_t(in[0]), uint8_t(in[1]), uint8_t(in[2]), uint8_t(in[3])});
                const uint8_t* got = &back.pixels[4 * i];
                EXPECT_EQ((CPngColour{got[0], got[1], got[2], got[3]}), want) << "pixel " << i;
            }
        }
    }
}

TEST(PngExport, WhatCannotBeWrittenIsRefusedAndLeavesNoFile) {
    CTempDir dir;
    CTimRecipe s;
    // The load accepts a TIM with no pixels, so the refusal has to come from WritePng.
    s.pixW = 0;
    s.pixH = 0;
    s.pixels.clear();
    WriteFileBytes(dir.File("empty.tim"), MakeTim(s));
    CTimEntry empty;
    ASSERT_TRUE(Load(empty, dir.File("empty.tim")));
    EXPECT_FALSE(empty.WritePng(dir.File("empty.png"))) << "a PNG holds at least one pixel";

    WriteFileBytes(dir.File("a.tim"), MakeTim(CTimRecipe{}));
    CTimEntry entry;
    ASSERT_TRUE(Load(entry, dir.File("a.tim")));
    // The folder "missing" does not exist, so the output file cannot be created even though the
    // entry itself is valid.
    EXPECT_FALSE(entry.WritePng(dir.File("missing/a.png")));

    CPngPicture mismatched;
    mismatched.width = 2;
    mismatched.height = 2;
    // One byte short of 2 x 2 pixels at 4 bytes each.
    mismatched.pixels.resize(15);
    EXPECT_FALSE(SavePng(mismatched, dir.File("mismatched.png"))) << "RGBA needs 16 bytes";
    mismatched.layout = EPngLayout::Indexed;
    // Four indices are right for 2 x 2 pixels, so the palette is now the only fault: 4-bit indices
    // reach 16 colours, not 17.
    mismatched.pixels.resize(4);
    mismatched.palette.resize(17);
    mismatched.indexBits = 4;
    EXPECT_FALSE(SavePng(mismatched, dir.File("mismatched.png"))) << "17 colours for 4-bit indices";

    std::vector<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(dir.Path()))
        names.push_back(item.path().filename().string());
    // A directory is listed in no particular order. After sorting, only the two input files may
    // remain, so an output file left behind by a refused write would show up as an extra name.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.tim", "empty.tim"}));
}

TEST(PngExport, ScreenPictureIsEncodedAsOpaqueRgb) {
    auto picture = CRgbBitmap::Create(3, 2);
    ASSERT_TRUE(picture);
    // The three pixels have different red and blue values, so swapped channels, rows or columns
    // would show in the comparison below.
    picture->SetPixel(0, 0, RgbPixel(255, 0, 0));
    picture->SetPixel(2, 0, RgbPixel(0, 0, 255));
    picture->SetPixel(1, 1, RgbPixel(10, 200, 30));
    const std::vector<uint8_t> png = EncodePng(*picture);
    const CPngFileContent back = ReadBack(png.data(), png.size());
    EXPECT_EQ(back.header.colourType, 2) << "RGB";
    // The file has three channels, but the reader hands out direct colour as four bytes a pixel,
    // which gives 24 bytes here and an alpha that must be 255 throughout.
    ASSERT_EQ(back.picture.pixels.size(), 3u * 2 * 4);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            const uint8_t* p = &back.picture.pixels[4 * (size_t(y) * 3 + size_t(x))];
            EXPECT_EQ(RgbPixel(p[0], p[1], p[2]), picture->Pixel(x, y)) << x << "," << y;
            EXPECT_EQ(p[3], 255);
        }
    }
}
