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
                         std::vector<CColourChange> colours)
    : CProjectCommand(name), m_entry(entry), m_words(std::move(words)), m_colours(std::move(colours)) {}

void CClutChange::Apply(CKorvexDoc&) {
    Set(true);
}

void CClutChange::Revert(CKorvexDoc&) {
    Set(false);
}

void CClutChange::Set(bool after) {
    for (const CClutWordChange& word : m_words)
        m_entry.pClut[word.index] = after ? word.after : word.before;
    for (const CColourChange& colour : m_colours)
        m_entry.pPalette[colour.index] = after ? colour.after : colour.before;
    // The pictures are made from the palette; an STP bit alone does not show in them.
    if (!m_colours.empty())
        m_entry.BuildDisplayBitmaps();
}

long CClutChange::UpdateHint() const {
    return HINT_REFRESH;
}

size_t CClutChange::HeldBytes() const {
    return m_words.capacity() * sizeof(CClutWordChange) + m_colours.capacity() * sizeof(CColourChange);
}

CClutSnapshot::CClutSnapshot(const CTimEntry& entry)
    : m_words(entry.pClut, entry.pClut + ClutWords(entry)),
      m_colours(entry.pPalette, entry.pPalette + PaletteColours(entry)) {}

std::unique_ptr<CClutChange> CClutSnapshot::Changed(std::string_view name, CTimEntry& entry) const {
    std::vector<CClutChange::CClutWordChange> words;
    for (uint32_t i = 0; i < m_words.size() && i < ClutWords(entry); ++i)
        if (entry.pClut[i] != m_words[i])
            words.push_back({i, m_words[i], entry.pClut[i]});
    std::vector<CClutChange::CColourChange> colours;
    for (uint32_t i = 0; i < m_colours.size() && i < PaletteColours(entry); ++i)
        if (!SameColour(entry.pPalette[i], m_colours[i]))
            colours.push_back({i, m_colours[i], entry.pPalette[i]});
    if (words.empty() && colours.empty())
        return nullptr;
    return std::make_unique<CClutChange>(name, entry, std::move(words), std::move(colours));
}
