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
IMessageBox* g_currentBox = nullptr;

} // namespace

IMessageBox& CurrentMessageBox() {
    return g_currentBox ? *g_currentBox : g_stderrBox;
}

IMessageBox* SetCurrentMessageBox(IMessageBox* box) {
    IMessageBox* previous = g_currentBox;
    g_currentBox = box;
    return previous;
}

int ShowMessage(unsigned id, MsgIcon icon, MsgButtons buttons) {
    return CurrentMessageBox().Show(id, std::string(LoadString(id)), icon, buttons);
}

int ShowMessage(unsigned id, std::string_view argument, MsgIcon icon, MsgButtons buttons) {
    return CurrentMessageBox().Show(id, FormatString(id, argument), icon, buttons);
}
