#pragma once

#include "TimEntry.h"

#include <list>
#include <string>
#include <vector>

// A project's worth of small image files, written once per process into the benchmark folder:
// 64 x 64 pixel images, 4-bit, 8-bit and 15-bit in turn, at different VRAM places. The files
// stay in the page cache while the benchmarks read them.
const std::vector<std::string>& SmallImageFiles(size_t count);

// Entries with VRAM places only (no blocks), mostly apart with a few overlapping, as the
// overlap rule sees a large laid-out project.
std::list<CTimEntry> PlacedEntries(size_t count);

// Places for a project of up to 20,000 tiny 4-bit images (4 x 4 pixels: 1 x 4 words, CLUT
// 16 x 1): pixel blocks apart in rows 0 to 255, CLUTs side by side in rows 256 to 511. There
// are 16,384 CLUT places, so from entry 16,384 on the CLUTs share places with earlier ones.
struct CTinyPlace {
    uint16_t pixX, pixY, clutX, clutY;
};
CTinyPlace TinyPlace(size_t index);
constexpr size_t kMaxTinyImages = 20000;

// Entries with the places of TinyPlace only (no blocks), as the overlap rule sees them.
std::list<CTimEntry> TinyLayout(size_t count);

// The tiny images as TIM files, and a project file listing the first `count` of them;
// written once per process.
const std::vector<std::string>& TinyImageFiles(size_t count);
const std::string& TinyProjectFile(size_t count);

// A project of `count` tiny images of which no two blocks meet, so that an arrangement finds
// nothing to move: the tiny images while CLUT places last (16,384), then 15-bit images of the
// same 1 x 4 words without a CLUT at the pixel places TinyPlace gives them.
const std::string& ApartTinyProjectFile(size_t count);

// `count` entries loaded from SmallImageFiles, owning their blocks.
std::list<CTimEntry> LoadedEntries(size_t count);
