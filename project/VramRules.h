#pragma once

#include "Geometry.h"
#include "TimEntry.h"
#include "VramBlock.h"

#include <list>
#include <string>
#include <vector>

// The console's texture rules, checked for a whole layout so a build can stop on a
// layout the hardware cannot use.

struct CVramFinding {
    const CTimEntry* entry = nullptr;
    std::string block;   // "pixels" or "clut"
    std::string rule;    // "outside-vram", "clut-x-align", "texture-page" or "reserved"
    std::string message; // a short reason, for people
};

// Every broken rule of every entry, in project order; `reserved` areas count like another
// entry's block.
std::vector<CVramFinding> CheckVramRules(const std::list<CTimEntry>& entries,
                                         const std::vector<CRect>& reserved);

// VRAM words one texel row of 256 texels covers from a texture page's base: 64, 128 or 256.
int TexturePageReach(int32_t depth);

// Whether the console samples the entry's pixels as a texture, so that they must be
// addressable from one texture page.
bool UsesTexturePage(const CTimEntry& entry);

// Whether `pixels` lies within one texture page of `reach` words: within [page X, page X +
// reach) for the page X (a multiple of 64) at or left of its left edge, and within one band of
// 256 rows.
bool FitsTexturePage(const CRect& pixels, int reach);

// Whether a block of this size fits some texture page of `reach` words at all.
bool CanFitTexturePage(int width, int height, int reach);
