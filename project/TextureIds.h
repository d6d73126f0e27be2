#pragma once

#include "TimEntry.h"

#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The numbers a game's code needs to draw an entry: its texture page, its CLUTs and where
// its texels start inside the page. The GPU samples 4-, 8- and 15-bit textures only; a 24-bit
// picture is only ever displayed, so it has no texture page and no texel offsets.
struct CTextureIds {
    std::string path;
    std::optional<uint16_t> tpage;
    std::optional<uint16_t> clut; // the first row's, for entries with a CLUT block
    std::vector<uint16_t> cluts;  // every row's, the first row first
    std::optional<int> u;
    std::optional<int> v;
    int width = 0;  // in texels (pixels)
    int height = 0; // in rows
};

CTextureIds ComputeTextureIds(const CTimEntry& entry);

// A C header with one block of #defines per entry, each after its path in a comment, guarded
// against double inclusion by `guard` (which must end in "_H", as CIdentifier's do not need to).
// NAME_CLUT is the first CLUT row's ID; NAME_CLUT_1, NAME_CLUT_2, ... the other rows'.
std::string TextureIdsHeader(const std::vector<CTextureIds>& ids, const std::string& guard);

// An upper-case C identifier from `text`: ASCII letters and digits, every run of other bytes
// one '_', none at either end, so that nothing C reserves can come out (no leading '_', no
// "__"). An empty result is `prefix`, one starting with a digit gets `prefix` and '_' before it.
std::string CIdentifier(std::string_view text, std::string_view prefix);

// The stems of the #define names, from the files' names by CIdentifier with the prefix "TIM",
// made unique with "_2", "_3", ...; one per entry, in order.
std::vector<std::string> TextureIdNames(const std::vector<CTextureIds>& ids);
