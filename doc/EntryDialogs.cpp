/*
 * Keeps one process-wide provider of the entry dialogs; while none is set, every dialog counts as
 * cancelled.
 */
#include "EntryDialogs.h"

#include "MessageBox.h"

namespace {

class CCancelledEntryDialogs final : public IEntryDialogs {
public:
    int RunTimInfo(CTimEntry&) override { return IDCANCEL; }
    bool RunPalette(CTimEntry&) override { return false; }
};

CCancelledEntryDialogs g_cancelledDialogs;
IEntryDialogs* g_currentDialogs = nullptr;

} // namespace

IEntryDialogs& CurrentEntryDialogs() {
    return g_currentDialogs ? *g_currentDialogs : g_cancelledDialogs;
}

// Returns the provider replaced, or null, so callers can restore it; nothing is deleted here.
IEntryDialogs* SetCurrentEntryDialogs(IEntryDialogs* dialogs) {
    IEntryDialogs* previous = g_currentDialogs;
    g_currentDialogs = dialogs;
    return previous;
}
