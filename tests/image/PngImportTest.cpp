// PNG files made by libspng's own encoder, loaded as the import loads them: every colour type
// and bit depth to its depth and colour words, the transparency rule, and files that are refused.

#include "ChecksumPolicy.h"
#include "ImageFixtures.h"
#include "PngFixtures.h"
#include "ResourceIds.h"
#include "TimEntry.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>

namespace {

// An entry loaded from a PNG, of these bytes or made of `recipe`.
struct CLoadedPng : CLoadedFile {
    explicit CLoadedPng(const std::vector<uint8_t>& bytes) : CLoadedFile(bytes, "picture.png") {}
    // Encodes the recipe first, so a fixture that cannot be made throws from MakePng before the
    // import is tried.
    explicit CLoadedPng(const CPngRecipe& recipe) : CLoadedPng(MakePng(recipe)) {}
};

// Pixel i of a 15-bit entry, counted through all rows without padding, its low byte first.
uint16_t PixelWord(const CTimEntry& e, size_t i) {
    return static_cast<uint16_t>(e.pPixData[2 * i] | e.pPixData[2 * i + 1] << 8);
}

// The index of picture pixel i of a 4-bit or 8-bit entry.
uint8_t PixelIndex(const CTimEntry& e, size_t i) {
    if (e.depth == DEPTH_8BIT)
        return e.pPixData[i];
    // Two pixels share a byte, the left one in the low nibble: pixel 0 of 0x21 is 1 and pixel 1 is
    // 2.
    return i % 2 == 0 ? e.pPixData[i / 2] & 15 : e.pPixData[i / 2] >> 4;
}

void ExpectNothingHeld(const CTimEntry& e) {
    EXPECT_EQ(e.pPixData, nullptr);
    EXPECT_EQ(e.pClut, nullptr);
    EXPECT_EQ(e.pDibBits, nullptr);
    EXPECT_EQ(e.pBmi, nullptr);
    EXPECT_EQ(e.pImageBitmap, nullptr);
}

// The chunk of the given type: where its data starts and how long it is.
std::pair<size_t, uint32_t> FindChunk(const std::vector<uint8_t>& png, const char* type) {
    // Chunks start after the 8-byte signature. Each has 12 bytes besides its data: length, type
    // and CRC, four each. IHDR starts at 8 with 13 bytes of data, so its data is at 16 and the
    // next chunk at 8 + 12 + 13 = 33.
    for (size_t at = 8; at + 12 <= png.size();) {
        const uint32_t length = uint32_t{png[at]} << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3];
        if (std::equal(type, type + 4, png.begin() + static_cast<ptrdiff_t>(at) + 4))
            return {at + 8, length};
        at += 12 + length;
    }
    throw std::runtime_error(std::string("no chunk ") + type);
}

// Recomputes the CRC of the chunk whose data starts at `data`, after a deliberate change.
void FixCrc(std::vector<uint8_t>& png, size_t data, uint32_t length) {
    // A chunk's CRC covers its type and its data but not the length field, so it starts four bytes
    // before the data. The result is stored right after the data, highest byte first.
    const uLong crc = crc32(0, png.data() + data - 4, length + 4);
    for (int i = 0; i < 4; ++i)
        png[data + length + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
}

} // namespace

