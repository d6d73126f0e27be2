#pragma once

#include "ImageFixtures.h"

#include <string>

// A TIM file of each depth for the commands to work on, in a folder of the test's own. The
// blocks lie apart in VRAM: the 4-bit image at (320, 0) with its CLUT at (0, 480), the 8-bit
// image at (512, 0) with its CLUT at (0, 481), the 15-bit image at (640, 256).
class CCliImages {
public:
    const CTempDir dir;
    const std::string tim4 = Write("four.tim", FourBitRecipe());
    const std::string tim8 = Write("eight.tim", EightBitRecipe());
    const std::string tim15 = Write("fifteen.tim", FifteenBitRecipe());

    std::string Write(const std::string& name, const CTimRecipe& recipe) const {
        const std::string path = dir.File(name);
        WriteFileBytes(path, MakeTim(recipe));
        return path;
    }
};
