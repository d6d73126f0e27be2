#pragma once

#include "ProjectCommand.h"

#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <string>

// The project's undo and redo: the steps done, in order, then the steps undone that can be
// redone, and which point of the history was last saved.
class CUndoHistory {
public:
    // Beyond either limit the oldest steps go; the newest step always stays.
    static constexpr size_t kMaxSteps = 256;
    static constexpr size_t kMaxHeldBytes = size_t{64} << 20;

    // A step that has been made: it follows the steps done and replaces every step undone,
    // unless the last step takes it in (MergeWith) because nothing came between them.
    void Push(std::unique_ptr<CProjectCommand> step);
    // Something came between the last step and the next: they stay apart. Undo, Redo, a save
    // and Clear do the same.
    void BreakMerge() { m_mergeOpen = false; }

    bool CanUndo() const { return m_done > 0; }
    bool CanRedo() const { return m_done < m_steps.size(); }
    // The name of the step Undo or Redo would take; empty when there is none.
    std::string UndoName() const;
    std::string RedoName() const;

    // Reverts the last step done, or applies the first step undone; returns it, or null when
    // there was none.
    const CProjectCommand* Undo(CKorvexDoc& doc);
    const CProjectCommand* Redo(CKorvexDoc& doc);

    // Forgets every step. The saved state is then unknown until MarkClean.
    void Clear();
    // The project as it stands is the one on disk.
    void MarkClean() {
        m_clean = m_done;
        m_mergeOpen = false;
    }
    // Whether the project stands where it was last saved (or created, or opened).
    bool IsClean() const { return m_clean == m_done; }

    size_t StepCount() const { return m_steps.size(); }
    size_t HeldBytes() const;

private:
    void DropOldest();

    std::deque<std::unique_ptr<CProjectCommand>> m_steps;
    // Steps [0, m_done) are done, [m_done, size) undone.
    size_t m_done = 0;
    // The value m_done had at the last save; none once that point has left the history.
    std::optional<size_t> m_clean = 0;
    // Whether the next step may go into the last one.
    bool m_mergeOpen = false;
};
