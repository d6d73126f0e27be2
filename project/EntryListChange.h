#pragma once

#include "ProjectCommand.h"
#include "TimEntry.h"

#include <list>
#include <memory>
#include <string_view>
#include <vector>

// Entries put into the project or taken out of it, each at its own place in project order:
// an import, a delete. While they are out of the project the entries live here, buffers and
// all, so that they come back exactly as they were and at the same addresses.
class CEntryListChange final : public CProjectCommand {
public:
    // `entries`, each owning its buffers, to join the project at place `at` onwards when the
    // step is applied (an import).
    static std::unique_ptr<CEntryListChange> Insertion(std::string_view name, size_t at,
                                                       std::list<CTimEntry> entries);
    // Those of `entries` that are in `timList`, to be taken out when the step is applied (a
    // delete); null when none of them is there.
    static std::unique_ptr<CEntryListChange> Removal(std::string_view name,
                                                     const std::list<CTimEntry>& timList,
                                                     const std::vector<const CTimEntry*>& entries);

    void Apply(CKorvexDoc& doc) override;
    void Revert(CKorvexDoc& doc) override;
    long UpdateHint() const override;
    CProjectChange Change() const override;
    size_t HeldBytes() const override;

private:
    CEntryListChange(std::string_view name, std::vector<size_t> places, bool inserts,
                     std::list<CTimEntry> held = {});

    // Takes the entries at m_places out of the project, out of the selection with them.
    void TakeOut(CKorvexDoc& doc);
    // Puts the held entries back at m_places, unselected.
    void PutIn(CKorvexDoc& doc);

    // Places in project order with the entries in the project, ascending.
    std::vector<size_t> m_places;
    // Whether Apply puts the entries in (an import) or takes them out (a delete).
    bool m_inserts;
    // The entries while they are out of the project, in the order of m_places.
    std::list<CTimEntry> m_held;
};
