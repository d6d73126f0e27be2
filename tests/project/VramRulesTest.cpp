/*
 * Checks what is computed from an entry's place in VRAM: the placement rules, the texture page and
 * CLUT IDs with their names and C header, and the image of the whole memory. Block builds entries
 * in memory, so no test here reads a file. Positions and widths count 16-bit words, while the U, V
 * and sizes of the texture IDs count pixels, which is why one block has different widths in
 * different tests.
 */
#include "VramRules.h"
#include "TextureIds.h"
#include "VramDump.h"

#include <gtest/gtest.h>

namespace {

// Builds an entry with a place but no pixel data; a test that needs words sets the buffers itself.
// The CLUT arguments take effect only when HasClut says so, which is asked after depth and timFlag
// are set. A CLUT is one row of 16 words for 4-bit and 256 for 8-bit.
CTimEntry Block(int32_t depth, uint16_t x, uint16_t y, uint16_t w, uint16_t h, uint16_t clutX = 0,
                uint16_t clutY = 480) {
    CTimEntry e;
    e.path = "/tex/a.tim";
    e.depth = depth;
    e.timFlag = TimFlagOf(depth);
    e.pixX = x, e.pixY = y, e.pixW = w, e.pixH = h;
    if (e.HasClut()) {
        e.clutX = clutX, e.clutY = clutY, e.clutH = 1;
        e.clutW = depth == DEPTH_4BIT ? 16 : 256;
    }
    return e;
}

// Runs the check on a list of this one entry, so no other block can meet it. The findings become
// "block:rule" strings in the order reported, and the comparisons depend on that order.
std::vector<std::string> Rules(const CTimEntry& e, const std::vector<CRect>& reserved = {}) {
    std::list<CTimEntry> list{e};
    std::vector<std::string> rules;
    for (const auto& f : CheckVramRules(list, reserved))
        rules.push_back(f.block + ":" + f.rule);
    return rules;
}

using Rules_t = std::vector<std::string>;

} // namespace

