/*
 * Builds BMP files from recipes, loads them as TIM entries and checks the converted result, the
 * refusals and the file written back. CBmpLoad does the work shared by the tests: it writes the
 * bytes to a temporary folder, loads them and keeps the outcome beside the recorded message ids.
 * Refusals come in two kinds, those that show exactly one message and those for unusable sizes
 * that show none and leave no buffers. The writer test closes the circle by loading its own output
 * again.
 */
#include "ImageFixtures.h"
#include "LittleEndian.h"
#include "ResourceIds.h"
#include "TimEntry.h"

#include <gtest/gtest.h>

namespace {

// One load with what it needs and what it left behind. The folder and the message box are declared
// before the entry, so they are ready when the constructor body loads and are destroyed after it.
// The constructor asserts nothing and only records `ok`, which lets the refusal tests use it too.
struct CBmpLoad {
    CTempDir dir;
    CRecordingMessageBox box;
    CTimEntry entry;
    bool ok = false;
    explicit CBmpLoad(const CBmpRecipe& recipe, const char* name = "i.bmp")
        : CBmpLoad(MakeBmp(recipe), name) {}
    CBmpLoad(const std::vector<uint8_t>& bytes, const char* name) {
        entry.path = dir.File(name);
        WriteFileBytes(entry.path, bytes);
        ok = entry.LoadFromFile();
        entry.ownsBuffers = 1;
    }
};

} // namespace

// A row is padded to a multiple of four bytes in the BMP, while the TIM width counts 16-bit units
// without padding. Twelve 4-bit pixels take 6 bytes, stored as 8, and make 3 units. Five 24-bit
// pixels take 15 bytes, stored as 16, and make 5 units, since each becomes one 15-bit texel.
TEST(BmpFile, AcceptedShapesGiveTheirStrideAndBlockSizes) {
    struct Case {
        uint16_t bits;
        int32_t width;
        uint32_t stride;
        uint16_t pixW;
        int32_t depth;
    } cases[] = {
        {4, 12, 8, 3, DEPTH_4BIT},   {4, 16, 8, 4, DEPTH_4BIT},
        {8, 6, 8, 3, DEPTH_8BIT},    {8, 2, 4, 1, DEPTH_8BIT},
        {24, 5, 16, 5, DEPTH_15BIT}, {8, 2050, 2052, 1025, DEPTH_8BIT}, // wider than VRAM: no size limit
    };
    for (const auto& c : cases) {
        CBmpRecipe s;
        s.bitCount = c.bits;
        s.width = c.width;
        s.height = 3;
        CBmpLoad t(s);
        ASSERT_TRUE(t.ok) << c.bits << "-bit, " << c.width << " wide";
        EXPECT_TRUE(t.box.ids.empty());
        EXPECT_EQ(t.entry.depth, c.depth);
        EXPECT_EQ(t.entry.pixW, c.pixW);
        EXPECT_EQ(t.entry.pixH, 3);
        EXPECT_EQ(t.entry.dibSize, static_cast<int32_t>(c.stride * 3));
        // The block size counts its own 12-byte header and the unpadded rows: for the first case 3
        // * 2 * 3 + 12 = 30, although the DIB rows take 24 bytes.
        EXPECT_EQ(t.entry.pixBnum, uint32_t{c.pixW} * 2 * 3 + 12);
        EXPECT_EQ(t.entry.pixX, 320);
        EXPECT_EQ(t.entry.pixY, 0);
        EXPECT_EQ(t.entry.timId, 0x10u);
        // The low bits give the depth (0, 1 or 2) and 8 says that a CLUT is present, which a
        // 24-bit source does not have.
        EXPECT_EQ(t.entry.timFlag, c.bits == 4 ? 8u : c.bits == 8 ? 9u : 2u);
        if (c.bits != 24) {
            // The palette is no block of its own but points into the bitmap info, straight after
            // the 40-byte header.
            EXPECT_EQ(reinterpret_cast<uint8_t*>(t.entry.pPalette), t.entry.pBmi + 40);
            EXPECT_EQ(t.entry.clutX, 0);
            EXPECT_EQ(t.entry.clutY, 480);
            EXPECT_EQ(t.entry.clutW, c.bits == 4 ? 16 : 256);
            EXPECT_EQ(t.entry.clutH, 1);
            // Two bytes a colour plus the 12-byte header: 16 * 2 + 12 = 44 and 256 * 2 + 12 = 524.
            EXPECT_EQ(t.entry.clutBnum, c.bits == 4 ? 44u : 524u);
        } else {
            EXPECT_EQ(t.entry.pPalette, nullptr);
            EXPECT_EQ(t.entry.clutBnum, 0u);
        }
        // The rows were read whole, alignment bytes included.
        const auto file = MakeBmp(s);
        const size_t rowsAt = file.size() - static_cast<size_t>(t.entry.dibSize);
        EXPECT_EQ(t.entry.pDibBits[t.entry.dibSize - 1] & (c.bits == 24 ? 0xFF : 0xFF),
                  file[rowsAt + static_cast<size_t>(t.entry.dibSize) - 1]);
    }
}

