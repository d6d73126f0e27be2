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
    for (CTimEntry* selected : m_selList)
        selected->selected = 0;
    m_selList.clear();
    // The history keeps the entry, so that Undo can bring it back; the views drop their
    // pointers to it on the rebuild.
    Execute(CEntryListChange::Removal(LoadString(IDS_STEP_DELETE), m_timList, {entry}));
}

void CKorvexDoc::OnEditReposition() {
    if (m_selList.empty())
        return;
    CTimEntry& entry = *m_selList.front();
    const CEntryPlaces before({&entry});
    if (CurrentEntryDialogs().RunTimInfo(entry) != IDOK)
        return;
    RecordStep(before.Moved(FormatString(IDS_STEP_REPOSITION, ImageFileName(entry.path))));
    SetModifiedFlag();
    UpdateAllViews(nullptr, HINT_REBUILD);
}

void CKorvexDoc::RepositionIfSelected() {
    if (!m_selList.empty())
        OnEditReposition();
}

void CKorvexDoc::OnEditPalette() {
    if (m_selList.empty())
        return;
    CTimEntry& entry = *m_selList.front();
    const CClutSnapshot before(entry);
    // The dialog edits the entry in place, so a change counts whichever button closed it.
    const CPaletteSession session = CurrentEntryDialogs().RunPalette(entry);
    if (session.Changed()) {
        RecordStep(before.Changed(LoadString(PaletteStepName(session)), entry));
        SetModifiedFlag();
    }
    UpdateAllViews(nullptr, HINT_REFRESH);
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
