#pragma once

#include "PixelArt.h"

// Bitmap IDB_LISTICONS: the list's three 16 x 16 icons side by side, then an 8 x 16 mark, in a
// 56 x 16 picture. Image 0 (ICON_NO_OVERLAP) is a green disc, image 1 (ICON_OVERLAP) a crossed
// red square, image 2 (ICON_MISSING, the entry's file is gone or no longer loads) a yellow
// warning triangle; the mark, a blue dot, stands beside one of them for an entry whose moves or
// palette edits are not yet written to its TIM file. White is the mask colour: those pixels are
// transparent.
constexpr int kListIconSize = 16;
constexpr int kListIconCount = 3;
constexpr int kListMarkWidth = 8;
constexpr std::uint32_t kListIconsMaskColour = 0xFFFFFFFF;

const CPixelArt& ListIconsBitmap();
