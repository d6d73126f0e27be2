// The PNG files korvex-cli writes (convert and render), read back by Qt's own PNG reader.
#include "CliRunner.h"
#include "ImageFixtures.h"
#include "MapPainter.h"
#include "TestSupport.h"
#include "TimEntry.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <gtest/gtest.h>

namespace {

// EXPECT, not ASSERT, since a function returning a value can't use a fatal assertion. A failed
// load leaves a null image of width 0, so the caller's size check then ends the test.
QImage ReadWithQt(const std::string& path) {
    QImage image;
    EXPECT_TRUE(image.load(QString::fromStdString(path), "PNG")) << path;
    return image;
}

// What a colour word must look like: the 5-bit channels shifted up, 0x0000 fully transparent.
QRgb Shown(uint16_t word) {
    // 0x8000 has the same black channels as 0x0000, so alpha alone tells the two apart.
    return word == 0 ? qRgba(0, 0, 0, 0) : qRgba(WordRed(word), WordGreen(word), WordBlue(word), 255);
}

// Black transparent and drawn, a colour with its STP bit, then the fixture's ramp.
const std::vector<uint16_t> kWords = {0x0000, 0x8000, 0x801F};

} // namespace

TEST(QtReadsOurPng, ConvertedImagesShowTheirColoursAndTransparency) {
    CTempDir dir;
    // 8 is 4-bit with a CLUT, 9 is 8-bit with a CLUT and 2 is 15-bit direct colour. Each pass
    // writes over in.tim and out.png.
    for (uint32_t flag : {8u, 9u, 2u}) {
        SCOPED_TRACE("flag " + std::to_string(flag));
        const CTimRecipe s = TimOfWords(flag, 8, 3, kWords);
        const std::string tim = dir.File("in.tim");
        const std::string png = dir.File("out.png");
        WriteFileBytes(tim, MakeTim(s));
        const CCliResult result = RunCli({"convert", tim, png});
        ASSERT_EQ(result.exitCode, 0) << result.err;

        const QImage image = ReadWithQt(png);
        // The recipe's width counts 16-bit words, and a word holds four 4-bit indices, two 8-bit
        // ones or one direct colour.
        const int perWord = flag == 8 ? 4 : flag == 9 ? 2 : 1;
        ASSERT_EQ(image.width(), s.pixW * perWord);
        ASSERT_EQ(image.height(), s.pixH);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // Rows follow each other without padding. In a 4-bit image 32 pixels wide, x = 5,
                // y = 1 gives 37: an odd index, so the high nibble of byte 18. Even ones take the
                // low nibble.
                const size_t at =
                    static_cast<size_t>(y) * static_cast<size_t>(image.width()) + static_cast<size_t>(x);
                uint16_t word = 0;
                if (flag == 2)
                    word = static_cast<uint16_t>(s.pixels[2 * at] | s.pixels[2 * at + 1] << 8);
                else if (flag == 9)
                    word = s.clut[s.pixels[at]];
                else
                    word = s.clut[at % 2 == 0 ? s.pixels[at / 2] & 15 : s.pixels[at / 2] >> 4];
                ASSERT_EQ(image.pixel(x, y), Shown(word)) << x << "," << y;
            }
        }
    }
}

TEST(QtReadsOurPng, RenderedMapHasThePaintersPixels) {
    CTempDir dir;
    CTimRecipe s = TimOfWords(8, 2, 2, kWords);
    s.pixX = 100;
    s.pixY = 50;
    const std::string tim = dir.File("a.tim");
    WriteFileBytes(tim, MakeTim(s));
    const std::string png = dir.File("map.png");
    // The zoom must match the 2 given to RenderMap below, or the sizes differ.
    const CCliResult result = RunCli({"render", tim, "--zoom", "2:1", "-o", png});
    ASSERT_EQ(result.exitCode, 0) << result.err;

    std::list<CTimEntry> entries(1);
    entries.front().path = tim;
    ASSERT_TRUE(entries.front().LoadFromFile());
    entries.front().ownsBuffers = 1;
    const auto expected = RenderMap(2, entries, {});
    ASSERT_TRUE(expected);
    // RGB32 has no alpha of its own and pixel() reports 255 for it, so the comparison is about
    // colour alone.
    const QImage image = ReadWithQt(png).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(image.width(), expected->Width());
    ASSERT_EQ(image.height(), expected->Height());
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_EQ(image.pixel(x, y), expected->Pixel(x, y)) << x << "," << y;
}