// Several recipes have two faults at once, and the message shown tells which check runs first:
// compression comes before planes and bit count, planes before width, and width before the colour
// count. A width must fill whole 16-bit units, so 10 pixels at 4 bits (2.5 units) and 7 at 8 bits
// (3.5 units) are refused.
TEST(BmpFile, RejectionsShowTheirMessageInOrder) {
    struct Case {
        const char* what;
        CBmpRecipe recipe;
        unsigned id;
    };
    // Starts from the default recipe, so each case names only what is wrong with it.
    auto recipe = [](auto change) {
        CBmpRecipe s;
        change(s);
        return s;
    };
    const Case cases[] = {
        {"4-bit 10 wide", recipe([](CBmpRecipe& s) { s.width = 10; }), IDS_BMP_BAD_WIDTH},
        {"8-bit 7 wide", recipe([](CBmpRecipe& s) { s.bitCount = 8, s.width = 7; }), IDS_BMP_BAD_WIDTH},
        {"4-bit clrUsed 2", recipe([](CBmpRecipe& s) { s.clrUsed = 2; }), IDS_BMP_BAD_CLR_USED},
        {"width before clrUsed", recipe([](CBmpRecipe& s) { s.width = 10, s.clrUsed = 2; }),
         IDS_BMP_BAD_WIDTH},
        {"8-bit clrUsed 16", recipe([](CBmpRecipe& s) { s.bitCount = 8, s.clrUsed = 16; }),
         IDS_BMP_BAD_CLR_USED},
        {"1-bit", recipe([](CBmpRecipe& s) { s.bitCount = 1; }), IDS_BMP_BAD_BIT_COUNT},
        {"16-bit", recipe([](CBmpRecipe& s) { s.bitCount = 16; }), IDS_BMP_BAD_BIT_COUNT},
        {"32-bit", recipe([](CBmpRecipe& s) { s.bitCount = 32; }), IDS_BMP_BAD_BIT_COUNT},
        {"bit fields", recipe([](CBmpRecipe& s) { s.bitCount = 32, s.compression = 3; }), IDS_BMP_COMPRESSED},
        {"RLE before bit count", recipe([](CBmpRecipe& s) { s.bitCount = 1, s.compression = 1; }),
         IDS_BMP_COMPRESSED},
        {"two planes", recipe([](CBmpRecipe& s) { s.planes = 2, s.width = 10; }), IDS_BMP_BAD_PLANES},
        {"compression before planes", recipe([](CBmpRecipe& s) { s.planes = 2, s.compression = 2; }),
         IDS_BMP_COMPRESSED},
    };
    for (const auto& c : cases) {
        CBmpLoad t(c.recipe);
        EXPECT_FALSE(t.ok) << c.what;
        // Comparing the whole list also catches a second message after the first.
        EXPECT_EQ(t.box.ids, std::vector<unsigned>{c.id}) << c.what;
    }
}

