// The automatic arrangement, checked from outside: whatever it returns must pass the rule
// checker and the overlap rule, over many generated projects.
#include "Arrange.h"
#include "FreeRects.h"
#include "Overlap.h"
#include "ReservedPresets.h"
#include "SpriteSets.h"
#include "VramRules.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// An entry with the item's places and sizes and the depth its page reach stands for; no
// reach means a picture the console never samples (a 24-bit one).
CTimEntry EntryOf(const CArrangeItem& item, size_t index) {
    CTimEntry e;
    e.path = "/art/" + std::to_string(index) + ".tim";
    // The reach is 256 pixels counted in 16-bit words: 256 * 4 / 16 = 64 at 4 bits, 128 at 8 bits
    // and 256 at 15 bits.
    e.depth = item.pageReach == 64    ? DEPTH_4BIT
              : item.pageReach == 128 ? DEPTH_8BIT
              : item.pageReach == 256 ? DEPTH_15BIT
                                      : DEPTH_24BIT;
    // The flag says whether there is a CLUT block, at any depth.
    e.timFlag = static_cast<uint32_t>(e.depth - DEPTH_4BIT) | (item.hasClut ? kTimFlagClut : 0);
    // The entry's fields are unsigned 16-bit, so a negative edge would wrap (-1 becomes 65535).
    // Items given to this helper need edges of 0 or more; places past VRAM's right or bottom edge
    // still fit and reach the checker unchanged.
    e.pixX = static_cast<uint16_t>(item.pixels.left), e.pixY = static_cast<uint16_t>(item.pixels.top);
    e.pixW = static_cast<uint16_t>(item.pixels.Width()), e.pixH = static_cast<uint16_t>(item.pixels.Height());
    if (item.hasClut) {
        e.clutX = static_cast<uint16_t>(item.clut.left), e.clutY = static_cast<uint16_t>(item.clut.top);
        e.clutW = static_cast<uint16_t>(item.clut.Width()),
        e.clutH = static_cast<uint16_t>(item.clut.Height());
    }
    return e;
}

// The entries keep the order of the items. A list also keeps each element at a fixed address,
// which ProblemsOf needs to find an index from a pointer.
std::list<CTimEntry> EntriesOf(const std::vector<CArrangeItem>& items) {
    std::list<CTimEntry> entries;
    for (size_t i = 0; i < items.size(); ++i)
        entries.push_back(EntryOf(items[i], i));
    return entries;
}

using BlockName = std::string; // "<index>:pixels" or "<index>:clut"

// The names are compared with those built from the rule checker's findings, so both have to use
// the same word for a block. PlaceOf takes such a name apart again.
BlockName NameOf(size_t item, EArrangeBlock block) {
    return std::to_string(item) + ":" + ArrangeBlockName(block);
}

std::set<BlockName> Noted(const CArrangement& a, EArrangeNoteKind kind) {
    std::set<BlockName> names;
    for (const CArrangeNote& n : a.notes)
        if (n.kind == kind)
            names.insert(NameOf(n.item, n.block));
    return names;
}

// What an independent look at a layout finds wrong: every finding of the rule checker and
// every pair of meeting blocks, an entry's CLUT on its own pixels included.
struct CProblems {
    // A multimap, because one block can break several rules at once.
    std::multimap<BlockName, std::string> findings; // block, rule
    // The first of a pair is the earlier block in project order, an entry's pixels coming before
    // its CLUT; the fix test relies on this to tell which of the two should stay.
    std::vector<std::pair<BlockName, BlockName>> meetings;
};

