#pragma once

#include "PixelArt.h"

// Bitmap IDB_LISTICONS: the list's two 16 x 16 overlap icons side by side in a 32 x 16
// picture. Image 0 (ICON_NO_OVERLAP) is a green disc, image 1 (ICON_OVERLAP) a crossed
// red square. White is the mask colour: those pixels are transparent.
constexpr int kListIconSize = 16;
constexpr std::uint32_t kListIconsMaskColour = 0xFFFFFFFF;

const CPixelArt& ListIconsBitmap();
