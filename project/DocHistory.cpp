/*
 * Runs steps forward, back and forward again, each time updating the modified flag before telling
 * the views.
 */
#include "KorvexDoc.h"

void CKorvexDoc::Execute(std::unique_ptr<CProjectCommand> step, std::optional<long> hint) {
    if (!step)
        return;
    step->Apply(*this);
    const long told = hint.value_or(step->UpdateHint());
    // The hint and the change are read before the push, which moves the step away and leaves the
    // pointer null.
    const CProjectChange change = step->Change();
    m_history.Push(std::move(step));
    SetModifiedFlag();
    Notify(told, change);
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
    // Undo or redo can lead back to the clean state, which clears the flag.
    SetModifiedFlag(!m_history.IsClean());
    Notify(step->UpdateHint(), step->Change());
}