// Goes through the document's own entry type and checks instead of the arrangement's bookkeeping,
// so a mistake in the latter can't hide itself here.
CProblems ProblemsOf(const std::vector<CArrangeItem>& items, const std::vector<CRect>& reserved) {
    const std::list<CTimEntry> entries = EntriesOf(items);
    std::map<const CTimEntry*, size_t> index;
    // The size is read before the insertion, so the entries get 0, 1, 2 and so on. The pointers
    // hold as long as the local list does, which covers both uses below.
    for (const CTimEntry& e : entries)
        index.emplace(&e, index.size());
    CProblems problems;
    for (const CVramFinding& f : CheckVramRules(entries, reserved))
        problems.findings.emplace(std::to_string(index[f.entry]) + ":" + f.block, f.rule);
    for (auto a = entries.begin(); a != entries.end(); ++a) {
        const size_t i = index[&*a];
        // The pair loop below compares different entries only, so an entry's CLUT on its own
        // pixels has to be looked for here.
        if (a->HasClut() && RectsIntersect(PixelRect(*a), ClutRect(*a)))
            problems.meetings.emplace_back(NameOf(i, EArrangeBlock::Pixels), NameOf(i, EArrangeBlock::Clut));
        // Starting after a visits each pair of entries once and keeps the earlier entry on the
        // left.
        for (auto b = std::next(a); b != entries.end(); ++b) {
            const size_t j = index[&*b];
            const CBlockMeetings m = FindBlockMeetings(*a, *b);
            // The first argument is the block of a, the second that of b, so pixelsClut and
            // clutPixels are two different meetings. One pair of entries can add up to four.
            const auto pair = [&](EArrangeBlock ba, EArrangeBlock bb) {
                problems.meetings.emplace_back(NameOf(i, ba), NameOf(j, bb));
            };
            if (m.pixelsPixels)
                pair(EArrangeBlock::Pixels, EArrangeBlock::Pixels);
            if (m.pixelsClut)
                pair(EArrangeBlock::Pixels, EArrangeBlock::Clut);
            if (m.clutPixels)
                pair(EArrangeBlock::Clut, EArrangeBlock::Pixels);
            if (m.clutClut)
                pair(EArrangeBlock::Clut, EArrangeBlock::Clut);
        }
    }
    return problems;
}

// The result breaks a rule only where it names a block it could not place, and each block it
// names does break one; a block too large for a page breaks only the page rule.
void ExpectOnlyNamedProblems(const CArrangement& a, const std::vector<CRect>& reserved,
                             const std::string& what) {
    const std::set<BlockName> unplaced = Noted(a, EArrangeNoteKind::NoFreePlace);
    const std::set<BlockName> tooLarge = Noted(a, EArrangeNoteKind::TooLargeForPage);
    const CProblems problems = ProblemsOf(a.items, reserved);
    std::set<BlockName> broken;
    for (const auto& [block, rule] : problems.findings) {
        // Recorded before the exception for large blocks, so that a block noted both as too large
        // and as without a place still counts as broken in the last loop.
        broken.insert(block);
        if (rule == "texture-page" && tooLarge.count(block))
            continue;
        EXPECT_TRUE(unplaced.count(block)) << what << ": " << block << " breaks " << rule;
    }
    // One unplaced block of the two is enough: it stays where it was, and a placed block may come
    // to lie there. Two placed blocks must not meet.
    for (const auto& [first, second] : problems.meetings) {
        broken.insert(first);
        broken.insert(second);
        EXPECT_TRUE(unplaced.count(first) || unplaced.count(second))
            << what << ": " << first << " meets " << second;
    }
    // The opposite direction: a block reported without a place must really be at fault where it
    // was left, otherwise it could simply have stayed.
    for (const BlockName& block : unplaced)
        EXPECT_TRUE(broken.count(block)) << what << ": " << block << " is named but breaks nothing";
}

CRect PlaceOf(const std::vector<CArrangeItem>& items, const BlockName& name) {
    const size_t colon = name.find(':');
    const CArrangeItem& item = items[std::stoul(name.substr(0, colon))];
    // "12:clut" gives item 12 and its CLUT. Any word other than "pixels" is taken for the CLUT, so
    // the name has to come from NameOf or match its form.
    return name.substr(colon + 1) == "pixels" ? item.pixels : item.clut;
}

