#pragma once

#include "ProjectCommand.h"
#include "VramBlock.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

class CTimEntry;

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

    // Null when no move changes a place.
    static std::unique_ptr<CEntryPositionsChange> Of(std::string_view name, std::vector<CMove> moves);

    void Apply(CKorvexDoc& doc) override;
    void Revert(CKorvexDoc& doc) override;
    // Positions changed everywhere the rules allow: the views take it as a rebuild, which the
    // change notice narrows to the blocks that moved.
    long UpdateHint() const override;
    CProjectChange Change() const override;
    size_t HeldBytes() const override;
    bool MergeWith(const CProjectCommand& next) override;

    // Marks the step as a nudge; only a single entry's move can be one.
    void SetNudge(CNudge nudge) { m_nudge = nudge; }

private:
    CEntryPositionsChange(std::string_view name, std::vector<CMove> moves);

    std::vector<CMove> m_moves;
    std::optional<CNudge> m_nudge;
};
