#include "EntryReplace.h"

#include "KorvexDoc.h"

#include <utility>

CEntryReplace::CEntryReplace(std::string_view name, CTimEntry& entry, const CTimEntry& loaded)
    : CProjectCommand(name), m_entry(entry), m_other(loaded) {
    m_other.ownsBuffers = 1;
}

void CEntryReplace::Apply(CKorvexDoc&) {
    m_entry.SwapImage(m_other);
    // The first time, the image has just been read from the entry's file, so what the file holds
    // is known anew; undo and redo read no file, so after them what is known of it stays.
    if (m_other.layoutOnDisk)
        m_entry.layoutOnDisk = std::exchange(m_other.layoutOnDisk, std::nullopt);
}

void CEntryReplace::Revert(CKorvexDoc&) {
    m_entry.SwapImage(m_other);
}

long CEntryReplace::UpdateHint() const {
    return HINT_REBUILD;
}

CProjectChange CEntryReplace::Change() const {
    // The row's name, size and depth may all be another image's now.
    return CProjectChange(CProjectChange::kEntries);
}

size_t CEntryReplace::HeldBytes() const {
    return m_other.HeapBytes();
}
