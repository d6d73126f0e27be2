/*
 * Maps command ids to the document's handlers and tells which commands are enabled. OnCommand and
 * OnUpdateCommand both return whether they know the id, not whether the command did anything.
 * OnCommand does not ask OnUpdateCommand first, so a handler has to cope with being called while
 * its command is disabled, as the ones that need a selection do by returning at once.
 */
#include "KorvexDoc.h"

#include "ResourceIds.h"

// One selected entry is enough: with several selected, the export takes the front one.
bool CKorvexDoc::OnUpdateFileExport() const {
    return !m_selList.empty();
}

// Depends on the project's entries, not on the selection.
bool CKorvexDoc::OnUpdateFileExportAll() const {
    return !m_timList.empty();
}

bool CKorvexDoc::OnUpdateEditPalette() const {
    return !m_selList.empty();
}

bool CKorvexDoc::OnUpdateEditDeleteTim() const {
    return !m_selList.empty();
}

bool CKorvexDoc::OnUpdateEditReposition() const {
    return !m_selList.empty();
}

// Asked of the history each time, so the answer follows every step pushed, undone or redone.
bool CKorvexDoc::OnUpdateEditUndo() const {
    return m_history.CanUndo();
}

bool CKorvexDoc::OnUpdateEditRedo() const {
    return m_history.CanRedo();
}

bool CKorvexDoc::OnUpdateEditArrange() const {
    return !m_timList.empty();
}

// A new command needs a case here, and one in OnUpdateCommand as well if it can be disabled.
bool CKorvexDoc::OnCommand(unsigned id) {
    // A command between two nudges ends their run.
    m_history.BreakMerge();
    switch (id) {
    case ID_FILE_IMPORT:
        OnFileImport();
        return true;
    case ID_FILE_EXPORT:
        OnFileExport();
        return true;
    case ID_FILE_EXPORT_ALL:
        OnFileExportAll();
        return true;
    case ID_EDIT_PALETTE:
        OnEditPalette();
        return true;
    case ID_EDIT_DELETE_TIM:
        OnEditDeleteTim();
        return true;
    case ID_EDIT_REPOSITION:
        OnEditReposition();
        return true;
    case ID_EDIT_UNDO:
        OnEditUndo();
        return true;
    case ID_EDIT_REDO:
        OnEditRedo();
        return true;
    case ID_EDIT_ARRANGE:
        OnEditArrange();
        return true;
    case ID_FILE_OPEN_REFERENCE:
        OnFileOpenReference();
        return true;
    case ID_FILE_CLOSE_REFERENCE:
        CloseReference();
        return true;
    case ID_FILE_TAKE_OUT_REFERENCE:
        OnFileTakeOutReference();
        return true;
    case ID_VIEW_REFERENCE_LAYER:
        OnViewReferenceLayer();
        return true;
    case ID_VIEW_REFERENCE_DECODED:
        // A matter of display only: it makes no step and does not mark the project modified, but
        // the views must be rebuilt to show it.
        m_referenceDecoded = !m_referenceDecoded;
        UpdateAllViews(nullptr, HINT_REBUILD);
        return true;
    case ID_VIEW_REFERENCE_25:
    case ID_VIEW_REFERENCE_50:
    case ID_VIEW_REFERENCE_75:
    case ID_VIEW_REFERENCE_100:
        OnViewReferenceOpacity(id);
        return true;
    case ID_VIEW_ZOOM_HALF:
    case ID_VIEW_ZOOM_1:
    case ID_VIEW_ZOOM_2:
    case ID_VIEW_ZOOM_4:
        OnViewZoom(id);
        return true;
    // The id is left to the caller; the run of nudges has been ended all the same.
    default:
        return false;
    }
}

// When this returns false, `enabled` is left as the caller set it. That holds for commands without
// a condition too, such as import, opening a reference and the zoom levels, which OnCommand does
// handle.
bool CKorvexDoc::OnUpdateCommand(unsigned id, bool& enabled) const {
    switch (id) {
    case ID_FILE_EXPORT:
        enabled = OnUpdateFileExport();
        return true;
    case ID_FILE_EXPORT_ALL:
        enabled = OnUpdateFileExportAll();
        return true;
    case ID_EDIT_PALETTE:
        enabled = OnUpdateEditPalette();
        return true;
    case ID_EDIT_DELETE_TIM:
        enabled = OnUpdateEditDeleteTim();
        return true;
    case ID_EDIT_REPOSITION:
        enabled = OnUpdateEditReposition();
        return true;
    case ID_EDIT_UNDO:
        enabled = OnUpdateEditUndo();
        return true;
    case ID_EDIT_REDO:
        enabled = OnUpdateEditRedo();
        return true;
    case ID_EDIT_ARRANGE:
        enabled = OnUpdateEditArrange();
        return true;
    case ID_FILE_CLOSE_REFERENCE:
    case ID_FILE_TAKE_OUT_REFERENCE:
    case ID_VIEW_REFERENCE_LAYER:
    case ID_VIEW_REFERENCE_25:
    case ID_VIEW_REFERENCE_50:
    case ID_VIEW_REFERENCE_75:
    case ID_VIEW_REFERENCE_100:
        // Everything that acts on the reference needs one open, whether its layer is shown or
        // hidden.
        enabled = m_reference != nullptr;
        return true;
    case ID_VIEW_REFERENCE_DECODED:
        // Read through the layer: with the layer hidden there is nothing to read.
        enabled = m_reference && m_showReference;
        return true;
    default:
        return false;
    }
}
