#pragma once

#include "Geometry.h"
#include "TimEntry.h"

#include <cstdint>
#include <vector>

// VRAM is 1024 x 512 sixteen-bit words: X counts words, Y counts rows.
constexpr int kVramWidth = 1024;
constexpr int kVramHeight = 512;

// A pixel block's X moves on a grid of 8 words, a CLUT's on one of 16 (the console reads
// CLUTs from 16-word columns).
constexpr int kPixelStep = 8;
constexpr int kClutStep = 16;

// Texture pages start every 64 words and at rows 0 and 256; a page is 256 rows high.
constexpr int kTexturePageStep = 64;
constexpr int kTexturePageHeight = 256;

// One block of an entry as the placement rules see it: the position it changes, its size in
// VRAM words and rows, and its X grid. Sums are formed in int, so X + W never wraps.
struct CVramBlock {
    uint16_t& x;
    uint16_t& y;
    int width;
    int height;
    int step;
    // A CLUT dropped on the map lands on its own grid; a pixel block keeps the zoom's snap.
    bool snapsOnDrop;
};

CVramBlock PixelBlock(CTimEntry& entry);
// Only meaningful for an entry with a CLUT.
CVramBlock ClutBlock(CTimEntry& entry);

// Where an entry's two blocks lie in VRAM: what a move changes.
struct CEntryPlace {
    uint16_t pixX = 0;
    uint16_t pixY = 0;
    uint16_t clutX = 0;
    uint16_t clutY = 0;
    friend bool operator==(const CEntryPlace&, const CEntryPlace&) = default;
};
CEntryPlace PlaceOf(const CTimEntry& entry);
// An entry of the project and the place a command wants it at.
struct CEntryMove {
    const CTimEntry* entry;
    CEntryPlace place;
};
// The block `part` (PART_PIXELS or PART_CLUT) of `entry` as it would lie at `place`: the rules
// below move `place`, so that a new place is worked out without touching the entry.
CVramBlock BlockAt(CEntryPlace& place, const CTimEntry& entry, int part);
// The VRAM areas of the entry's blocks, the pixels' first, in VRAM units with exclusive edges:
// where they lie, or where they would lie at `place`.
std::vector<CRect> BlockAreas(const CTimEntry& entry);
std::vector<CRect> BlockAreas(const CTimEntry& entry, const CEntryPlace& place);

// The rule of one arrow key (VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN); returns whether it counts
// as a change. Left and right move to the neighbouring multiple of the block's step, up and
// down by one row; the right edge stays below column 1023 and the bottom edge below row 511.
bool NudgeBlock(unsigned vk, CVramBlock block);

// Where a block dropped with its left edge at `x` and top at `y` (VRAM units, already snapped
// to the zoom's grid) lands inside VRAM: pushed back from the right edge onto a multiple of its
// step and from the bottom edge row for row, never left of 0 or above 0.
CPoint DropPosition(const CVramBlock& block, int x, int y);
// Moves the block to its DropPosition.
void DropBlock(CVramBlock block, int x, int y);
