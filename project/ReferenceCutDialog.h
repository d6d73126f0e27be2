#pragma once

#include "CurrentService.h"
#include "ReferenceCut.h"

#include <string>

// What a user asks to take out of the VRAM reference, in either of the two forms extract takes:
// a rectangle of VRAM words with its depth and CLUT place, or a texture page value with texels
// inside the page and a CLUT ID.
struct CReferenceCutRequest {
    bool byTexturePage = false;
    CReferenceCut rectangle{0, 0, 64, 64};
    CTexturePageCut texturePage{"0x0", 0, 0, 64, 64, "", 1};
};

// The cut the request describes; false, with `reason`, for typed values that give none.
bool CutOfRequest(const CReferenceCutRequest& request, CReferenceCut& cut, std::string* reason = nullptr);

// Asks the request. Behind an interface so that the document's flow runs without a display.
class IReferenceCutDialog {
public:
    virtual ~IReferenceCutDialog() = default;
    // `request` comes filled as the dialog is to show it first; true when the user confirmed,
    // with what they chose in it.
    virtual bool Run(CReferenceCutRequest& request) = 0;
};

// The process's dialog. Until one is installed, it is cancelled at once.
IReferenceCutDialog& CurrentReferenceCutDialog();

using CScopedReferenceCutDialog = CScopedService<IReferenceCutDialog>;
