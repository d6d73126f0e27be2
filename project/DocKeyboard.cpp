#include "KorvexDoc.h"

#include "EntryPositionsChange.h"
#include "ImagePaths.h"
#include "ResourceIds.h"
#include "StringTable.h"
#include "UserServices.h"
#include "ViewInterfaces.h"
#include "VirtualKeys.h"
#include "VramBlock.h"

namespace {

bool IsArrowKey(unsigned vk) {
    return vk == VK_LEFT || vk == VK_UP || vk == VK_RIGHT || vk == VK_DOWN;
}

} // namespace

void CKorvexDoc::HandleKey(unsigned vk, unsigned /*repeat*/, unsigned /*flags*/) {
    const bool hasSelection = !m_selList.empty();
    // The state now, not the one the key message carried.
    const bool shiftHeld = CurrentUserServices().IsShiftHeld();
    // Only arrow keys in a row make one step together.
    if (!IsArrowKey(vk))
        m_history.BreakMerge();

    switch (vk) {
    case VK_BACK:
    case VK_DELETE:
        if (hasSelection)
            OnEditDeleteTim();
        break;
    case VK_TAB:
        if (m_pListView && m_pListView->HasFocus()) {
            if (m_pMapView)
                m_pMapView->SetFocus();
        } else if (m_pListView) {
            m_pListView->SetFocus();
        }
        break;
    case VK_RETURN:
        if (hasSelection)
            OnEditReposition();
        break;
    default:
        if (hasSelection && IsArrowKey(vk))
            NudgeSelected(vk, shiftHeld);
        break;
    }
}

bool CKorvexDoc::NudgeSelected(unsigned vk, bool shiftHeld) {
    const CTimEntry& entry = *m_selList.front();
    const int part = shiftHeld ? PART_CLUT : PART_PIXELS;
    if (part == PART_CLUT && !entry.HasClut())
        return false;
    CEntryPlace place = PlaceOf(entry);
    if (!NudgeBlock(vk, BlockAt(place, entry, part)))
        return false;
    std::unique_ptr<CEntryPositionsChange> step = CEntryPositionsChange::Of(
        FormatString(IDS_STEP_NUDGE, ImageFileName(entry.path)), {{&Own(entry), PlaceOf(entry), place}});
    if (step) {
        step->SetNudge({part, m_clock()});
        Execute(std::move(step));
    } else {
        // Left at X 0 counts as a change though it moves nothing, so it is no step.
        SetModifiedFlag();
        Notify(HINT_REBUILD, CProjectChange(CProjectChange::kPlaces, {&entry}));
    }
    return true;
}
