#pragma once

#include "Document.h"
#include "Geometry.h"

#include <utility>
#include <vector>

class CTimEntry;

// What changed in the project, sent with the update hint: a view that follows it redraws the
// blocks and refreshes the rows that changed and nothing else. The hint still names the broad
// case (HINT_REBUILD, HINT_REFRESH, HINT_MOVED) for a view that does not look further.
struct CProjectChange final : CUpdateNotice {
    enum EWhat : unsigned {
        // Entries came or went, or an entry took another image: every row and block may differ.
        kEntries = 1u << 0,
        // Blocks moved: the old places are in `areas`, the entries (at their new places) in
        // `entries`; any entry's overlap with them may have changed.
        kPlaces = 1u << 1,
        // The CLUT words or palette of `entries`.
        kPalettes = 1u << 2,
        // `entries` were selected or deselected: those selected before and after.
        kSelection = 1u << 3,
        // The VRAM reference under every block, or how it is shown.
        kReference = 1u << 4,
        // Whether the files of `entries` are missing, or their layout is written to them.
        kFiles = 1u << 5,
    };

    CProjectChange() = default;
    explicit CProjectChange(unsigned kinds, std::vector<const CTimEntry*> concerned = {},
                            std::vector<CRect> left = {})
        : what(kinds), entries(std::move(concerned)), areas(std::move(left)) {}

    unsigned what = 0;
    std::vector<const CTimEntry*> entries;
    // VRAM areas, in VRAM units with exclusive right and bottom edges, that show something else
    // now although no entry of `entries` lies there any more.
    std::vector<CRect> areas;

    // Whether the change reaches beyond the entries and areas it names.
    bool Everything() const { return (what & (kEntries | kReference)) != 0; }
    bool Concerns(unsigned kinds) const { return (what & kinds) != 0; }
};