TEST(BmpFile, UnusableSizesAreRefusedSilentlyBeforeAllocating) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    auto bmp = [](auto change) {
        CBmpRecipe s;
        change(s);
        return MakeBmp(s);
    };
    // The default recipe has rows of 4 bytes, so the 8 bytes given to the top-down case are its
    // two full rows and only the negative height is at fault. For 60000 rows the same 8 bytes fall
    // far short of the 240000 needed.
    std::vector<Case> cases = {
        {"top-down", bmp([](CBmpRecipe& s) { s.height = -2, s.rows.assign(8, 0); })},
        {"zero width", bmp([](CBmpRecipe& s) { s.width = 0; })},
        {"rows larger than the file", bmp([](CBmpRecipe& s) { s.height = 60000, s.rows.assign(8, 0); })},
        {"short colour table",
         [] {
             auto b = MakeBmp(CBmpRecipe{});
             // Keeps both headers but only 10 of the 64 bytes of the colour table.
             b.resize(14 + 40 + 10);
             return b;
         }()},
        {"short info header", std::vector<uint8_t>(30, 0)},
    };
    for (const auto& c : cases) {
        CBmpLoad t(c.bytes, "x.bmp");
        EXPECT_FALSE(t.ok) << c.what;
        EXPECT_TRUE(t.box.ids.empty()) << c.what;
        // Null pointers show that a refused file leaves no pixel or header block behind in the
        // entry.
        EXPECT_EQ(t.entry.pDibBits, nullptr) << c.what;
        EXPECT_EQ(t.entry.pBmi, nullptr) << c.what;
    }
}

TEST(BmpFile, ColourBytesLoseTheirTwoLowBits) {
    CBmpRecipe s;
    // Sixteen entries of four bytes, in the order blue, green, red, reserved.
    s.palette.assign(64, 0);
    for (int i = 0; i < 4; ++i)
        s.palette[i] = 255; // entry 0: white, reserved 255
    CBmpLoad t(s);
    ASSERT_TRUE(t.ok);
    EXPECT_EQ(t.entry.pPalette[0].rgbRed, 252);
    EXPECT_EQ(t.entry.pPalette[0].rgbBlue, 252);
    EXPECT_EQ(t.entry.pPalette[0].rgbReserved, 255) << "the reserved byte stays as read";
    // 252 keeps its upper five bits, 31 in each channel, which fills the lower 15 bits; bit 15
    // stays 0.
    EXPECT_EQ(t.entry.pClut[0], 0x7FFF) << "STP clear";

    CBmpRecipe rgb;
    rgb.bitCount = 24;
    rgb.width = 1;
    rgb.height = 1;
    // One pixel of three bytes and one byte of padding. The padding value has low bits set, so
    // masking it by mistake would turn 0xAB into 0xA8.
    rgb.rows = {0xFF, 0x07, 0x81, 0xAB};
    CBmpLoad t24(rgb);
    ASSERT_TRUE(t24.ok);
    EXPECT_EQ(t24.entry.pDibBits[0], 0xFC);
    EXPECT_EQ(t24.entry.pDibBits[1], 0x04);
    EXPECT_EQ(t24.entry.pDibBits[2], 0x80);
    EXPECT_EQ(t24.entry.pDibBits[3], 0xAB) << "row padding is not touched";
}

