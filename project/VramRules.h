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
