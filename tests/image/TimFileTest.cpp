/*
 * Writes small TIM and BMP files from recipes, loads them into a CTimEntry and checks the fields,
 * then in most tests exports with WriteTim and compares the result. CLoadedFile takes a file's
 * bytes and offers the entry, an ok flag, a reason for failure and a temporary folder for exports.
 * The tests that start from a BMP call LoadFromFile themselves, and in each case loading must
 * succeed before the entry is exported. Comparing whole files catches a wrong length field or a
 * misplaced block that checks on single fields would pass.
 */
#include "ImageFixtures.h"
#include "TimEntry.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Words that all differ for n up to 65536, so a shifted or swapped palette row cannot pass for the
// right one. Odd entries have bit 15 flipped: word 1 is 0x8421 and word 2 is 0x0842. The sum may
// pass 16 bits and is cut by the cast.
std::vector<uint16_t> Ramp(size_t n) {
    std::vector<uint16_t> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = static_cast<uint16_t>(i * 0x0421 + (i & 1 ? 0x8000 : 0));
    return v;
}

} // namespace

TEST(TimFile, MultiRowClutIsKeptWholeAndWrittenBack) {
    CTimRecipe s;
    // 524 is the 12-byte block header plus 256 words of 2 bytes, so the pixel block starts at byte
    // 8 + 524 = 532.
    s.clutBnum = 524;
    s.clutH = 16;
    s.clut = Ramp(256);
    s.pixels = {0x21, 0x43, 0x65, 0x87, 0xA9, 0xCB, 0xED, 0x0F};
    const auto bytes = MakeTim(s);
    CLoadedFile t(bytes);
    ASSERT_TRUE(t.ok) << t.reason;
    EXPECT_EQ(t.entry.clutH, 16);
    EXPECT_EQ(t.entry.pClut[1], s.clut[1]);
    EXPECT_EQ(t.entry.pixX, 320) << "the pixel block is found 512 bytes after the CLUT header";
    EXPECT_EQ(t.entry.ClutWordsHeld(), 256u);

    const std::string out = t.dir.File("out.tim");
    ASSERT_TRUE(t.entry.WriteTim(out));
    EXPECT_EQ(ReadFileBytes(out), bytes) << "no palette row is lost on export";
}

TEST(TimFile, ShortClutIsReadAsOneRowAndThePositionMovesBack) {
    CTimRecipe s;
    // 12 + 8 * 2 = 28 puts the pixel block at byte 36. A reader that took sixteen colours and went
    // on from there would be 16 bytes too far, and pixX and pixY would come out wrong.
    s.clutBnum = 28; // 8 colours
    s.clutW = 8;
    s.clut = Ramp(8);
    s.pixX = 640;
    s.pixY = 7;
    const auto bytes = MakeTim(s);
    CLoadedFile t(bytes);
    ASSERT_TRUE(t.ok) << t.reason;
    EXPECT_EQ(t.entry.pixX, 640);
    EXPECT_EQ(t.entry.pixY, 7);
    EXPECT_EQ(t.entry.pClut[7], s.clut[7]);

    const std::string out = t.dir.File("out.tim");
    ASSERT_TRUE(t.entry.WriteTim(out));
    EXPECT_EQ(ReadFileBytes(out), bytes) << "the writer writes what the header announces, no more";
}

TEST(TimFile, ShortClutNearTheEndOfTheFileIsFilledOutWithBlack) {
    // Two colours and a 16 x 1 image: the file ends 8 bytes after the place where a full
    // 16-colour row would end.
    CTimRecipe s;
    // 12 + 2 * 2 = 16. The whole file is 8 + 16 + 12 + 8 = 44 bytes, while sixteen colours read
    // from byte 20 would need it to reach byte 52.
    s.clutBnum = 16;
    s.clutW = 2;
    s.clut = {0x7FFF, 0x001F};
    s.pixW = 4;
    s.pixH = 1;
    s.pixels = std::vector<uint8_t>(8, 0x10);
    const auto bytes = MakeTim(s);
    CLoadedFile t(bytes);
    ASSERT_TRUE(t.ok) << t.reason;
    EXPECT_EQ(t.entry.pClut[1], 0x001F);
    EXPECT_EQ(t.entry.pixW, 4) << "the pixel header is read from the block's end";

    // What we export must load again.
    const std::string out = t.dir.File("out.tim");
    ASSERT_TRUE(t.entry.WriteTim(out));
    EXPECT_EQ(ReadFileBytes(out), bytes);
    CTimEntry again;
    again.path = out;
    EXPECT_TRUE(again.LoadFromFile());
    again.ownsBuffers = 1;
}

