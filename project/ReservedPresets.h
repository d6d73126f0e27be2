#pragma once

#include "Geometry.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

// The display buffers most programs keep in VRAM, offered as areas to keep free when blocks
// are arranged.
struct CReservedPreset {
    // Stable across versions: the settings store it.
    std::string_view key;
    // For people, as the arrangement dialog lists it.
    std::string_view name;
    std::span<const CRect> areas;
};

std::span<const CReservedPreset> ReservedPresets();
// The preset stored under `key`, or null.
const CReservedPreset* FindReservedPreset(std::string_view key);

// An area as people type it, "X,Y,W,H" with four non-negative integers (none above 2^20);
// empty when the text is not that.
std::optional<CRect> ParseArea(std::string_view text);
// The area as ParseArea reads it.
std::string AreaText(const CRect& area);
