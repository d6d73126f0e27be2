#include "KorvexDoc.h"

#include "EntryDialogs.h"
#include "MessageBox.h"
#include "ResourceIds.h"
#include "ViewInterfaces.h"

void CKorvexDoc::OnEditDeleteTim() {
    if (m_selList.empty())
        return;
    // The removed entry's pointer must not outlive it, and the views drop theirs on the
    // rebuild.
    RemoveEntry(m_selList.front());
    m_selList.pop_front();
    // Whatever else was selected is deselected with it: an entry left flagged but out of the
    // selection could never be selected again.
    for (CTimEntry* entry : m_selList)
        entry->selected = 0;
    m_selList.clear();
    SetModifiedFlag();
    UpdateAllViews(nullptr, HINT_REBUILD);
}

void CKorvexDoc::OnEditReposition() {
    if (m_selList.empty())
        return;
    if (CurrentEntryDialogs().RunTimInfo(*m_selList.front()) != IDOK)
        return;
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
    // The dialog edits the entry in place, so a change counts whichever button closed it.
    if (CurrentEntryDialogs().RunPalette(*m_selList.front()))
        SetModifiedFlag();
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
