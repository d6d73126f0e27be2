#pragma once

#include "ProjectCommand.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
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

    // One arrow key's move of one block (PART_PIXELS or PART_CLUT) at a time: a run of them,
    // each within kNudgeRun of the last, is one step.
    struct CNudge {
        int part;
        std::chrono::steady_clock::time_point at;
    };
    static constexpr std::chrono::seconds kNudgeRun{1};

    CEntryPositionsChange(std::string_view name, std::vector<CMove> moves);

    void Apply(CKorvexDoc& doc) override;
    void Revert(CKorvexDoc& doc) override;
    // Moved blocks leave their old place too: the map repaints all of it.
    long UpdateHint() const override;
    size_t HeldBytes() const override;
    bool MergeWith(const CProjectCommand& next) override;

    // Marks the step as a nudge; only a single entry's move can be one.
    void SetNudge(CNudge nudge) { m_nudge = nudge; }

private:
    std::vector<CMove> m_moves;
    std::optional<CNudge> m_nudge;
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
