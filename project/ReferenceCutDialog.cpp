/*
 * Turns a confirmed request into a cut and supplies the dialog that asks for it. A rectangle is
 * passed on unchecked, since CutFromReference tests its bounds; a texture page is converted here
 * and can fail.
 */
#include "ReferenceCutDialog.h"

namespace {

class CCancelledReferenceCutDialog final : public IReferenceCutDialog {
public:
    bool Run(CReferenceCutRequest&) override { return false; }
};

CCancelledReferenceCutDialog g_cancelledDialog;

} // namespace

bool CutOfRequest(const CReferenceCutRequest& request, CReferenceCut& cut, std::string* reason) {
    if (request.byTexturePage)
        return CutFromTexturePage(request.texturePage, cut, reason);
    cut = request.rectangle;
    return true;
}

IReferenceCutDialog& CurrentReferenceCutDialog() {
    IReferenceCutDialog* dialog = CCurrentService<IReferenceCutDialog>::Get();
    return dialog ? *dialog : g_cancelledDialog;
}
