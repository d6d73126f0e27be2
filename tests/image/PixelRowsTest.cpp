/*
 * Checks the three row converters, BGR bytes to 32-bit pixels, BGR bytes to 16-bit colour words,
 * and 32-bit pixels to RGB bytes, against the one-pixel helpers RgbPixel and ColourWord. Each test
 * fills a row with a byte pattern, converts it at lengths 0 to 40 and looks at a guard value
 * placed right behind the output.
 */
#include "PixelRows.h"
#include "RgbBitmap.h"
#include "TimEntry.h"

#include <gtest/gtest.h>
#include <vector>

// Every row length around the 16-pixel steps, so the vector loop and the tail both run.
TEST(PixelRows, BgrToPixelsAtEveryLength) {
    for (int count = 0; count <= 40; ++count) {
        std::vector<uint8_t> bgr(static_cast<size_t>(3 * count));
        // The odd factor 71 makes the byte values repeat only after 256 steps. The longest row has
        // 120 bytes, so its bytes all differ and a swapped channel or shifted pixel shows.
        for (size_t i = 0; i < bgr.size(); ++i)
            bgr[i] = static_cast<uint8_t>(i * 71 + 5);
        std::vector<uint32_t> out(static_cast<size_t>(count) + 1, 0x12345678u);
        BgrToPixels(out.data(), bgr.data(), count);
        for (int x = 0; x < count; ++x)
            ASSERT_EQ(out[x], RgbPixel(bgr[3 * x + 2], bgr[3 * x + 1], bgr[3 * x]))
                << count << " pixels, at " << x;
        EXPECT_EQ(out[count], 0x12345678u) << "nothing past the row is written";
    }
}

TEST(PixelRows, BgrToWordsAtEveryLength) {
    for (int count = 0; count <= 40; ++count) {
        std::vector<uint8_t> bgr(static_cast<size_t>(3 * count));
        for (size_t i = 0; i < bgr.size(); ++i)
            bgr[i] = static_cast<uint8_t>(i * 53 + 9);
        // Two guard bytes follow the row, the room of one more word; the first of them is checked
        // below.
        std::vector<uint8_t> out(static_cast<size_t>(2 * count) + 2, 0xAB);
        BgrToWords(out.data(), bgr.data(), count);
        // Words are stored low byte first, whatever the byte order of the machine.
        for (int x = 0; x < count; ++x)
            ASSERT_EQ(out[2 * x] | out[2 * x + 1] << 8,
                      ColourWord(bgr[3 * x + 2], bgr[3 * x + 1], bgr[3 * x]))
                << count << " pixels, at " << x;
        EXPECT_EQ(out[2 * count], 0xAB) << "nothing past the row is written";
    }
}

TEST(PixelRows, PixelsToRgbAtEveryLength) {
    for (int count = 0; count <= 40; ++count) {
        std::vector<uint32_t> pixels(static_cast<size_t>(count));
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = RgbPixel(static_cast<uint8_t>(i * 71 + 5), static_cast<uint8_t>(i * 29 + 1),
                                 static_cast<uint8_t>(i * 13 + 200));
        std::vector<uint8_t> out(static_cast<size_t>(3 * count) + 1, 0xAB);
        PixelsToRgb(out.data(), pixels.data(), count);
        for (int x = 0; x < count; ++x) {
            const uint32_t p = pixels[static_cast<size_t>(x)];
            // Packing the three bytes again must give the whole 32-bit input back, which checks
            // the channel order as well as the values.
            ASSERT_EQ(RgbPixel(out[3 * x], out[3 * x + 1], out[3 * x + 2]), p)
                << count << " pixels, at " << x;
        }
        EXPECT_EQ(out[3 * static_cast<size_t>(count)], 0xAB) << "nothing past the row is written";
    }
}