TEST(PngImport, DirectColourOfEveryTypeAndDepthBecomesColourWords) {
    // Four pixels (every channel's samples) and the words they must become, the second row
    // holding the same pixels in reverse. Greyscale below 8 bits spreads to the full range
    // (2-bit 1 is 85), 16-bit samples keep their high byte, alpha below 128 is the word 0, and a
    // drawn colour whose word would be 0 is 0x8000.
    const struct {
        const char* what;
        uint8_t colourType, bitDepth;
        std::vector<uint16_t> pixels;
        // A word holds red in the low five bits, then green, then blue, each the sample shifted
        // right by 3. RGB 8, 16, 24 gives 1, 2, 3, and 1 + (2 << 5) + (3 << 10) is 0x0C41.
        std::vector<uint16_t> words;
        // The key must be compared with the samples before they are cut to 5 bits. Grey 200 and
        // 201 both give 0x6739, yet only 200, the key, may become transparent; the same holds for
        // RGB 8, 16, 24 against 8, 16, 25.
        std::optional<std::array<uint16_t, 3>> key = std::nullopt;
    } cases[] = {
        {"grey 1-bit", 0, 1, {0, 1, 1, 0}, {0x8000, 0x7FFF, 0x7FFF, 0x8000}},
        {"grey 2-bit", 0, 2, {0, 1, 2, 3}, {0x8000, 0x294A, 0x56B5, 0x7FFF}},
        {"grey 4-bit", 0, 4, {1, 6, 9, 15}, {0x0842, 0x318C, 0x4E73, 0x7FFF}},
        {"grey 8-bit", 0, 8, {0, 7, 8, 200}, {0x8000, 0x8000, 0x0421, 0x6739}},
        {"grey 16-bit", 0, 16, {0x0000, 0x07FF, 0x0800, 0xFFFF}, {0x8000, 0x8000, 0x0421, 0x7FFF}},
        {"grey 8-bit, colour key", 0, 8, {200, 201, 0, 255}, {0x0000, 0x6739, 0x8000, 0x7FFF}, {{200, 0, 0}}},
        {"grey + alpha 8-bit", 4, 8, {200, 0, 200, 127, 200, 128, 0, 255}, {0, 0, 0x6739, 0x8000}},
        {"grey + alpha 16-bit",
         4,
         16,
         {0xC8FF, 0x0000, 0xC800, 0x7FFF, 0xC800, 0x8000, 0x0000, 0xFFFF},
         {0, 0, 0x6739, 0x8000}},
        {"RGB 8-bit", 2, 8, {255, 0, 0, 0, 255, 0, 0, 0, 255, 8, 16, 24}, {0x001F, 0x03E0, 0x7C00, 0x0C41}},
        {"RGB 16-bit",
         2,
         16,
         {0xFFFF, 0, 0, 0, 0xFF00, 0, 0, 0, 0x0800, 0x0800, 0x1000, 0x18FF},
         {0x001F, 0x03E0, 0x0400, 0x0C41}},
        {"RGB 8-bit, colour key",
         2,
         8,
         {8, 16, 24, 8, 16, 25, 0, 0, 0, 255, 255, 255},
         {0x0000, 0x0C41, 0x8000, 0x7FFF},
         {{8, 16, 24}}},
        {"RGBA 8-bit",
         6,
         8,
         {255, 0, 0, 127, 255, 0, 0, 128, 0, 0, 0, 255, 0, 0, 0, 0},
         {0x0000, 0x001F, 0x8000, 0x0000}},
        {"RGBA 16-bit",
         6,
         16,
         {0xFFFF, 0, 0, 0x7FFF, 0xFFFF, 0, 0, 0x8000, 0, 0, 0, 0xFFFF, 0x1234, 0x5678, 0x9ABC, 0},
         {0x0000, 0x001F, 0x8000, 0x0000}},
    };
    for (const auto& c : cases) {
        // Interlacing changes only the order in which pixels are stored in the file, so both forms
        // must give the same words.
        for (bool interlaced : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (interlaced ? ", interlaced" : ""));
            CPngRecipe s;
            s.colourType = c.colourType;
            s.bitDepth = c.bitDepth;
            s.interlaced = interlaced;
            s.key = c.key;
            const size_t channels = PngChannels(c.colourType);
            s.samples = c.pixels;
            // Appends the second row, pixels 3 down to 0, keeping the channels of each pixel in
            // order. The decrement sits in the condition because p is unsigned and could not go
            // below zero to end the loop.
            for (size_t p = 4; p-- > 0;)
                s.samples.insert(s.samples.end(), c.pixels.begin() + static_cast<ptrdiff_t>(p * channels),
                                 c.pixels.begin() + static_cast<ptrdiff_t>((p + 1) * channels));
            CLoadedPng png(s);
            ASSERT_TRUE(png.ok) << png.reason;
            const CTimEntry& e = png.entry;
            // Even 1-bit grey becomes a 15-bit entry without a CLUT; only a PNG with a palette
            // becomes an indexed one.
            EXPECT_EQ(e.depth, DEPTH_15BIT);
            EXPECT_EQ(e.timFlag, 2u);
            EXPECT_EQ(e.pClut, nullptr);
            EXPECT_EQ(e.pixW, 4);
            EXPECT_EQ(e.pixH, 2);
            // 4 x 2 pixels of 2 bytes and the 12-byte block header, 28 in all.
            EXPECT_EQ(e.pixBnum, 4u * 2 * 2 + 12);
            for (size_t i = 0; i < 4; ++i) {
                EXPECT_EQ(PixelWord(e, i), c.words[i]) << "pixel " << i;
                // Pixels 4 to 7 mirror 3 to 0, so rows in the wrong order or pixels misplaced by
                // the interlacing are noticed.
                EXPECT_EQ(PixelWord(e, 7 - i), c.words[i]) << "pixel " << 7 - i;
            }
            ASSERT_NE(e.pImageBitmap, nullptr) << "the picture is shown";
        }
    }
}

