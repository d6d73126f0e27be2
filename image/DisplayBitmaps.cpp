#include "TimEntry.h"

#include "PixelRows.h"
#include "RgbBitmap.h"

#include <algorithm>
#include <memory>

namespace {

uint32_t QuadPixel(const RGBQUAD& q) {
    return RgbPixel(q.rgbRed, q.rgbGreen, q.rgbBlue);
}

// One row of each DIB kind into screen pixels. The loops run over whole source bytes (two
// 4-bit pixels at a time through a table of pixel pairs) or whole pixels, with no per-pixel
// call, because a picture the size of VRAM has millions of pixels.
void Row4(uint32_t* dst, const uint8_t* src, int width, const uint32_t (*pairs)[2]) {
    const int wholeBytes = width / 2;
    for (int i = 0; i < wholeBytes; ++i) {
        dst[2 * i] = pairs[src[i]][0];
        dst[2 * i + 1] = pairs[src[i]][1];
    }
    if (width & 1)
        dst[width - 1] = pairs[src[wholeBytes]][0];
}

void Row8(uint32_t* dst, const uint8_t* src, int width, const uint32_t* lut) {
    for (int x = 0; x < width; ++x)
        dst[x] = lut[src[x]];
}

// Fills `image` from bottom-up DIB rows; false when the rows are shorter than the picture needs.
bool FillFromDib(CRgbBitmap& image, const uint8_t* bits, int32_t bitsSize, int bitCount,
                 const RGBQUAD* palette) {
    const int width = image.Width();
    const int height = image.Height();
    const uint64_t stride =
        ((uint64_t{static_cast<uint32_t>(bitCount)} * static_cast<uint32_t>(width) + 31) / 32) * 4;
    if (stride * static_cast<uint32_t>(height) > static_cast<uint64_t>(bitsSize))
        return false;

    uint32_t lut[256];
    uint32_t pairs[256][2];
    if (bitCount == 4) {
        for (int b = 0; b < 256; ++b) {
            pairs[b][0] = QuadPixel(palette[b >> 4]);
            pairs[b][1] = QuadPixel(palette[b & 15]);
        }
    } else if (bitCount == 8) {
        for (int i = 0; i < 256; ++i)
            lut[i] = QuadPixel(palette[i]);
    }
    for (int y = 0; y < height; ++y) {
        const uint8_t* src = bits + static_cast<size_t>(height - 1 - y) * stride;
        uint32_t* dst = image.Row(y);
        if (bitCount == 4)
            Row4(dst, src, width, pairs);
        else if (bitCount == 8)
            Row8(dst, src, width, lut);
        else
            BgrToPixels(dst, src, width);
    }
    return true;
}

// The strip shows every row the CLUT block holds, a pixel per word; the shown row of an indexed
// picture in its palette's colours, which keep the full 8 bits a user chose.
void FillStrip(CRgbBitmap& strip, const CTimEntry& e) {
    const uint32_t held = e.ClutWordsHeld();
    const uint32_t paletteWords = e.pPalette ? ClutRowWords(e.depth) : 0;
    for (int r = 0; r < strip.Height(); ++r) {
        for (int i = 0; i < strip.Width(); ++i) {
            const size_t index = size_t{static_cast<uint32_t>(r)} * e.clutW + static_cast<uint32_t>(i);
            if (r == e.clutRow && static_cast<uint32_t>(i) < paletteWords)
                strip.SetPixel(i, r, QuadPixel(e.pPalette[i]));
            else if (index < held)
                strip.SetPixel(
                    i, r,
                    RgbPixel(WordRed(e.pClut[index]), WordGreen(e.pClut[index]), WordBlue(e.pClut[index])));
        }
    }
}

} // namespace

void CTimEntry::BuildDisplayBitmaps() {
    delete pImageBitmap;
    pImageBitmap = nullptr;
    std::unique_ptr<CRgbBitmap> image = CRgbBitmap::CreateForOverwrite(BmiWidth(), BmiHeight());
    if (!image)
        return;

    std::unique_ptr<CRgbBitmap> strip;
    if (HasClut()) {
        delete pClutBitmap;
        pClutBitmap = nullptr;
        // Only the rows the block holds: a header cannot make us paint more than the file has.
        strip = CRgbBitmap::Create(clutW, static_cast<int>(ClutRows()));
        if (!strip || (IsIndexed() && pPalette == nullptr))
            return;
    }

    const int bitCount = depth == DEPTH_4BIT ? 4 : depth == DEPTH_8BIT ? 8 : 24;
    if (pDibBits == nullptr || !FillFromDib(*image, pDibBits, dibSize, bitCount, pPalette))
        return;

    if (strip) {
        FillStrip(*strip, *this);
        pClutBitmap = strip.release();
    }
    pImageBitmap = image.release();
}
