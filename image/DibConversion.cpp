#include "TimEntry.h"

#include "LittleEndian.h"

#include <cstring>
#include <memory>
#include <new>

namespace {

// Blue, green and red of every colour word (STP ignored) as one little-endian word 0x00RRGGBB:
// a table lookup per pixel instead of three shifts and masks, which matters at VRAM size.
const uint32_t* DirectColourTable() {
    static const auto table = [] {
        auto t = std::make_unique<uint32_t[]>(0x8000);
        for (uint32_t v = 0; v < 0x8000; ++v) {
            const auto w = static_cast<uint16_t>(v);
            t[v] = WordBlue(w) | (uint32_t{WordGreen(w)} << 8) | (uint32_t{WordRed(w)} << 16);
        }
        return t;
    }();
    return table.get();
}

// Colour words to blue, green, red bytes. Each pixel is stored as one little-endian word whose
// top byte the next pixel overwrites; the last pixel, whose word would reach past its three
// bytes, is stored byte by byte.
void UnpackDirectRow(uint8_t* row, const uint8_t* in, uint32_t pixW) {
    if (pixW == 0)
        return;
    const uint32_t* table = DirectColourTable();
    for (uint32_t x = 0; x + 1 < pixW; ++x)
        WriteLE32(row + 3 * x, table[ReadLE16(in + 2 * x) & 0x7FFF]);
    const uint32_t last = table[ReadLE16(in + 2 * (pixW - 1)) & 0x7FFF];
    row[3 * (pixW - 1)] = static_cast<uint8_t>(last);
    row[3 * (pixW - 1) + 1] = static_cast<uint8_t>(last >> 8);
    row[3 * (pixW - 1) + 2] = static_cast<uint8_t>(last >> 16);
}

// Red, green, blue bytes (a 24-bit TIM row) to blue, green, red ones, whole pixels only.
void UnpackTrueColourRow(uint8_t* row, const uint8_t* in, uint32_t width) {
    for (uint32_t x = 0; x < width; ++x, in += 3, row += 3) {
        row[0] = in[2];
        row[1] = in[1];
        row[2] = in[0];
    }
}

} // namespace

void CTimEntry::UnpackTimToDib() {
    const uint32_t stride = DibStride(depth, pixW);
    const uint64_t size = uint64_t{stride} * pixH;
    const uint32_t paletteWords = ClutRowWords(depth);
    if (pPixData == nullptr || !DibSizeFits(depth, pixW, pixH) ||
        (paletteWords > 0 && HasClut() && pClut == nullptr))
        return;

    uint8_t* bits = nullptr;
    uint8_t* bmi = nullptr;
    try {
        // Every row is written below; only the spare bytes at the row ends are cleared.
        bits = new uint8_t[size];
        bmi = new uint8_t[kBmpInfoHeaderSize + paletteWords * sizeof(RGBQUAD)]();
    } catch (const std::bad_alloc&) {
        delete[] bits;
        return;
    }

    const uint32_t rowBytes = uint32_t{pixW} * 2;
    const auto width = static_cast<uint32_t>(PictureWidth());
    const uint32_t pixelBytes = IsIndexed() ? rowBytes : width * 3;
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
        case DEPTH_24BIT:
            UnpackTrueColourRow(row, in, width);
            break;
        default:
            UnpackDirectRow(row, in, pixW);
            break;
        }
        std::memset(row + pixelBytes, 0, stride - pixelBytes);
    }

    WriteLE32(bmi, kBmpInfoHeaderSize);
    WriteLE32(bmi + 4, width);
    WriteLE32(bmi + 8, pixH);
    WriteLE16(bmi + 12, 1);
    WriteLE16(bmi + 14, depth == DEPTH_4BIT ? 4 : depth == DEPTH_8BIT ? 8 : 24);

    auto* palette = paletteWords > 0 ? reinterpret_cast<RGBQUAD*>(bmi + kBmpInfoHeaderSize) : nullptr;
    if (const uint16_t* words = ShownClutRow(); words != nullptr) {
        for (uint32_t i = 0; i < paletteWords; ++i)
            palette[i] = RGBQUAD{WordBlue(words[i]), WordGreen(words[i]), WordRed(words[i]), 0};
    } else {
        // Indices whose palette lives elsewhere show as shades of grey.
        for (uint32_t i = 0; i < paletteWords; ++i) {
            const uint8_t grey = GreyRampLevel(i, paletteWords);
            palette[i] = RGBQUAD{grey, grey, grey, 0};
        }
    }

    pDibBits = bits;
    dibSize = static_cast<int32_t>(size);
    pBmi = bmi;
    pPalette = palette;
    if (s_readBuildsDisplayBitmaps)
        BuildDisplayBitmaps();
}