// Works on its own copy and damages about a quarter of the items, 6 cases of 24, each in a
// different way. Cases 1 and 2 do nothing to an item without a CLUT, and case 5 nothing without a
// reserved area.
std::vector<CArrangeItem> Disturbed(std::vector<CArrangeItem> items, const std::vector<CRect>& reserved,
                                    CSpriteRandom& random) {
    // The new rectangle is complete before it is assigned, so the width and height are still those
    // of the old place.
    const auto moveTo = [](CRect& r, int x, int y) { r = {x, y, x + r.Width(), y + r.Height()}; };
    for (CArrangeItem& item : items) {
        CRect& p = item.pixels;
        switch (random.Below(24)) {
        // Anywhere inside VRAM, which may put the pixels on other blocks, on a reserved area or
        // across a page edge.
        case 0:
            moveTo(p, random.Below(kVramWidth - p.Width()), random.Below(kVramHeight - p.Height()));
            break;
        // Off the CLUT column by 8 words, 320 becoming 328. A CLUT that would then run past the
        // right edge goes to X 8 instead, which is off the column too.
        case 1:
            if (item.hasClut)
                moveTo(item.clut, item.clut.right + 8 <= kVramWidth ? item.clut.left + 8 : 8, item.clut.top);
            break;
        // Onto the entry's own pixels, but still on a CLUT column, so that the column rule isn't
        // what breaks: with pixels at X 70 the CLUT goes to 64.
        case 2:
            if (item.hasClut)
                moveTo(item.clut, p.left / kClutStep * kClutStep, p.top);
            break;
        // Half of the width ends up past the right edge: 64 words wide gives 992 to 1056, where
        // VRAM ends at 1024.
        case 3:
            moveTo(p, kVramWidth - p.Width() / 2, p.top);
            break;
        // Starts two words before the next page edge: X 70 becomes 2 * 64 - 2 = 126. A 4-bit
        // texture wider than two words then crosses the edge, while one with a longer reach may
        // still fit a page.
        case 4:
            moveTo(p, (p.left / kTexturePageStep + 1) * kTexturePageStep - 2, p.top);
            break;
        case 5:
            if (!reserved.empty())
                moveTo(p, reserved[0].left + 4, reserved[0].top + 4);
            break;
        default:
            break;
        }
    }
    return items;
}

} // namespace

TEST(Arrange, EveryResultPassesTheRuleCheckerOverGeneratedProjects) {
    for (uint64_t seed = 1; seed <= 48; ++seed) {
        const std::vector<CRect> reserved = ReservedForSeed(seed);
        const double fill = 0.5 + 0.1 * static_cast<double>(seed % 6); // 50 % to 100 % of the free VRAM
        const CSpriteSet set = MakeSpriteSet(seed, fill, reserved);
        for (EArrangeMode mode : {EArrangeMode::All, EArrangeMode::Fix}) {
            const std::string what =
                "project " + std::to_string(seed) + (mode == EArrangeMode::All ? " all" : " fix");
            const CArrangement a = ArrangeVram(set.items, {mode, reserved});
            // The loops below index both lists with the same i.
            ASSERT_EQ(a.items.size(), set.items.size());
            ExpectOnlyNamedProblems(a, reserved, what);
            // Up to this fill a fresh arrangement has to place everything. Fuller sets may leave
            // blocks over, as may fix, which works around the blocks that stay; for those it is
            // enough that the blocks are named.
            if (mode == EArrangeMode::All && fill <= 0.7) {
                EXPECT_TRUE(a.AllPlaced()) << what;
            }
            // The same input a second time must give the same places, including those of blocks
            // that were left over.
            const CArrangement again = ArrangeVram(set.items, {mode, reserved});
            for (size_t i = 0; i < a.items.size(); ++i) {
                EXPECT_EQ(again.items[i].pixels, a.items[i].pixels) << what << ": not deterministic";
                EXPECT_EQ(again.items[i].clut, a.items[i].clut) << what << ": not deterministic";
            }
        }
    }
}

