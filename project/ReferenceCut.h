#pragma once

#include "TimEntry.h"
#include "VramReference.h"

#include <cstdint>
#include <optional>
#include <string>

// A texture taken out of a VRAM reference: a rectangle of words at a depth and, for 4 and 8
// bits, CLUT rows read from the reference, as a TIM image at the same place.
struct CReferenceCut {
    int x = 0, y = 0, width = 0, height = 0; // VRAM words and rows
    int depthBits = 15;                      // 4, 8 or 15
    bool hasClut = false;                    // 4 and 8 bits only
    int clutX = 0, clutY = 0;
    int clutRows = 1;
};

// The rectangle a texture page value and a texel rectangle inside its page give, with the CLUT
// that a CLUT ID gives, as the console's GPU reads them: the page's X in bits 0-3 (64 words
// each), Y in bit 4 (256 rows), depth in bits 7-8 (3 is reserved); the CLUT ID's X in bits 0-5
// (16 words each), its row in bits 6-15. False, with `reason`, for the reserved depth, a U or W
// that does not fall on a word, or texels beyond the page.
bool CutFromTexturePage(uint32_t tpage, int u, int v, int w, int h, std::optional<uint32_t> clutId,
                        int clutRows, CReferenceCut& cut, std::string* reason = nullptr);

// Fills `entry`, freshly constructed, with the cut's TIM and DIB forms; it owns its blocks. The
// TIM flag is the depth, with bit 3 when there is a CLUT. False, with `reason`, for a
// rectangle or CLUT outside VRAM and for 4- or 8-bit data from a PNG reference, whose words
// lost bit 15 and with it the top bit of every fourth or second index.
bool CutFromReference(const CVramReference& reference, const CReferenceCut& cut, CTimEntry& entry,
                      std::string* reason = nullptr);
