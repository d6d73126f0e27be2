/*
 * Checks that an encoded PNG, read back by Qt's own decoder, has the size and every pixel of the
 * bitmap it was made from.
 */
#include "PngWriter.h"
#include "TestSupport.h"

#include <QImage>
#include <gtest/gtest.h>

TEST(PngWriter, EncodesEveryPixel) {
    auto picture = CRgbBitmap::Create(3, 2);
    ASSERT_TRUE(picture);
    picture->SetPixel(0, 0, RgbPixel(255, 0, 0));
    picture->SetPixel(2, 0, RgbPixel(0, 0, 255));
    picture->SetPixel(1, 1, RgbPixel(10, 200, 30));

    const std::vector<uint8_t> bytes = EncodePng(*picture);
    QImage loaded;
    ASSERT_TRUE(loaded.loadFromData(bytes.data(), static_cast<int>(bytes.size()), "PNG"));
    ASSERT_EQ(loaded.width(), 3);
    ASSERT_EQ(loaded.height(), 2);
    // The three pixels that were not set above are compared too.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(loaded.pixel(x, y), picture->Pixel(x, y)) << x << "," << y;
}