TEST(TimFile, OddLengthClutBlockIsWrittenBackToItsLastByte) {
    CTimRecipe s;
    s.clutBnum = 12 + 33; // sixteen colours and one byte of a seventeenth
    s.clut = Ramp(17);
    auto bytes = MakeTim(s);
    // The seventeen words take 34 bytes but the header announces 33. Byte 53 is the high byte of
    // the last word, and removing it makes the block as long as its header says.
    bytes.erase(bytes.begin() + 8 + 12 + 33);
    CLoadedFile t(bytes);
    ASSERT_TRUE(t.ok) << t.reason;
    // The half word keeps its low byte and gets zero above it: 16 * 0x0421 is 0x4210, so 0x10 is
    // left.
    EXPECT_EQ(t.entry.pClut[16], s.clut[16] & 0xFF);

    const std::string out = t.dir.File("out.tim");
    ASSERT_TRUE(t.entry.WriteTim(out));
    EXPECT_EQ(ReadFileBytes(out), bytes);
}

TEST(TimFile, RoundTripsEveryDepth) {
    for (uint32_t flag : {8u, 9u, 2u}) {
        CTimRecipe s;
        s.flag = flag;
        // An 8-bit picture needs 256 colours, hence 12 + 512 = 524. Flag 8 keeps the recipe's own
        // palette.
        if (flag == 9) {
            s.clutBnum = 524;
            s.clutW = 256;
            s.clut = Ramp(256);
        }
        s.pixW = 3;
        s.pixH = 2;
        s.pixels.clear();
        // The bytes make words with bit 15 set and words with it clear, so an export that dropped
        // or forced that bit would differ.
        for (int i = 0; i < 12; ++i)
            s.pixels.push_back(static_cast<uint8_t>(i * 29 + (flag == 2 ? 0x80 : 0)));
        const auto bytes = MakeTim(s);
        CLoadedFile t(bytes);
        ASSERT_TRUE(t.ok) << flag << ": " << t.reason;
        const std::string out = t.dir.File("out.tim");
        ASSERT_TRUE(t.entry.WriteTim(out));
        EXPECT_EQ(ReadFileBytes(out), bytes) << "flag " << flag;
    }
}

TEST(TimFile, FifteenBitExportHasNoClutBlock) {
    CTimRecipe s;
    s.flag = 2;
    CLoadedFile t(MakeTim(s));
    ASSERT_TRUE(t.ok);
    EXPECT_EQ(t.entry.pClut, nullptr);
    const auto out = t.dir.File("o.tim");
    ASSERT_TRUE(t.entry.WriteTim(out));
    const auto bytes = ReadFileBytes(out);
    // File header, pixel block header and 8 bytes of pixels, with no room for a CLUT.
    ASSERT_EQ(bytes.size(), 8u + 12 + 8);
    EXPECT_EQ(bytes[8], 20) << "the pixel block follows the 8-byte header at once";
}

TEST(TimFile, RefusesWhatItCannotRead) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // Each case starts from a recipe that loads, so the refusal comes from the change made to it.
    auto with = [](auto change) {
        CTimRecipe s;
        change(s);
        return MakeTim(s);
    };
    auto truncated = [](std::vector<uint8_t> b, size_t n) {
        b.resize(b.size() - n);
        return b;
    };
    // The two huge lengths also test the arithmetic: 0xFFFFFFF0 is -16 as a signed 32-bit number,
    // and adding the 8-byte file header to 0x7FFFFFFF overflows one.
    std::vector<Case> cases = {
        {"flag 4 (bit 2 set)", with([](CTimRecipe& s) { s.flag = 4; })},
        {"flag 12 (bit 2 set, with a CLUT)", with([](CTimRecipe& s) { s.flag = 12; })},
        {"junk above bit 3", with([](CTimRecipe& s) { s.flag = 0x108; })},
        {"ID with version byte",
         [&] {
             auto b = with([](CTimRecipe&) {});
             b[1] = 1;
             return b;
         }()},
        {"empty file", {}},
        {"CLUT bnum below 12", with([](CTimRecipe& s) { s.clutBnum = 4; })},
        {"pixel bnum below 12", with([](CTimRecipe& s) { s.pixBnum = 11; })},
        {"CLUT past the end", with([](CTimRecipe& s) { s.clutBnum = 0xFFFFFFF0; })},
        {"pixel block past the end", with([](CTimRecipe& s) { s.pixBnum = 0x7FFFFFFF; })},
        {"pixel data short of w x h", with([](CTimRecipe& s) {
             // A row of 200 words needs 400 bytes, but the block announces 20 - 12 = 8.
             s.pixW = 200;
             s.pixBnum = 20;
         })},
        {"cut inside the pixel data", truncated(with([](CTimRecipe&) {}), 1)},
        {"cut inside the CLUT", truncated(with([](CTimRecipe& s) { s.pixels.clear(), s.pixW = 0; }), 13)},
    };
    for (const auto& c : cases) {
        // Declared before the load, so that a message shown during it would be recorded.
        CRecordingMessageBox box;
        CLoadedFile t(c.bytes);
        EXPECT_FALSE(t.ok) << c.what;
        EXPECT_FALSE(t.reason.empty()) << c.what;
        EXPECT_TRUE(box.ids.empty()) << "the TIM reader shows no message: " << c.what;
        EXPECT_EQ(t.entry.pPixData, nullptr) << c.what;
        EXPECT_EQ(t.entry.pClut, nullptr) << c.what;
    }
}

