#pragma once

#include "Geometry.h"

#include <span>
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
