#include "VramDump.h"

#include "LittleEndian.h"
#include "VramRules.h"

#include <algorithm>

namespace {

// Copies `rows` rows of `width` words from `words` (row after row, `available` words in all)
// to (x, y), dropping what falls outside VRAM.
template <typename WordAt>
void Upload(std::vector<uint16_t>& vram, int x, int y, int width, int rows, size_t available, WordAt wordAt) {
    for (int r = 0; r < rows && y + r < kVramHeight; ++r) {
        for (int c = 0; c < width && x + c < kVramWidth; ++c) {
            const size_t index = static_cast<size_t>(r) * static_cast<size_t>(width) + static_cast<size_t>(c);
            if (index >= available)
                return;
            vram[static_cast<size_t>(y + r) * kVramWidth + static_cast<size_t>(x + c)] = wordAt(index);
        }
    }
}

} // namespace

std::vector<uint16_t> BuildVramImage(const std::list<CTimEntry>& entries) {
    std::vector<uint16_t> vram(size_t{kVramWidth} * kVramHeight, 0);
    for (const CTimEntry& e : entries) {
        if (e.pPixData) {
            const size_t words = (e.pixBnum - std::min(e.pixBnum, kTimBlockHeaderSize)) / 2;
            Upload(vram, e.pixX, e.pixY, e.pixW, e.pixH, words,
                   [&](size_t i) { return ReadLE16(e.pPixData + 2 * i); });
        }
        if (e.HasClut() && e.pClut) {
            const size_t inFile = (e.clutBnum - std::min(e.clutBnum, kTimBlockHeaderSize)) / 2;
            Upload(vram, e.clutX, e.clutY, e.clutW, e.clutH, std::min<size_t>(inFile, e.ClutWordsHeld()),
                   [&](size_t i) { return e.pClut[i]; });
        }
    }
    return vram;
}

std::vector<uint8_t> VramImageBytes(const std::vector<uint16_t>& vram) {
    std::vector<uint8_t> bytes(vram.size() * 2);
    for (size_t i = 0; i < vram.size(); ++i)
        WriteLE16(bytes.data() + 2 * i, vram[i]);
    return bytes;
}
