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
    bool changed = false;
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
        if (hasSelection && IsArrowKey(vk)) {
            CTimEntry& entry = *m_selList.front();
            const CEntryPlaces before({&entry});
            changed = NudgeSelected(vk, shiftHeld);
            // Left at X 0 counts as a change but moves nothing, so it is no step.
            if (std::unique_ptr<CEntryPositionsChange> step =
                    before.Moved(FormatString(IDS_STEP_NUDGE, ImageFileName(entry.path)))) {
                step->SetNudge({shiftHeld ? PART_CLUT : PART_PIXELS, m_clock()});
                RecordStep(std::move(step));
            }
        }
        break;
    }

    if (changed) {
        SetModifiedFlag();
        UpdateAllViews(nullptr, HINT_REBUILD);
    }
}

bool CKorvexDoc::NudgeSelected(unsigned vk, bool shiftHeld) {
    CTimEntry& entry = *m_selList.front();
    if (!shiftHeld)
        return NudgeBlock(vk, PixelBlock(entry));
    if (!entry.HasClut())
        return false;
    return NudgeBlock(vk, ClutBlock(entry));
}
