#include "MessageBox.h"

#include "StringTable.h"

#include <cstdio>

namespace {

class CStderrMessageBox final : public IMessageBox {
public:
    int Show(unsigned, const std::string& text, MsgIcon, MsgButtons buttons) override {
        std::fprintf(stderr, "%s\n", text.c_str());
        return buttons == MsgButtons::Ok ? IDOK : IDCANCEL;
    }
};

CStderrMessageBox g_stderrBox;

} // namespace

IMessageBox& CurrentMessageBox() {
    IMessageBox* box = CCurrentService<IMessageBox>::Get();
    return box ? *box : g_stderrBox;
}

int ShowMessage(unsigned id, MsgIcon icon, MsgButtons buttons) {
    return CurrentMessageBox().Show(id, std::string(LoadString(id)), icon, buttons);
}

int ShowMessage(unsigned id, std::string_view argument, MsgIcon icon, MsgButtons buttons) {
    return CurrentMessageBox().Show(id, FormatString(id, argument), icon, buttons);
}
