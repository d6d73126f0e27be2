#include "KorvexDoc.h"

#include "ClutChange.h"
#include "EntryDialogs.h"
#include "EntryListChange.h"
#include "EntryPositionsChange.h"
#include "ImagePaths.h"
#include "MessageBox.h"
#include "ResourceIds.h"
#include "StringTable.h"
#include "ViewInterfaces.h"

namespace {

// A session of one change is named after it; one of several after the dialog.
unsigned PaletteStepName(const CPaletteSession& session) {
    if (session.edits != 1)
        return IDS_STEP_EDIT_PALETTE;
    switch (session.lastEdit) {
    case PaletteEdit::Colour:
        return IDS_STEP_EDIT_COLOUR;
    case PaletteEdit::Transparency:
        return IDS_STEP_TRANSPARENCY;
    case PaletteEdit::ReverseAll:
        return IDS_STEP_REVERSE_ALL;
    }
    return IDS_STEP_EDIT_PALETTE;
}

} // namespace

void CKorvexDoc::OnEditDeleteTim() {
    if (m_selList.empty())
        return;
    const CTimEntry* entry = m_selList.front();
    // Whatever else was selected is deselected with it: an entry left flagged but out of the
    // selection could never be selected again.
    for (const CTimEntry* selected : m_selList)
        Own(*selected).selected = 0;
    m_selList.clear();
    // The history keeps the entry, so that Undo can bring it back; the views drop their
    // pointers to it on the rebuild.
    Execute(CEntryListChange::Removal(LoadString(IDS_STEP_DELETE), m_timList, {entry}));
}

void CKorvexDoc::OnEditReposition() {
    if (m_selList.empty())
        return;
    const CTimEntry& entry = *m_selList.front();
    CEntryPlace typed = PlaceOf(entry);
    if (CurrentEntryDialogs().RunTimInfo(entry, typed) != IDOK)
        return;
    if (!MoveEntries({{&entry, typed}}, FormatString(IDS_STEP_REPOSITION, ImageFileName(entry.path)))) {
        // OK with the same positions still counts as a change, as it always has.
        SetModifiedFlag();
        Notify(HINT_REBUILD, CProjectChange(CProjectChange::kPlaces, {&entry}));
    }
}

void CKorvexDoc::RepositionIfSelected() {
    if (!m_selList.empty())
        OnEditReposition();
}

void CKorvexDoc::OnEditPalette() {
    if (m_selList.empty())
        return;
    const CTimEntry& entry = *m_selList.front();
    // The dialog edits a copy; a change counts whichever button closed it.
    const CPaletteResult result = CurrentEntryDialogs().RunPalette(entry);
    if (result.session.Changed() && result.edited) {
        std::unique_ptr<CClutChange> step =
            CClutChange::Between(LoadString(PaletteStepName(result.session)), Own(entry), *result.edited);
        if (step) {
            Execute(std::move(step));
            return;
        }
        SetModifiedFlag();
    }
    Notify(HINT_REFRESH, CProjectChange(CProjectChange::kPalettes, {&entry}));
}

void CKorvexDoc::OnViewZoom(unsigned id) {
    if (!m_pMapView)
        return;
    switch (id) {
    case ID_VIEW_ZOOM_HALF:
        m_pMapView->OnZoomHalf();
        break;
    case ID_VIEW_ZOOM_1:
        m_pMapView->OnZoom1();
        break;
    case ID_VIEW_ZOOM_2:
        m_pMapView->OnZoom2();
        break;
    case ID_VIEW_ZOOM_4:
        m_pMapView->OnZoom4();
        break;
    default:
        break;
    }
}
