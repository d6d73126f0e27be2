#include "DecimalText.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

int DecimalTextToInt(const std::string& text) {
    // strtol, unlike atoi, has a defined result for numbers out of range.
    const long value = std::strtol(text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}
