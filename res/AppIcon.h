#pragma once

#include "PixelArt.h"

// Icon IDR_MAINFRAME: the application and main-window icon, also shown in the About box.
const CPixelArt& AppIconLarge(); // 32 x 32
const CPixelArt& AppIconSmall(); // 16 x 16
