/*
 * Copies the pixel and CLUT blocks of entries word by word onto the VRAM grid, either to build an
 * image or to compare with a reference. Upload does the clipping and the index arithmetic; its
 * callers pass in how a word is read and what happens to it at its place. Building and comparing
 * thus visit the same words, so a difference is looked for exactly where an upload would write.
 */
#include "VramDump.h"

#include "LittleEndian.h"
#include "VramRules.h"

#include <algorithm>

namespace {

// Hands `place` every word of `rows` rows of `width` words (row after row, `available` words
// in all, `wordAt` each) with its index in VRAM at (x, y), dropping what falls outside VRAM.
template <typename WordAt, typename Place>
void Upload(int x, int y, int width, int rows, size_t available, WordAt wordAt, Place place) {
    for (int r = 0; r < rows && y + r < kVramHeight; ++r) {
        for (int c = 0; c < width && x + c < kVramWidth; ++c) {
            const size_t index = static_cast<size_t>(r) * static_cast<size_t>(width) + static_cast<size_t>(c);
            // The data may be shorter than width times rows. Indexes only grow, so the first one
            // past the end finishes the whole block, not just the row.
            if (index >= available)
                return;
            place(static_cast<size_t>(y + r) * kVramWidth + static_cast<size_t>(x + c), wordAt(index));
        }
    }
}

template <typename Place> void UploadPixels(const CTimEntry& e, Place place) {
    if (e.pPixData) {
        // The minimum keeps a byte count below the header size from going under zero: it yields 0
        // words. Halving drops an odd last byte.
        const size_t words = (e.pixBnum - std::min(e.pixBnum, kTimBlockHeaderSize)) / 2;
        Upload(
            e.pixX, e.pixY, e.pixW, e.pixH, words, [&](size_t i) { return ReadLE16(e.pPixData + 2 * i); },
            place);
    }
}

template <typename Place> void UploadClut(const CTimEntry& e, Place place) {
    if (e.HasClut() && e.pClut) {
        const size_t inFile = (e.clutBnum - std::min(e.clutBnum, kTimBlockHeaderSize)) / 2;
        Upload(
            e.clutX, e.clutY, e.clutW, e.clutH, std::min<size_t>(inFile, e.ClutWordsHeld()),
            [&](size_t i) { return e.pClut[i]; }, place);
    }
}

} // namespace

std::vector<uint16_t> BuildVramImage(const std::list<CTimEntry>& entries) {
    std::vector<uint16_t> vram(size_t{kVramWidth} * kVramHeight, 0);
    const auto store = [&](size_t at, uint16_t word) { vram[at] = word; };
    for (const CTimEntry& e : entries) {
        UploadPixels(e, store);
        // Later writes win: an entry's CLUT covers its own pixels where they meet, and the next
        // entry covers both.
        UploadClut(e, store);
    }
    return vram;
}

CReferenceDifferences CompareWithReference(const CTimEntry& entry, const CVramReference& reference) {
    CReferenceDifferences found;
    // The reference's words are indexed without a range test, so it must hold all 1024 x 512 of
    // them.
    const uint16_t bits = reference.ComparedBits();
    UploadPixels(entry, [&](size_t at, uint16_t word) {
        found.pixelWords += ((word ^ reference.words[at]) & bits) != 0;
    });
    UploadClut(entry, [&](size_t at, uint16_t word) {
        found.clutWords += ((word ^ reference.words[at]) & bits) != 0;
    });
    return found;
}

std::vector<size_t> DifferingWords(const CTimEntry& entry, const CVramReference& reference) {
    std::vector<size_t> found;
    const uint16_t bits = reference.ComparedBits();
    const auto note = [&](size_t at, uint16_t word) {
        if (((word ^ reference.words[at]) & bits) != 0)
            found.push_back(at);
    };
    UploadPixels(entry, note);
    UploadClut(entry, note);
    return found;
}

std::vector<uint8_t> VramImageBytes(const std::vector<uint16_t>& vram) {
    std::vector<uint8_t> bytes(vram.size() * 2);
    for (size_t i = 0; i < vram.size(); ++i)
        WriteLE16(bytes.data() + 2 * i, vram[i]);
    return bytes;
}
