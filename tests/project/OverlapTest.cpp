#include "Overlap.h"

#include <gtest/gtest.h>

#include <list>

namespace {

struct CBlocks {
    int32_t depth;
    CRect pixels;
    CRect clut;
};

CTimEntry MakeEntry(const CBlocks& b) {
    CTimEntry e;
    e.depth = b.depth;
    e.timFlag = TimFlagOf(b.depth);
    e.pixX = static_cast<uint16_t>(b.pixels.left);
    e.pixY = static_cast<uint16_t>(b.pixels.top);
    e.pixW = static_cast<uint16_t>(b.pixels.Width());
    e.pixH = static_cast<uint16_t>(b.pixels.Height());
    e.clutX = static_cast<uint16_t>(b.clut.left);
    e.clutY = static_cast<uint16_t>(b.clut.top);
    e.clutW = static_cast<uint16_t>(b.clut.Width());
    e.clutH = static_cast<uint16_t>(b.clut.Height());
    return e;
}

constexpr CRect kFarClut{0, 500, 16, 501};
constexpr CRect kOtherFarClut{512, 500, 528, 501};

// Two entries A and B; both rows must carry the result, since overlap is a property of the pair.
struct CPairCase {
    const char* what;
    CBlocks a;
    CBlocks b;
    bool overlap;
};

const CPairCase kPairs[] = {
    {"pixels side by side",
     {DEPTH_15BIT, {256, 0, 320, 64}, {}},
     {DEPTH_15BIT, {320, 0, 384, 64}, {}},
     false},
    {"pixels one column into each other",
     {DEPTH_15BIT, {256, 0, 320, 64}, {}},
     {DEPTH_15BIT, {319, 0, 383, 64}, {}},
     true},
    {"pixels exactly below", {DEPTH_15BIT, {0, 0, 64, 64}, {}}, {DEPTH_15BIT, {0, 64, 64, 128}, {}}, false},
    {"pixels sharing a corner",
     {DEPTH_15BIT, {0, 0, 64, 64}, {}},
     {DEPTH_15BIT, {64, 64, 128, 128}, {}},
     false},
    {"CLUT on the other's pixels",
     {DEPTH_4BIT, {0, 0, 16, 16}, {300, 10, 316, 11}},
     {DEPTH_15BIT, {256, 0, 384, 64}, {}},
     true},
    {"same CLUT place, pixels far apart",
     {DEPTH_8BIT, {0, 0, 16, 16}, {0, 480, 256, 481}},
     {DEPTH_8BIT, {512, 0, 528, 16}, {0, 480, 256, 481}},
     true},
    {"CLUTs side by side",
     {DEPTH_4BIT, {0, 0, 16, 16}, {0, 480, 16, 481}},
     {DEPTH_4BIT, {512, 0, 528, 16}, {16, 480, 32, 481}},
     false},
    {"stale CLUT of a 15-bit entry is not looked at",
     {DEPTH_15BIT, {0, 0, 16, 16}, {512, 0, 528, 1}},
     {DEPTH_4BIT, {512, 0, 528, 16}, kFarClut},
     false},
    {"stale CLUT of a 24-bit label entry is not looked at",
     {DEPTH_24BIT, {0, 0, 16, 16}, {0, 480, 16, 481}},
     {DEPTH_4BIT, {512, 0, 528, 16}, {0, 480, 16, 481}},
     false},
    {"width 0 strictly inside another block",
     {DEPTH_15BIT, {10, 0, 10, 8}, {}},
     {DEPTH_15BIT, {0, 0, 64, 64}, {}},
     true},
    {"width 0 on the other's left edge",
     {DEPTH_15BIT, {0, 0, 0, 8}, {}},
     {DEPTH_15BIT, {0, 0, 64, 64}, {}},
     false},
    {"far apart",
     {DEPTH_4BIT, {0, 0, 16, 16}, kFarClut},
     {DEPTH_4BIT, {512, 0, 528, 16}, kOtherFarClut},
     false},
};

TEST(Overlap, PairingsMarkBothEntries) {
    for (const CPairCase& c : kPairs) {
        SCOPED_TRACE(c.what);
        std::list<CTimEntry> entries;
        entries.push_back(MakeEntry(c.a));
        entries.push_back(MakeEntry(c.b));
        EXPECT_EQ(HasOverlap(entries, &entries.front()), c.overlap);
        EXPECT_EQ(HasOverlap(entries, &entries.back()), c.overlap);
        EXPECT_EQ(FindBlockMeetings(entries.front(), entries.back()).Any(), c.overlap);
        EXPECT_EQ(FindBlockMeetings(entries.back(), entries.front()).Any(), c.overlap);
    }
}

TEST(Overlap, MeetingsNameTheBlocksOfEachSide) {
    // A's CLUT lies on B's pixels, and both CLUTs share a place.
    const CTimEntry a = MakeEntry({DEPTH_4BIT, {0, 0, 16, 16}, {300, 10, 316, 11}});
    const CTimEntry b = MakeEntry({DEPTH_4BIT, {256, 0, 384, 64}, {300, 10, 316, 11}});
    const CBlockMeetings ab = FindBlockMeetings(a, b);
    EXPECT_FALSE(ab.pixelsPixels);
    EXPECT_FALSE(ab.pixelsClut);
    EXPECT_TRUE(ab.clutPixels);
    EXPECT_TRUE(ab.clutClut);
    const CBlockMeetings ba = FindBlockMeetings(b, a);
    EXPECT_TRUE(ba.pixelsClut);
    EXPECT_FALSE(ba.clutPixels);
}

TEST(Overlap, OwnBlocksAreNeverCompared) {
    std::list<CTimEntry> entries;
    entries.push_back(MakeEntry({DEPTH_4BIT, {0, 0, 64, 64}, {10, 10, 26, 11}}));
    EXPECT_FALSE(HasOverlap(entries, &entries.front()));
    // An equal copy elsewhere in the list is another entry: compared by address.
    entries.push_back(entries.front());
    EXPECT_TRUE(HasOverlap(entries, &entries.front()));
    EXPECT_FALSE(HasOverlap({}, &entries.front()));
}

// Near the top of the 16-bit range the right edges lie past 65535; cut to 16 bits they
// would fall to the left of their own left edges and the two blocks would never meet.
TEST(Overlap, SumsDoNotWrap) {
    std::list<CTimEntry> entries{MakeEntry({DEPTH_15BIT, {65535, 0, 65545, 8}, {}}),
                                 MakeEntry({DEPTH_15BIT, {65530, 0, 65540, 8}, {}})};
    EXPECT_EQ(PixelRect(entries.front()), (CRect{65535, 0, 65545, 8}));
    EXPECT_TRUE(HasOverlap(entries, &entries.front()));
    EXPECT_TRUE(HasOverlap(entries, &entries.back()));
}

TEST(Overlap, RectsIntersectIsStrictAndSymmetric) {
    const CRect a{0, 0, 10, 10};
    const struct {
        CRect b;
        bool meets;
    } cases[] =
        {
            {{9, 9, 20, 20}, true},  {{10, 0, 20, 10}, false}, {{0, 10, 10, 20}, false},
            {{-5, -5, 0, 0}, false}, {{2, 2, 3, 3}, true},     {{-5, 4, 15, 5}, true},
            {{5, 5, 5, 5}, true}, // coordinates, not areas: an empty block strictly inside meets
        };
    for (const auto& c : cases) {
        EXPECT_EQ(RectsIntersect(a, c.b), c.meets);
        EXPECT_EQ(RectsIntersect(c.b, a), c.meets);
    }
}

} // namespace
