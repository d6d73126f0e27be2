#pragma once

#include "Geometry.h"

#include <array>
#include <cstdint>
#include <vector>

// Blocks put down one after another, and whether a block meets any of them (RectsIntersect),
// in time that grows with the block's rows, not with the number put down: the arrangement asks
// this of every block in project order.
//
// Blocks inside VRAM are marked on a grid of twice VRAM's resolution: a side of length 0 at x
// covers the grid column 2x, any other side from l to r the columns 2l + 1 to 2r - 1 (its
// words and the edges between them), so two sides meet exactly when they share a column,
// except two sides of length 0, which never meet; blocks are kept apart by which of their
// sides have length 0 for that. Blocks outside VRAM or with a side of negative length meet by
// rules of their own and are compared one by one with every block; no layout from a project
// has them.
class CBlockGrid {
public:
    void Add(const CRect& r);
    bool Meets(const CRect& r) const;
    // Every block added, in order.
    const std::vector<CRect>& Added() const { return m_added; }

private:
    // One grid per kind of block: bit 0 set when its width is 0, bit 1 when its height is 0.
    // A grid is allocated when its first block arrives.
    struct CLayer {
        // Per grid row the bits of its columns, then a word whose bit w tells whether word w
        // has a bit set, so that a wide row is tested in three words.
        std::vector<uint64_t> words;
        void Mark(int row, int first, int last);
        bool AnyMarked(int row, int first, int last) const;
    };
    std::array<CLayer, 4> m_layers;
    std::vector<CRect> m_added;
    std::vector<CRect> m_offGrid;
};
