#include "ClutChange.h"

#include "KorvexDoc.h"

#include <cstring>

namespace {

// How many CLUT words and palette colours the entry holds.
size_t ClutWords(const CTimEntry& entry) {
    return entry.pClut ? entry.ClutWordsHeld() : 0;
}
size_t PaletteColours(const CTimEntry& entry) {
    return entry.pPalette ? ClutRowWords(entry.depth) : 0;
}

bool SameColour(const RGBQUAD& a, const RGBQUAD& b) {
    return std::memcmp(&a, &b, sizeof(RGBQUAD)) == 0;
}

} // namespace

CClutChange::CClutChange(std::string_view name, CTimEntry& entry, std::vector<CClutWordChange> words,
                         std::vector<CColourChange> colours, uint16_t rowBefore, uint16_t rowAfter)
    : CProjectCommand(name), m_entry(entry), m_words(std::move(words)), m_colours(std::move(colours)),
      m_rowBefore(rowBefore), m_rowAfter(rowAfter) {}

void CClutChange::Apply(CKorvexDoc&) {
    Set(true);
}

void CClutChange::Revert(CKorvexDoc&) {
    Set(false);
}

void CClutChange::Set(bool after) {
    for (const CClutWordChange& word : m_words)
        m_entry.pClut[word.index] = after ? word.after : word.before;
    // Another row shown since: the palette is made again from the words of the step's row.
    const uint16_t row = after ? m_rowAfter : m_rowBefore;
    if (m_entry.clutRow != row)
        m_entry.ShowClutRow(row);
    for (const CColourChange& colour : m_colours)
        m_entry.pPalette[colour.index] = after ? colour.after : colour.before;
    // The pictures are made from the palette (a direct-colour picture's strip from the words);
    // an STP bit alone does not show in them.
    if (!m_colours.empty() || !m_entry.IsIndexed())
        m_entry.BuildDisplayBitmaps();
}

long CClutChange::UpdateHint() const {
    return HINT_REFRESH;
}

CProjectChange CClutChange::Change() const {
    return CProjectChange(CProjectChange::kPalettes, {&m_entry});
}

size_t CClutChange::HeldBytes() const {
    return m_words.capacity() * sizeof(CClutWordChange) + m_colours.capacity() * sizeof(CColourChange);
}

std::unique_ptr<CClutChange> CClutChange::Between(std::string_view name, CTimEntry& entry,
                                                  const CTimEntry& edited) {
    std::vector<CClutWordChange> words;
    for (uint32_t i = 0; i < ClutWords(entry) && i < ClutWords(edited); ++i)
        if (edited.pClut[i] != entry.pClut[i])
            words.push_back({i, entry.pClut[i], edited.pClut[i]});
    // Within one row the colours that differ; across rows every colour, since the palette of
    // the other row is made again from its words, and they hold only 5 bits of a channel.
    const bool sameRow = edited.clutRow == entry.clutRow;
    std::vector<CColourChange> colours;
    for (uint32_t i = 0; i < PaletteColours(entry) && i < PaletteColours(edited); ++i)
        if (!sameRow || !SameColour(edited.pPalette[i], entry.pPalette[i]))
            colours.push_back({i, entry.pPalette[i], edited.pPalette[i]});
    // Only a row shown and no word changed: nothing the project keeps.
    if (words.empty() && (!sameRow || colours.empty()))
        return nullptr;
    return std::unique_ptr<CClutChange>(
        new CClutChange(name, entry, std::move(words), std::move(colours), entry.clutRow, edited.clutRow));
}
