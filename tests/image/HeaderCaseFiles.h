/*
 * Builds a list of named TIM, BMP and PNG files in memory, ranging from sound ones to ones with
 * false lengths, odd sizes, flipped bits or missing ends. HeaderCaseFiles passes one vector
 * through AddTimCases, AddBmpCases and AddPngCases, which append to it, and then adds files whose
 * names do not match their contents. The bytes come from the recipe builders, with some patched
 * afterwards where a recipe cannot express the fault. A case carries no expected result, only its
 * name and bytes, so its user has to supply the judgement.
 */
#pragma once

#include "ImageFixtures.h"
#include "PngFixtures.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

// Image files whose headers tell the truth, lie or are cut short, for comparing a reader of
// headers alone with the whole load: each file's name says what it is and ends in the extension
// that picks its reader.
using CHeaderCase = std::pair<std::string, std::vector<uint8_t>>;

namespace header_cases {

// Repeatable filler: 11, 48, 85 and so on, modulo 256. As 37 is odd, any 256 bytes in a row all
// differ, so data read from a wrong offset does not look right by chance.
inline std::vector<uint8_t> Pattern(size_t count) {
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>(i * 37 + 11);
    return bytes;
}

// Every start of `bytes`, from none of it to all of it but its last byte.
inline void AddEveryCut(std::vector<CHeaderCase>& cases, const std::string& name,
                        const std::string& extension, const std::vector<uint8_t>& bytes) {
    // `cut` is the number of bytes kept: tim4-cut8.tim holds the ID and flag words and nothing
    // more. The uncut file is not added.
    for (size_t cut = 0; cut < bytes.size(); ++cut)
        cases.emplace_back(name + "-cut" + std::to_string(cut) + extension,
                           std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(cut)));
}

