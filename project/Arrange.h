#pragma once

#include "Geometry.h"
#include "VramBlock.h"

#include <cstddef>
#include <list>
#include <vector>

class CTimEntry;

// Automatic placement of every block in VRAM by the console's rules: no two blocks meet (an
// entry's CLUT not even its own pixels), every block lies inside VRAM and outside the reserved
// areas, every CLUT X is a multiple of 16, and every textured pixel block can be addressed
// from one texture page. Deterministic: the same input gives the same places.

// One entry as the arrangement sees it: where its blocks lie now (and so their sizes) and
// which rules they follow.
struct CArrangeItem {
    CRect pixels;
    // VRAM words a texture page reaches from its base (64, 128 or 256); 0 for pixels the
    // console never samples as a texture, which only must not meet anything.
    int pageReach = 0;
    bool hasClut = false;
    CRect clut; // when hasClut
};

enum class EArrangeMode {
    // Moves only blocks that break a rule, and of two that meet the later in project order
    // (an entry's pixels come before its CLUT); everything else stays.
    Fix,
    // Places every block afresh, largest first.
    All,
};

struct CArrangeOptions {
    EArrangeMode mode = EArrangeMode::Fix;
    // Areas no block may meet, such as display buffers.
    std::vector<CRect> reserved;
};

enum class EArrangeBlock { Pixels, Clut };

enum class EArrangeNoteKind {
    // No free place was found; the block stays where it was.
    NoFreePlace,
    // The pixel block is wider than its texture page reaches or taller than 256 rows, so no
    // place satisfies the page rule; it was placed without meeting anything and counts as placed.
    TooLargeForPage,
};

struct CArrangeNote {
    size_t item;
    EArrangeBlock block;
    EArrangeNoteKind kind;
};

struct CArrangement {
    // The items at their new places, in the order given.
    std::vector<CArrangeItem> items;
    // In item order, pixels before CLUT.
    std::vector<CArrangeNote> notes;
    // Whether every block found a place (warnings of TooLargeForPage allowed).
    bool AllPlaced() const;
};

CArrangement ArrangeVram(const std::vector<CArrangeItem>& items, const CArrangeOptions& options);

// The entries' items in project order: their places and the rules that apply to them.
std::vector<CArrangeItem> ArrangeItemsOf(const std::list<CTimEntry>& entries);
// Every entry at its item's place (items in project order, as ArrangeItemsOf gives them), as
// the document moves entries.
std::vector<CEntryMove> ArrangedPlaces(const std::list<CTimEntry>& entries,
                                       const std::vector<CArrangeItem>& items);

// The warning or failure of a note in words, such as "no free place in VRAM".
const char* ArrangeNoteText(EArrangeNoteKind kind);
// "pixels" or "clut", as the rule checker names blocks.
const char* ArrangeBlockName(EArrangeBlock block);
