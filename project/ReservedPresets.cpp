#include "ReservedPresets.h"

#include <algorithm>
#include <charconv>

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

constexpr int kLargestAreaValue = 1 << 20;

} // namespace

std::span<const CReservedPreset> ReservedPresets() {
    return kPresets;
}

const CReservedPreset* FindReservedPreset(std::string_view key) {
    const auto found = std::find_if(std::begin(kPresets), std::end(kPresets),
                                    [key](const CReservedPreset& p) { return p.key == key; });
    return found == std::end(kPresets) ? nullptr : found;
}

std::optional<CRect> ParseArea(std::string_view text) {
    int values[4];
    const char* at = text.data();
    const char* const end = text.data() + text.size();
    for (int i = 0; i < 4; ++i) {
        // from_chars takes a minus sign, but no plus sign or space; neither may a value.
        if (at == end || *at < '0' || *at > '9')
            return std::nullopt;
        const auto [next, error] = std::from_chars(at, end, values[i]);
        // Far beyond VRAM's edge a value means nothing, and X + W must stay an int.
        if (error != std::errc() || values[i] > kLargestAreaValue)
            return std::nullopt;
        at = next;
        if (i < 3 && (at == end || *at++ != ','))
            return std::nullopt;
    }
    if (at != end)
        return std::nullopt;
    return CRect{values[0], values[1], values[0] + values[2], values[1] + values[3]};
}

std::string AreaText(const CRect& area) {
    return std::to_string(area.left) + "," + std::to_string(area.top) + "," + std::to_string(area.Width()) +
           "," + std::to_string(area.Height());
}
