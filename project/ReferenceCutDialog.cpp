#include "ReferenceCutDialog.h"

namespace {

class CCancelledReferenceCutDialog final : public IReferenceCutDialog {
public:
    bool Run(CReferenceCut&) override { return false; }
};

CCancelledReferenceCutDialog g_cancelledDialog;

} // namespace

IReferenceCutDialog& CurrentReferenceCutDialog() {
    IReferenceCutDialog* dialog = CCurrentService<IReferenceCutDialog>::Get();
    return dialog ? *dialog : g_cancelledDialog;
}
