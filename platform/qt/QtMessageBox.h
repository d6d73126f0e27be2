#pragma once

#include "MessageBox.h"

// The GUI's message box: a modal QMessageBox over the main window (see DialogOwner), titled
// with the application name, with the warning, question or information icon and either one
// OK button or Yes / No / Cancel.
class CQtMessageBox final : public IMessageBox {
public:
    int Show(unsigned id, const std::string& text, MsgIcon icon, MsgButtons buttons,
             const CFileFailure* failure) override;
};
