/*
 * Steps enter the history already carried out: Execute applies one first, while RecordStep takes a
 * change made elsewhere.
 */
#include "KorvexDoc.h"

void CKorvexDoc::Execute(std::unique_ptr<CProjectCommand> step) {
    if (!step)
        return;
    step->Apply(*this);
    // Read before the move below, which leaves `step` null.
    const long hint = step->UpdateHint();
    RecordStep(std::move(step));
    SetModifiedFlag();
    UpdateAllViews(nullptr, hint);
}

void CKorvexDoc::RecordStep(std::unique_ptr<CProjectCommand> step) {
    if (step)
        m_history.Push(std::move(step));
}

void CKorvexDoc::OnEditUndo() {
    ShowHistoryStep(m_history.Undo(*this));
}

void CKorvexDoc::OnEditRedo() {
    ShowHistoryStep(m_history.Redo(*this));
}

void CKorvexDoc::ShowHistoryStep(const CProjectCommand* step) {
    if (!step)
        return;
    // Follows the history, so undoing can clear the flag as well as set it.
    SetModifiedFlag(!m_history.IsClean());
    UpdateAllViews(nullptr, step->UpdateHint());
}
