#include "TimEntry.h"

#include "LittleEndian.h"
#include "RgbBitmap.h"

#include <algorithm>
#include <memory>

namespace {

uint32_t QuadPixel(const RGBQUAD& q) {
    return RgbPixel(q.rgbRed, q.rgbGreen, q.rgbBlue);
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
    if (bitCount == 4 || bitCount == 8) {
        const int colours = bitCount == 4 ? 16 : 256;
        for (int i = 0; i < colours; ++i)
            lut[i] = QuadPixel(palette[i]);
    }
    for (int y = 0; y < height; ++y) {
        const uint8_t* src = bits + static_cast<size_t>(height - 1 - y) * stride;
        uint32_t* dst = image.Row(y);
        switch (bitCount) {
        case 4:
            for (int x = 0; x + 1 < width; x += 2) {
                dst[x] = lut[src[x / 2] >> 4];
                dst[x + 1] = lut[src[x / 2] & 15];
            }
            if (width & 1)
                dst[width - 1] = lut[src[width / 2] >> 4];
            break;
        case 8:
            for (int x = 0; x < width; ++x)
                dst[x] = lut[src[x]];
            break;
        default:
            for (int x = 0; x < width; ++x, src += 3)
                dst[x] = RgbPixel(src[2], src[1], src[0]);
            break;
        }
    }
    return true;
}

} // namespace

void CTimEntry::BuildDisplayBitmaps() {
    delete pImageBitmap;
    pImageBitmap = nullptr;
    std::unique_ptr<CRgbBitmap> image = CRgbBitmap::Create(BmiWidth(), BmiHeight());
    if (!image)
        return;

    std::unique_ptr<CRgbBitmap> strip;
    if (HasClut()) {
        delete pClutBitmap;
        pClutBitmap = nullptr;
        strip = CRgbBitmap::Create(clutW, 1);
        if (!strip || pPalette == nullptr)
            return;
    }

    const int bitCount = depth == DEPTH_4BIT ? 4 : depth == DEPTH_8BIT ? 8 : 24;
    if (pDibBits == nullptr || !FillFromDib(*image, pDibBits, dibSize, bitCount, pPalette))
        return;

    if (strip) {
        const int colours = std::min<int>(clutW, static_cast<int>(ClutRowWords(depth)));
        for (int i = 0; i < colours; ++i)
            strip->SetPixel(i, 0, QuadPixel(pPalette[i]));
        pClutBitmap = strip.release();
    }
    pImageBitmap = image.release();
}
