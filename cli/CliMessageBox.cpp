#include "CliMessageBox.h"

#include <cstdio>

int CCliMessageBox::Show(unsigned, const std::string& text, MsgIcon, MsgButtons buttons) {
    std::fprintf(stderr, "%s\n", text.c_str());
    return buttons == MsgButtons::Ok ? IDOK : IDCANCEL;
}
