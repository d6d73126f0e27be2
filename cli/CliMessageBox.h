#pragma once

#include "MessageBox.h"

// What the GUI shows in a message box, the command line prints to standard error with the
// same text. Nobody is there to answer a question, so every question is answered Cancel,
// the choice that changes nothing.
class CCliMessageBox final : public IMessageBox {
public:
    int Show(unsigned id, const std::string& text, MsgIcon icon, MsgButtons buttons) override;
};