TEST(PngImport, IndexedKeepsPaletteOrderAndIndices) {
    const struct {
        uint8_t bitDepth;
        uint32_t colours;
        // The depth follows the file's bit depth, not the number of colours: three colours at 8
        // bits still make an 8-bit entry, while 1 and 2 bits widen to 4.
        int32_t depth;
    } cases[] = {{1, 2, DEPTH_4BIT},  {2, 4, DEPTH_4BIT},   {2, 3, DEPTH_4BIT},
                 {4, 16, DEPTH_4BIT}, {8, 256, DEPTH_8BIT}, {8, 3, DEPTH_8BIT}};
    for (const auto& c : cases) {
        for (bool interlaced : {false, true}) {
            SCOPED_TRACE(std::to_string(c.bitDepth) + "-bit, " + std::to_string(c.colours) + " colours" +
                         (interlaced ? ", interlaced" : ""));
            CPngRecipe s = IndexedPng(c.bitDepth, c.colours);
            s.interlaced = interlaced;
            CLoadedPng png(s);
            ASSERT_TRUE(png.ok) << png.reason;
            const CTimEntry& e = png.entry;
            EXPECT_EQ(e.depth, c.depth);
            EXPECT_EQ(e.timFlag, c.depth == DEPTH_4BIT ? 8u : 9u);
            // pixW counts 16-bit words: the 8 pixels take two words at 4 bits each and four words
            // at 8 bits each.
            EXPECT_EQ(e.pixW, c.depth == DEPTH_4BIT ? 2 : 4) << "8 pixels";
            EXPECT_EQ(e.pixH, 2);
            // The fixture writes no position into the PNG, so these picture and CLUT coordinates
            // are the ones the import gives by itself.
            EXPECT_EQ(e.pixX, 320);
            EXPECT_EQ(e.pixY, 0);
            EXPECT_EQ(e.clutX, 0);
            EXPECT_EQ(e.clutY, 480);
            EXPECT_EQ(e.clutW, ClutRowWords(c.depth));
            EXPECT_EQ(e.clutH, 1);
            // Two bytes a word plus the 12-byte block header: 44 for a row of 16 colours, 524 for
            // 256.
            EXPECT_EQ(e.clutBnum, ClutRowWords(c.depth) * 2 + 12);
            // The palette's colours in file order, then black (0x0000) up to a whole CLUT row.
            for (uint32_t i = 0; i < ClutRowWords(c.depth); ++i) {
                const uint16_t expected =
                    i < c.colours ? ColourWord(s.palette[i][0], s.palette[i][1], s.palette[i][2]) : 0;
                ASSERT_EQ(e.pClut[i], expected) << "CLUT word " << i;
            }
            for (size_t i = 0; i < s.samples.size(); ++i)
                EXPECT_EQ(PixelIndex(e, i), s.samples[i]) << "pixel " << i;
        }
    }
}

