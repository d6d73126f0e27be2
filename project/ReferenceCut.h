#pragma once

#include "TimEntry.h"
#include "VramReference.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A texture taken out of a VRAM reference: a rectangle of words at a depth and, for 4 and 8
// bits, CLUT rows read from the reference, as a TIM image at the same place.
struct CReferenceCut {
    int x = 0, y = 0, width = 0, height = 0; // VRAM words and rows
    int depthBits = 15;                      // 4, 8 or 15
    bool hasClut = false;                    // 4 and 8 bits only
    int clutX = 0, clutY = 0;
    int clutRows = 1;
};

// A texture page value or a CLUT ID as a game's code holds it: 0x-prefixed hexadecimal or
// decimal, up to 0xFFFF. Nothing for any other text, signs and spaces included.
std::optional<uint32_t> ParseGpuValue(std::string_view text);
// What ParseGpuValue takes, for the message that refuses other text.
inline constexpr std::string_view kGpuValueExpected = "a 16-bit value such as 0x1A or 26";

// The texels of a texture page value: 4, 8 or 15 from its bits 7-8, or 0 for the reserved 3.
int TexturePageDepthBits(uint32_t tpage);

// The rectangle a texture page value and a texel rectangle inside its page give, with the CLUT
// that a CLUT ID gives, as the console's GPU reads them: the page's X in bits 0-3 (64 words
// each), Y in bit 4 (256 rows), depth in bits 7-8 (3 is reserved); the CLUT ID's X in bits 0-5
// (16 words each), its row in bits 6-15. False, with `reason`, for the reserved depth, a U or W
// that does not fall on a word, or texels beyond the page.
bool CutFromTexturePage(uint32_t tpage, int u, int v, int w, int h, std::optional<uint32_t> clutId,
                        int clutRows, CReferenceCut& cut, std::string* reason = nullptr);

// The texture page form as a user gives it: the values as typed, the texels as numbers.
struct CTexturePageCut {
    std::string texturePage;
    int u = 0, v = 0, width = 0, height = 0;
    std::string clutId; // empty: no CLUT
    int clutRows = 1;
};

// The same from typed values; false, with `reason`, also for a value ParseGpuValue refuses.
bool CutFromTexturePage(const CTexturePageCut& typed, CReferenceCut& cut, std::string* reason = nullptr);

// Fills `entry`, freshly constructed, with the cut's TIM and DIB forms; it owns its blocks. The
// TIM flag is the depth, with bit 3 when there is a CLUT. False, with `reason`, for a
// rectangle or CLUT outside VRAM and for 4- or 8-bit data from a PNG reference, whose words
// lost bit 15 and with it the top bit of every fourth or second index.
bool CutFromReference(const CVramReference& reference, const CReferenceCut& cut, CTimEntry& entry,
                      std::string* reason = nullptr);
