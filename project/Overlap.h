#pragma once

#include "Geometry.h"
#include "TimEntry.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <unordered_map>
#include <utility>
#include <vector>

// The VRAM rectangles of an entry, in VRAM units with exclusive right and bottom edges.
CRect PixelRect(const CTimEntry& entry);
// Only meaningful for an entry with a CLUT (depth 1 or 2).
CRect ClutRect(const CTimEntry& entry);

// True when the rectangles share an area; touching edges or corners do not count.
bool RectsIntersect(const CRect& a, const CRect& b);

// Whether a block of `entry` (an element of `entries`, compared by address) meets a block of
// any other entry: pixels/pixels, their CLUT/our pixels, their CLUT/our CLUT, their
// pixels/our CLUT, where both blocks exist. An entry's own blocks are never compared.
// One call walks the whole list: for every entry of a list, ask a COverlapIndex instead.
bool HasOverlap(const std::list<CTimEntry>& entries, const CTimEntry* entry);

// Which blocks of two entries meet, named "<block of a>/<block of b>". HasOverlap(list, a)
// holds exactly when the meetings of a with some other entry of the list are not empty.
struct CBlockMeetings {
    bool pixelsPixels = false;
    bool pixelsClut = false;
    bool clutPixels = false;
    bool clutClut = false;
    bool Any() const { return pixelsPixels || pixelsClut || clutPixels || clutClut; }
};
CBlockMeetings FindBlockMeetings(const CTimEntry& a, const CTimEntry& b);

// A rectangle and the owner it belongs to; rectangles of one owner are never compared.
struct COwnedRect {
    CRect rect;
    size_t owner = 0;
};

// Every pair of rectangles of different owners that intersect (RectsIntersect), as indices
// into `rects` with first < second, sorted. A sweep over the left edges: each rectangle is
// compared only with those still open at its left edge, so the time is n log n plus the
// rectangles each one shares columns with.
std::vector<std::pair<size_t, size_t>> IntersectingPairs(const std::vector<COwnedRect>& rects);

// HasOverlap for every entry of a list at once, in n log n whatever the number of meeting
// pairs (a project of images all imported at one place meets itself n^2 / 2 times). The
// flags are kept with the places they were computed for, so a refresh that finds no block
// moved, resized or gone costs one pass over the list and no computation.
class COverlapIndex {
public:
    // Computes the flags again when an entry was added, removed or reordered, or a block's
    // place or size, or whether an entry has a CLUT, changed since the last call; otherwise does nothing.
    void Update(const std::list<CTimEntry>& entries);
    // HasOverlap(entries, entry) for the list of the last Update; false for an entry not in it.
    bool HasOverlap(const CTimEntry* entry) const;
    // Every pair of entries whose blocks meet, each once, sorted by the project order of the
    // first entry and then of the second.
    std::vector<std::pair<const CTimEntry*, const CTimEntry*>> MeetingPairs() const;
    // How many times Update has computed the flags.
    uint64_t Computations() const { return m_computations; }

private:
    // What the rule reads of an entry.
    struct CPlace {
        const CTimEntry* entry = nullptr;
        CRect pixels;
        CRect clut;
        bool hasClut = false;
        friend bool operator==(const CPlace&, const CPlace&) = default;
    };
    static CPlace PlaceOf(const CTimEntry& entry);
    std::vector<COwnedRect> Blocks() const;

    std::vector<CPlace> m_places; // in project order, as last computed
    std::vector<uint8_t> m_overlap;
    std::unordered_map<const CTimEntry*, size_t> m_rowOf;
    mutable size_t m_nextRow = 0;
    uint64_t m_computations = 0;
};
