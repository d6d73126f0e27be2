#include "CliMessageBox.h"

#include <cstdio>

int CCliMessageBox::Show(unsigned id, const std::string& text, MsgIcon, MsgButtons buttons) {
    m_shownIds.push_back(id);
    if (buttons == MsgButtons::Ok) {
        ++m_messageCount;
        std::fprintf(stderr, "%s\n", text.c_str());
        return IDOK;
    }
    return m_questionAnswer;
}