TEST(TimFile, UnderDeclaredPixelLengthIsReadByWidthAndHeight) {
    CTimRecipe s;
    s.pixBnum = 14; // the data is 8 bytes, the header claims 2
    auto bytes = MakeTim(s);
    CLoadedFile t(bytes);
    ASSERT_TRUE(t.ok) << t.reason;
    // The length is worked out again from 2 words by 2 rows, giving 20 in place of the 14 in the
    // header. This succeeds because the file does hold those 8 bytes.
    EXPECT_EQ(t.entry.pixBnum, 2u * 2 * 2 + 12);
    EXPECT_EQ(t.entry.pPixData[7], s.pixels[7]);
}

TEST(TimFile, BmpEntryExportsWithTheDefaultPlaces) {
    CBmpRecipe b;
    b.width = 8;
    b.height = 3;
    CTempDir dir;
    CTimEntry e;
    e.path = dir.File("a.bmp");
    WriteFileBytes(e.path, MakeBmp(b));
    ASSERT_TRUE(e.LoadFromFile());
    e.ownsBuffers = 1;
    const auto out = dir.File("a.tim");
    ASSERT_TRUE(e.WriteTim(out));
    const auto bytes = ReadFileBytes(out);
    // The 44-byte CLUT block is 12 + 16 * 2. Eight 4-bit pixels fill 2 words, so three rows take 2
    // * 2 * 3 = 12 bytes.
    ASSERT_EQ(bytes.size(), 8u + 44 + 12 + 2 * 2 * 3);
    EXPECT_EQ(bytes[4], 8);
    EXPECT_EQ(bytes[8], 44);
    EXPECT_EQ(ReadLE(bytes, 12), 0);
    EXPECT_EQ(ReadLE(bytes, 14), 480);
    EXPECT_EQ(ReadLE(bytes, 16), 16);
    EXPECT_EQ(ReadLE(bytes, 18), 1);
    // The pixel block starts at 8 + 44 = 52, and its x position follows the 4-byte length at 56.
    EXPECT_EQ(bytes[52], 2 * 2 * 3 + 12);
    EXPECT_EQ(ReadLE(bytes, 56), 320);
}

TEST(TimFile, PacksTwentyFourBitPixelsToColourWords) {
    CBmpRecipe b;
    b.bitCount = 24;
    b.width = 2;
    b.height = 1;
    b.rows = {0, 0, 255, 255, 0, 0, 0, 0}; // red, blue (B, G, R order), padding
    CTempDir dir;
    CTimEntry e;
    e.path = dir.File("c.bmp");
    WriteFileBytes(e.path, MakeBmp(b));
    ASSERT_TRUE(e.LoadFromFile());
    e.ownsBuffers = 1;
    EXPECT_EQ(e.timFlag, 2u);
    // Red goes to the low five bits and blue to bits 10 to 14, the reverse of the byte order in
    // the BMP.
    EXPECT_EQ(e.pPixData[0] | e.pPixData[1] << 8, 0x001F);
    EXPECT_EQ(e.pPixData[2] | e.pPixData[3] << 8, 0x7C00);
}

TEST(TimFile, WriteIntoAMissingFolderFailsAndCreatesNothing) {
    CLoadedFile t(MakeTim(CTimRecipe{}));
    ASSERT_TRUE(t.ok);
    EXPECT_FALSE(t.entry.WriteTim(t.dir.File("missing/x.tim")));
    // A failed export must not leave the folder behind either.
    EXPECT_FALSE(std::filesystem::exists(t.dir.File("missing")));
}
