/*
 * Records messages, then forwards them to the box found current at construction.
 */
#include "MessageTrail.h"

// m_next must be read first, or Show would call itself.
CMessageTrail::CMessageTrail() : m_next(CurrentMessageBox()), m_previous(SetCurrentMessageBox(this)) {}

CMessageTrail::~CMessageTrail() {
    SetCurrentMessageBox(m_previous);
}

int CMessageTrail::Show(unsigned id, const std::string& text, MsgIcon icon, MsgButtons buttons) {
    m_texts.push_back(text);
    return m_next.Show(id, text, icon, buttons);
}
