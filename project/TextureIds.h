#pragma once

#include "TimEntry.h"

#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The numbers a game's code needs to draw an entry: its texture page, its CLUT and where
// its texels start inside the page.
struct CTextureIds {
    std::string path;
    uint16_t tpage = 0;
    std::optional<uint16_t> clut; // 4-bit and 8-bit entries only
    int u = 0;
    int v = 0;
    int width = 0;  // in texels
    int height = 0; // in rows
};

CTextureIds ComputeTextureIds(const CTimEntry& entry);

// A C header with one block of #defines per entry, each after its path in a comment, guarded
// against double inclusion by `guard` (which must end in "_H", as CIdentifier's do not need to).
std::string TextureIdsHeader(const std::vector<CTextureIds>& ids, const std::string& guard);

// An upper-case C identifier from `text`: ASCII letters and digits, every run of other bytes
// one '_', none at either end, so that nothing C reserves can come out (no leading '_', no
// "__"). An empty result is `prefix`, one starting with a digit gets `prefix` and '_' before it.
std::string CIdentifier(std::string_view text, std::string_view prefix);

// The stems of the #define names, from the files' names by CIdentifier with the prefix "TIM",
// made unique with "_2", "_3", ...; one per entry, in order.
std::vector<std::string> TextureIdNames(const std::vector<CTextureIds>& ids);