// A page starts at a multiple of 64 words, and a block may reach 64, 128 or 256 words from that
// start at 4, 8 or 15 bits. At 8 bits, X 700 lies in the page from 640, which reaches 768, but the
// block ends at 828. At 15 bits, 1020 + 8 = 1028 leaves VRAM yet stays within 256 words of 960, so
// only one rule breaks. A CLUT at 784 ends at 784 + 256 = 1040, past 1024.
TEST(VramRules, EachRuleAtItsBoundary) {
    struct Case {
        const char* what;
        CTimEntry entry;
        Rules_t expected;
    } cases[] = {
        {"4-bit ending at page X + 64", Block(DEPTH_4BIT, 640, 0, 64, 10), {}},
        {"4-bit one word more", Block(DEPTH_4BIT, 641, 0, 64, 10), {"pixels:texture-page"}},
        {"8-bit 128 words from the page base", Block(DEPTH_8BIT, 640, 0, 128, 10), {}},
        {"8-bit starting mid-page", Block(DEPTH_8BIT, 700, 0, 128, 10), {"pixels:texture-page"}},
        {"15-bit 256 words", Block(DEPTH_15BIT, 320, 0, 256, 240), {}},
        {"block ending at row 256", Block(DEPTH_15BIT, 0, 200, 16, 56), {}},
        {"block ending at row 257", Block(DEPTH_15BIT, 0, 200, 16, 57), {"pixels:texture-page"}},
        {"lower band", Block(DEPTH_15BIT, 0, 256, 16, 256), {}},
        {"CLUT X 16", Block(DEPTH_4BIT, 0, 0, 8, 8, 16, 480), {}},
        {"CLUT X 17", Block(DEPTH_4BIT, 0, 0, 8, 8, 17, 480), {"clut:clut-x-align"}},
        // On the 8-word grid but not on the 16-word one.
        {"CLUT X 8", Block(DEPTH_4BIT, 0, 0, 8, 8, 8, 480), {"clut:clut-x-align"}},
        {"CLUT row past 1024", Block(DEPTH_8BIT, 0, 0, 8, 8, 784, 480), {"clut:outside-vram"}},
        {"CLUT row ending at 1024", Block(DEPTH_8BIT, 0, 0, 8, 8, 768, 511), {}},
        {"pixels past the bottom",
         Block(DEPTH_15BIT, 0, 500, 8, 13),
         {"pixels:outside-vram", "pixels:texture-page"}},
        {"pixels past the right", Block(DEPTH_15BIT, 1020, 0, 8, 8), {"pixels:outside-vram"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Rules(c.entry), c.expected) << c.what;
}

TEST(VramRules, ReservedAreasCountLikeBlocks) {
    // Right and bottom edges are exclusive: a block starting at X 320 only touches the displays,
    // while one from 256 to 320 lies inside the first. In the last case the pixels at 512 are
    // clear, but CLUT row 470 falls in the second display's rows 240 to 479.
    const std::vector<CRect> displays = {{0, 0, 320, 240}, {0, 240, 320, 480}};
    EXPECT_EQ(Rules(Block(DEPTH_15BIT, 320, 0, 64, 64), displays), Rules_t{}) << "touching is not meeting";
    EXPECT_EQ(Rules(Block(DEPTH_15BIT, 256, 0, 64, 64), displays), Rules_t{"pixels:reserved"});
    EXPECT_EQ(Rules(Block(DEPTH_4BIT, 512, 0, 8, 8, 0, 470), displays), Rules_t{"clut:reserved"});
}

TEST(TextureIds, FormulasOnHandCheckedPositions) {
    // The page ID is X / 64, plus 16 for the lower band, plus the colour mode shifted left by 7;
    // the CLUT ID is Y shifted left by 6 plus X / 16. A word holds 4, 2 or 1 pixels, so 32 words
    // at 8 bits are 64 pixels wide. V counts from the top of the band: 300 - 256 = 44.
    struct Case {
        CTimEntry entry;
        uint16_t tpage;
        int clut; // -1: none
        int u, v, width, height;
    } cases[] = {
        // 4-bit at (640, 256): page 10 of the lower band; CLUT at (0, 480).
        {Block(DEPTH_4BIT, 640, 256, 16, 64, 0, 480), 0x001A, 480 << 6, 0, 0, 64, 64},
        // 8-bit at (840, 10): page 13, mode 1; U = (840 % 64) * 2 = 16, V = 10.
        {Block(DEPTH_8BIT, 840, 10, 32, 20, 16, 481), (1 << 7) | 13, (481 << 6) | 1, 16, 10, 64, 20},
        // 15-bit at (330, 300): page 5, lower band, mode 2; U = 10.
        {Block(DEPTH_15BIT, 330, 300, 50, 40), (2 << 7) | 16 | 5, -1, 10, 44, 50, 40},
        // A CLUT in the last column: all six bits of X / 16 reach the ID.
        {Block(DEPTH_4BIT, 0, 0, 16, 16, 1008, 480), 0x0000, (480 << 6) | 63, 0, 0, 64, 16},
    };
    for (const auto& c : cases) {
        const CTextureIds ids = ComputeTextureIds(c.entry, {});
        EXPECT_EQ(ids.tpage, c.tpage);
        EXPECT_EQ(ids.clut.has_value(), c.clut >= 0);
        if (c.clut >= 0) {
            EXPECT_EQ(*ids.clut, c.clut);
        }
        EXPECT_EQ(ids.u, c.u);
        EXPECT_EQ(ids.v, c.v);
        EXPECT_EQ(ids.width, c.width);
        EXPECT_EQ(ids.height, c.height);
    }
}

namespace {

// Fills in the project path and nothing else, so the names under test can come from no other
// field.
std::vector<CTextureIds> IdsOfProjectPaths(const std::vector<std::string>& paths) {
    std::vector<CTextureIds> ids(paths.size());
    for (size_t i = 0; i < paths.size(); ++i)
        ids[i].projectPath = paths[i];
    return ids;
}

} // namespace

// Names follow the project's paths alone: the same in any project order.
TEST(TextureIds, NamesTellSharedFileNamesApartByFolder) {
    // names[i] belongs to paths[i]. In the last case the paths sort as X.TIM, x-tim-2, x.tim: the
    // first takes X_TIM, the second has X_TIM_2 as its own stem, and x.tim must therefore go on to
    // X_TIM_3. A name that would start with a digit gets TIM_ in front, as a C identifier cannot
    // begin with one.
    struct Case {
        const char* what;
        std::vector<std::string> paths;
        std::vector<std::string> names;
    } cases[] = {
        {"unique names keep their identifiers",
         {"face.tim", "art/sky.bmp", "2d-sky.bmp"},
         {"FACE_TIM", "SKY_BMP", "TIM_2D_SKY_BMP"}},
        {"every file of a shared name gets its folder",
         {"enemies/x.tim", "y.tim", "x.tim", "hero/x.tim"},
         {"ENEMIES_X_TIM", "Y_TIM", "X_TIM", "HERO_X_TIM"}},
        {"a path outside the project, and one stored in full",
         {"../shared/x.tim", "x.tim", "/opt/art/x.tim"},
         {"UP_SHARED_X_TIM", "X_TIM", "OPT_ART_X_TIM"}},
        {"folders that still give one stem are numbered in their paths' order",
         {"up/shared/x.tim", "../shared/x.tim"},
         {"UP_SHARED_X_TIM_2", "UP_SHARED_X_TIM"}},
        {"a stem with folders meeting a unique one",
         {"b/x.tim", "a_x.tim", "a/x.tim"},
         {"B_X_TIM", "A_X_TIM_2", "A_X_TIM"}},
        {"names alike but for case, and a number no other stem has",
         {"x.tim", "x-tim-2", "X.TIM"},
         {"X_TIM_3", "X_TIM_2", "X_TIM"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextureIdNames(IdsOfProjectPaths(c.paths), ""), c.names) << c.what;
        // Both lists are turned round together, so each path must keep the name it had in the
        // first order.
        std::vector<std::string> reversedPaths(c.paths.rbegin(), c.paths.rend());
        std::vector<std::string> reversedNames(c.names.rbegin(), c.names.rend());
        EXPECT_EQ(TextureIdNames(IdsOfProjectPaths(reversedPaths), ""), reversedNames)
            << c.what << ", reversed";
    }
    // Equal paths are no clash between folders, so the folder stays out of the name.
    EXPECT_EQ(TextureIdNames(IdsOfProjectPaths({"a/face.tim", "a/face.tim"}), ""),
              (std::vector<std::string>{"FACE_TIM", "FACE_TIM_2"}))
        << "one file listed twice is one name, its entries told apart by project order";
    EXPECT_EQ(TextureIdNames(IdsOfProjectPaths({"a/x.tim", "b/x.tim"}), "TEX"),
              (std::vector<std::string>{"TEX_A_X_TIM", "TEX_B_X_TIM"}));
}

TEST(TextureIds, HeaderShowsProjectPathsUnderAGuardOfTheProjectName) {
    // Both files are called face.tim, which brings the folders into their names. The expected
    // values follow from the places: this CLUT gives 480 * 64 = 30720, and the 15-bit block at X
    // 64 gives 2 * 128 + 1 = 257.
    CTimEntry inside = Block(DEPTH_4BIT, 0, 0, 16, 16, 0, 480);
    inside.path = "/work/game/art/face.tim";
    CTimEntry outside = Block(DEPTH_15BIT, 64, 0, 16, 16);
    outside.path = "/work/shared/face.tim";
    const std::vector<CTextureIds> ids = {ComputeTextureIds(inside, "/work/game"),
                                          ComputeTextureIds(outside, "/work/game")};
    EXPECT_EQ(ids[0].projectPath, "art/face.tim");
    EXPECT_EQ(ids[1].projectPath, "../shared/face.tim");
    EXPECT_EQ(ids[1].path, outside.path);

    const std::string plain = TextureIdsHeader(ids, "my sprites.kpj", "");
    EXPECT_NE(plain.find("#ifndef MY_SPRITES_KPJ_IDS_H\n#define MY_SPRITES_KPJ_IDS_H\n"), std::string::npos)
        << plain;
    EXPECT_NE(
        plain.find("\n/* art/face.tim */\n#define ART_FACE_TIM_TPAGE 0\n#define ART_FACE_TIM_CLUT 30720\n"),
        std::string::npos)
        << plain;
    EXPECT_NE(plain.find("\n/* ../shared/face.tim */\n#define UP_SHARED_FACE_TIM_TPAGE 257\n"),
              std::string::npos)
        << plain;
    // The entry keeps its full path, but the header must not show where the project lies on this
    // machine.
    EXPECT_EQ(plain.find("/work"), std::string::npos) << plain;

    const std::string prefixed = TextureIdsHeader(ids, "my sprites.kpj", "TEX");
    EXPECT_NE(prefixed.find("#ifndef TEX_MY_SPRITES_KPJ_IDS_H\n"), std::string::npos) << prefixed;
    EXPECT_NE(prefixed.find("#define TEX_ART_FACE_TIM_TPAGE 0\n"), std::string::npos) << prefixed;
    EXPECT_EQ(prefixed.find("#define ART"), std::string::npos) << "every name has the prefix";
}

TEST(VramDump, WordsLandAtBlockCornersAndLaterEntriesWin) {
    // Two bytes a word: A is 2 x 2 words holding bytes 0x10 to 0x17, B is 2 x 1. The entries point
    // into these local arrays, which have to outlive the call to BuildVramImage.
    std::vector<uint8_t> pixelsA(2 * 2 * 2), pixelsB(2 * 1 * 2);
    for (size_t i = 0; i < pixelsA.size(); ++i)
        pixelsA[i] = static_cast<uint8_t>(0x10 + i);
    pixelsB = {0xAA, 0xBB, 0xCC, 0xDD};
    uint16_t clut[16] = {0x1234, 0x5678};

    std::list<CTimEntry> entries;
    CTimEntry a = Block(DEPTH_4BIT, 1022, 510, 2, 2, 0, 0);
    a.pPixData = pixelsA.data();
    // A block's byte count includes its 12-byte header, so 8 bytes of pixels make 20 and the 16
    // CLUT words make 12 + 32 = 44.
    a.pixBnum = 12 + 8;
    a.pClut = clut;
    a.clutBnum = 44;
    entries.push_back(a);
    // Its first word lands on the last word of VRAM, over A's 0x1716. The second would be at X
    // 1024, one past the end of the image, and has to be dropped.
    CTimEntry b = Block(DEPTH_15BIT, 1023, 511, 2, 1); // half outside: clipped
    b.pPixData = pixelsB.data();
    b.pixBnum = 12 + 4;
    entries.push_back(b);

    const auto vram = BuildVramImage(entries);
    ASSERT_EQ(vram.size(), 1024u * 512);
    auto at = [&](int x, int y) { return vram[static_cast<size_t>(y) * 1024 + x]; };
    // Words are little-endian: bytes 0x10, 0x11 read as 0x1110.
    EXPECT_EQ(at(1022, 510), 0x1110);
    EXPECT_EQ(at(1023, 510), 0x1312);
    EXPECT_EQ(at(1022, 511), 0x1514);
    EXPECT_EQ(at(1023, 511), 0xBBAA) << "the later entry lies over the earlier one";
    EXPECT_EQ(at(0, 0), 0x1234);
    EXPECT_EQ(at(1, 0), 0x5678);
    EXPECT_EQ(at(16, 0), 0) << "a CLUT row of 16 words";
    EXPECT_EQ(at(500, 200), 0);

    const auto bytes = VramImageBytes(vram);
    // 1024 * 512 words of two bytes are 1 << 20 bytes, written low byte first, so 0x1234 starts
    // with 0x34.
    ASSERT_EQ(bytes.size(), 1u << 20);
    EXPECT_EQ(bytes[0], 0x34);
    EXPECT_EQ(bytes[1], 0x12);
}
