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

CEntryPlace PlaceOf(const CTimEntry& entry) {
    return {entry.pixX, entry.pixY, entry.clutX, entry.clutY};
}

CEntryPositionsChange::CEntryPositionsChange(std::string_view name, std::vector<CMove> moves)
    : CProjectCommand(name), m_moves(std::move(moves)) {}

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

size_t CEntryPositionsChange::HeldBytes() const {
    return m_moves.capacity() * sizeof(CMove);
}

bool CEntryPositionsChange::MergeWith(const CProjectCommand& next) {
    const auto* nudge = dynamic_cast<const CEntryPositionsChange*>(&next);
    if (!m_nudge || nudge == nullptr || !nudge->m_nudge || m_moves.size() != 1 || nudge->m_moves.size() != 1)
        return false;
    const CMove& move = nudge->m_moves.front();
    if (move.entry != m_moves.front().entry || nudge->m_nudge->part != m_nudge->part ||
        nudge->m_nudge->at - m_nudge->at > kNudgeRun)
        return false;
    m_moves.front().after = move.after;
    m_nudge->at = nudge->m_nudge->at;
    return true;
}

CEntryPlaces::CEntryPlaces(const std::vector<CTimEntry*>& entries) {
    m_places.reserve(entries.size());
    for (CTimEntry* entry : entries)
        m_places.emplace_back(entry, PlaceOf(*entry));
}

std::unique_ptr<CEntryPositionsChange> CEntryPlaces::Moved(std::string_view name) const {
    std::vector<CEntryPositionsChange::CMove> moves;
    for (const auto& [entry, before] : m_places) {
        const CEntryPlace after = PlaceOf(*entry);
        if (after != before)
            moves.push_back({entry, before, after});
    }
    if (moves.empty())
        return nullptr;
    return std::make_unique<CEntryPositionsChange>(name, std::move(moves));
}
