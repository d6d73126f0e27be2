/*
 * Checks how CTimEntry::LoadFromFile turns TIM, BMP and PNG files into entry data. The tests build
 * file bytes from a recipe, write them to a temporary directory, set the entry's path, load it and
 * then set ownsBuffers. They cover the choice of reader by file name, display bitmaps built after
 * the load by BuildDisplayBitmaps, and the TIM pixels and CLUT derived from a BMP. The switch for
 * display bitmaps is static, so a test that clears it must set it again.
 */
#include "ImageFixtures.h"
#include "PngFixtures.h"
#include "RgbBitmap.h"
#include "TimEntry.h"

#include <filesystem>
#include <gtest/gtest.h>

TEST(LoadFromFile, ChoosesTheReaderByTheLastExtension) {
    CTempDir dir;
    const auto tim = MakeTim(CTimRecipe{});
    const auto bmp = MakeBmp(CBmpRecipe{});
    const auto png = MakePng(IndexedPng(4, 16));
    // A folder whose own name ends in .tim, for the case "set.tim/face": the dot belongs to the
    // folder, so the file still counts as having no extension.
    std::filesystem::create_directories(dir.Path() / "set.tim");
    // `named`: the name alone says an image (what a file dropped on the window is judged by).
    struct Case {
        std::string name;
        const std::vector<uint8_t>* bytes;
        bool named;
        bool loads;
    } cases[] = {
        {"FACE.TIM", &tim, true, true},       {"face.Bmp", &bmp, true, true},
        {"face.tim.bak", &tim, false, false}, {"set.tim/face", &tim, false, false},
        {"noextension", &tim, false, false},  {"bitmap.tim", &bmp, true, false},
        {"image.bmp", &tim, true, false},     {"plain.tim", &tim, true, true},
        {"Art.PNG", &png, true, true},        {"picture.png", &tim, true, false},
        {"picture.tim", &png, true, false},
    };
    for (const auto& c : cases) {
        CRecordingMessageBox box;
        CTimEntry e;
        e.path = dir.File(c.name);
        WriteFileBytes(e.path, *c.bytes);
        std::string reason;
        EXPECT_EQ(IsImageFileName(e.path), c.named) << c.name;
        EXPECT_EQ(e.LoadFromFile(&reason), c.loads) << c.name;
        EXPECT_EQ(reason.empty(), c.loads) << c.name;
        e.ownsBuffers = 1;
        if (c.loads) {
            EXPECT_NE(e.pDibBits, nullptr);
            EXPECT_NE(e.pBmi, nullptr);
            EXPECT_NE(e.pPixData, nullptr);
            // The cases that load include a BMP and a PNG, so the TIM id must be filled in for
            // them too.
            EXPECT_EQ(e.timId, 0x10u);
        } else {
            // A failed load keeps nothing (ASan reports a leak otherwise).
            EXPECT_EQ(e.pDibBits, nullptr) << c.name;
            EXPECT_EQ(e.pBmi, nullptr) << c.name;
        }
    }
}

// The command line reads without the screen pictures and builds them only to draw; they must
// come out as a load would have made them.
TEST(LoadFromFile, DisplayBitmapsCanBeLeftToWhoeverDraws) {
    CTempDir dir;
    const std::vector<std::pair<std::string, std::vector<uint8_t>>> files = {
        {"four.tim", MakeTim(FourBitRecipe())},
        {"eight.tim", MakeTim(EightBitRecipe())},
        {"picture.bmp", MakeBmp(CBmpRecipe{})},
        {"art.png", MakePng(IndexedPng(4, 16))},
    };
    // Copies the pixels out so that two bitmaps compare by content. A null bitmap gives an empty
    // vector, so an entry without a CLUT picture matches only another one without pixels.
    const auto pixels = [](const CRgbBitmap* bitmap) {
        return bitmap == nullptr ? std::vector<uint32_t>{}
                                 : std::vector<uint32_t>(
                                       bitmap->Bits(), bitmap->Bits() + static_cast<size_t>(bitmap->Width()) *
                                                                            bitmap->Height());
    };
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        CTimEntry full;
        full.path = dir.File(name);
        WriteFileBytes(full.path, bytes);
        ASSERT_TRUE(full.LoadFromFile());
        full.ownsBuffers = 1;
        CTimEntry bare;
        bare.path = full.path;
        CTimEntry::s_readBuildsDisplayBitmaps = false;
        const bool loaded = bare.LoadFromFile();
        // Set back before the assertion below: a failing ASSERT_TRUE returns from the test at once
        // and would leave the switch off for the tests that follow.
        CTimEntry::s_readBuildsDisplayBitmaps = true;
        ASSERT_TRUE(loaded);
        bare.ownsBuffers = 1;
        EXPECT_EQ(bare.pImageBitmap, nullptr);
        EXPECT_EQ(bare.pClutBitmap, nullptr);
        ASSERT_NE(bare.pDibBits, nullptr);
        bare.BuildDisplayBitmaps();
        ASSERT_NE(bare.pImageBitmap, nullptr);
        EXPECT_EQ(pixels(bare.pImageBitmap), pixels(full.pImageBitmap));
        EXPECT_EQ(pixels(bare.pClutBitmap), pixels(full.pClutBitmap));
    }
}

TEST(LoadFromFile, BmpGetsItsTimFormWithAClutFromThePalette) {
    CTempDir dir;
    CBmpRecipe s;
    s.width = 4;
    s.height = 1;
    // One row of four 4-bit pixels, 1 2 3 4, with the left one in the high nibble, and two bytes
    // of padding to the four-byte row a BMP needs. The TIM form swaps the nibbles, so 0x12 0x34
    // becomes 0x21 0x43.
    s.rows = {0x12, 0x34, 0, 0};
    CTimEntry e;
    e.path = dir.File("a.bmp");
    WriteFileBytes(e.path, MakeBmp(s));
    ASSERT_TRUE(e.LoadFromFile());
    e.ownsBuffers = 1;
    EXPECT_EQ(e.timFlag, 8u);
    ASSERT_NE(e.pClut, nullptr);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(e.pClut[i],
                  ColourWord(e.pPalette[i].rgbRed, e.pPalette[i].rgbGreen, e.pPalette[i].rgbBlue));
    EXPECT_EQ(e.pPixData[0], 0x21) << "packed TIM pixels have the left pixel in the low nibble";
    EXPECT_EQ(e.pPixData[1], 0x43);
}
