/*
 * Exchanges an entry's image with the one held by the undo step; since a second swap restores the
 * first state, Apply and Revert are identical.
 */
#include "EntryReplace.h"

#include "KorvexDoc.h"

CEntryReplace::CEntryReplace(std::string_view name, CTimEntry& entry, const CTimEntry& loaded)
    : CProjectCommand(name), m_entry(entry), m_other(loaded) {
    m_other.ownsBuffers = 1;
}

void CEntryReplace::Apply(CKorvexDoc&) {
    m_entry.SwapImage(m_other);
}

void CEntryReplace::Revert(CKorvexDoc&) {
    m_entry.SwapImage(m_other);
}

long CEntryReplace::UpdateHint() const {
    return HINT_REBUILD;
}

size_t CEntryReplace::HeldBytes() const {
    return m_other.HeapBytes();
}
