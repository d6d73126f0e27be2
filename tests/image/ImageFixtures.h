#pragma once

#include "TestSupport.h"
#include "TimEntry.h"

#include <cstdint>
#include <string>
#include <vector>

// Hand-made TIM and BMP files for the reader tests.

struct CTimRecipe {
    uint32_t flag = 8;
    uint32_t clutBnum = 44;
    uint16_t clutX = 0, clutY = 480, clutW = 16, clutH = 1;
    std::vector<uint16_t> clut = std::vector<uint16_t>(16, 0);
    uint32_t pixBnum = 0; // 0: computed from the data
    uint16_t pixX = 320, pixY = 0, pixW = 2, pixH = 2;
    std::vector<uint8_t> pixels = std::vector<uint8_t>(8, 0);
};

inline std::vector<uint8_t> MakeTim(const CTimRecipe& s) {
    CByteWriter w;
    w.U32(0x10).U32(s.flag);
    if (s.flag & 8) {
        w.U32(s.clutBnum).U16(s.clutX).U16(s.clutY).U16(s.clutW).U16(s.clutH);
        for (uint16_t c : s.clut)
            w.U16(c);
    }
    const uint32_t pixBnum = s.pixBnum ? s.pixBnum : static_cast<uint32_t>(s.pixels.size() + 12);
    w.U32(pixBnum).U16(s.pixX).U16(s.pixY).U16(s.pixW).U16(s.pixH).Append(s.pixels);
    return w.bytes;
}

// A 4-bit TIM (2 x 2 words) or a 15-bit TIM at the given places.
inline CTimRecipe Tim4At(uint16_t pixX, uint16_t pixY, uint16_t clutX = 0, uint16_t clutY = 480) {
    CTimRecipe recipe;
    recipe.pixX = pixX;
    recipe.pixY = pixY;
    recipe.clutX = clutX;
    recipe.clutY = clutY;
    return recipe;
}

inline CTimRecipe Tim15At(uint16_t pixX, uint16_t pixY) {
    CTimRecipe recipe;
    recipe.flag = 2;
    recipe.pixX = pixX;
    recipe.pixY = pixY;
    return recipe;
}

// Images of each depth in which every pixel and colour differs, so that a conversion that mixes
// them up shows.
// 16 pixels wide and 8 high, pixel x showing CLUT entry x; every colour different.
inline CTimRecipe FourBitRecipe() {
    CTimRecipe recipe;
    recipe.flag = 8;
    recipe.clutX = 0, recipe.clutY = 480, recipe.clutW = 16, recipe.clutH = 1;
    recipe.clutBnum = 12 + 32;
    recipe.clut.clear();
    for (int i = 0; i < 16; ++i)
        recipe.clut.push_back(ColourWord(static_cast<uint8_t>(8 * i + 8), static_cast<uint8_t>(8 * (31 - i)),
                                         static_cast<uint8_t>(8 * ((7 * i) % 32))));
    recipe.pixX = 320, recipe.pixY = 0, recipe.pixW = 4, recipe.pixH = 8;
    recipe.pixels.clear();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; x += 2)
            recipe.pixels.push_back(static_cast<uint8_t>(x | ((x + 1) << 4)));
    return recipe;
}

// 16 pixels wide and 16 high, pixel (x, y) showing CLUT entry 16 y + x; every colour different.
inline CTimRecipe EightBitRecipe() {
    CTimRecipe recipe;
    recipe.flag = 9;
    recipe.clutX = 0, recipe.clutY = 481, recipe.clutW = 256, recipe.clutH = 1;
    recipe.clutBnum = 12 + 512;
    recipe.clut.clear();
    for (int i = 0; i < 256; ++i)
        recipe.clut.push_back(ColourWord(static_cast<uint8_t>(8 * (i % 32)),
                                         static_cast<uint8_t>(8 * (i / 32)), static_cast<uint8_t>(200)));
    recipe.pixX = 512, recipe.pixY = 0, recipe.pixW = 8, recipe.pixH = 16;
    recipe.pixels.clear();
    for (int i = 0; i < 256; ++i)
        recipe.pixels.push_back(static_cast<uint8_t>(i));
    return recipe;
}

// 8 pixels wide and 4 high in direct colour.
inline CTimRecipe FifteenBitRecipe() {
    CTimRecipe recipe;
    recipe.flag = 2;
    recipe.pixX = 640, recipe.pixY = 256, recipe.pixW = 8, recipe.pixH = 4;
    recipe.pixels.clear();
    for (int i = 0; i < 32; ++i) {
        const uint16_t word = ColourWord(static_cast<uint8_t>(8 * i), 100, 50);
        recipe.pixels.push_back(static_cast<uint8_t>(word));
        recipe.pixels.push_back(static_cast<uint8_t>(word >> 8));
    }
    return recipe;
}

