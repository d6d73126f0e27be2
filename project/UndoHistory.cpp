/*
 * Moves a cursor, m_done, through one deque of commands: Undo steps back and reverts, Redo applies
 * and steps forward, and neither removes a step. Push and Clear discard steps and adjust the saved
 * point with them, so that it never names a state the history can't return to.
 */
#include "UndoHistory.h"

void CUndoHistory::Push(std::unique_ptr<CProjectCommand> step) {
    const bool merges =
        m_mergeOpen && m_done == m_steps.size() && m_done > 0 && m_steps.back()->MergeWith(*step);
    m_mergeOpen = true;
    if (merges)
        return;
    m_steps.erase(m_steps.begin() + static_cast<std::ptrdiff_t>(m_done), m_steps.end());
    // A saved point among the erased steps must go too: saved at 5 and undone to 3, two new steps
    // would bring m_done back to 5 and look clean.
    if (m_clean && *m_clean > m_done)
        m_clean.reset();
    m_steps.push_back(std::move(step));
    ++m_done;
    // No step is undone at this point, so m_done equals the size and stays at least 1 while the
    // front goes.
    while (m_steps.size() > 1 && (m_steps.size() > kMaxSteps || HeldBytes() > kMaxHeldBytes))
        DropOldest();
}

void CUndoHistory::DropOldest() {
    m_steps.pop_front();
    --m_done;
    if (m_clean) {
        if (*m_clean == 0)
            m_clean.reset();
        else
            --*m_clean;
    }
}

std::string CUndoHistory::UndoName() const {
    return CanUndo() ? m_steps[m_done - 1]->Name() : std::string();
}

std::string CUndoHistory::RedoName() const {
    return CanRedo() ? m_steps[m_done]->Name() : std::string();
}

const CProjectCommand* CUndoHistory::Undo(CKorvexDoc& doc) {
    if (!CanUndo())
        return nullptr;
    m_mergeOpen = false;
    CProjectCommand& step = *m_steps[--m_done];
    step.Revert(doc);
    return &step;
}

const CProjectCommand* CUndoHistory::Redo(CKorvexDoc& doc) {
    if (!CanRedo())
        return nullptr;
    m_mergeOpen = false;
    CProjectCommand& step = *m_steps[m_done++];
    step.Apply(doc);
    return &step;
}

void CUndoHistory::Clear() {
    m_steps.clear();
    m_done = 0;
    m_clean.reset();
    m_mergeOpen = false;
}

size_t CUndoHistory::HeldBytes() const {
    size_t bytes = 0;
    for (const auto& step : m_steps)
        bytes += step->HeldBytes();
    return bytes;
}
