#include "Overlap.h"

CRect PixelRect(const CTimEntry& entry) {
    const int left = entry.pixX;
    const int top = entry.pixY;
    return {left, top, left + entry.pixW, top + entry.pixH};
}

CRect ClutRect(const CTimEntry& entry) {
    const int left = entry.clutX;
    const int top = entry.clutY;
    return {left, top, left + entry.clutW, top + entry.clutH};
}

bool RectsIntersect(const CRect& a, const CRect& b) {
    return a.right > b.left && a.left < b.right && a.top < b.bottom && a.bottom > b.top;
}

bool HasOverlap(const std::list<CTimEntry>& entries, const CTimEntry* entry) {
    const CRect ownPixels = PixelRect(*entry);
    const bool ownHasClut = entry->HasClut();
    const CRect ownClut = ownHasClut ? ClutRect(*entry) : CRect{};
    for (const CTimEntry& other : entries) {
        if (&other == entry)
            continue;
        const CRect otherPixels = PixelRect(other);
        if (RectsIntersect(otherPixels, ownPixels))
            return true;
        if (other.HasClut()) {
            const CRect otherClut = ClutRect(other);
            if (RectsIntersect(otherClut, ownPixels))
                return true;
            if (ownHasClut && RectsIntersect(otherClut, ownClut))
                return true;
        }
        if (ownHasClut && RectsIntersect(otherPixels, ownClut))
            return true;
    }
    return false;
}

CBlockMeetings FindBlockMeetings(const CTimEntry& a, const CTimEntry& b) {
    CBlockMeetings meetings;
    meetings.pixelsPixels = RectsIntersect(PixelRect(a), PixelRect(b));
    if (b.HasClut())
        meetings.pixelsClut = RectsIntersect(PixelRect(a), ClutRect(b));
    if (a.HasClut())
        meetings.clutPixels = RectsIntersect(ClutRect(a), PixelRect(b));
    if (a.HasClut() && b.HasClut())
        meetings.clutClut = RectsIntersect(ClutRect(a), ClutRect(b));
    return meetings;
}
