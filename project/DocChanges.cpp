/*
 * Entry points through which other code changes entries it holds only as const: Own gives the
 * document's own element for each. Moves, CLUT edits and image replacements become steps passed to
 * Execute; building bitmaps and taking a converted file act on the entries directly and leave no
 * step to undo.
 */
#include "KorvexDoc.h"

#include "ClutChange.h"
#include "EntryPositionsChange.h"
#include "EntryReplace.h"

bool CKorvexDoc::MoveEntries(const std::vector<CEntryMove>& moves, const std::string& name, long hint) {
    std::vector<CEntryPositionsChange::CMove> steps;
    steps.reserve(moves.size());
    // The current place is recorded beside the new one, so this must run before anything moves.
    for (const CEntryMove& move : moves)
        steps.push_back({&Own(*move.entry), PlaceOf(*move.entry), move.place});
    std::unique_ptr<CEntryPositionsChange> step = CEntryPositionsChange::Of(name, std::move(steps));
    if (!step)
        return false;
    Execute(std::move(step), hint);
    return true;
}

void CKorvexDoc::ChangeClut(const CTimEntry& entry, const CTimEntry& edited, const std::string& name) {
    // Between gives null when nothing differs, which Execute ignores.
    Execute(CClutChange::Between(name, Own(entry), edited));
}

void CKorvexDoc::ReplaceImage(const CTimEntry& entry, const CTimEntry& loaded, const std::string& name) {
    Execute(std::make_unique<CEntryReplace>(name, Own(entry), loaded));
}

void CKorvexDoc::BuildDisplayBitmaps() {
    // Entries that already have a bitmap are skipped, so a repeated call builds only what is
    // lacking.
    for (CTimEntry& entry : m_timList)
        if (entry.pImageBitmap == nullptr)
            entry.BuildDisplayBitmaps();
}

void CKorvexDoc::TakeConvertedFile(const CTimEntry& entry, const std::string& timPath) {
    CTimEntry& element = Own(entry);
    element.path = timPath;
    // From now on a TIM entry, whose file holds its places.
    element.NoteLayoutOnDisk();
}