TEST(Arrange, FixRepairsDisturbedLayoutsAndLeavesCorrectBlocksWhereTheyWere) {
    for (uint64_t seed = 100; seed < 140; ++seed) {
        const std::vector<CRect> reserved = ReservedForSeed(seed);
        const std::string what = "project " + std::to_string(seed);
        const CArrangement laidOut =
            ArrangeVram(MakeSpriteSet(seed, 0.6, reserved).items, {EArrangeMode::All, reserved});
        // Every block needs a proper place first; a block left over here would bring in a fault
        // that Disturbed didn't make.
        ASSERT_TRUE(laidOut.AllPlaced()) << what;
        CSpriteRandom random(seed);
        const std::vector<CArrangeItem> disturbed = Disturbed(laidOut.items, reserved, random);
        // Taken from the layout before the repair: it decides below which blocks had a reason to
        // move.
        const CProblems problems = ProblemsOf(disturbed, reserved);

        const CArrangement fixed = ArrangeVram(disturbed, {EArrangeMode::Fix, reserved});
        // Whatever it could not place it names (fix keeps the layout, so a block moved off a
        // broken place may find the rest too fragmented).
        ExpectOnlyNamedProblems(fixed, reserved, what);

        // Holds a block once for each meeting it takes part in. Where A meets B and B meets C, B
        // counts 2 and may itself give way to A, so nothing is expected of it against C. A counts
        // 1, is the earlier of its pair, and must stay.
        std::multiset<BlockName> meeting;
        for (const auto& [first, second] : problems.meetings)
            meeting.insert(first), meeting.insert(second);
        // A block that breaks no rule and meets nothing stays.
        for (size_t i = 0; i < disturbed.size(); ++i)
            for (EArrangeBlock block : {EArrangeBlock::Pixels, EArrangeBlock::Clut}) {
                const BlockName name = NameOf(i, block);
                if ((block == EArrangeBlock::Pixels || disturbed[i].hasClut) && !meeting.count(name) &&
                    !problems.findings.count(name)) {
                    EXPECT_EQ(PlaceOf(fixed.items, name), PlaceOf(disturbed, name)) << what << ": " << name;
                }
            }
        // Of two blocks that meet, the earlier stays when nothing else is wrong with it.
        for (const auto& [first, second] : problems.meetings)
            if (meeting.count(first) == 1 && !problems.findings.count(first)) {
                EXPECT_EQ(PlaceOf(fixed.items, first), PlaceOf(disturbed, first)) << what << ": " << first;
            }
    }
}

namespace {

// Braces fill the item in the order pixels, page reach, CLUT flag, CLUT. Without a CLUT the flag
// is false and the rectangle is a default one; reach 0 stands for a picture bound to no texture
// page.
CArrangeItem Item(int reach, CRect pixels, std::optional<CRect> clut = std::nullopt) {
    return {pixels, reach, clut.has_value(), clut.value_or(CRect{})};
}

// The CLUT is compared whether or not the item has one, so a change to the unused rectangle would
// show up as a move as well.
std::set<BlockName> MovedBlocks(const std::vector<CArrangeItem>& before, const CArrangement& after) {
    std::set<BlockName> moved;
    for (size_t i = 0; i < before.size(); ++i) {
        if (after.items[i].pixels != before[i].pixels)
            moved.insert(NameOf(i, EArrangeBlock::Pixels));
        if (after.items[i].clut != before[i].clut)
            moved.insert(NameOf(i, EArrangeBlock::Clut));
    }
    return moved;
}

} // namespace

TEST(Arrange, FixMovesOnlyTheBlocksThatBreakARule) {
    // A CLUT on column 0 and clear of the pixels, so that it adds no fault of its own to the cases
    // using it.
    const CRect row480{0, 480, 16, 481};
    // Right and bottom edges are exclusive: pixels starting at 320 only touch an area ending
    // there. Pages start every 64 words, so 60 to 68 crosses an edge at 4 bits, while 124 to 188
    // at 8 bits lies within 64 to 192. Rows 250 to 260 cross the band edge at 256.
    struct Case {
        const char* what;
        // The order matters: of two blocks that meet, the one coming later moves, and item 0's
        // CLUT comes before item 1's pixels.
        std::vector<CArrangeItem> items;
        std::vector<CRect> reserved;
        // The complete set of moves expected; a block moved without need fails the case just as
        // one wrongly left does.
        std::set<BlockName> moved;
    } cases[] = {
        {"CLUT at X 8", {Item(64, {320, 0, 336, 16}, CRect{8, 480, 24, 481})}, {}, {"0:clut"}},
        {"CLUT on its own pixels", {Item(64, {320, 0, 336, 16}, CRect{320, 0, 336, 1})}, {}, {"0:clut"}},
        {"4-bit across a page edge", {Item(64, {60, 0, 68, 16}, row480)}, {}, {"0:pixels"}},
        {"8-bit 124 words from the page base, within reach", {Item(128, {124, 0, 188, 16}, row480)}, {}, {}},
        {"across the band edge", {Item(256, {320, 250, 336, 260})}, {}, {"0:pixels"}},
        {"past the right edge", {Item(256, {1020, 0, 1028, 8})}, {}, {"0:pixels"}},
        {"on a reserved area", {Item(256, {100, 100, 116, 116})}, {{0, 0, 320, 240}}, {"0:pixels"}},
        {"touching the reserved area", {Item(256, {320, 0, 336, 16})}, {{0, 0, 320, 240}}, {}},
        {"of two that meet, the later",
         {Item(256, {320, 0, 384, 64}), Item(256, {352, 32, 416, 96})},
         {},
         {"1:pixels"}},
        {"a CLUT meeting a later entry's pixels",
         {Item(64, {0, 0, 16, 16}, CRect{320, 0, 336, 1}), Item(256, {320, 0, 352, 32})},
         {},
         {"1:pixels"}},
        {"side by side", {Item(256, {320, 0, 384, 64}), Item(256, {384, 0, 448, 64})}, {}, {}},
        {"no width, inside another's columns",
         {Item(256, {320, 0, 384, 64}), Item(256, {352, 10, 352, 20})},
         {},
         {"1:pixels"}},
    };
    for (const Case& c : cases) {
        const CArrangement a = ArrangeVram(c.items, {EArrangeMode::Fix, c.reserved});
        EXPECT_EQ(MovedBlocks(c.items, a), c.moved) << c.what;
        // There is room in each case, so whatever moves must also find a place.
        EXPECT_TRUE(a.notes.empty()) << c.what;
        ExpectOnlyNamedProblems(a, c.reserved, c.what);
    }
}

