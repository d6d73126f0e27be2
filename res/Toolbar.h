#pragma once

#include "PixelArt.h"

#include <span>

// Toolbar IDR_MAINFRAME: nine slots, ID_SEPARATOR (0) marking a gap.
constexpr int kToolbarImageWidth = 16;
constexpr int kToolbarImageHeight = 15;
std::span<const unsigned> ToolbarButtons();

// One 16 x 15 image per button, in slot order, gaps skipped. Silver (0xFFC0C0C0) is the
// button face: the toolbar shows it transparent.
constexpr std::uint32_t kToolbarBackground = 0xFFC0C0C0;
const CPixelArt& ToolbarBitmap();
