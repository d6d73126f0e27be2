#include "CliMessageBox.h"

#include "CliSupport.h"

int CCliMessageBox::Show(unsigned id, const std::string& text, MsgIcon, MsgButtons buttons) {
    m_shownIds.push_back(id);
    if (buttons == MsgButtons::Ok) {
        ++m_messageCount;
        PrintError(text);
        return IDOK;
    }
    return m_questionAnswer;
}