TEST(BmpFile, HonoursLongInfoHeadersAndRowOffsets) {
    CBmpRecipe s;
    s.infoSize = 124;
    s.gapBeforeRows = 6;
    s.magic = false; // still read
    CBmpLoad t(s);
    ASSERT_TRUE(t.ok);
    const auto file = MakeBmp(s);
    // Entry 1 starts 4 bytes into the table and green is its second byte, hence the 5.
    EXPECT_EQ(t.entry.pPalette[1].rgbGreen, file[14 + 124 + 5] & 0xFC) << "palette after the whole header";
    // The two 4-byte rows end the file, so they begin 8 bytes before its end. Reading straight on
    // from the palette would land in the 6-byte gap.
    EXPECT_EQ(t.entry.pDibBits[0], file[file.size() - 8]) << "rows from bfOffBits";
    // Only the first 40 bytes' worth of header is kept, so the size field cannot stay at the 124
    // of the file.
    EXPECT_EQ(ReadLE32(t.entry.pBmi), 40u) << "the held header says 40 bytes";
    EXPECT_EQ(t.entry.BmiWidth(), 4);

    // A bfOffBits short of the colour table's end (some writers leave it 0) is not followed.
    CBmpRecipe plain;
    auto bytes = MakeBmp(plain);
    // Byte 10 of the file header is where bfOffBits is stored.
    WriteLE32(bytes.data() + 10, 0);
    CBmpLoad zero(bytes, "zero.bmp");
    ASSERT_TRUE(zero.ok);
    EXPECT_EQ(zero.entry.pDibBits[0], bytes[14 + 40 + 64]) << "rows right after the colour table";
}

TEST(BmpFile, WriterLaysOutEveryDepth) {
    struct Case {
        uint16_t bits;
        uint32_t offBits;
    } cases[] = {{4, 118}, {8, 1078}, {24, 54}};
    // The rows start after 14 + 40 = 54 bytes of headers and four bytes for each colour: 54 + 16 *
    // 4 = 118 and 54 + 256 * 4 = 1078. A 24-bit file has no table.
    for (const auto& c : cases) {
        CBmpRecipe s;
        s.bitCount = c.bits;
        s.width = 12;
        s.height = 5;
        CBmpLoad t(s);
        ASSERT_TRUE(t.ok);
        const auto out = t.dir.File("out.bmp");
        ASSERT_TRUE(t.entry.WriteBmp(out));
        const auto bytes = ReadFileBytes(out);
        ASSERT_EQ(bytes.size(), c.offBits + static_cast<size_t>(t.entry.dibSize));
        EXPECT_EQ(bytes[0], 'B');
        EXPECT_EQ(bytes[1], 'M');
        EXPECT_EQ(ReadLE32(bytes.data() + 2), bytes.size());
        EXPECT_EQ(ReadLE32(bytes.data() + 10), c.offBits);
        EXPECT_EQ(ReadLE32(bytes.data() + 14), 40u);
        EXPECT_EQ(ReadLE32(bytes.data() + 18), 12u);
        EXPECT_EQ(ReadLE32(bytes.data() + 22), 5u);
        EXPECT_EQ(ReadLE16(bytes.data() + 6), 0) << "reserved";
        EXPECT_EQ(ReadLE16(bytes.data() + 8), 0) << "reserved";
        EXPECT_EQ(ReadLE16(bytes.data() + 26), 1) << "planes";
        EXPECT_EQ(ReadLE16(bytes.data() + 28), c.bits);
        // Compression, image size, resolution and colour counts: built afresh as zero, not
        // copied from the header that was read (whose resolution was 2835).
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 30, bytes.begin() + 54), std::vector<uint8_t>(24, 0));
        const size_t paletteBytes = c.offBits - 54;
        // Compared with the palette in memory, whose colours already lost their low bits on
        // loading, and not with the source file.
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 54, bytes.begin() + c.offBits),
                  std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(t.entry.pPalette),
                                       reinterpret_cast<const uint8_t*>(t.entry.pPalette) + paletteBytes));

        // Loading what was written gives the same pixels and colours, at the default places.
        CBmpLoad again(bytes, "again.bmp");
        ASSERT_TRUE(again.ok);
        // Equality holds because clearing the two low bits a second time changes nothing.
        EXPECT_EQ(std::vector<uint8_t>(again.entry.pDibBits, again.entry.pDibBits + again.entry.dibSize),
                  std::vector<uint8_t>(t.entry.pDibBits, t.entry.pDibBits + t.entry.dibSize));
        // A 24-bit image has no CLUT to compare.
        if (c.bits != 24) {
            EXPECT_EQ(again.entry.pClut[3], t.entry.pClut[3]);
        }
    }
}
