/*
 * Turns each block into a span of grid rows and columns, so that meeting becomes a test of shared
 * bits. Add marks the span in the layer for the block's kind, and Meets tests the same span in the
 * layers whose kind can meet it. Both rely on OnGrid to keep the indexes within a layer; blocks
 * that fail it go through plain comparisons instead.
 */
#include "BlockGrid.h"

#include "Overlap.h"
#include "VramBlock.h"

#include <algorithm>

namespace {

// The last column is 2 * kVramWidth, taken by a side of length 0 at the right edge, hence the + 1;
// rows likewise.
constexpr int kGridColumns = 2 * kVramWidth + 1;
constexpr int kGridRows = 2 * kVramHeight + 1;
constexpr int kColumnWords = (kGridColumns + 63) / 64;
constexpr int kRowWords = kColumnWords + 1; // the column words and the word telling which are set
static_assert(kColumnWords <= 64, "one word tells which column words of a row are set");

struct CSpan {
    int first;
    int last;
};

// The grid columns (or rows) of a side from `low` to `high`.
CSpan SpanOf(int low, int high) {
    // 0 to 4 gives 1 to 7 and its neighbour 4 to 8 gives 9 to 15: column 8 stays free, so touching
    // blocks share nothing, while a side of length 0 at 2 gives column 4 and meets the first.
    return high > low ? CSpan{2 * low + 1, 2 * high - 1} : CSpan{2 * low, 2 * low};
}

bool OnGrid(const CRect& r) {
    return r.left >= 0 && r.top >= 0 && r.right <= kVramWidth && r.bottom <= kVramHeight &&
           r.right >= r.left && r.bottom >= r.top;
}

int KindOf(const CRect& r) {
    return (r.Width() == 0 ? 1 : 0) | (r.Height() == 0 ? 2 : 0);
}

// Bits `low` to `high` of a word, both included; none when `high` is `low` - 1.
uint64_t Bits(int low, int high) {
    // `low` and `high` must lie in 0 to 63, as a shift by 64 is undefined. Bits(3, 5) is 0x38;
    // Bits(1, 0) is 0.
    return (~uint64_t{0} << low) & (~uint64_t{0} >> (63 - high));
}

bool MeetsAnyOf(const CRect& r, const std::vector<CRect>& others) {
    return std::any_of(others.begin(), others.end(), [&r](const CRect& o) { return RectsIntersect(r, o); });
}

} // namespace

void CBlockGrid::CLayer::Mark(int row, int first, int last) {
    uint64_t* words = &this->words[static_cast<size_t>(row) * kRowWords];
    const int firstWord = first / 64;
    const int lastWord = last / 64;
    for (int w = firstWord; w <= lastWord; ++w) {
        // Columns 60 to 130 set bits 60 to 63 of word 0, all of word 1 and bits 0 to 2 of word 2.
        words[w] |= Bits(w == firstWord ? first % 64 : 0, w == lastWord ? last % 64 : 63);
        words[kColumnWords] |= uint64_t{1} << w;
    }
}

bool CBlockGrid::CLayer::AnyMarked(int row, int first, int last) const {
    const uint64_t* words = &this->words[static_cast<size_t>(row) * kRowWords];
    const int firstWord = first / 64;
    const int lastWord = last / 64;
    if (firstWord == lastWord)
        return (words[firstWord] & Bits(first % 64, last % 64)) != 0;
    // The span covers the words between its ends whole, so one bit set in them is a hit and the
    // last word of the row answers for them all. The end words are covered in part and need their
    // masks.
    const bool between = (words[kColumnWords] & Bits(firstWord + 1, lastWord - 1)) != 0;
    return between || (words[firstWord] & Bits(first % 64, 63)) != 0 ||
           (words[lastWord] & Bits(0, last % 64)) != 0;
}

void CBlockGrid::Add(const CRect& r) {
    // Off-grid blocks are kept here too, since Meets compares an off-grid block with this list
    // alone.
    m_added.push_back(r);
    if (!OnGrid(r)) {
        m_offGrid.push_back(r);
        return;
    }
    CLayer& layer = m_layers[static_cast<size_t>(KindOf(r))];
    if (layer.words.empty())
        layer.words.assign(static_cast<size_t>(kGridRows) * kRowWords, 0);
    const CSpan columns = SpanOf(r.left, r.right);
    const CSpan rows = SpanOf(r.top, r.bottom);
    for (int row = rows.first; row <= rows.last; ++row)
        layer.Mark(row, columns.first, columns.last);
}

bool CBlockGrid::Meets(const CRect& r) const {
    if (!OnGrid(r))
        return MeetsAnyOf(r, m_added);
    if (MeetsAnyOf(r, m_offGrid))
        return true;
    const int kind = KindOf(r);
    const CSpan columns = SpanOf(r.left, r.right);
    const CSpan rows = SpanOf(r.top, r.bottom);
    for (int other = 0; other < static_cast<int>(m_layers.size()); ++other) {
        // Two sides of length 0 never meet, so neither do blocks that both lack one dimension.
        const CLayer& layer = m_layers[static_cast<size_t>(other)];
        // A block with both sides (kind 0) is tested against all four layers, one of width 0 (kind
        // 1) against layers 0 and 2, a point (kind 3) against layer 0 only.
        if ((other & kind) != 0 || layer.words.empty())
            continue;
        for (int row = rows.first; row <= rows.last; ++row)
            if (layer.AnyMarked(row, columns.first, columns.last))
                return true;
    }
    return false;
}
