#pragma once

#include "Document.h"

#include <functional>
#include <utility>

// A view without a window that passes every update of its document on to one listener, for
// what follows the document without showing it (the commands' states, the caption).
class CChangeRelay final : public CView {
public:
    void SetListener(std::function<void()> changed) { m_changed = std::move(changed); }
    void OnUpdate(CView*, long, const CUpdateNotice*) override {
        if (m_changed)
            m_changed();
    }

private:
    std::function<void()> m_changed;
};