inline void AddTimCases(std::vector<CHeaderCase>& cases) {
    // `tail` bytes go after the finished file, so no length field in it counts them.
    const auto add = [&cases](const std::string& name, const CTimRecipe& recipe, size_t tail = 0) {
        std::vector<uint8_t> bytes = MakeTim(recipe);
        const std::vector<uint8_t> more = Pattern(tail);
        bytes.insert(bytes.end(), more.begin(), more.end());
        cases.emplace_back(name + ".tim", bytes);
    };
    // Every flag word the reader takes and some it refuses, each with and without a CLUT block.
    for (uint32_t flag : {0u, 1u, 2u, 3u, 4u, 7u, 8u, 9u, 10u, 11u, 12u, 16u, 0x80000008u}) {
        CTimRecipe s;
        // MakeTim writes the CLUT block only when the flag has bit 8 set, so for 0 to 7 and 16 the
        // CLUT fields below have no effect.
        s.flag = flag;
        s.clutW = flag == 9 ? 256 : 16;
        s.clut = std::vector<uint16_t>(s.clutW, 0x1234);
        s.clutBnum = 12 + 2 * s.clutW;
        s.pixW = 3;
        s.pixH = 4;
        s.pixels = Pattern(24);
        add("flag" + std::to_string(flag), s);
    }
    CTimRecipe wrongId;
    std::vector<uint8_t> notTim = MakeTim(wrongId);
    notTim[0] = 0x11;
    cases.emplace_back("wrong-id.tim", notTim);

    // CLUT blocks of odd and short lengths, of rows the block holds only part of, and longer
    // than the file.
    for (uint32_t clutBnum : {0u, 11u, 12u, 13u, 12u + 31u, 12u + 32u, 12u + 33u, 12u + 200u, 0xFFFFFFFFu}) {
        CTimRecipe s;
        // Only the declared length changes; 16 words are written each time. A length of 43
        // therefore puts the end of the block at byte 51, one short of where the pixel block
        // really starts.
        s.clutBnum = clutBnum;
        s.clut = std::vector<uint16_t>(16, 0x4321);
        add("clut-bnum" + std::to_string(clutBnum), s);
    }
    for (uint32_t flag : {8u, 9u, 10u, 11u}) {
        // Width, height and the words really present: 16 x 3 needs 48 but gets 40, two and a half
        // rows, while 7 x 9 gets exactly its 63.
        for (auto [w, h, words] :
             {std::tuple{16, 3, 40}, {16, 3, 33}, {0, 4, 8}, {300, 2, 310}, {7, 9, 63}}) {
            CTimRecipe s;
            s.flag = flag;
            s.clutW = static_cast<uint16_t>(w);
            s.clutH = static_cast<uint16_t>(h);
            s.clut = std::vector<uint16_t>(static_cast<size_t>(words), 0x2222);
            // An odd word count makes the length one byte short: 33 words give 12 + 66 - 1 = 77,
            // which splits the last word.
            s.clutBnum = static_cast<uint32_t>(12 + 2 * words - (words % 2));
            add("clut" + std::to_string(w) + "x" + std::to_string(h) + "-" + std::to_string(words) +
                    "words-flag" + std::to_string(flag),
                s);
        }
    }

    // Pixel block lengths below, at and above width x height, with the file holding what the
    // length says, what width x height says, or more.
    for (uint32_t flag : {0u, 2u, 3u, 9u}) {
        // The true length is 36, for 3 x 4 words. Zero is missing from the list because MakeTim
        // would replace it with the computed length.
        for (uint32_t pixBnum :
             {1u, 11u, 12u, 12u + 10u, 12u + 23u, 12u + 24u, 12u + 25u, 12u + 40u, 0xFFFFFFFFu}) {
            // The tail decides whether an overlong length is covered: 52 asks for 40 bytes of
            // pixels, which 24 + 30 satisfies and 24 + 1 does not.
            for (size_t tail : {0, 1, 30}) {
                CTimRecipe s;
                s.flag = flag;
                s.clutW = flag == 9 ? 256 : 16;
                s.clut = std::vector<uint16_t>(s.clutW, 0x1111);
                s.clutBnum = 12 + 2 * s.clutW;
                s.pixW = 3;
                s.pixH = 4;
                s.pixBnum = pixBnum;
                s.pixels = Pattern(24);
                add("pix-bnum" + std::to_string(pixBnum) + "-flag" + std::to_string(flag) + "-tail" +
                        std::to_string(tail),
                    s, tail);
            }
        }
    }
    // Sizes from nothing to more than the file holds or a TIM can say.
    for (auto [w, h] :
         {std::pair{0, 0}, {0, 5}, {5, 0}, {1, 1}, {3, 1}, {4, 2}, {65535, 1}, {1, 65535}, {65535, 65535}}) {
        for (uint32_t flag : {0u, 1u, 2u, 3u}) {
            CTimRecipe s;
            s.flag = flag;
            s.pixW = static_cast<uint16_t>(w);
            s.pixH = static_cast<uint16_t>(h);
            // Widened first, because 65535 x 65535 does not fit in an int.
            const uint64_t words = uint64_t(w) * static_cast<uint32_t>(h);
            // Sizes of up to 65535 words get all their pixels; the largest gets 20 bytes, so its
            // header claims far more than the file holds.
            s.pixels = Pattern(words <= 65535 ? words * 2 : 20);
            add("size" + std::to_string(w) + "x" + std::to_string(h) + "-flag" + std::to_string(flag), s);
        }
    }

    CTimRecipe withClut = FourBitRecipe();
    AddEveryCut(cases, "tim4", ".tim", MakeTim(withClut));
    CTimRecipe direct;
    direct.flag = 2;
    direct.pixW = 3;
    direct.pixH = 2;
    direct.pixels = Pattern(12);
    AddEveryCut(cases, "tim15", ".tim", MakeTim(direct));
    CTimRecipe underDeclared = FourBitRecipe();
    // Declares 2 bytes of pixels where 4 x 8 words need 64 and the file has them. The cuts then
    // fall before, inside and after the declared part.
    underDeclared.pixBnum = 14;
    AddEveryCut(cases, "tim4-under-declared", ".tim", MakeTim(underDeclared));
}

