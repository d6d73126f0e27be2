#pragma once

#include "ProjectCommand.h"
#include "TimEntry.h"

#include <string_view>

// One entry's whole image exchanged for another (a reload from disk) as one step. The entry
// keeps its address, its place in the project and its selection; the image that is not in
// the project lives here, buffers and all.
class CEntryReplace final : public CProjectCommand {
public:
    // `loaded` is a temporary that LoadFromFile filled; the step takes over its buffers as
    // AppendEntry does. Apply gives it to `entry`.
    CEntryReplace(std::string_view name, CTimEntry& entry, const CTimEntry& loaded);

    void Apply(CKorvexDoc& doc) override;
    void Revert(CKorvexDoc& doc) override;
    // Sizes, depth and pictures may all change.
    long UpdateHint() const override;
    CProjectChange Change() const override;
    size_t HeldBytes() const override;

private:
    CTimEntry& m_entry;
    CTimEntry m_other;
};
