#pragma once

#include "ProjectCommand.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

class CTimEntry;

// Where an entry's two blocks lie in VRAM.
struct CEntryPlace {
    uint16_t pixX = 0;
    uint16_t pixY = 0;
    uint16_t clutX = 0;
    uint16_t clutY = 0;
    friend bool operator==(const CEntryPlace&, const CEntryPlace&) = default;
};

CEntryPlace PlaceOf(const CTimEntry& entry);

// Entries moved, any number of them as one step: a drag, a key, typed positions, an
// arrangement of the whole project.
class CEntryPositionsChange final : public CProjectCommand {
public:
    struct CMove {
        CTimEntry* entry;
        CEntryPlace before;
        CEntryPlace after;
    };

    CEntryPositionsChange(std::string_view name, std::vector<CMove> moves);

    void Apply(CKorvexDoc& doc) override;
    void Revert(CKorvexDoc& doc) override;
    // Moved blocks leave their old place too: the map repaints all of it.
    long UpdateHint() const override;
    size_t HeldBytes() const override;

private:
    std::vector<CMove> m_moves;
};

// The places of some entries, noted before they are moved in place, so that the move becomes
// one step afterwards:
//     const CEntryPlaces before(entries);
//     ... move the blocks ...
//     doc.RecordStep(before.Moved("Arrange"));
class CEntryPlaces {
public:
    explicit CEntryPlaces(const std::vector<CTimEntry*>& entries);

    // The step from the noted places to where the entries are now; null when none moved.
    std::unique_ptr<CEntryPositionsChange> Moved(std::string_view name) const;

private:
    std::vector<std::pair<CTimEntry*, CEntryPlace>> m_places;
};