TEST(Arrange, BlocksWithoutAPageOrAPlaceAreNamed) {
    // Free is only columns 32 to 96 of the first 64 rows: a place across a page edge.
    const std::vector<CRect> reserved = {{0, 0, 32, 512}, {96, 0, 1024, 512}, {32, 64, 96, 512}};
    // 64 by 64 words, exactly the size of the free area, and with no page to keep to it may start
    // at X 32.
    const CArrangeItem picture = Item(0, {500, 300, 564, 364});
    const CArrangement untextured = ArrangeVram({picture}, {EArrangeMode::All, reserved});
    EXPECT_TRUE(untextured.notes.empty());
    EXPECT_EQ(untextured.items[0].pixels, (CRect{32, 0, 96, 64})) << "no texture page to stay within";

    // The same size with a reach of 64 has to start on a page edge. From 64 only 32 free columns
    // remain, so the pixels have no place, while the CLUT, 16 words wide, fits from X 32.
    const CArrangeItem texture = Item(64, {500, 300, 564, 364}, CRect{0, 480, 16, 481});
    const CArrangement textured = ArrangeVram({texture}, {EArrangeMode::All, reserved});
    ASSERT_EQ(textured.notes.size(), 1u) << "the CLUT finds a place in the free columns";
    EXPECT_EQ(NameOf(textured.notes[0].item, textured.notes[0].block), "0:pixels");
    EXPECT_EQ(textured.notes[0].kind, EArrangeNoteKind::NoFreePlace);
    EXPECT_EQ(textured.items[0].pixels, texture.pixels) << "left where it was";
    // A block too large for a page doesn't count against AllPlaced, as the next part shows; one
    // without a place does.
    EXPECT_FALSE(textured.AllPlaced());
    ExpectOnlyNamedProblems(textured, reserved, "no place");

    // Wider than a 4-bit page reaches, and taller than a band: placed all the same, with a warning.
    const std::vector<CArrangeItem> large = {Item(64, {0, 0, 80, 16}, CRect{0, 0, 16, 1}),
                                             Item(256, {0, 0, 16, 300})};
    // 80 words exceed the reach of 64, and 300 rows exceed a band of 256, so no place could
    // satisfy the page rule for either. The other rules still hold for both.
    const CArrangement placed = ArrangeVram(large, {EArrangeMode::All, {}});
    EXPECT_TRUE(placed.AllPlaced());
    ASSERT_EQ(placed.notes.size(), 2u);
    for (const CArrangeNote& note : placed.notes)
        EXPECT_EQ(note.kind, EArrangeNoteKind::TooLargeForPage);
    ExpectOnlyNamedProblems(placed, {}, "too large");
}

