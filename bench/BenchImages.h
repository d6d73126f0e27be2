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

// `count` entries loaded from SmallImageFiles, owning their blocks.
std::list<CTimEntry> LoadedEntries(size_t count);
