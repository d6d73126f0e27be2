#pragma once

#include "MessageBox.h"

#include <string>
#include <vector>

// While it lives, keeps the text of every message shown and passes each one on to the
// message box that was current before, so a command can repeat what a reader said in its
// own report of the failure.
class CMessageTrail final : public IMessageBox {
public:
    CMessageTrail();
    ~CMessageTrail() override;
    CMessageTrail(const CMessageTrail&) = delete;
    CMessageTrail& operator=(const CMessageTrail&) = delete;

    int Show(unsigned id, const std::string& text, MsgIcon icon, MsgButtons buttons) override;

    const std::vector<std::string>& Texts() const { return m_texts; }

private:
    IMessageBox& m_next;
    IMessageBox* m_previous;
    std::vector<std::string> m_texts;
};
