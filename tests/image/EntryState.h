#pragma once

#include "TimEntry.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// Everything an entry holds, headers and block contents, flattened into bytes, so that a test
// can show that a failed operation left the entry exactly as it was.
inline std::vector<uint8_t> EntryState(const CTimEntry& e) {
    std::vector<uint8_t> state;
    // Room for everything at once: GCC 12 at -O3 warns of an overflow in the chain of growing
    // inserts that cannot happen.
    state.reserve(64 + e.path.size() + e.pixBnum + size_t{e.ClutWordsHeld()} * 2 +
                  static_cast<size_t>(e.dibSize) + 40 + 256 * sizeof(RGBQUAD));
    auto add = [&state](const void* p, size_t n) {
        if (p != nullptr)
            state.insert(state.end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n);
    };
    const uint32_t fields[] = {e.timId,
                               e.timFlag,
                               e.pixBnum,
                               e.pixX,
                               e.pixY,
                               e.pixW,
                               e.pixH,
                               e.clutBnum,
                               e.clutX,
                               e.clutY,
                               e.clutW,
                               e.clutH,
                               e.clutRow,
                               static_cast<uint32_t>(e.depth),
                               static_cast<uint32_t>(e.dibSize)};
    add(fields, sizeof fields);
    add(e.path.data(), e.path.size());
    add(e.pPixData, e.pixBnum >= 12 ? e.pixBnum - 12 : 0);
    add(e.pClut, size_t{e.ClutWordsHeld()} * 2);
    add(e.pDibBits, static_cast<size_t>(e.dibSize));
    add(e.pBmi, 40 + ClutRowWords(e.depth) * sizeof(RGBQUAD));
    return state;
}
