/*
 * Checks ownership of an image entry's heap blocks, the stride and colour-word arithmetic, and the
 * hit test that turns a point into a block and a grab offset. Entries copy their pointers without
 * the right to free them, so a test that allocates must set ownsBuffers on exactly one entry. The
 * hit test cases need no blocks and set only geometry and flags.
 */
#include "TimEntry.h"
#include "RgbBitmap.h"

#include <gtest/gtest.h>
#include <list>

namespace {

CTimEntry MakeOwnedBlocks() {
    CTimEntry e;
    e.depth = DEPTH_4BIT;
    e.pDibBits = new uint8_t[4]();
    e.pClut = new uint16_t[16]();
    e.pBmi = new uint8_t[104]();
    // The palette lies inside the pBmi block, behind a 40-byte header: 40 + 16 * 4 = 104. It must
    // not be freed on its own.
    e.pPalette = reinterpret_cast<RGBQUAD*>(e.pBmi + 40);
    e.pPixData = new uint8_t[4]();
    e.pImageBitmap = CRgbBitmap::Create(4, 1).release();
    e.pClutBitmap = CRgbBitmap::Create(16, 1).release();
    e.path = "/img/a.tim";
    return e;
}

} // namespace

TEST(TimEntry, CopiesShareBlocksAndOnlyTheOwnerFreesThem) {
    std::list<CTimEntry> list;
    {
        CTimEntry temporary = MakeOwnedBlocks();
        temporary.selected = 1;
        list.emplace_back();
        list.back() = temporary;
        // Assignment does not carry ownership over, so it is claimed here, before the temporary
        // dies at the end of the scope.
        list.back().ownsBuffers = 1;
        EXPECT_EQ(list.back().selected, 0) << "a new element starts unselected";
        EXPECT_EQ(list.back().pDibBits, temporary.pDibBits);
        EXPECT_EQ(list.back().path, "/img/a.tim");
    }
    // The temporary is gone; the element's blocks are still alive (ASan would object).
    list.back().pDibBits[3] = 1;
    list.back().pImageBitmap->SetPixel(3, 0, 0);
    list.clear(); // frees once
}

TEST(TimEntry, AssignmentKeepsTheTargetsFlagsAndCopyConstructionClearsThem) {
    CTimEntry source;
    source.ownsBuffers = 1;
    source.selected = 1;
    source.pixX = 77;
    CTimEntry target;
    target.selected = 1;
    target = source;
    EXPECT_EQ(target.ownsBuffers, 0);
    EXPECT_EQ(target.selected, 1);
    EXPECT_EQ(target.pixX, 77);

    CTimEntry copy(source);
    EXPECT_EQ(copy.ownsBuffers, 0);
    EXPECT_EQ(copy.selected, 0);
    source.ownsBuffers = 0; // nothing was allocated
}

TEST(TimEntry, StridesFollowTheDepth) {
    // Indexed widths count 16-bit words: 3 words are 6 bytes, padded to 8.
    EXPECT_EQ(DibStride(DEPTH_4BIT, 3), 8u);
    EXPECT_EQ(DibStride(DEPTH_8BIT, 1), 4u);
    EXPECT_EQ(DibStride(DEPTH_8BIT, 3), 8u);
    // Direct colour takes three bytes a pixel in the DIB: 5 * 3 = 15, padded to 16.
    EXPECT_EQ(DibStride(DEPTH_15BIT, 5), 16u);
    EXPECT_EQ(ColourWord(255, 0, 0), 0x001F);
    EXPECT_EQ(ColourWord(0, 0, 255), 0x7C00);
    EXPECT_EQ(WordRed(0x7FFF), 248);
}

TEST(TimEntry, HitTestPrefersPixelsAndReportsTheGrabOffset) {
    CTimEntry e;
    e.depth = DEPTH_4BIT;
    e.timFlag = 8;
    e.pixX = 100, e.pixY = 10, e.pixW = 16, e.pixH = 16;
    e.clutX = 104, e.clutY = 12, e.clutW = 16, e.clutH = 1;
    CPoint grab;
    int part = -1;
    ASSERT_TRUE(e.HitTest({105, 12}, grab, part, 2)); // 1:1, inside both blocks
    EXPECT_EQ(part, PART_PIXELS);
    // The offset is block origin minus point: 100 - 105 and 10 - 12.
    EXPECT_EQ(grab, (CPoint{-5, -2}));
    EXPECT_FALSE(e.HitTest({116, 20}, grab, part, 2)) << "right edge is exclusive";

    e.clutX = 200;
    ASSERT_TRUE(e.HitTest({205, 12}, grab, part, 2));
    EXPECT_EQ(part, PART_CLUT);
    EXPECT_EQ(grab, (CPoint{-5, 0}));
    // Halved, the CLUT starts at (100, 6), and its height 1 / 2 rounds down to 0.
    EXPECT_FALSE(e.HitTest({102, 6}, grab, part, 1)) << "at 1:2 a one-row CLUT is zero pixels high";

    // The flag's CLUT bit, not the depth, says whether there is a CLUT block to hit.
    e.timFlag = 0;
    EXPECT_FALSE(e.HitTest({205, 12}, grab, part, 2)) << "a 4-bit TIM without a CLUT block";
    e.depth = DEPTH_15BIT;
    e.timFlag = 2;
    EXPECT_FALSE(e.HitTest({205, 12}, grab, part, 2)) << "a 15-bit entry has no CLUT block";
    e.timFlag = 10;
    EXPECT_TRUE(e.HitTest({205, 12}, grab, part, 2) && part == PART_CLUT) << "a 15-bit TIM with a CLUT block";
}
