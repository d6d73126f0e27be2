#pragma once

#include "Geometry.h"
#include "TimEntry.h"

#include <list>

// The VRAM rectangles of an entry, in VRAM units with exclusive right and bottom edges.
CRect PixelRect(const CTimEntry& entry);
// Only meaningful for an entry with a CLUT (depth 1 or 2).
CRect ClutRect(const CTimEntry& entry);

// True when the rectangles share an area; touching edges or corners do not count.
bool RectsIntersect(const CRect& a, const CRect& b);

// Whether a block of `entry` (an element of `entries`, compared by address) meets a block of
// any other entry: pixels/pixels, their CLUT/our pixels, their CLUT/our CLUT, their
// pixels/our CLUT, where both blocks exist. An entry's own blocks are never compared.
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
