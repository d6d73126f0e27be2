#pragma once

#include "Arrange.h"
#include "CurrentService.h"

// The dialog that asks how to arrange VRAM, behind an interface so that the document's command
// runs without a display: the GUI installs the real dialog (which keeps the choices in the
// settings), tests a script.
class IArrangeDialog {
public:
    virtual ~IArrangeDialog() = default;
    // True when the user confirmed; `options` then holds the mode and the reserved areas.
    virtual bool Run(CArrangeOptions& options) = 0;
};

// The process's dialog. Until one is installed, it is cancelled at once.
IArrangeDialog& CurrentArrangeDialog();

// Installs a dialog for the lifetime of the guard.
using CScopedArrangeDialog = CScopedService<IArrangeDialog>;
