#include "Overlap.h"

#include <gtest/gtest.h>

#include <list>
#include <random>
#include <utility>
#include <vector>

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

// Small random layouts, so that touching edges, shared corners, blocks of width or height 0
// and stale CLUT fields of entries without a CLUT come up often; now and then near the top of
// the 16-bit range, where right edges pass 65535.
class CLayouts {
public:
    std::list<CTimEntry> Next() {
        std::list<CTimEntry> entries;
        const int count = Pick(1, 9);
        for (int i = 0; i < count; ++i) {
            CTimEntry e;
            e.depth = Pick(DEPTH_4BIT, DEPTH_24BIT);
            // Now and then a CLUT flag against the depth's custom: a 15-bit picture with a
            // CLUT block, or an indexed one without (whose CLUT fields are stale).
            e.timFlag = TimFlagOf(e.depth) ^ (Pick(0, 5) == 0 ? kTimFlagClut : 0u);
            const int base = Pick(0, 9) == 0 ? 65528 : 0;
            e.pixX = Coordinate(base);
            e.pixY = Coordinate(base);
            e.pixW = static_cast<uint16_t>(Pick(0, 5));
            e.pixH = static_cast<uint16_t>(Pick(0, 5));
            e.clutX = Coordinate(base);
            e.clutY = Coordinate(base);
            e.clutW = static_cast<uint16_t>(Pick(0, 5));
            e.clutH = static_cast<uint16_t>(Pick(0, 2));
            entries.push_back(e);
        }
        // An equal copy is another entry all the same.
        if (Pick(0, 4) == 0)
            entries.push_back(entries.front());
        return entries;
    }
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }

private:
    uint16_t Coordinate(int base) { return static_cast<uint16_t>(base + Pick(0, 7)); }
    std::mt19937 m_random{16};
};

void ExpectIndexFollowsPairwiseRule(const std::list<CTimEntry>& entries, const COverlapIndex& index) {
    std::vector<std::pair<const CTimEntry*, const CTimEntry*>> pairs;
    for (auto a = entries.begin(); a != entries.end(); ++a) {
        EXPECT_EQ(index.HasOverlap(&*a), HasOverlap(entries, &*a));
        for (auto b = std::next(a); b != entries.end(); ++b)
            if (FindBlockMeetings(*a, *b).Any())
                pairs.emplace_back(&*a, &*b);
    }
    EXPECT_EQ(index.MeetingPairs(), pairs);
}

TEST(OverlapIndex, AgreesWithThePairwiseRule) {
    CLayouts layouts;
    for (int layout = 0; layout < 4000; ++layout) {
        std::list<CTimEntry> entries = layouts.Next();
        COverlapIndex index;
        index.Update(entries);
        ExpectIndexFollowsPairwiseRule(entries, index);
        // A block moved in place: the same entries, computed again.
        CTimEntry& moved = *std::next(entries.begin(), layouts.Pick(0, static_cast<int>(entries.size()) - 1));
        moved.pixX = static_cast<uint16_t>(moved.pixX + 1);
        moved.clutH = static_cast<uint16_t>(layouts.Pick(0, 2));
        index.Update(entries);
        ExpectIndexFollowsPairwiseRule(entries, index);
        if (HasFailure()) {
            ADD_FAILURE() << "layout " << layout;
            return;
        }
    }
}

// A project of the size the index is for: pixel blocks apart, and CLUT places that run out,
// so that the later entries share their CLUTs with earlier ones.
TEST(OverlapIndex, FlagsALargeProjectAsThePairwiseRuleDoes) {
    std::list<CTimEntry> entries;
    for (int i = 0; i < 5000; ++i) {
        const int clut = i % 4000;
        entries.push_back(
            MakeEntry({DEPTH_4BIT,
                       {i % 1024, i / 1024 * 4, i % 1024 + 1, i / 1024 * 4 + 4},
                       {clut % 64 * 16, 256 + clut / 64, clut % 64 * 16 + 16, 257 + clut / 64}}));
    }
    COverlapIndex index;
    index.Update(entries);
    int i = 0;
    for (const CTimEntry& entry : entries) {
        // Entries 0 to 999 share their CLUTs with 4000 to 4999.
        ASSERT_EQ(index.HasOverlap(&entry), i < 1000 || i >= 4000) << i;
        // The pairwise rule walks the whole list for each row: a sample is enough.
        if (i % 16 == 0) {
            ASSERT_EQ(index.HasOverlap(&entry), HasOverlap(entries, &entry)) << i;
        }
        ++i;
    }
}

TEST(OverlapIndex, ComputesOnlyWhenThePlacesChange) {
    std::list<CTimEntry> entries{MakeEntry({DEPTH_4BIT, {0, 0, 16, 16}, kFarClut}),
                                 MakeEntry({DEPTH_15BIT, {16, 0, 32, 16}, {}})};
    COverlapIndex index;
    index.Update(entries);
    EXPECT_EQ(index.Computations(), 1u);
    // What the rule does not read changes nothing.
    entries.front().selected = 1;
    entries.back().clutX = 5; // a 15-bit entry's CLUT fields are not looked at
    index.Update(entries);
    EXPECT_EQ(index.Computations(), 1u);
    EXPECT_FALSE(index.HasOverlap(&entries.back()));

    entries.back().pixX = 15;
    index.Update(entries);
    EXPECT_EQ(index.Computations(), 2u);
    EXPECT_TRUE(index.HasOverlap(&entries.back()));

    entries.back().depth = DEPTH_4BIT; // its CLUT (5, 0) now lies on the first entry's pixels
    entries.back().timFlag = TimFlagOf(DEPTH_4BIT);
    entries.back().pixX = 16;
    entries.back().clutW = 16;
    entries.back().clutH = 1;
    index.Update(entries);
    EXPECT_EQ(index.Computations(), 3u);
    EXPECT_TRUE(index.HasOverlap(&entries.front()));

    const CTimEntry* gone = &entries.back();
    entries.pop_back();
    index.Update(entries);
    EXPECT_EQ(index.Computations(), 4u);
    EXPECT_FALSE(index.HasOverlap(&entries.front()));
    EXPECT_FALSE(index.HasOverlap(gone));
}

} // namespace