TEST(FreeRects, AreExactlyTheMaximalFreeRectangles) {
    // Small enough to check each word of the area after each step.
    constexpr int kW = 40, kH = 24;
    CSpriteRandom random(7);
    CFreeRects free({0, 0, kW, kH});
    // The plain model to compare with: one flag for each word, at y * kW + x.
    std::vector<bool> used(kW * kH);
    // Words outside the area count as not free, so a rectangle at the border can't grow past it.
    // The bounds are tested first, which keeps the index valid.
    const auto isFree = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < kW && y < kH && !used[y * kW + x];
    };
    // True for a rectangle without any words. Such a one among the results would still fail the
    // growth check, because it stays without words when one side moves out.
    const auto allFree = [&](const CRect& r) {
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (!isFree(x, y))
                    return false;
        return true;
    };
    for (int step = 0; step < 60; ++step) {
        const int x = random.Below(kW), y = random.Below(kH);
        // 1 to 8 words wide and 1 to 6 high, so it can run past the right or bottom edge (39 + 8 =
        // 47 of 40) and over words already taken; Occupy has to cope with both.
        const CRect r{x, y, x + 1 + random.Below(8), y + 1 + random.Below(6)};
        free.Occupy(r);
        // Cut off at the area's edges, where the model has no words.
        for (int yy = r.top; yy < std::min(r.bottom, kH); ++yy)
            for (int xx = r.left; xx < std::min(r.right, kW); ++xx)
                used[yy * kW + xx] = true;

        std::vector<bool> covered(kW * kH);
        for (const CRect& f : free.Rects()) {
            ASSERT_TRUE(allFree(f)) << "step " << step;
            // One word on each side is enough to try: if a larger free rectangle contained this
            // one, at least one of these four would be free as well.
            EXPECT_FALSE(allFree({f.left - 1, f.top, f.right, f.bottom}) ||
                         allFree({f.left, f.top - 1, f.right, f.bottom}) ||
                         allFree({f.left, f.top, f.right + 1, f.bottom}) ||
                         allFree({f.left, f.top, f.right, f.bottom + 1}))
                << "step " << step << ": not maximal";
            // Identical rectangles count as one inside the other, so duplicates fail here too; the
            // address comparison only excuses a rectangle from being compared with itself.
            for (const CRect& g : free.Rects())
                EXPECT_TRUE(&f == &g || !(g.left <= f.left && g.top <= f.top && g.right >= f.right &&
                                          g.bottom >= f.bottom))
                    << "step " << step << ": one inside another";
            for (int yy = f.top; yy < f.bottom; ++yy)
                for (int xx = f.left; xx < f.right; ++xx)
                    covered[yy * kW + xx] = true;
        }
        // Each free word has to lie in at least one rectangle, and a used one in none.
        for (int i = 0; i < kW * kH; ++i)
            ASSERT_EQ(covered[i], !used[i]) << "step " << step << ": word " << i;
    }
}

TEST(ReservedAreas, ParseAsTypedAndReadBackWhatTheyWrite) {
    const struct {
        // Typed as left, top, width, height, but kept as edges: "0,240,320,240" ends at 0 + 320 =
        // 320 and 240 + 240 = 480. The left edge is accepted up to 1048576 and refused one above;
        // signs, spaces, a missing number and a trailing comma are refused.
        const char* text;
        std::optional<CRect> area;
    } cases[] = {
        {"0,240,320,240", CRect{0, 240, 320, 480}},
        {"1048576,0,1,1", CRect{1048576, 0, 1048577, 1}},
        {"1048577,0,1,1", std::nullopt},
        {"0,0,2147483647,1", std::nullopt},
        {"1,2,3", std::nullopt},
        {"1,2,3,4,", std::nullopt},
        {"-1,0,4,4", std::nullopt},
        {"+1,0,4,4", std::nullopt},
        {"1, 2,3,4", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseArea(c.text), c.area) << c.text;
        if (c.area) {
            // Writing has to turn the edges back into a width and a height, or the area would grow
            // with each round.
            EXPECT_EQ(ParseArea(AreaText(*c.area)), c.area) << c.text;
        }
    }
    // Compares addresses, so the lookup must return the table's own element, and two presets with
    // the same key could not both pass.
    for (const CReservedPreset& preset : ReservedPresets())
        EXPECT_EQ(FindReservedPreset(preset.key), &preset) << preset.key;
    EXPECT_EQ(FindReservedPreset("800x600"), nullptr);
}
