#include "KorvexDoc.h"

#include "UserServices.h"
#include "ViewInterfaces.h"
#include "VirtualKeys.h"

namespace {

// One block of an entry as the arrow keys see it. Sums are formed in int, so X + W never
// wraps.
struct CNudgeBlock {
    uint16_t& x;
    uint16_t& y;
    int width;
    int height;
    int step;
};

constexpr int kPixelStep = 8;
constexpr int kClutStep = 16;
// The keyboard keeps a block's right edge below column 1023 and its bottom edge below row
// 511, one short of the VRAM size.
constexpr int kRightLimit = 1023;
constexpr int kBottomLimit = 511;

// Applies the rule of one arrow key; returns whether it counts as a change.
bool ApplyNudge(unsigned vk, CNudgeBlock block) {
    const int x = block.x;
    const int y = block.y;
    switch (vk) {
    case VK_LEFT: {
        int q = x / block.step;
        if (q > 0)
            --q;
        block.x = static_cast<uint16_t>(q * block.step);
        return true;
    }
    case VK_RIGHT: {
        int q = x / block.step;
        if (x + block.width < kRightLimit)
            ++q;
        block.x = static_cast<uint16_t>(q * block.step);
        return true;
    }
    case VK_UP:
        if (y > 0) {
            block.y = static_cast<uint16_t>(y - 1);
            return true;
        }
        return false;
    case VK_DOWN:
        if (y + block.height < kBottomLimit) {
            block.y = static_cast<uint16_t>(y + 1);
            return true;
        }
        return false;
    default:
        return false;
    }
}

bool IsArrowKey(unsigned vk) {
    return vk == VK_LEFT || vk == VK_UP || vk == VK_RIGHT || vk == VK_DOWN;
}

} // namespace

void CKorvexDoc::HandleKey(unsigned vk, unsigned /*repeat*/, unsigned /*flags*/) {
    const bool hasSelection = !m_selList.empty();
    // The state now, not the one the key message carried.
    const bool shiftHeld = CurrentUserServices().IsShiftHeld();
    bool changed = false;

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
            changed = NudgeSelected(vk, shiftHeld);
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
        return ApplyNudge(vk, {entry.pixX, entry.pixY, entry.pixW, entry.pixH, kPixelStep});
    if (!entry.HasClut())
        return false;
    return ApplyNudge(vk, {entry.clutX, entry.clutY, entry.clutW, entry.clutH, kClutStep});
}
