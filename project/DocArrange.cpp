/*
 * Runs the arrange command: the dialog fills the options, ArrangeVram works out the places, and
 * MoveEntries applies them as one named step. Blocks the arrangement left a note on are then
 * listed by entry path in up to two messages.
 */
#include "KorvexDoc.h"

#include "Arrange.h"
#include "ArrangeDialog.h"
#include "MessageBox.h"
#include "ResourceIds.h"
#include "StringTable.h"

namespace {

// A message box stays readable: the first blocks by name, then how many more.
constexpr size_t kListedBlocks = 20;

// One line per block with a note of `kind`, "path (pixels)"; empty when there is none.
std::string NotedBlocks(const CArrangement& arrangement, EArrangeNoteKind kind,
                        const std::vector<const CTimEntry*>& entries) {
    std::string text;
    size_t count = 0;
    for (const CArrangeNote& note : arrangement.notes) {
        // The count goes up only for notes of `kind`, and goes on past the limit so that the rest
        // can be told: 23 notes give 20 lines and a line for 3 more.
        if (note.kind != kind || count++ >= kListedBlocks)
            continue;
        text.append(entries[note.item]->path).append(" (").append(ArrangeBlockName(note.block)).append(")\n");
    }
    if (count > kListedBlocks)
        text.append(FormatString(IDS_ARRANGE_MORE, std::to_string(count - kListedBlocks))).append("\n");
    if (!text.empty())
        text.pop_back();
    return text;
}

} // namespace

void CKorvexDoc::OnEditArrange() {
    if (m_timList.empty())
        return;
    CArrangeOptions options;
    if (!CurrentArrangeDialog().Run(options))
        return;

    // A note names its entry by index, so this list must keep the order of the project's entries.
    std::vector<const CTimEntry*> entries;
    for (const CTimEntry& entry : m_timList)
        entries.push_back(&entry);
    const CArrangement arrangement = ArrangeVram(ArrangeItemsOf(m_timList), options);
    // The result is not needed: when nothing moves there is no step, yet the notes are still
    // shown.
    MoveEntries(ArrangedPlaces(m_timList, arrangement.items), std::string(LoadString(IDS_STEP_ARRANGE)));

    const std::string notPlaced = NotedBlocks(arrangement, EArrangeNoteKind::NoFreePlace, entries);
    if (!notPlaced.empty())
        ShowMessage(IDS_ARRANGE_NOT_PLACED, notPlaced);
    const std::string tooLarge = NotedBlocks(arrangement, EArrangeNoteKind::TooLargeForPage, entries);
    if (!tooLarge.empty())
        ShowMessage(IDS_ARRANGE_TOO_LARGE, tooLarge, MsgIcon::Information);
}
