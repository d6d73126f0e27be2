/*
 * Looks up the installed arrange dialog and falls back to a shared one that cancels, so callers
 * get a reference.
 */
#include "ArrangeDialog.h"

namespace {

class CCancelledArrangeDialog final : public IArrangeDialog {
public:
    bool Run(CArrangeOptions&) override { return false; }
};

CCancelledArrangeDialog g_cancelledDialog;

} // namespace

IArrangeDialog& CurrentArrangeDialog() {
    IArrangeDialog* dialog = CCurrentService<IArrangeDialog>::Get();
    return dialog ? *dialog : g_cancelledDialog;
}