inline std::vector<uint8_t> WordBytes(const std::vector<uint16_t>& words) {
    CByteWriter w;
    for (uint16_t v : words)
        w.U16(v);
    return w.bytes;
}

// A TIM of `flag` (8, 9 or 2) and pixW x pixH words whose colour words, the CLUT row or the
// 15-bit pixels, are `words` followed by a ramp; 4- and 8-bit pixel bytes count up by 37.
inline CTimRecipe TimOfWords(uint32_t flag, uint16_t pixW, uint16_t pixH,
                             const std::vector<uint16_t>& words) {
    CTimRecipe s;
    s.flag = flag;
    s.pixW = pixW;
    s.pixH = pixH;
    const size_t count = flag == 8 ? 16 : flag == 9 ? 256 : size_t{pixW} * pixH;
    std::vector<uint16_t> colours(count);
    for (size_t i = 0; i < count; ++i)
        colours[i] = i < words.size() ? words[i] : static_cast<uint16_t>(i * 0x0C63 + 0x1111);
    if (flag == 2) {
        s.pixels = WordBytes(colours);
        return s;
    }
    s.clutW = static_cast<uint16_t>(count);
    s.clutBnum = static_cast<uint32_t>(12 + count * 2);
    s.clut = colours;
    s.pixels.resize(size_t{pixW} * pixH * 2);
    for (size_t i = 0; i < s.pixels.size(); ++i)
        s.pixels[i] = static_cast<uint8_t>(i * 37);
    return s;
}

struct CBmpRecipe {
    int32_t width = 4;
    int32_t height = 2;
    uint16_t planes = 1;
    uint16_t bitCount = 4;
    uint32_t compression = 0;
    uint32_t clrUsed = 0;
    uint32_t infoSize = 40;     // bytes of info header written (>= 40)
    uint32_t gapBeforeRows = 0; // extra bytes between the colour table and the rows
    bool magic = true;
    std::vector<uint8_t> palette; // BGRA quads; defaults to a grey ramp
    std::vector<uint8_t> rows;    // bottom-up rows; defaults to a pattern
};

inline int ReadLE(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | (b[at + 1] << 8);
}

inline uint32_t BmpStride(int bitCount, int width) {
    return ((bitCount * width + 31) / 32) * 4;
}

inline std::vector<uint8_t> MakeBmp(CBmpRecipe s) {
    const uint32_t colours = s.bitCount == 4 ? 16 : s.bitCount == 8 ? 256 : 0;
    if (s.palette.empty())
        for (uint32_t i = 0; i < colours; ++i)
            s.palette.insert(s.palette.end(), {static_cast<uint8_t>(i * 3), static_cast<uint8_t>(i * 5 + 1),
                                               static_cast<uint8_t>(255 - i), 0});
    if (s.rows.empty() && s.width > 0 && s.height > 0) {
        const uint32_t size = BmpStride(s.bitCount, s.width) * static_cast<uint32_t>(s.height);
        for (uint32_t i = 0; i < size; ++i)
            s.rows.push_back(static_cast<uint8_t>(i * 37 + 11));
    }
    const uint32_t offBits = 14 + s.infoSize + static_cast<uint32_t>(s.palette.size()) + s.gapBeforeRows;
    CByteWriter w;
    w.U8(s.magic ? 'B' : 'X').U8(s.magic ? 'M' : 'Y');
    w.U32(offBits + static_cast<uint32_t>(s.rows.size())).U16(0).U16(0).U32(offBits);
    w.U32(s.infoSize).U32(static_cast<uint32_t>(s.width)).U32(static_cast<uint32_t>(s.height));
    w.U16(s.planes).U16(s.bitCount).U32(s.compression).U32(0).U32(2835).U32(2835).U32(s.clrUsed).U32(0);
    w.Fill(s.infoSize - 40, 0xEE);
    w.Append(s.palette).Fill(s.gapBeforeRows, 0xDD).Append(s.rows);
    return w.bytes;
}

// An entry loaded from `bytes`, written as `name` in a fresh folder; the entry owns what it
// loaded.
struct CLoadedFile {
    CTempDir dir;
    CTimEntry entry;
    bool ok = false;
    std::string reason;
    explicit CLoadedFile(const std::vector<uint8_t>& bytes, const std::string& name = "t.tim") {
        entry.path = dir.File(name);
        WriteFileBytes(entry.path, bytes);
        ok = entry.LoadFromFile(&reason);
        entry.ownsBuffers = 1;
    }
};
