#pragma once

#include "TestSupport.h"

#include <string>
#include <vector>

// The bytes of a project file listing `paths`: tag, count, then a reserved value and the
// length-prefixed path of each entry.
inline std::vector<uint8_t> ProjectBytes(const std::vector<std::string>& paths) {
    CByteWriter w;
    w.U32(16).U32(static_cast<uint32_t>(paths.size()));
    for (const std::string& path : paths) {
        w.U32(0);
        if (path.size() < 255)
            w.U8(static_cast<uint8_t>(path.size()));
        else
            w.U8(0xFF).U16(static_cast<uint16_t>(path.size()));
        w.Append(std::vector<uint8_t>(path.begin(), path.end()));
    }
    return w.bytes;
}
