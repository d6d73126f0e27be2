#pragma once

#include "TimEntry.h"

#include <list>
#include <optional>
#include <string>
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

// A C header with one block of #defines per entry, guarded against double inclusion.
std::string TextureIdsHeader(const std::vector<CTextureIds>& ids, const std::string& guard);

// C identifiers from file names: upper case, other characters turned into '_', made
// unique with a numeric suffix; one per entry, in order.
std::vector<std::string> TextureIdNames(const std::vector<CTextureIds>& ids);
