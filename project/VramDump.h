#pragma once

#include "TimEntry.h"
#include "VramReference.h"

#include <cstdint>
#include <list>
#include <vector>

// VRAM as the console holds it after every entry was uploaded in project order: 1024 x 512
// 16-bit words, row by row; words no entry covers are 0. Blocks are clipped to VRAM.
std::vector<uint16_t> BuildVramImage(const std::list<CTimEntry>& entries);

// The same as little-endian bytes (1 MiB), the form emulators' VRAM viewers read.
std::vector<uint8_t> VramImageBytes(const std::vector<uint16_t>& vram);

// How many words of an entry's blocks differ from a reference of the console's VRAM (bit 15
// left out when the reference cannot hold it); words outside VRAM are not compared.
struct CReferenceDifferences {
    size_t pixelWords = 0;
    size_t clutWords = 0;
    bool Any() const { return pixelWords != 0 || clutWords != 0; }
};
CReferenceDifferences CompareWithReference(const CTimEntry& entry, const CVramReference& reference);

// Where those words lie: their indexes in VRAM (y * 1024 + x), the pixel block's first.
std::vector<size_t> DifferingWords(const CTimEntry& entry, const CVramReference& reference);