TEST(PngImport, PaletteAlphaBelowHalfIsTheTransparentWord) {
    CPngRecipe s = IndexedPng(8, 5);
    s.palette = {{255, 0, 0}, {255, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    s.paletteAlpha = {127, 128, 255, 0}; // the fifth entry has none: opaque
    CLoadedPng png(s);
    ASSERT_TRUE(png.ok) << png.reason;
    // Red at alpha 127 vanishes and at 128 stays 0x001F. Opaque black is 0x8000, so that it
    // differs from the transparent 0x0000 of the fourth entry.
    const std::vector<uint16_t> expected = {0x0000, 0x001F, 0x8000, 0x0000, 0x8000};
    EXPECT_EQ(std::vector<uint16_t>(png.entry.pClut, png.entry.pClut + 5), expected);
}

TEST(PngImport, IndexedWidthMustFitTheWordsAsForABmp) {
    const struct {
        uint8_t bitDepth;
        uint32_t width;
        // A row must fill whole 16-bit words. Files of 1, 2 and 4 bits all become 4-bit entries
        // and need a multiple of four pixels, so 10 fails and 12 makes three words; 8-bit files
        // need an even width.
        bool loads;
    } cases[] = {{1, 6, false}, {4, 10, false}, {4, 12, true}, {8, 3, false}, {8, 2, true}, {2, 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.bitDepth) + "-bit, " + std::to_string(c.width) + " wide");
        CPngRecipe s = IndexedPng(c.bitDepth, 2);
        s.width = c.width;
        s.height = 1;
        // The fixture's samples were made for 8 x 2 pixels, so they are replaced to match the new
        // size. Index 1 is valid in the palette of two.
        s.samples.assign(c.width, 1);
        // Must exist before the entry below, whose constructor already does the load.
        CRecordingMessageBox box;
        CLoadedPng png(s);
        EXPECT_EQ(png.ok, c.loads) << png.reason;
        if (c.loads) {
            EXPECT_TRUE(box.ids.empty());
        } else {
            // This refusal is reported through a message box, unlike the damaged files in the next
            // test, which give only a reason.
            EXPECT_EQ(box.ids, std::vector<unsigned>{IDS_BMP_BAD_WIDTH});
            ExpectNothingHeld(png.entry);
        }
    }
}

TEST(PngImport, DamagedAndTruncatedFilesAreRefusedAndKeepNothing) {
    CPngRecipe s;
    s.colourType = 6;
    s.samples.assign(4 * 2 * 4, 0x77);
    const std::vector<uint8_t> good = MakePng(s);
    // Proves that the undamaged file loads, so the refusals below come from the damage and not
    // from the fixture.
    ASSERT_TRUE(CLoadedPng(good).ok);
    const auto [ihdr, ihdrLength] = FindChunk(good, "IHDR");
    const auto [idat, idatLength] = FindChunk(good, "IDAT");

    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
    // The cuts leave an empty file, part of the signature, part of IHDR and half of the pixel
    // data. The last two touch only IEND, which is 12 bytes without data: one removes it whole,
    // the other takes the last byte of its CRC.
    for (size_t cut :
         {size_t{0}, size_t{5}, ihdr + 6, idat + idatLength / 2, good.size() - 12, good.size() - 1})
        files.emplace_back("cut at " + std::to_string(cut),
                           std::vector<uint8_t>(good.begin(), good.begin() + cut));
    auto changed = [&](const std::string& what, size_t at, uint8_t value, bool fixCrcOf = false,
                       size_t chunk = 0, uint32_t length = 0) {
        // Starts from the good file each time, so every damaged file has just the one fault. The
        // chunk and its length matter only when the CRC is to be recomputed.
        std::vector<uint8_t> bytes = good;
        bytes[at] = value;
        if (fixCrcOf)
            FixCrc(bytes, chunk, length);
        files.emplace_back(what, bytes);
    };
    changed("signature", 1, 'X');
    changed("pixel data checksum", idat + 2, good[idat + 2] ^ 0x40);
    // In IHDR the bit depth follows the width and height, four bytes each. With the CRC made right
    // again, the refusal has to come from the value itself.
    changed("bit depth 3, checksum fixed", ihdr + 8, 3, true, ihdr, ihdrLength);
    // 40000 x 40000 RGBA in a few bytes: refused before 6 GB are taken for its pixels.
    std::vector<uint8_t> huge = good;
    // Width is at offset 0 and height at 4, both big-endian. Their upper two bytes are already
    // zero in the small picture, so only the lower two are set: 40000 is 0x9C40.
    for (size_t i : {size_t{0}, size_t{4}}) {
        huge[ihdr + i + 2] = 40000 >> 8;
        huge[ihdr + i + 3] = 40000 & 0xFF;
    }
    FixCrc(huge, ihdr, ihdrLength);
    files.emplace_back("a header far larger than its data", huge);
    files.emplace_back("a TIM file", MakeTim(CTimRecipe{}));

    for (const auto& [what, bytes] : files) {
        SCOPED_TRACE(what);
        CRecordingMessageBox box;
        CLoadedPng png(bytes);
        EXPECT_FALSE(png.ok);
        EXPECT_NE(png.reason, "");
        EXPECT_TRUE(box.ids.empty()) << "no message of the reader's own";
        ExpectNothingHeld(png.entry);
    }
}

// Fuzz builds skip the checksums (ChecksumPolicy.h): there a file whose only fault is a wrong
// checksum loads as if it were right.
TEST(PngImport, WrongChecksumsAreRefusedOutsideFuzzBuilds) {
    CPngRecipe s;
    s.colourType = 6;
    // Gives the pixels varied values, so that comparing them with the intact load below says
    // something about each position.
    for (uint16_t i = 0; i < 4 * 2 * 4; ++i)
        s.samples.push_back(static_cast<uint16_t>(i * 37 % 256));
    const std::vector<uint8_t> good = MakePng(s);
    const CLoadedPng intact(good);
    ASSERT_TRUE(intact.ok) << intact.reason;
    const auto [ihdr, ihdrLength] = FindChunk(good, "IHDR");
    const auto [idat, idatLength] = FindChunk(good, "IDAT");

    const struct {
        const char* what;
        // The offsets count from the chunk's data: its length leads to the first CRC byte, 3 more
        // to the last one. The zlib stream ends with its Adler-32, so the byte before the CRC
        // belongs to that checksum.
        size_t at;
        bool fixIdatCrc;
    } cases[] = {
        {"IHDR's CRC", ihdr + ihdrLength, false},
        {"IDAT's CRC", idat + idatLength + 3, false},
        {"the pixels' Adler-32, IDAT's CRC fixed", idat + idatLength - 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = good;
        bytes[c.at] ^= 0x10;
        if (c.fixIdatCrc)
            FixCrc(bytes, idat, idatLength);
        CRecordingMessageBox box;
        const CLoadedPng png(bytes);
        EXPECT_TRUE(box.ids.empty());
        ASSERT_EQ(png.ok, !kChecksumsChecked) << png.reason;
        if (png.ok) {
            ASSERT_EQ(png.entry.pixBnum, intact.entry.pixBnum);
            // pixBnum includes the block header, which pPixData does not hold, so it is taken off:
            // 28 - 12 leaves the 16 bytes of 4 x 2 words.
            EXPECT_EQ(0, std::memcmp(png.entry.pPixData, intact.entry.pPixData,
                                     intact.entry.pixBnum - kTimBlockHeaderSize));
        } else {
            EXPECT_NE(png.reason.find("damaged"), std::string::npos) << png.reason;
            ExpectNothingHeld(png.entry);
        }
    }
}

TEST(PngImport, SizesBeyondTheTimFieldsAreRefused) {
    const struct {
        uint8_t colourType, bitDepth;
        uint32_t width, height;
        // Sizes are held in 16-bit fields, so 65535 is the limit, counted in words across. Grey
        // takes a word a pixel; a 1-bit indexed file packs four pixels into one, so 65535 * 4
        // pixels still fit and 65536 * 4 do not. At 8 bits, 65536 * 2 pixels are also 65536 words.
        bool loads;
    } cases[] = {
        {0, 1, 1, 65535, true},      {0, 1, 1, 65536, false},    {0, 1, 65535, 1, true},
        {0, 1, 65536, 1, false},     {3, 1, 65535 * 4, 1, true}, {3, 1, 65536 * 4, 1, false},
        {3, 8, 65536 * 2, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        CPngRecipe s;
        s.colourType = c.colourType;
        s.bitDepth = c.bitDepth;
        s.width = c.width;
        s.height = c.height;
        if (c.colourType == 3)
            s.palette = {{1, 2, 3}, {4, 5, 6}};
        // The value 1 suits all the cases: it is white in 1-bit grey and the second colour of the
        // palette in the indexed ones.
        s.samples.assign(size_t{c.width} * c.height, 1);
        CLoadedPng png(s);
        EXPECT_EQ(png.ok, c.loads) << png.reason;
        if (!c.loads)
            ExpectNothingHeld(png.entry);
    }
}
