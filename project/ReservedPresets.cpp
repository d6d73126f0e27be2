#include "ReservedPresets.h"

#include <algorithm>

namespace {

// Double buffering: the frame being shown and the one being drawn, below or beside each other.
constexpr CRect k320Stacked[] = {{0, 0, 320, 240}, {0, 240, 320, 480}};
constexpr CRect k320SideBySide[] = {{0, 0, 320, 240}, {320, 0, 640, 240}};
constexpr CRect k256Stacked[] = {{0, 0, 256, 240}, {0, 240, 256, 480}};
constexpr CRect k256SideBySide[] = {{0, 0, 256, 240}, {256, 0, 512, 240}};
// An interlaced high-resolution picture drawn in place.
constexpr CRect k640x480[] = {{0, 0, 640, 480}};

constexpr CReservedPreset kPresets[] = {
    {"320x240-stacked", "Two 320 x 240 buffers at (0, 0) and (0, 240)", k320Stacked},
    {"320x240-side-by-side", "Two 320 x 240 buffers at (0, 0) and (320, 0)", k320SideBySide},
    {"256x240-stacked", "Two 256 x 240 buffers at (0, 0) and (0, 240)", k256Stacked},
    {"256x240-side-by-side", "Two 256 x 240 buffers at (0, 0) and (256, 0)", k256SideBySide},
    {"640x480", "One 640 x 480 buffer at (0, 0)", k640x480},
};

} // namespace

std::span<const CReservedPreset> ReservedPresets() {
    return kPresets;
}

const CReservedPreset* FindReservedPreset(std::string_view key) {
    const auto found = std::find_if(std::begin(kPresets), std::end(kPresets),
                                    [key](const CReservedPreset& p) { return p.key == key; });
    return found == std::end(kPresets) ? nullptr : found;
}
