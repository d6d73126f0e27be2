#pragma once

#include "ProjectChange.h"

#include <cstddef>
#include <string>
#include <string_view>

class CKorvexDoc;

// One step of the project's history: a change to the project that can be taken back and
// made again. The history applies and reverts its steps strictly in order, so a step always
// finds the project exactly as it left it; it may therefore keep entries' addresses and
// places in project order.
class CProjectCommand {
public:
    explicit CProjectCommand(std::string_view name) : m_name(name) {}
    virtual ~CProjectCommand() = default;
    CProjectCommand(const CProjectCommand&) = delete;
    CProjectCommand& operator=(const CProjectCommand&) = delete;

    // The short name the Edit menu shows after "Undo" and "Redo": "Move a.tim", "Import 3 files".
    const std::string& Name() const { return m_name; }

    virtual void Apply(CKorvexDoc& doc) = 0;
    virtual void Revert(CKorvexDoc& doc) = 0;
    // What the views are told after Apply or Revert: the broad case (HINT_REBUILD,
    // HINT_REFRESH), and what exactly changed.
    virtual long UpdateHint() const = 0;
    virtual CProjectChange Change() const = 0;
    // The memory the step holds now beyond the project: entries taken out, words changed.
    virtual size_t HeldBytes() const = 0;
    // Takes in `next`, a step made right after this one, when the user sees the two as one
    // change (a run of nudges); false leaves them two steps.
    virtual bool MergeWith(const CProjectCommand& next) {
        (void)next;
        return false;
    }

private:
    std::string m_name;
};
