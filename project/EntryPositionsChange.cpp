/*
 * Sets entries to the place before or after a move, as one undoable step. The moves point at the
 * entries themselves, which therefore have to keep their addresses while the step lives. Of drops
 * moves that change nothing, and MergeWith lets a run of arrow key nudges grow into a single step.
 */
#include "EntryPositionsChange.h"

#include "KorvexDoc.h"

namespace {

void MoveTo(CTimEntry& entry, const CEntryPlace& place) {
    entry.pixX = place.pixX;
    entry.pixY = place.pixY;
    entry.clutX = place.clutX;
    entry.clutY = place.clutY;
}

} // namespace

CEntryPositionsChange::CEntryPositionsChange(std::string_view name, std::vector<CMove> moves)
    : CProjectCommand(name), m_moves(std::move(moves)) {}

std::unique_ptr<CEntryPositionsChange> CEntryPositionsChange::Of(std::string_view name,
                                                                 std::vector<CMove> moves) {
    std::erase_if(moves, [](const CMove& move) { return move.before == move.after; });
    if (moves.empty())
        return nullptr;
    return std::unique_ptr<CEntryPositionsChange>(new CEntryPositionsChange(name, std::move(moves)));
}

void CEntryPositionsChange::Apply(CKorvexDoc&) {
    for (const CMove& move : m_moves)
        MoveTo(*move.entry, move.after);
}

void CEntryPositionsChange::Revert(CKorvexDoc&) {
    for (const CMove& move : m_moves)
        MoveTo(*move.entry, move.before);
}

long CEntryPositionsChange::UpdateHint() const {
    return HINT_REBUILD;
}

CProjectChange CEntryPositionsChange::Change() const {
    CProjectChange change(CProjectChange::kPlaces);
    for (const CMove& move : m_moves) {
        change.entries.push_back(move.entry);
        // Applied or reverted, one of the two places is the one the blocks left.
        for (const CEntryPlace& place : {move.before, move.after}) {
            const std::vector<CRect> areas = BlockAreas(*move.entry, place);
            change.areas.insert(change.areas.end(), areas.begin(), areas.end());
        }
    }
    return change;
}

size_t CEntryPositionsChange::HeldBytes() const {
    return m_moves.capacity() * sizeof(CMove);
}

bool CEntryPositionsChange::MergeWith(const CProjectCommand& next) {
    // Both steps must be nudges of the same block of the same entry, close enough in time.
    const auto* nudge = dynamic_cast<const CEntryPositionsChange*>(&next);
    if (!m_nudge || nudge == nullptr || !nudge->m_nudge || m_moves.size() != 1 || nudge->m_moves.size() != 1)
        return false;
    const CMove& move = nudge->m_moves.front();
    if (move.entry != m_moves.front().entry || nudge->m_nudge->part != m_nudge->part ||
        nudge->m_nudge->at - m_nudge->at > kNudgeRun)
        return false;
    // The old start stays, so Revert goes back to where the run began.
    m_moves.front().after = move.after;
    // The time moves along with the run: nudges at 0, 0.8 and 1.6 seconds become one step, though
    // the last is more than a second after the first.
    m_nudge->at = nudge->m_nudge->at;
    return true;
}