inline void AddBmpCases(std::vector<CHeaderCase>& cases) {
    const auto add = [&cases](const std::string& name, const CBmpRecipe& recipe) {
        cases.emplace_back(name + ".bmp", MakeBmp(recipe));
    };
    for (uint16_t bitCount : {1, 4, 8, 16, 24, 32}) {
        // These widths meet every row padding: at 24 bits, widths 1 to 4 leave 1, 2, 3 and 0 spare
        // bytes. At 4 bits the odd widths end in half a byte.
        for (int32_t width = 1; width <= 8; ++width) {
            CBmpRecipe s;
            s.bitCount = bitCount;
            s.width = width;
            s.height = 3;
            add("bmp" + std::to_string(bitCount) + "-width" + std::to_string(width), s);
        }
    }
    for (uint16_t bitCount : {4, 8, 24}) {
        const std::string depth = "bmp" + std::to_string(bitCount);
        // Starts from a fresh 8 x 2 recipe each time, so a case differs from a sound file only in
        // what `change` sets.
        const auto variant = [&](const std::string& what, auto change) {
            CBmpRecipe s;
            s.bitCount = bitCount;
            s.width = 8;
            change(s);
            add(depth + "-" + what, s);
        };
        variant("planes0", [](CBmpRecipe& s) { s.planes = 0; });
        variant("planes2", [](CBmpRecipe& s) { s.planes = 2; });
        variant("compressed", [](CBmpRecipe& s) { s.compression = 1; });
        // MakeBmp does not size the colour table by clrUsed, so at 4 bits a count of 5 still comes
        // with 16 entries.
        for (uint32_t clrUsed : {0u, 5u, 16u, 256u})
            variant("clr-used" + std::to_string(clrUsed), [clrUsed](CBmpRecipe& s) { s.clrUsed = clrUsed; });
        // MakeBmp makes default rows only for a positive width and height, so this file and the
        // next end after the colour table.
        variant("top-down", [](CBmpRecipe& s) { s.height = -2; });
        variant("no-width", [](CBmpRecipe& s) { s.width = 0; });
        // Sizes whose rows the file does not hold.
        variant("too-wide", [](CBmpRecipe& s) { s.width = 262144, s.rows = Pattern(8); });
        variant("too-high", [](CBmpRecipe& s) { s.height = 65536, s.rows = Pattern(8); });
        // Giving rows explicitly also keeps MakeBmp from computing default ones: its stride is
        // worked out in int, and 4 x 0x40000000 would overflow.
        variant("huge", [](CBmpRecipe& s) { s.width = s.height = 0x40000000, s.rows = Pattern(8); });
        // The 68 extra header bytes push the colour table from byte 54 to byte 122.
        variant("long-info", [](CBmpRecipe& s) { s.infoSize = 108; });
        // offBits includes the gap, so rows sought right behind the colour table would be read 17
        // bytes too early.
        variant("gap", [](CBmpRecipe& s) { s.gapBeforeRows = 17; });
        variant("not-bm", [](CBmpRecipe& s) { s.magic = false; });
        // Even the smallest of these, 4-bit with a stride of 4, needs 8 bytes for its two rows.
        variant("rows-short", [](CBmpRecipe& s) { s.rows = Pattern(5); });
        // offBits past the end, and inside the colour table (where the rows cannot start).
        for (uint32_t offBits : {0u, 20u, 0xFFFFu, 0xFFFFFFFFu}) {
            CBmpRecipe s;
            s.bitCount = bitCount;
            std::vector<uint8_t> bytes = MakeBmp(s);
            // MakeBmp computes offBits itself, so the field at bytes 10 to 13 is overwritten
            // afterwards, low byte first.
            for (int i = 0; i < 4; ++i)
                bytes[10 + i] = static_cast<uint8_t>(offBits >> (8 * i));
            cases.emplace_back(depth + "-off-bits" + std::to_string(offBits) + ".bmp", bytes);
        }
        CBmpRecipe small;
        small.bitCount = bitCount;
        // The colour table makes the 8-bit file the longest: 14 + 40 + 1024 + 8 = 1086 bytes,
        // hence 1086 cases.
        AddEveryCut(cases, depth, ".bmp", MakeBmp(small));
    }
}

