#pragma once

#include "ProjectCommand.h"
#include "TimEntry.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

// Colours and STP bits of one entry's CLUT changed as one step: the words that differ, and
// the palette colours beside them (which keep the full 8 bits a user chose). The palette is
// the shown CLUT row's, so the step also shows the row it was made on.
class CClutChange final : public CProjectCommand {
public:
    template <class T> struct CWordChange {
        uint32_t index;
        T before;
        T after;
    };
    using CClutWordChange = CWordChange<uint16_t>;
    using CColourChange = CWordChange<RGBQUAD>;

    // The step from `entry`'s CLUT words, palette and shown row to `edited`'s (a copy of it the
    // palette editor changed); null when they hold the same words and, in one row, the same
    // colours.
    static std::unique_ptr<CClutChange> Between(std::string_view name, CTimEntry& entry,
                                                const CTimEntry& edited);

    void Apply(CKorvexDoc& doc) override;
    void Revert(CKorvexDoc& doc) override;
    // The same entries at the same places, in other colours.
    long UpdateHint() const override;
    CProjectChange Change() const override;
    size_t HeldBytes() const override;

private:
    CClutChange(std::string_view name, CTimEntry& entry, std::vector<CClutWordChange> words,
                std::vector<CColourChange> colours, uint16_t rowBefore, uint16_t rowAfter);
    void Set(bool after);

    CTimEntry& m_entry;
    std::vector<CClutWordChange> m_words;
    std::vector<CColourChange> m_colours;
    uint16_t m_rowBefore;
    uint16_t m_rowAfter;
};
