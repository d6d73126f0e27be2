/*
 * Moves entries between the project's list and the step's own list, so that an import and a delete
 * are the same two operations run in opposite order. TakeOut and PutIn splice list nodes and never
 * copy an entry, so pointers to it held by other steps stay good. Both rely on m_places being
 * ascending.
 */
#include "EntryListChange.h"

#include "KorvexDoc.h"

#include <numeric>
#include <unordered_set>

CEntryListChange::CEntryListChange(std::string_view name, std::vector<size_t> places, bool inserts,
                                   std::list<CTimEntry> held)
    : CProjectCommand(name), m_places(std::move(places)), m_inserts(inserts), m_held(std::move(held)) {}

std::unique_ptr<CEntryListChange> CEntryListChange::Insertion(std::string_view name, size_t at,
                                                              std::list<CTimEntry> entries) {
    std::vector<size_t> places(entries.size());
    // Two entries inserted at 3 get the places 3 and 4.
    std::iota(places.begin(), places.end(), at);
    return std::unique_ptr<CEntryListChange>(
        new CEntryListChange(name, std::move(places), true, std::move(entries)));
}

std::unique_ptr<CEntryListChange> CEntryListChange::Removal(std::string_view name,
                                                            const std::list<CTimEntry>& timList,
                                                            const std::vector<const CTimEntry*>& entries) {
    const std::unordered_set<const CTimEntry*> wanted(entries.begin(), entries.end());
    std::vector<size_t> places;
    size_t index = 0;
    // Walking the project's list, not the request, gives ascending places and counts an entry
    // named twice only once.
    for (const CTimEntry& element : timList) {
        if (wanted.contains(&element))
            places.push_back(index);
        ++index;
    }
    if (places.empty())
        return nullptr;
    return std::unique_ptr<CEntryListChange>(new CEntryListChange(name, std::move(places), false));
}

void CEntryListChange::Apply(CKorvexDoc& doc) {
    if (m_inserts)
        PutIn(doc);
    else
        TakeOut(doc);
}

void CEntryListChange::Revert(CKorvexDoc& doc) {
    if (m_inserts)
        TakeOut(doc);
    else
        PutIn(doc);
}

void CEntryListChange::TakeOut(CKorvexDoc& doc) {
    std::list<CTimEntry>& timList = doc.m_timList;
    auto it = timList.begin();
    size_t index = 0; // the place `it` had before anything was taken out
    for (const size_t place : m_places) {
        // With places 1 and 3 in A B C D, B goes first and the iterator stands on C, old place 2;
        // one step further is D.
        std::advance(it, place - index);
        const auto next = std::next(it);
        doc.m_selList.remove(&*it);
        it->selected = 0;
        // Splicing moves the node itself: the entry keeps its address and its buffers.
        m_held.splice(m_held.end(), timList, it);
        it = next;
        index = place + 1;
    }
}

void CEntryListChange::PutIn(CKorvexDoc& doc) {
    std::list<CTimEntry>& timList = doc.m_timList;
    auto it = timList.begin();
    size_t index = 0; // the place of `it` in the list as it grows
    for (const size_t place : m_places) {
        // Putting B and D back into A C: B goes in before C, which is then at place 2; one step
        // further is the end, where D goes.
        std::advance(it, place - index);
        timList.splice(it, m_held, m_held.begin());
        index = place + 1;
    }
}

long CEntryListChange::UpdateHint() const {
    return HINT_REBUILD;
}

CProjectChange CEntryListChange::Change() const {
    return CProjectChange(CProjectChange::kEntries);
}

size_t CEntryListChange::HeldBytes() const {
    // Only entries held at the moment count, so the figure changes with Apply and Revert.
    size_t bytes = m_places.capacity() * sizeof(size_t);
    for (const CTimEntry& entry : m_held)
        bytes += sizeof(CTimEntry) + entry.HeapBytes();
    return bytes;
}
