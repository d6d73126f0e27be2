#pragma once

#include "CurrentService.h"
#include "ReferenceCut.h"

// What a texture taken out of the VRAM reference is to be: its depth and, for 4 and 8 bits, its
// CLUT place and rows. Behind an interface so that the document's flow runs without a display.
class IReferenceCutDialog {
public:
    virtual ~IReferenceCutDialog() = default;
    // `cut` comes with the rectangle; true when the user confirmed, with the rest filled in.
    virtual bool Run(CReferenceCut& cut) = 0;
};

// The process's dialog. Until one is installed, it is cancelled at once.
IReferenceCutDialog& CurrentReferenceCutDialog();

using CScopedReferenceCutDialog = CScopedService<IReferenceCutDialog>;