inline void AddPngCases(std::vector<CHeaderCase>& cases) {
    const auto picture = [](uint8_t colourType, uint8_t bitDepth, uint32_t width, bool interlaced) {
        CPngRecipe s;
        s.colourType = colourType;
        s.bitDepth = bitDepth;
        s.width = width;
        s.height = 5;
        s.interlaced = interlaced;
        const uint32_t colours = 1u << std::min<uint32_t>(bitDepth, 8);
        if (colourType == 3)
            for (uint32_t i = 0; i < colours; ++i)
                s.palette.push_back({static_cast<uint8_t>(i), static_cast<uint8_t>(i * 3), 7});
        // Samples stay within what the depth can hold, and in an indexed picture within the
        // palette. As 7919 is odd, the steps reach every value in turn: at 4 bits they run 0, 15,
        // 14, 13 and so on.
        const uint32_t maximum = (1u << bitDepth) - 1;
        for (uint32_t i = 0; i < width * s.height * PngChannels(colourType); ++i)
            s.samples.push_back(
                static_cast<uint16_t>((i * 7919) % (colourType == 3 ? colours : maximum + 1)));
        return s;
    };
    // The fifteen pairs of colour type and bit depth that PNG allows.
    const std::pair<uint8_t, uint8_t> kinds[] = {{0, 1}, {0, 2},  {0, 4},  {0, 8}, {0, 16},
                                                 {2, 8}, {2, 16}, {3, 1},  {3, 2}, {3, 4},
                                                 {3, 8}, {4, 8},  {4, 16}, {6, 8}, {6, 16}};
    for (auto [colourType, bitDepth] : kinds)
        for (uint32_t width : {3u, 8u})
            for (bool interlaced : {false, true})
                cases.emplace_back("png-type" + std::to_string(colourType) + "-bits" +
                                       std::to_string(bitDepth) + "-width" + std::to_string(width) +
                                       (interlaced ? "-interlaced" : "") + ".png",
                                   MakePng(picture(colourType, bitDepth, width, interlaced)));

    const std::vector<uint8_t> good = MakePng(picture(6, 8, 8, false));
    AddEveryCut(cases, "png", ".png", good);
    AddEveryCut(cases, "png-indexed-interlaced", ".png", MakePng(picture(3, 4, 8, true)));
    // A flipped bit in the header's checksum, in the image data, in its checksum and in the end
    // chunk's checksum (which libspng does not look at).
    const auto flipped = [&good](size_t at) {
        // Works on a copy, so each file differs from `good` in a single bit.
        std::vector<uint8_t> bytes = good;
        bytes[at] ^= 1;
        return bytes;
    };
    // Gives the offset of the chunk's type name, not of the chunk: the length lies in the 4 bytes
    // before it and the data starts 4 bytes after. A name that is not found gives the size of the
    // file.
    const auto chunkAt = [](const std::vector<uint8_t>& bytes, const char* type) {
        const std::string_view name(type, 4);
        return static_cast<size_t>(std::search(bytes.begin(), bytes.end(), name.begin(), name.end()) -
                                   bytes.begin());
    };
    // PNG lengths are big-endian, unlike those of TIM and BMP. `at` must be at least 4.
    const auto lengthBefore = [](const std::vector<uint8_t>& bytes, size_t at) {
        return size_t{bytes[at - 4]} << 24 | size_t{bytes[at - 3]} << 16 | size_t{bytes[at - 2]} << 8 |
               bytes[at - 1];
    };
    const size_t data = chunkAt(good, "IDAT");
    const size_t dataLength = lengthBefore(good, data);
    // 8 bytes of signature, 4 of length, 4 of type and 13 of header data put the checksum at byte
    // 29.
    cases.emplace_back("png-header-crc.png", flipped(29));
    // Skips the type name and the two-byte zlib header, so the flip lands in the first byte of the
    // deflate stream.
    cases.emplace_back("png-data-byte.png", flipped(data + 6));
    cases.emplace_back("png-data-crc.png", flipped(data + 4 + dataLength));
    cases.emplace_back("png-end-crc.png", flipped(good.size() - 1));
    // An indexed picture whose palette chunk is taken out.
    std::vector<uint8_t> noPalette = MakePng(picture(3, 8, 8, false));
    const size_t palette = chunkAt(noPalette, "PLTE");
    const auto paletteChunk = noPalette.begin() + static_cast<long>(palette) - 4;
    // Length, type and checksum take 12 bytes besides the data, so the whole chunk goes and the
    // next one follows on cleanly. The length is read before the erase moves anything.
    noPalette.erase(paletteChunk, paletteChunk + static_cast<long>(12 + lengthBefore(noPalette, palette)));
    cases.emplace_back("png-no-palette.png", noPalette);
}

} // namespace header_cases

inline std::vector<CHeaderCase> HeaderCaseFiles() {
    std::vector<CHeaderCase> cases;
    header_cases::AddTimCases(cases);
    header_cases::AddBmpCases(cases);
    header_cases::AddPngCases(cases);
    // Names that pick no reader, or the reader of another format.
    const std::vector<uint8_t> tim = MakeTim(FourBitRecipe());
    const std::vector<uint8_t> png = MakePng(IndexedPng(4, 16));
    cases.emplace_back("tim.txt", tim);
    cases.emplace_back("tim-named.bmp", tim);
    cases.emplace_back("tim-named.png", tim);
    cases.emplace_back("png-named.tim", png);
    // Sound PNG bytes under an upper-case extension, to show whether the choice of reader depends
    // on case.
    cases.emplace_back("PNG-UPPER.PNG", png);
    cases.emplace_back("bmp-named.tim", MakeBmp({}));
    return cases;
}
