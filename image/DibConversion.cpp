#include "TimEntry.h"

#include "LittleEndian.h"

#include <cstring>
#include <new>

void CTimEntry::UnpackTimToDib() {
    const uint32_t stride = DibStride(depth, pixW);
    const uint64_t size = uint64_t{stride} * pixH;
    const uint32_t paletteWords = ClutRowWords(depth);
    if (pPixData == nullptr || size > INT32_MAX || (paletteWords > 0 && pClut == nullptr))
        return;

    uint8_t* bits = nullptr;
    uint8_t* bmi = nullptr;
    try {
        bits = new uint8_t[size]();
        bmi = new uint8_t[kBmpInfoHeaderSize + paletteWords * sizeof(RGBQUAD)]();
    } catch (const std::bad_alloc&) {
        delete[] bits;
        return;
    }

    const uint32_t rowBytes = uint32_t{pixW} * 2;
    const uint8_t* in = pPixData;
    for (uint32_t y = 0; y < pixH; ++y, in += rowBytes) {
        uint8_t* row = bits + size_t{pixH - 1 - y} * stride;
        switch (depth) {
        case DEPTH_4BIT:
            for (uint32_t i = 0; i < rowBytes; ++i)
                row[i] = static_cast<uint8_t>((in[i] >> 4) | (in[i] << 4));
            break;
        case DEPTH_8BIT:
            std::memcpy(row, in, rowBytes);
            break;
        default:
            for (uint32_t x = 0; x < pixW; ++x) {
                const uint16_t v = ReadLE16(in + 2 * x);
                row[3 * x] = WordBlue(v);
                row[3 * x + 1] = WordGreen(v);
                row[3 * x + 2] = WordRed(v);
            }
            break;
        }
    }

    const int32_t width = depth == DEPTH_4BIT ? pixW * 4 : depth == DEPTH_8BIT ? pixW * 2 : pixW;
    WriteLE32(bmi, kBmpInfoHeaderSize);
    WriteLE32(bmi + 4, static_cast<uint32_t>(width));
    WriteLE32(bmi + 8, pixH);
    WriteLE16(bmi + 12, 1);
    WriteLE16(bmi + 14, depth == DEPTH_4BIT ? 4 : depth == DEPTH_8BIT ? 8 : 24);

    auto* palette = paletteWords > 0 ? reinterpret_cast<RGBQUAD*>(bmi + kBmpInfoHeaderSize) : nullptr;
    for (uint32_t i = 0; i < paletteWords; ++i)
        palette[i] = RGBQUAD{WordBlue(pClut[i]), WordGreen(pClut[i]), WordRed(pClut[i]), 0};

    pDibBits = bits;
    dibSize = static_cast<int32_t>(size);
    pBmi = bmi;
    pPalette = palette;
    BuildDisplayBitmaps();
}
