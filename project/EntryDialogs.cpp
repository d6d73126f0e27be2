/*
 * Hands out the installed entry dialogs, or a stand-by pair that answers at once as if cancelled,
 * so callers need no null check.
 */
#include "EntryDialogs.h"

#include "MessageBox.h"

namespace {

class CCancelledEntryDialogs final : public IEntryDialogs {
public:
    int RunTimInfo(const CTimEntry&, CEntryPlace&) override { return IDCANCEL; }
    CPaletteResult RunPalette(const CTimEntry&) override { return {}; }
};

CCancelledEntryDialogs g_cancelledDialogs;

} // namespace

IEntryDialogs& CurrentEntryDialogs() {
    IEntryDialogs* dialogs = CCurrentService<IEntryDialogs>::Get();
    return dialogs ? *dialogs : g_cancelledDialogs;
}
